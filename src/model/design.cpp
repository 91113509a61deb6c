/*
 * Turns what the user entered into the numbers a redraw computes with. EnteredNumber parses a text
 * once, and later code reads the stored value, here mostly through fallbacks that count a
 * non-number as 0. hangInputsOf gathers those values for HangGeometry, and designFigures sets the
 * finished geometry beside the heights, distances and tilt it derives from the same design.
 */
#include "model/design.h"

#include "model/locale_number.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace model {

EnteredNumber::EnteredNumber(const QString& text, const QLocale& locale)
    : m_text(text)
    , m_value(parseNumber(text, locale))
{
}

EnteredNumber EnteredNumber::chosen(double value, const QString& text)
{
    // The text is not parsed here, so the two may differ slightly: the default resolution pairs
    // "0.3" with the double of 0.3f.
    EnteredNumber number;
    number.m_text = text;
    number.m_value = value;
    return number;
}

std::optional<float> EnteredNumber::single() const
{
    if (!m_value)
        return std::nullopt;
    return toSingle(*m_value);
}

EnteredNumber& AudienceArea::field(AreaField which)
{
    // The cast to const picks the other overload; without it this would call itself endlessly.
    // Const can come off again because the caller reached the object as non-const.
    return const_cast<EnteredNumber&>(static_cast<const AudienceArea&>(*this).field(which));
}

const EnteredNumber& AudienceArea::field(AreaField which) const
{
    switch (which) {
    case AreaField::Distance:
        return distancia;
    case AreaField::ElevationZ1:
        return elevacioz1;
    case AreaField::ElevationZ2:
        return elevacioz2;
    case AreaField::Length:
        break;
    }
    return llargada;
}

std::optional<double> NumberOrText::number() const
{
    if (const double* value = std::get_if<double>(&m_value))
        return *value;
    return std::get<EnteredNumber>(m_value).value();
}

QString NumberOrText::text(const QLocale& locale) const
{
    if (const double* value = std::get_if<double>(&m_value))
        return formatGeneral(*value, locale);
    return std::get<EnteredNumber>(m_value).text();
}

EnteredNumber& Design::numberField(int n)
{
    return const_cast<EnteredNumber&>(static_cast<const Design&>(*this).numberField(n));
}

const EnteredNumber& Design::numberField(int n) const
{
    if (n == 13)
        return distanciaterra;
    assert(n >= 1 && n <= 12);
    constexpr AreaField order[] = {AreaField::Distance, AreaField::ElevationZ1, AreaField::ElevationZ2,
                                   AreaField::Length};
    // Fields 1..12 run in fours by area: n = 7 gives area 6 / 4 + 1 = 2 and index 6 % 4 = 2, its
    // elevacioz2.
    return arees((n - 1) / 4 + 1).field(order[(n - 1) % 4]);
}

bool operator==(const Design& a, const Design& b)
{
    // Entered numbers compare by text as well as value, so retyping 2 as 2.0 makes the designs
    // differ.
    return a.numcaixes == b.numcaixes && a.seleccio == b.seleccio && a.distanciaterra == b.distanciaterra &&
           a.arees == b.arees && a.projecte == b.projecte && a.client == b.client &&
           a.boxCountText == b.boxCountText && a.areaCountText == b.areaCountText && a.angles == b.angles &&
           a.anglescaixes == b.anglescaixes && a.LastAngle == b.LastAngle && a.options == b.options &&
           a.resolution == b.resolution && a.box == b.box && a.drives == b.drives && a.probes == b.probes;
}

int Design::numberFieldOf(int area, AreaField field)
{
    // Undoes numberField's split for 1..12: area 2's ElevationZ2, enum value 2, gives 4 + 1 + 2 =
    // 7. AreaField must keep the order of the table there.
    return 4 * (area - 1) + 1 + static_cast<int>(field);
}

int Design::areaCount() const
{
    // seleccio is only ever set from the list's index or a checked project file; a damaged value still must
    // not reach an integer conversion that is undefined for it.
    const double areas = roundHalfEven(static_cast<double>(seleccio)) + 1;
    // The negated test also catches NaN, which fails every comparison. The upper bound is applied
    // before the cast, so 7 areas become 3.
    if (!(areas >= 1))
        return 1;
    return areas > mostAreas ? mostAreas : static_cast<int>(areas);
}

float GetMaximX(const float& a, const float& b, const float& c, const float& d)
{
    if (a >= b && a >= c && a >= d)
        return a;
    if (b >= a && b >= c && b >= d)
        return b;
    if (c >= a && c >= b && c >= d)
        return c;
    return d;
}

namespace {

// The downward tilt, in whole degrees, at which a line from the middle of box 1's front face reaches the
// floor at the farthest audience point; 0 when the array hangs lower than half a box.
qint64 flatAudienceTilt(double H, float offsetmax, float alturacaixa)
{
    // With H = 6, a box 0.32 high and offsetmax = 20, the slope is 5.84 / 20 = 0.292, about 16.3
    // degrees, and the result is 16. offsetmax must not be 0.
    const float t = toSingle((H - static_cast<double>(alturacaixa) / 2) / static_cast<double>(offsetmax));
    float a = toSingle(std::atan(static_cast<double>(t)) * 180 / static_cast<double>(pi));
    // Negated so that NaN also becomes 0 before the integer conversion.
    if (!(a > 0))
        a = 0;
    return static_cast<qint64>(std::trunc(a));
}

} // namespace

DesignFigures designFigures(const Design& design, const QLocale& locale)
{
    return designFigures(design, std::make_shared<const HangGeometry>(hangGeometryOf(design)), locale);
}

DesignFigures designFigures(const Design& design, std::shared_ptr<const HangGeometry> hang,
                            const QLocale& locale)
{
    DesignFigures figures;
    const double H = design.distanciaterra.valueOr0();
    // Every area takes part in the height, shown or not.
    figures.alturamax =
        GetMaximX(toSingle(H), design.arees(1).elevacioz2.singleOr0(), design.arees(2).elevacioz2.singleOr0(),
                  design.arees(3).elevacioz2.singleOr0());

    IndexedFrom1<float, mostAreas> e;
    for (int a = 1; a <= mostAreas; ++a) {
        const AudienceArea& area = design.arees(a);
        e(a) = toSingle(static_cast<double>(area.distancia.singleOr0()) +
                        static_cast<double>(area.llargada.singleOr0()));
    }
    // Fills the places of areas not in use. It also keeps offsetmax from going below 0: a lone far
    // end at -5 gives 0, which then becomes 0.001.
    const float none = 0;
    switch (design.areaCount()) {
    case 1:
        figures.offsetmax = GetMaximX(e(1), none, none, none);
        break;
    case 2:
        figures.offsetmax = GetMaximX(e(1), e(2), none, none);
        break;
    default:
        figures.offsetmax = GetMaximX(e(1), e(2), e(3), none);
        break;
    }
    // Every horizontal mapping divides by offsetmax; a far end between 0 and 1 mm is used as it is.
    if (figures.offsetmax == 0)
        figures.offsetmax = 0.001f;

    // Has to follow the replacement of a zero offsetmax, since the tilt divides by it.
    figures.maximumTilt = flatAudienceTilt(H, figures.offsetmax, design.box.alturacaixa);
    figures.inclinaciomax = formatWhole(figures.maximumTilt, locale);
    figures.hang = std::move(hang);
    return figures;
}

HangInputs hangInputsOf(const Design& design, int boxes)
{
    HangInputs inputs{design.box, design.distanciaterra.valueOr0(), {}, {}};
    // Counts outside 1..mostBoxes are clamped, so 0 gives one box and 20 gives 16. Both lists gain
    // one entry per box and stay equally long.
    for (int k = 1; k <= std::clamp(boxes, 1, mostBoxes); ++k) {
        inputs.storedInclinations.push_back(design.anglescaixes(k).number().value_or(0.0));
        inputs.angleChoices.push_back(design.angles(k).valueOr0());
    }
    return inputs;
}

HangInputs hangInputsOf(const Design& design)
{
    return hangInputsOf(design, design.numcaixes + 1);
}

HangGeometry hangGeometryOf(const Design& design, int boxes)
{
    return HangGeometry(hangInputsOf(design, boxes));
}

HangGeometry hangGeometryOf(const Design& design)
{
    return hangGeometryOf(design, design.numcaixes + 1);
}

} // namespace model
