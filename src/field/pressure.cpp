/*
 * Sums the sources as complex numbers, so that boxes reinforce or cancel by phase, and turns the
 * squared magnitude into decibels. The caller of pressureAt chooses the attenuation: the
 * single-frequency level takes it at that frequency, the band level once at the centre.
 */
#include "field/pressure.h"

#include <algorithm>
#include <cmath>

namespace field {

std::complex<double> pressureAt(const FieldInput& input, double x, double y, double frequency,
                                double attenuation)
{
    const double c = speedOfSound(input.band);
    std::complex<double> sum;
    for (const Source& source : input.sources) {
        const double dx = x - source.x;
        const double dy = y - source.y;
        const double r = std::max(std::hypot(dx, dy), nearestDistance);
        const double axisX = std::cos(source.inclination);
        const double axisY = -std::sin(source.inclination);
        // Dot and cross products of the axis with the direction to the point. The cosine is 1
        // ahead, 0 at the side and -1 behind, so the front factor below runs 1, 0.5, 0.
        const double cosPhi = (axisX * dx + axisY * dy) / r;
        const double sinPhi = (axisX * dy - axisY * dx) / r;
        const double u = pi * frequency * input.radiatingHeight * sinPhi / c;
        // On the axis the division would be 0/0, so the limit of sin(u)/u is used.
        const double sinc = u == 0 ? 1 : std::sin(u) / u;
        const double directivity = 0.5 * (1 + cosPhi) * sinc;
        const double amplitude = std::pow(10.0, (input.levelAt1m + input.response + source.gain) / 20);
        const double air = std::pow(10.0, -attenuation * r / 20);
        const double sign = source.polarity < 0 ? -1 : 1;
        const double phase = 2 * pi * frequency * (r / c + source.delay);
        sum += amplitude * directivity * sign / r * air * std::polar(1.0, -phase);
    }
    return sum;
}

double singleFrequencyLevel(const FieldInput& input, double x, double y, double frequency)
{
    return levelOf(std::norm(pressureAt(input, x, y, frequency, attenuationOf(input.band, frequency))));
}

double referenceBandLevel(const FieldInput& input, double x, double y)
{
    const std::vector<double> frequencies = bandFrequencies(input.band);
    const double attenuation = attenuationOf(input.band, input.band.centre);
    double sum = 0;
    for (const double frequency : frequencies)
        sum += std::norm(pressureAt(input, x, y, frequency, attenuation));
    // The average is over squared pressures, not decibels: 1 and 0.01 average 0.505, about -3 dB,
    // where their levels would average -10.
    return levelOf(sum / static_cast<double>(frequencies.size()));
}

} // namespace field
