#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace model {

// How the level map is painted.
enum class MapStyle {
    ClassBands,  // each row as bands of how many cells of each level class it holds, loud to quiet
    PointLevels, // every cell in the colour of its own level
};

// The colours levels are painted in.
enum class MapPalette {
    Classes, // the six level classes and their gradients
    Inferno, // continuous, perceptually uniform, dark to bright
    Cividis, // continuous, perceptually uniform, readable with colour-vision deficiency
};

// The level model a map is computed by.
enum class MapModel {
    Classic,  // the array as a straight part and one arc seen from one acoustic centre, its map turned by the
              // tilt
    BoxByBox, // every box a directional source at its own place and aim, the pressures summed with their
              // phases
};

// A range of levels a continuous palette spreads over, dB; min < max, both within 0..200.
struct LevelRange
{
    float min = 0;
    float max = 0;

    friend bool operator==(const LevelRange& a, const LevelRange& b)
    {
        return a.min == b.min && a.max == b.max;
    }
};

constexpr float lowestLevel = 0;       // dB
constexpr float highestLevel = 200;    // dB
constexpr float lowestCelsius = -20;   // degrees Celsius
constexpr float highestCelsius = 50;   // degrees Celsius
constexpr float lowestHumidity = 0;    // percent
constexpr float highestHumidity = 100; // percent
constexpr float highestEarHeight = 3;  // metres
constexpr int defaultFrequencies = 7;  // per band, for the box-by-box model
constexpr int fewestFrequencies = 1;
constexpr int mostFrequencies = 31;

// The choices that shape the level map beyond the band and the resolution. They belong to the design and
// travel in its project file; at their defaults the map is painted as it always was.
struct MapOptions
{
    MapStyle style = MapStyle::ClassBands;
    MapPalette palette = MapPalette::Classes;
    // The range of a continuous palette; none: the map's own maximum down 40 dB.
    std::optional<LevelRange> levels;
    // Whether the air's absorption lowers every level, for the air's temperature and relative humidity.
    bool air = false;
    float celsius = 20;  // degrees Celsius, -20..50
    float humidity = 50; // percent, 0..100
    // Metres above an area's line at which its listeners' ears are, 0..3.
    float earHeight = 0;
    MapModel levelModel = MapModel::Classic;
    // The box-by-box model's frequencies spread over the band, fewestFrequencies..mostFrequencies; 1 is the
    // band's centre alone. The classic model does not read it.
    int frequencies = defaultFrequencies;

    friend bool operator==(const MapOptions& a, const MapOptions& b)
    {
        return a.style == b.style && a.palette == b.palette && a.levels == b.levels && a.air == b.air &&
               a.celsius == b.celsius && a.humidity == b.humidity && a.earHeight == b.earHeight &&
               a.levelModel == b.levelModel && a.frequencies == b.frequencies;
    }
};

// The words that name the choices in project files and on the batch tool's command line.
QString mapStyleWord(MapStyle style);
std::optional<MapStyle> mapStyleFromWord(const QString& word);
QString mapPaletteWord(MapPalette palette);
std::optional<MapPalette> mapPaletteFromWord(const QString& word);
QString mapModelWord(MapModel model);
std::optional<MapModel> mapModelFromWord(const QString& word);

// A count of frequencies per band, a whole number fewestFrequencies..mostFrequencies in the locale's digits;
// empty otherwise.
std::optional<int> parseFrequencies(const QString& text, const QLocale& locale);

// "MIN:MAX" in dB, numbers by the locale; empty when either is not a number, min is not below max or either
// lies outside 0..200.
std::optional<LevelRange> parseLevelRange(const QString& text, const QLocale& locale);
QString levelRangeText(const LevelRange& range, const QLocale& locale);

// "T:RH", degrees Celsius and percent, numbers by the locale; empty when either is not a number or lies
// outside -20..50 and 0..100.
struct AirClimate
{
    float celsius = 20;
    float humidity = 50;
};
std::optional<AirClimate> parseAirClimate(const QString& text, const QLocale& locale);
QString airClimateText(float celsius, float humidity, const QLocale& locale);

// An ear height in metres, 0..3; empty when not a number or out of range.
std::optional<float> parseEarHeight(const QString& text, const QLocale& locale);

} // namespace model
