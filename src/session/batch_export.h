#pragma once

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace model {
struct ArrayDesign;
}
namespace spl {
struct CalculatorState;
}

namespace session {

// The level at one point of an audience area, read from the computed map.
struct AudienceSample
{
    int area = 0;    // 1..3
    double x = 0;    // metres from the hanging point: the centre of a grid column
    double y = 0;    // metres above the floor: the area's height at x
    float level = 0; // dB: the final level of the grid cell holding (x, y)
};

// The spread of levels along one area, the figure a designer watches for even coverage.
struct AudienceSummary
{
    int area = 0;
    int samples = 0;
    double minimum = 0; // dB
    double maximum = 0; // dB
    double mean = 0;    // dB, the plain mean of the samples' levels
};

// One sample per grid column whose centre lies within the horizontal span of an area in use. A point
// above the top row counts in the top row and one below the lowest row in the lowest, as the painted map
// extends those rows to its edges.
std::vector<AudienceSample> sampleAudience(const model::ArrayDesign& design,
                                           const spl::CalculatorState& state, const QLocale& locale);

std::vector<AudienceSummary> summarise(const std::vector<AudienceSample>& samples);

// The grid as "row,column,x,y,level_db" lines in the C locale, each number with enough digits to read back
// the same single; the error's text when the file cannot be written.
std::optional<QString> writeGridCsv(const spl::CalculatorState& state, const QString& path);
std::optional<QString> writeAudienceCsv(const std::vector<AudienceSample>& samples, const QString& path);

} // namespace session
