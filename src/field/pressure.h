#pragma once

#include "field/field_input.h"

#include <complex>

namespace field {

// The model written out term by term, one sine and cosine per box and frequency: the plain reference the
// map's fast routine is checked against, and the single frequencies a listener's probe asks for.

// The complex pressure (relative to the reference pressure) at the point (x, y), metres in the side view's
// frame, at one frequency (Hz), the air taking attenuation dB per metre: every box's directivity, its
// 1/r spreading, its phase from travel time and delay, its gain and polarity, summed.
std::complex<double> pressureAt(const FieldInput& input, double x, double y, double frequency,
                                double attenuation);

// dB: the level at one frequency (Hz), the air's attenuation taken at that frequency.
double singleFrequencyLevel(const FieldInput& input, double x, double y, double frequency);

// dB: the band's level, the mean square pressure over the band's frequencies with the air's attenuation at
// the band's centre, computed term by term.
double referenceBandLevel(const FieldInput& input, double x, double y);

} // namespace field
