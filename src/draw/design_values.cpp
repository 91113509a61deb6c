#include "draw/design_values.h"

#include <algorithm>

namespace draw {

DesignValues readDesignValues(const model::Design& design)
{
    DesignValues values;
    values.H = design.distanciaterra.valueOr0();
    for (int a = 1; a <= model::mostAreas; ++a) {
        const model::AudienceArea& area = design.arees(a);
        values.areas(a) = {area.distancia.singleOr0(), area.llargada.singleOr0(), area.elevacioz1.singleOr0(),
                           area.elevacioz2.singleOr0()};
    }
    for (int k = 1; k <= model::mostBoxes; ++k) {
        values.anglescaixes(k) = design.anglescaixes(k).number().value_or(0.0);
        values.listAngles(k) = design.angles(k).valueOr0();
    }
    values.boxCount = std::clamp(design.numcaixes + 1, 1, model::mostBoxes);
    values.areaCount = design.areaCount();
    values.alturacaixa = design.box.alturacaixa;
    return values;
}

} // namespace draw
