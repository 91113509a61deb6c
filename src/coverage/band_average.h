#pragma once

#include "coverage/audience.h"

#include <vector>

namespace coverage {

// One band's map read along the audience.
struct BandLevels
{
    int hz = 0; // the band's centre
    std::vector<AudienceLevel> levels;
};

// The energy mean of the bands at each point: 10 log10 of the mean of 10^(L / 10) over the bands. A point
// gets a level only where every band has one; the points are those of the first band, and every band must
// hold the same points in the same order (a sweep reads one design). Empty without bands.
std::vector<AudienceLevel> energyAverage(const std::vector<BandLevels>& bands);

} // namespace coverage
