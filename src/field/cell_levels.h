#pragma once

#include "field/band_terms.h"

#include <cstddef>

namespace field {

// dB: the band level at each of count points (x[i], y[i]), metres in the side view's frame, into level[i].
// The map's one per-cell routine: a point's level depends on its own coordinates alone, bit for bit, not on
// how many points are asked for or where among them it stands, so a grid's cell and a probe at its centre
// read the same. Fast: four sines and cosines per box and point, in this program's own vector arithmetic,
// and the band's other frequencies reached from the first by complex rotations of the phase and of the
// sinc's argument; it agrees with referenceBandLevel within 0.001 dB wherever the level is within 60 dB of
// the loudest.
void cellLevels(const BandTerms& terms, const double* x, const double* y, double* level, std::size_t count);

} // namespace field
