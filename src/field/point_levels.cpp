/*
 * Evaluates single points with the map's routine, either for the sources together or for each one
 * alone, adding its travel distance and time.
 */
#include "field/point_levels.h"

#include "field/band_terms.h"
#include "field/cell_levels.h"

#include <algorithm>
#include <cmath>

namespace field {

double bandLevelAt(const FieldInput& input, double x, double y)
{
    double level = lowestLevel;
    cellLevels(bandTerms(input), &x, &y, &level, 1);
    return level;
}

std::vector<Arrival> arrivalsAt(const FieldInput& input, double x, double y)
{
    const double c = speedOfSound(input.band);
    std::vector<Arrival> arrivals;
    arrivals.reserve(input.sources.size());
    // Copied once; the loop swaps only the sources, so the level, response and band stay those of
    // the full input.
    FieldInput alone = input;
    for (const Source& source : input.sources) {
        const double dx = x - source.x;
        const double dy = y - source.y;
        const double distance = std::max(std::sqrt(dx * dx + dy * dy), nearestDistance);
        alone.sources = {source};
        arrivals.push_back({distance, distance / c + source.delay, bandLevelAt(alone, x, y)});
    }
    return arrivals;
}

} // namespace field
