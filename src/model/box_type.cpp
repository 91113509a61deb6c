#include "model/box_type.h"

#include "model/numeric.h"

#include <cmath>

namespace model {

namespace {

// Up to 15 significant digits in the C form: enough to tell apart any two angles a range may hold, and few
// enough that 0.1 + 0.2 is written "0.3".
QString cAngleText(double degrees)
{
    return QLocale::c().toString(degrees, 'g', 15);
}

// 10 log10 500 as the classic map has always taken it (the natural logarithm over that of 10): the level of
// its 500 W box above 100 dB.
double classicLevelAbove100()
{
    return 10 * (std::log(500.0) / std::log(10.0));
}

std::vector<PickPoint> evenPickPoints(double first, double step, int count, double workingLoadLimit,
                                      std::optional<double> minimumBreakingLoad)
{
    std::vector<PickPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({first + i * step, workingLoadLimit, minimumBreakingLoad});
    return points;
}

// The generic types carry figures typical of published data for line-array boxes of their size, not those of
// any one product:
// - front heights of 0.22-0.26 m (8-inch), 0.27-0.31 m (10-inch) and 0.34-0.40 m (12-inch), depths of about
//   1.6 times the front height; a wedge of half the largest splay, the rear height following from it (front
//   less twice depth x sin wedge, to the millimetre);
// - splays up to 10 degrees, in whole degrees for the compact box and in halves for the larger ones;
// - on-axis levels at 1 m (long-term, one box) of 126-130, 130-133 and 133-137 dB;
// - radiating heights of the high-frequency slot a centimetre short of the front height;
// - weights of 18-25, 32-40 and 50-65 kg, the centre of gravity about 40 % of the depth behind the front face
//   and at half the front height;
// - the compact box's low end falling off below 250 Hz and its top octave by a dB or two, as small boxes do;
// - frames of 0.8-1.2 m with a row of pick holes every 5 cm, rated for 16-24 boxes of their type, working
//   load limits with a 5:1 factor to the breaking load.
std::vector<BoxType> makeBuiltInTypes()
{
    const std::optional<ResponseCorrection> flat;
    const ResponseCorrection smallBox{-8, -5, -3, -1.5, -0.5, 0, 0, 0, 0,  0, 0,
                                      0,  0,  0,  0,    0,    0, 0, 0, -1, -2};
    // clang-format off
    // Name; front, depth and rear in metres, wedge in degrees; splays; tilts; dB at 1 m above 100 dB;
    // radiating height; response; mass; frame.
    return {
        {QStringLiteral("Classic 0.32 m"), 0.32f, 0.475f, 0.275f, 3.0f, {0, 1, 6}, {0, 1, 20},
         classicLevelAbove100(), 0.314, flat, std::nullopt, std::nullopt},
        {QStringLiteral("Compact 8-inch line box"), 0.24f, 0.40f, 0.17f, 5.0f, {0, 1, 10}, {0, 1, 20},
         28, 0.23, smallBox, BoxMass{21, 0.16, 0.12}, std::nullopt},
        {QStringLiteral("Medium 10-inch line box"), 0.29f, 0.48f, 0.206f, 5.0f, {0, 0.5, 10}, {0, 0.5, 20},
         31, 0.28, flat, BoxMass{36, 0.19, 0.145},
         RiggingFrame{14, 0.45, 0.05, 0.90, evenPickPoints(0.10, 0.05, 15, 750, std::nullopt), 16, 5}},
        {QStringLiteral("Large 12-inch line box"), 0.36f, 0.56f, 0.262f, 5.0f, {0, 0.5, 10}, {0, 0.5, 20},
         35, 0.35, flat, BoxMass{58, 0.22, 0.18},
         RiggingFrame{28, 0.55, 0.06, 1.10, evenPickPoints(0.10, 0.05, 19, 1500, 7500), 24, 5}},
    };
    // clang-format on
}

} // namespace

int AngleRange::count() const
{
    if (!(step > 0) || !(end >= start))
        return 1;
    return static_cast<int>(roundHalfEven((end - start) / step)) + 1;
}

double AngleRange::angle(int i) const
{
    return cAngleText(start + i * step).toDouble();
}

bool AngleRange::allows(double degrees) const
{
    for (int i = 0; i < count(); ++i)
        if (angle(i) == degrees)
            return true;
    return false;
}

double AngleRange::nearest(double degrees) const
{
    double best = angle(0);
    for (int i = 1; i < count(); ++i)
        if (std::fabs(angle(i) - degrees) < std::fabs(best - degrees))
            best = angle(i);
    return best;
}

QString AngleRange::colonForm() const
{
    return cAngleText(start) + QLatin1Char(':') + cAngleText(step) + QLatin1Char(':') + cAngleText(end);
}

QString angleText(double degrees, const QLocale& locale)
{
    QString text = cAngleText(degrees);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

QStringList angleTexts(const AngleRange& range, const QLocale& locale)
{
    QStringList texts;
    for (int i = 0; i < range.count(); ++i)
        texts << angleText(range.angle(i), locale);
    return texts;
}

bool operator==(const BoxType& a, const BoxType& b)
{
    return a.name == b.name && a.alturacaixa == b.alturacaixa && a.fonscaixa == b.fonscaixa &&
           a.alturaposterior == b.alturaposterior && a.anglefalca == b.anglefalca && a.splays == b.splays &&
           a.tilts == b.tilts && a.levelAbove100 == b.levelAbove100 &&
           a.radiatingHeight == b.radiatingHeight && a.response == b.response && a.mass == b.mass &&
           a.frame == b.frame;
}

const BoxType& classicBoxType()
{
    return builtInBoxTypes().front();
}

double stackHeight(const BoxType& type, int boxes)
{
    return boxes * static_cast<double>(type.alturacaixa);
}

const std::vector<BoxType>& builtInBoxTypes()
{
    static const std::vector<BoxType> types = makeBuiltInTypes();
    return types;
}

const BoxType* builtInBoxType(const QString& name)
{
    for (const BoxType& type : builtInBoxTypes())
        if (type.name == name)
            return &type;
    return nullptr;
}

std::vector<AngleChange> fitAngles(std::vector<double>& angles, const BoxType& type)
{
    std::vector<AngleChange> changes;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const AngleRange& range = i == 0 ? type.tilts : type.splays;
        if (range.allows(angles[i]))
            continue;
        const double fitted = range.nearest(angles[i]);
        changes.push_back({static_cast<int>(i) + 1, angles[i], fitted});
        angles[i] = fitted;
    }
    return changes;
}

QString angleChangesText(const std::vector<AngleChange>& changes, const BoxType& type, const QLocale& locale)
{
    if (changes.empty())
        return {};
    QStringList lines;
    lines << QStringLiteral("\"%1\" does not offer every angle of the design; each such angle takes the "
                            "nearest one it offers:")
                 .arg(type.name);
    for (const AngleChange& change : changes)
        lines << QStringLiteral("Box %1: %2 is now %3")
                     .arg(change.box)
                     .arg(angleText(change.from, locale), angleText(change.to, locale));
    return lines.join(QLatin1Char('\n'));
}

QString boxTypeLine(const BoxType& type, LengthUnit unit)
{
    const QLocale c = QLocale::c();
    const double front = static_cast<double>(type.alturacaixa);
    return QStringLiteral("%1: front %2 %3, splays %4, tilt %5, %6 dB at 1 m")
        .arg(type.name, unit == LengthUnit::Metres ? c.toString(front, 'g', 7) : formatFeet(front, c),
             lengthUnitSymbol(unit), type.splays.colonForm(), type.tilts.colonForm(),
             c.toString(type.levelAt1m(), 'f', 1));
}

} // namespace model
