#pragma once

#include "coverage/level_lookup.h"


#include <optional>
#include <vector>

namespace model {
struct Design;
}

namespace coverage {

struct GridLayout;
struct MapFrame;

// A point where a listener is: on one audience area, at the centre of a grid column.
struct AudiencePoint
{
    int area = 0; // 1..3
    double x = 0; // metres from the hanging point: the centre of a grid column
    double y = 0; // metres above the floor: the area's height at x plus the listener height
};

// What the map gives at one audience point.
struct AudienceLevel
{
    AudiencePoint point;
    std::optional<float> level; // dB; empty beyond the map
};

// The figures of one area, the ones a designer trims and splays by.
struct AreaStatistics
{
    int area = 0;
    int points = 0;     // points with a level
    int beyond = 0;     // points beyond the map, left out of the figures
    double minimum = 0; // dB
    double maximum = 0; // dB
    double mean = 0;    // dB, the plain mean of the levels

    double spread() const { return maximum - minimum; }
    // Whether the area reaches across any grid column at all: an area too short for one has no point,
    // beyond the map or within it.
    bool hasPoints() const { return points + beyond > 0; }
};

// An audience area in use as numbers, metres: x from the hanging point, heights above the floor.
struct AreaSpan
{
    int area = 0;          // 1..3
    double near = 0;       // x of the end the area's distance names
    double far = 0;        // x of the other end: the distance plus the length, in single precision
    double nearHeight = 0; // the line's height at near
    double farHeight = 0;  // and at far
};

// The areas in use, in order; a field that is not a number reads as 0.
std::vector<AreaSpan> areaSpans(const model::Design& design);

// One point per column centre (columnX, metres) within the horizontal span of an area, area by area, at
// listenerHeight metres above the area's line.
std::vector<AudiencePoint> pointsAlong(const std::vector<AreaSpan>& areas, const std::vector<double>& columnX,
                                       double listenerHeight);

// One point per grid column whose centre lies within the horizontal span of an area in use, area by area.
// listenerHeight (metres) is added to every point's height: 0 reads the map at the areas' own lines.
std::vector<AudiencePoint> audiencePoints(const model::Design& design, const GridLayout& layout,
                                          double listenerHeight = 0);

// The cell each point is read from (cellAt), for callers that compute levels only in those cells.
std::vector<std::optional<GridCell>> locateAudience(const std::vector<AudiencePoint>& points,
                                                    const MapFrame& frame, const GridLayout& layout);

// Each point's level from levels, through the cells locateAudience gave for the same points.
std::vector<AudienceLevel> readAudience(const std::vector<AudiencePoint>& points,
                                        const std::vector<std::optional<GridCell>>& cells,
                                        const spl::Grid<float>& levels);
// The same in one step.
std::vector<AudienceLevel> readAudience(const std::vector<AudiencePoint>& points, const MapFrame& frame,
                                        const GridLayout& layout, const spl::Grid<float>& levels);

// One entry per area from 1 to areaCount (the areas in use) and per other area that has points, in area
// order. An area without a single point gets its entry too, so that nobody reading the figures loses it.
std::vector<AreaStatistics> summarise(const std::vector<AudienceLevel>& levels, int areaCount);

} // namespace coverage
