/*
 * Turns one to three audience areas into map-frame end points, line equations in metres for
 * landing the rays, and strokes in the two map pictures. The public routines only gather their
 * areas and pass them to one shared routine, which warns, clears, computes and then draws. The
 * ends and equations stay in the object between redraws, so rays must be cast after this has run
 * for the same areas.
 */
#include "draw/area_geometry.h"

#include "draw/drawing_surface.h"
#include "model/locale_number.h"

#include <QStringList>

namespace draw {

namespace {

using model::toSingle;

constexpr QRgb black = qRgb(0, 0, 0);

// The map-frame ends of area a, as the named fields the level map reads.
struct EndsOfArea
{
    float& x1;
    float& y1;
    float& x2;
    float& y2;
};

// The members refer into ends, so assigning through the result changes the caller's object. Any a
// other than 1 or 2 selects area 3.
EndsOfArea endsOf(AreaLineEnds& ends, int a)
{
    switch (a) {
    case 1:
        return {ends.X11, ends.Y11, ends.X12, ends.Y12};
    case 2:
        return {ends.X21, ends.Y21, ends.X22, ends.Y22};
    default:
        return {ends.X31, ends.Y31, ends.X32, ends.Y32};
    }
}

// Needs at least one number, because last() requires a non-empty list. Numbers 1, 2 and 3 are
// listed as "1, 2 and 3", and 1 and 3 as "1 and 3".
QString descendingAreasWarning(const QStringList& numbers)
{
    if (numbers.size() == 1)
        return QStringLiteral("Elevation Z1 is higher than Elevation Z2 in area %1. "
                              "An area that descends away from the array cannot receive any coverage ray.")
            .arg(numbers.first());
    const QString list = numbers.mid(0, numbers.size() - 1).join(QStringLiteral(", ")) +
                         QStringLiteral(" and ") + numbers.last();
    return QStringLiteral("Elevation Z1 is higher than Elevation Z2 in areas %1. "
                          "An area that descends away from the array cannot receive any coverage ray.")
        .arg(list);
}

} // namespace

void AreaGeometry::PintarArea1(const AreaValues& area1, const SideViewScale& scale, Pictures pictures,
                               AxisCaptions& captions, const QLocale& locale, const WarningSink& warn)
{
    // Slots 2 and 3 keep their defaults and are not read, because every loop in paint stops at
    // count.
    model::IndexedFrom1<AreaValues, 3> areas;
    areas(1) = area1;
    paint(areas, 1, scale, pictures, captions, locale, warn);
}

void AreaGeometry::PintarArea2i1(const AreaValues& area1, const AreaValues& area2, const SideViewScale& scale,
                                 Pictures pictures, AxisCaptions& captions, const QLocale& locale,
                                 const WarningSink& warn)
{
    model::IndexedFrom1<AreaValues, 3> areas;
    areas(1) = area1;
    areas(2) = area2;
    paint(areas, 2, scale, pictures, captions, locale, warn);
}

void AreaGeometry::PintarArea3i2i1(const AreaValues& area1, const AreaValues& area2, const AreaValues& area3,
                                   const SideViewScale& scale, Pictures pictures, AxisCaptions& captions,
                                   const QLocale& locale, const WarningSink& warn)
{
    model::IndexedFrom1<AreaValues, 3> areas;
    areas(1) = area1;
    areas(2) = area2;
    areas(3) = area3;
    paint(areas, 3, scale, pictures, captions, locale, warn);
}

// The three routines are one algorithm over the first `count` areas. Expressions are evaluated in double
// precision and each stored value is rounded to single.
void AreaGeometry::paint(const model::IndexedFrom1<AreaValues, 3>& areas, int count,
                         const SideViewScale& scale, Pictures pictures, AxisCaptions& captions,
                         const QLocale& locale, const WarningSink& warn)
{
    // One warning for all descending areas; the areas are drawn as entered.
    QStringList descending;
    for (int a = 1; a <= count; ++a)
        if (areas(a).Z1 > areas(a).Z2)
            descending << model::formatWhole(a, locale);
    // Runs before the pictures are cleared, so the previous drawing is not wiped until the sink
    // returns. An empty sink is skipped, since calling an empty std::function throws.
    if (!descending.isEmpty() && warn)
        warn(descendingAreasWarning(descending));

    pictures.Picture1.Cls();
    pictures.Picture33.Cls();
    pictures.Picture44.Cls();

    for (int a = count; a >= 1; --a) {
        const AreaValues& area = areas(a);
        EndsOfArea ends = endsOf(m_ends, a);
        ends.x1 = toSingle(scale.mapX(static_cast<double>(area.D)));
        ends.x2 = toSingle(scale.mapX(static_cast<double>(area.D) + static_cast<double>(area.L)));
    }
    // An area at floor height is drawn one unit above the bottom edge so that its line stays visible. Without
    // a vertical scale every area goes there too, which keeps the ends finite for the level map.
    const float floorRow = toSingle(static_cast<double>(scale.H44) - 1);
    for (int a = count; a >= 1; --a) {
        const AreaValues& area = areas(a);
        EndsOfArea ends = endsOf(m_ends, a);
        if (area.Z2 != 0 && scale.hasVerticalScale()) {
            ends.y1 = toSingle(scale.mapY(static_cast<double>(area.Z1)));
            ends.y2 = toSingle(scale.mapY(static_cast<double>(area.Z2)));
        } else {
            ends.y1 = floorRow;
            ends.y2 = floorRow;
        }
    }

    for (int a = 1; a <= count; ++a) {
        const AreaValues& area = areas(a);
        AreaLine& line = m_lines(a);
        const double d = area.D;
        const double farEnd = d + static_cast<double>(area.L);
        // Compares after rounding, so a length too small to change D in single precision also
        // counts as vertical: D = 10 with L = 0.0000001 still gives 10. Testing this first keeps
        // the slope's divisor below from being zero.
        if (toSingle(farEnd) == area.D) {
            line.xareavertical = area.D;
            // Each case writes only its own values and both flags. The other fields may hold an
            // earlier redraw's numbers, so readers must check the flags first.
            line.areavertical = true;
            line.areahoritzontal = false;
        } else if (area.Z1 != area.Z2) {
            line.pendentarea =
                toSingle((static_cast<double>(area.Z2) - static_cast<double>(area.Z1)) / (farEnd - d));
            // Uses the slope as stored, already rounded, so that the pair still passes through the
            // near end to within rounding. With D = 10, L = 8, Z1 = 2 and Z2 = 4 the slope is 2 /
            // 8 = 0.25 and the intercept 2 - 0.25 * 10 = -0.5.
            line.ordenadaarea =
                toSingle(static_cast<double>(area.Z1) - static_cast<double>(line.pendentarea) * d);
            line.areavertical = false;
            line.areahoritzontal = false;
        } else {
            line.yareahoritzontal = area.Z2;
            line.areavertical = false;
            line.areahoritzontal = true;
        }
    }

    setDrawWidth(pictures, 2);

    // Without a vertical scale no line is drawn, though the ends and equations above are still
    // stored.
    if (scale.hasVerticalScale()) {
        for (int a = count; a >= 1; --a) {
            const QLineF line = m_ends.line(a);
            pictures.Picture33.Line(line.p1(), line.p2(), black);
            pictures.Picture44.Line(line.p1(), line.p2(), black);
        }
    }

    // No unit is passed, so the captions come out in metres, the default.
    updateAxisCaptions(captions, scale.offsetmax, scale.alturamax, locale);
}

} // namespace draw
