/*
 * Turns the map's choices into words and texts and back. Each enum's reader tries its values
 * through the matching writer, so a word is spelled in one place only. The numeric options are
 * parsed by the locale and then range-checked, with both limits allowed, and a bad text gives an
 * empty result rather than a clamped value. Level ranges and air climates share the
 * colon-separated pair form.
 */
#include "model/map_options.h"

#include "model/locale_number.h"

#include <QStringList>

#include <cmath>
#include <utility>

namespace model {

namespace {

// Two numbers separated by a colon, which no locale uses inside a number.
std::optional<std::pair<float, float>> parsePair(const QString& text, const QLocale& locale)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // Exactly one colon is required, so 5 and 1:2:3 are refused; an empty side, as in :5, fails in
    // parseSingle.
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<float> first = parseSingle(parts.at(0), locale);
    const std::optional<float> second = parseSingle(parts.at(1), locale);
    if (!first || !second)
        return std::nullopt;
    return std::pair{*first, *second};
}

QString pairText(float first, float second, const QLocale& locale)
{
    // Seven digits do not pin down every single, so a value read back from this text may differ in
    // its last bits.
    return formatGeneral(first, locale) + QLatin1Char(':') + formatGeneral(second, locale);
}

} // namespace

QString mapStyleWord(MapStyle style)
{
    return style == MapStyle::PointLevels ? QStringLiteral("points") : QStringLiteral("bands");
}

std::optional<MapStyle> mapStyleFromWord(const QString& word)
{
    // The match is exact, case included. A new style must be added to this list as well as to
    // mapStyleWord, or its word will not be read back.
    for (const MapStyle style : {MapStyle::ClassBands, MapStyle::PointLevels})
        if (word == mapStyleWord(style))
            return style;
    return std::nullopt;
}

QString mapPaletteWord(MapPalette palette)
{
    switch (palette) {
    case MapPalette::Inferno:
        return QStringLiteral("inferno");
    case MapPalette::Cividis:
        return QStringLiteral("cividis");
    case MapPalette::Classes:
        // Classes shares the final return, which also gives any value outside the enumerators a
        // word.
        break;
    }
    return QStringLiteral("classes");
}

std::optional<MapPalette> mapPaletteFromWord(const QString& word)
{
    for (const MapPalette palette : {MapPalette::Classes, MapPalette::Inferno, MapPalette::Cividis})
        if (word == mapPaletteWord(palette))
            return palette;
    return std::nullopt;
}

QString mapModelWord(MapModel model)
{
    return model == MapModel::BoxByBox ? QStringLiteral("box") : QStringLiteral("classic");
}

std::optional<MapModel> mapModelFromWord(const QString& word)
{
    for (const MapModel model : {MapModel::Classic, MapModel::BoxByBox})
        if (word == mapModelWord(model))
            return model;
    return std::nullopt;
}

std::optional<int> parseFrequencies(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = parseNumber(text, locale);
    // The checks run on the double, before the cast, because parseNumber lets through values far
    // too large for an int. 7.0 is accepted as 7, while 7.5 is refused rather than rounded.
    if (!value || *value != std::floor(*value) || *value < fewestFrequencies || *value > mostFrequencies)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<LevelRange> parseLevelRange(const QString& text, const QLocale& locale)
{
    const std::optional<std::pair<float, float>> pair = parsePair(text, locale);
    if (!pair)
        return std::nullopt;
    const auto [min, max] = *pair;
    // The comparison is made in single precision, so 60:60.000001 is refused: both sides round to
    // 60. The full range 0:200 is accepted.
    if (!(min < max) || min < lowestLevel || max > highestLevel)
        return std::nullopt;
    return LevelRange{min, max};
}

QString levelRangeText(const LevelRange& range, const QLocale& locale)
{
    return pairText(range.min, range.max, locale);
}

std::optional<AirClimate> parseAirClimate(const QString& text, const QLocale& locale)
{
    const std::optional<std::pair<float, float>> pair = parsePair(text, locale);
    if (!pair)
        return std::nullopt;
    const auto [celsius, humidity] = *pair;
    // The order in the text matters: 20:60 is 20 degrees and 60 percent, while 60:20 is refused
    // because 60 is above the highest temperature.
    if (celsius < lowestCelsius || celsius > highestCelsius || humidity < lowestHumidity ||
        humidity > highestHumidity)
        return std::nullopt;
    return AirClimate{celsius, humidity};
}

QString airClimateText(float celsius, float humidity, const QLocale& locale)
{
    return pairText(celsius, humidity, locale);
}

std::optional<float> parseEarHeight(const QString& text, const QLocale& locale)
{
    const std::optional<float> height = parseSingle(text, locale);
    // The limit is tested after rounding to single precision, so 3.00000001 becomes 3 and is
    // accepted.
    if (!height || *height < 0 || *height > highestEarHeight)
        return std::nullopt;
    return height;
}

} // namespace model
