/*
 * Converts lengths and weights between the metric values kept inside and the unit the user reads.
 * The numeric functions scale by one constant; the text functions pass through parseNumber first,
 * and text it refuses comes back unchanged, or as an empty result from parseLength.
 * storedLengthText and shownLengthText work as a pair in feet, but each rounds, so a round trip is
 * close rather than exact.
 */
#include "model/length_unit.h"

#include "model/locale_number.h"

namespace model {

namespace {

constexpr double kilogramsPerPound = 0.45359237;

} // namespace

double toShownLength(double metres, LengthUnit unit)
{
    return unit == LengthUnit::Feet ? metres / metresPerFoot : metres;
}

double toMetres(double shown, LengthUnit unit)
{
    return unit == LengthUnit::Feet ? shown * metresPerFoot : shown;
}

QString lengthUnitSymbol(LengthUnit unit)
{
    return unit == LengthUnit::Feet ? QStringLiteral("ft") : QStringLiteral("m");
}

QString weightUnitSymbol(LengthUnit unit)
{
    return unit == LengthUnit::Feet ? QStringLiteral("lb") : QStringLiteral("kg");
}

double toShownWeight(double kilograms, LengthUnit unit)
{
    return unit == LengthUnit::Feet ? kilograms / kilogramsPerPound : kilograms;
}

QString formatFeet(double metres, const QLocale& locale, int decimals)
{
    QLocale grouped = locale;
    // Grouping is switched on even when the caller's locale has it off.
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(metres / metresPerFoot, 'f', decimals);
}

QString storedLengthText(const QString& typed, LengthUnit unit, const QLocale& locale)
{
    if (unit == LengthUnit::Metres)
        return typed;
    const std::optional<double> feet = parseNumber(typed, locale);
    if (!feet)
        return typed;
    // "-0" would be a text no file of this program ever held.
    const double metres = *feet * metresPerFoot;
    // 1234 ft is 376.1232 m and is stored as 376.123; shown again it reads 1,234.00 with two
    // decimals but 1,233.999 with three.
    return formatSignificant(metres == 0.0 ? 0.0 : metres, 6, locale);
}

QString shownLengthText(const QString& stored, LengthUnit unit, const QLocale& locale, int decimals)
{
    if (unit == LengthUnit::Metres)
        return stored;
    const std::optional<double> metres = parseNumber(stored, locale);
    return metres ? formatFeet(*metres, locale, decimals) : stored;
}

std::optional<double> parseLength(const QString& text, LengthUnit unit, const QLocale& locale)
{
    const std::optional<double> shown = parseNumber(text, locale);
    if (!shown)
        return std::nullopt;
    return toMetres(*shown, unit);
}

} // namespace model
