#pragma once

#include <QLineF>

namespace draw {

// End points of the three audience-area lines in the map frame (map pictures' user units), as the side view
// kept them at its last redraw; the level map draws them again over its bands.
struct AreaLineEnds
{
    float X11 = 0, Y11 = 0, X12 = 0, Y12 = 0;
    float X21 = 0, Y21 = 0, X22 = 0, Y22 = 0;
    float X31 = 0, Y31 = 0, X32 = 0, Y32 = 0;

    // Area a = 1..3, from its near end to its far end.
    QLineF line(int a) const;
};

} // namespace draw
