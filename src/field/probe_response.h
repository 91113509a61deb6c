#pragma once

#include "field/field_input.h"
#include "field/point_levels.h"
#include "model/box_type.h"
#include "model/design.h"

#include <array>
#include <optional>
#include <vector>

class QThreadPool;

namespace field {

// The single frequencies of a probe's response: 20 Hz x 10^(i/80), i = 0..240, a 24th of an octave apart
// (base ten) from 20 Hz to 20 kHz.
constexpr int responseFrequencyCount = 241;
double responseFrequency(int i); // Hz

// The third-octave bands of a probe's band levels, those of a box type's response correction.
constexpr int probeBandCount = static_cast<int>(model::thirdOctaveBandsHz.size());

// Metres: a probe nearer than this to a box's acoustic centre is refused, as the 1/r law means nothing there
// and every figure a probe shows must be finite.
constexpr double nearestProbeDistance = 0.1;

// The box, counted from 1, whose acoustic centre lies nearer than nearestProbeDistance to the point (x, y),
// metres in the side view's frame; the first such box, none when no box is that near.
std::optional<int> boxTooNear(const std::vector<Source>& sources, double x, double y);

// What a probe is heard from: the hang as the maps see it, with its box type for the response correction.
struct ProbeInput
{
    // The sources, the type's level at 1 m and radiating height, and the band options (frequencies per band,
    // the air); its band's centre is the band each box's level alone is given in. Its response is not read:
    // each band and frequency takes the type's own.
    FieldInput field;
    model::BoxType type;
};

// What the design's probes hear, as its box-by-box maps do, each box's level alone given in the band centred
// at centre Hz. Every angle choice in use and the distance to floor must be numbers.
ProbeInput probeInputOf(const model::Design& design, double centre);
// The same over the design's hang as its document keeps it.
ProbeInput probeInputOf(const model::Design& design, const model::HangGeometry& hang, double centre);

// A point in the side view's frame, metres.
struct ProbePoint
{
    double x = 0;
    double y = 0;
};

// What a probe hears.
struct ProbeResponse
{
    // dB at responseFrequency(i), each box's response correction at that frequency.
    std::array<double, responseFrequencyCount> single{};
    // dB: the band level in each band of model::thirdOctaveBandsHz, by the map's own per-cell routine.
    std::array<double, probeBandCount> bands{};
    std::vector<Arrival> arrivals; // one per box, in the hang's order
    double spread = 0;             // seconds from the first arrival to the last
};

// dB at the point at each of the frequencies (Hz): every box's pressure summed with its phase, the air's
// attenuation and the type's response correction each taken at that frequency.
std::vector<double> singleFrequencyLevels(const ProbeInput& input, ProbePoint point,
                                          const std::vector<double>& frequencies);

// The input for one band: the probe's input heard in the band centred at centre Hz, the type's response
// there; the map of that band reads the same.
FieldInput bandInput(const ProbeInput& input, double centre);

// What each point hears, in the points' order. No point may be nearer a box than nearestProbeDistance (see
// boxTooNear). The threads share the work with the calling thread (none: the calling thread alone); any
// number of them gives the same bits. Not owned.
std::vector<ProbeResponse> probeResponses(const ProbeInput& input, const std::vector<ProbePoint>& points,
                                          QThreadPool* threads = nullptr);

} // namespace field
