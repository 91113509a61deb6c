/*
 * Parses a box's gain and delay texts by locale, accepting a number only within its inclusive
 * limits.
 */
#include "model/box_drive.h"

#include "model/locale_number.h"

namespace model {

namespace {

std::optional<double> numberWithin(const QString& text, const QLocale& locale, double low, double high)
{
    const std::optional<double> value = parseNumber(text, locale);
    // Testing for inside and negating also rejects NaN, for which both comparisons are false.
    if (!value || !(*value >= low && *value <= high))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> parseGain(const QString& text, const QLocale& locale)
{
    return numberWithin(text, locale, lowestGain, highestGain);
}

std::optional<double> parseDelay(const QString& text, const QLocale& locale)
{
    return numberWithin(text, locale, 0, highestDelay);
}

} // namespace model
