#include "draw/design_values.h"

#include "model/locale_number.h"

#include <algorithm>

namespace draw {

namespace {

float single(const QString& text, const QLocale& locale)
{
    return model::parseSingle(text, locale).value_or(0.0f);
}

// seleccio rounded to the nearest whole number, halves to even, kept to the three areas there are.
int shownAreas(float seleccio)
{
    if (!(seleccio > 0))
        return 1;
    if (seleccio >= 2)
        return 3;
    return static_cast<int>(model::roundHalfEven(static_cast<double>(seleccio))) + 1;
}

} // namespace

DesignValues readDesignValues(const model::ArrayDesign& design, const model::Module1& module1,
                              const QLocale& locale)
{
    DesignValues values;
    values.H = model::parseNumber(design.distanciaterra, locale).value_or(0.0);
    for (int a = 1; a <= 3; ++a) {
        const model::AudienceArea& area = design.arees(a);
        values.areas(a) = {single(area.distancia, locale), single(area.llargada, locale),
                           single(area.elevacioz1, locale), single(area.elevacioz2, locale)};
    }
    for (int k = 1; k <= 16; ++k) {
        values.anglescaixes(k) = module1.anglescaixes(k).number(locale).value_or(0.0);
        values.listAngles(k) = model::parseNumber(design.angleTexts(k), locale).value_or(0.0);
    }
    values.boxCount = std::clamp(design.numcaixes + 1, 1, 16);
    values.areaCount = shownAreas(design.seleccio);
    return values;
}

} // namespace draw
