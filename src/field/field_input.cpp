/*
 * Turns band options into the numbers the pressure sums need (sound speed, frequencies, loss per
 * metre) and a mean square into decibels.
 */
#include "field/field_input.h"

#include "model/air_attenuation.h"

#include <algorithm>
#include <cmath>

namespace field {

namespace {

constexpr double stillAirCelsius = 20;

int frequencyCount(const BandOptions& band)
{
    return std::clamp(band.frequencies, 1, maximumFrequencies);
}

} // namespace

double speedOfSound(const BandOptions& band)
{
    const double celsius = band.air ? band.celsius : stillAirCelsius;
    return 331.3 * std::sqrt(1 + celsius / 273.15);
}

std::vector<double> bandFrequencies(const BandOptions& band)
{
    const int count = frequencyCount(band);
    // Through the loop below, a single frequency would land midway between the edges, near 1006.7
    // Hz for a 1000 Hz centre.
    if (count == 1)
        return {band.centre};
    const double low = band.centre * std::pow(2.0, -1.0 / 6);
    const double high = band.centre * std::pow(2.0, 1.0 / 6);
    const double step = (high - low) / count;
    std::vector<double> frequencies;
    frequencies.reserve(static_cast<std::size_t>(count));
    // Each frequency sits mid-slice: for 1000 Hz and a count of 2, the edges 890.9 and 1122.5 give
    // a step of 115.8 and the values 948.8 and 1064.6.
    for (int m = 0; m < count; ++m)
        frequencies.push_back(low + (m + 0.5) * step);
    return frequencies;
}

double attenuationOf(const BandOptions& band, double frequency)
{
    return band.air ? model::airAttenuation(frequency, band.celsius, band.humidity) : 0;
}

double levelOf(double meanSquare)
{
    return meanSquare < cancelledMeanSquare ? lowestLevel : 10 * std::log10(meanSquare);
}

} // namespace field
