#include "model/air_attenuation.h"

#include <cmath>

namespace model {

namespace {

constexpr double referenceKelvin = 293.15;   // T0: 20 degrees Celsius
constexpr double triplePointKelvin = 273.16; // T01: the triple point of water
constexpr double celsiusZero = 273.15;

} // namespace

double airAttenuation(double frequency, double celsius, double humidity)
{
    const double T = celsius + celsiusZero;
    const double ratio = T / referenceKelvin;
    // The molar concentration of water vapour (percent) from the relative humidity, at a pressure ratio of 1.
    const double C = -6.8346 * std::pow(triplePointKelvin / T, 1.261) + 4.6151;
    const double h = humidity * std::pow(10.0, C);
    const double frO = 24 + 4.04e4 * h * (0.02 + h) / (0.391 + h);
    const double frN =
        std::pow(ratio, -0.5) * (9 + 280 * h * std::exp(-4.170 * (std::pow(ratio, -1.0 / 3) - 1)));
    const double f2 = frequency * frequency;
    const double oxygen = 0.01275 * std::exp(-2239.1 / T) / (frO + f2 / frO);
    const double nitrogen = 0.1068 * std::exp(-3352.0 / T) / (frN + f2 / frN);
    return 8.686 * f2 * (1.84e-11 * std::sqrt(ratio) + std::pow(ratio, -2.5) * (oxygen + nitrogen));
}

} // namespace model
