#pragma once

#include <vector>

namespace field {

// The true value, on purpose: this model is plain double-precision physics, and the classic model's own
// single-precision pi binds only that model.
constexpr double pi = 3.14159265358979323846;

// One box as the box-by-box model sees it: a directional source at the middle of its front face.
struct Source
{
    double x = 0;           // metres from the hanging point toward the audience
    double y = 0;           // metres above the floor
    double inclination = 0; // radians, positive down: the axis points along (cos, -sin) of it
    double gain = 0;        // dB added to the type's level
    double delay = 0;       // seconds added to the travel time
    int polarity = 1;       // +1, or -1 for a box wired inverted
};

// The most frequencies a band's level may be averaged over.
constexpr int maximumFrequencies = 31;

// The band a level is computed for and the air the sound travels through.
struct BandOptions
{
    double centre = 1000; // Hz: the third-octave band's centre
    // Frequencies spread evenly across the band, 1..maximumFrequencies; 1 is the centre alone. Values
    // outside that range are taken as its nearest end.
    int frequencies = 7;
    bool air = false;     // whether the air's absorption lowers the levels
    double celsius = 20;  // degrees Celsius; also sets the speed of sound, but only when air is on
    double humidity = 50; // percent
};

// Everything the box-by-box model reads, as plain numbers: the caller converts its design, the hang's
// geometry and its options into this, so that the model knows nothing of texts or pictures.
struct FieldInput
{
    std::vector<Source> sources;
    double levelAt1m = 0;       // dB: the box type's on-axis level at 1 m
    double radiatingHeight = 0; // metres: the height of the box's radiating face
    double response = 0;        // dB: the type's response correction for the band
    BandOptions band;
};

// Closer than this (metres) to an acoustic centre the 1/r law means nothing; distances are taken as at
// least this, so that every level stays finite.
constexpr double nearestDistance = 1e-6;

// A mean square pressure below this (relative to the reference pressure's square) is an exact cancel, and
// its level is lowestLevel: the logarithm of 0 would be minus infinity.
constexpr double cancelledMeanSquare = 1e-20;
constexpr double lowestLevel = -200; // dB

// m/s: 331.3 sqrt(1 + T/273.15), at the options' temperature when air absorption is on, else at 20 degrees.
double speedOfSound(const BandOptions& band);

// Hz: the frequencies the band's level is averaged over, f_lo + (m + 1/2)(f_hi - f_lo)/M between the band's
// edges f_c 2^(-1/6) and f_c 2^(1/6); for M = 1 the centre itself.
std::vector<double> bandFrequencies(const BandOptions& band);

// dB per metre: the air's attenuation at a frequency (Hz) for the options' air, 0 when air absorption is off.
double attenuationOf(const BandOptions& band, double frequency);

// dB: the level of a mean square pressure (relative to the reference pressure's square), lowestLevel for an
// exact cancel.
double levelOf(double meanSquare);

} // namespace field
