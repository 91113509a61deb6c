/*
 * Reduces a band's input to the constants cellLevels applies at every point, so that powers,
 * inclinations and the speed of sound are not worked out per point.
 */
#include "field/band_terms.h"

#include <cmath>

namespace field {

BandTerms bandTerms(const FieldInput& input)
{
    BandTerms terms;
    for (const Source& source : input.sources) {
        // Levels and gains add in dB: a sum of 40 gives 10^(40 / 20) = 100.
        const double amplitude = std::pow(10.0, (input.levelAt1m + input.response + source.gain) / 20);
        terms.boxes.push_back({source.x, source.y, std::cos(source.inclination),
                               -std::sin(source.inclination), source.polarity < 0 ? -amplitude : amplitude,
                               source.delay});
    }
    const std::vector<double> frequencies = bandFrequencies(input.band);
    terms.frequencies = static_cast<int>(frequencies.size());
    // front() needs at least one frequency in the band.
    terms.firstFrequency = frequencies.front();
    // Just the first gap is read, so the frequencies must be evenly spaced.
    terms.frequencyStep = terms.frequencies > 1 ? frequencies[1] - frequencies[0] : 0;
    const double c = speedOfSound(input.band);
    terms.slowness = 1 / c;
    terms.directivityScale = pi * input.radiatingHeight / c;
    terms.airDecay = attenuationOf(input.band, input.band.centre) * std::log(10.0) / 20;
    return terms;
}

} // namespace field
