/*
 * Reads one area's stored ends as a line; the default case serves area 3.
 */
#include "draw/area_line_ends.h"

namespace draw {

QLineF AreaLineEnds::line(int a) const
{
    switch (a) {
    case 1:
        return {X11, Y11, X12, Y12};
    case 2:
        return {X21, Y21, X22, Y22};
    default:
        return {X31, Y31, X32, Y32};
    }
}

} // namespace draw
