/*
 * Reads the design's fields into plain numbers in one pass, so the drawing code does no parsing.
 */
#include "draw/design_values.h"

namespace draw {

DesignValues readDesignValues(const model::Design& design)
{
    DesignValues values;
    values.H = design.distanciaterra.valueOr0();
    // Areas beyond areaCount are filled too, so readers must stop at areaCount themselves.
    for (int a = 1; a <= model::mostAreas; ++a) {
        const model::AudienceArea& area = design.arees(a);
        values.areas(a) = {area.distancia.singleOr0(), area.llargada.singleOr0(), area.elevacioz1.singleOr0(),
                           area.elevacioz2.singleOr0()};
    }
    values.areaCount = design.areaCount();
    return values;
}

} // namespace draw
