/*
 * Averages bands as energy rather than as decibels, point by point, so louder bands weigh more.
 */
#include "coverage/band_average.h"

#include <cmath>

namespace coverage {

std::vector<AudienceLevel> energyAverage(const std::vector<BandLevels>& bands)
{
    if (bands.empty())
        return {};
    std::vector<AudienceLevel> average;
    const std::size_t count = bands.front().levels.size();
    average.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        AudienceLevel point{bands.front().levels[i].point, std::nullopt};
        double energy = 0;
        bool everyBand = true;
        for (const BandLevels& band : bands) {
            // The size test comes first, so a shorter band counts as having no level here.
            if (i >= band.levels.size() || !band.levels[i].level) {
                everyBand = false;
                break;
            }
            energy += std::pow(10.0, static_cast<double>(*band.levels[i].level) / 10);
        }
        // Levels of 90 and 100 dB give 10^9 and 10^10, mean 5.5 x 10^9, so 97.4 dB, not 95.
        if (everyBand)
            point.level = static_cast<float>(10 * std::log10(energy / static_cast<double>(bands.size())));
        average.push_back(point);
    }
    return average;
}

} // namespace coverage
