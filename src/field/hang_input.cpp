/*
 * Gathers a hang's geometry, box type, drives and options into one FieldInput. The overload taking
 * a geometry and a box type builds undriven sources from the placements; the design overloads go
 * through it and then lay the drives on top. Drives are matched by position, so the sources must
 * still be in box order.
 */
#include "field/hang_input.h"

#include <algorithm>
#include <cmath>

namespace field {

std::vector<Source> sourcesOf(const model::HangGeometry& hang)
{
    std::vector<Source> sources;
    for (int k = 1; k <= hang.boxCount(); ++k) {
        const model::BoxPlacement& box = hang.aimed(k);
        Source source;
        source.x = box.frontMiddle.x();
        source.y = box.frontMiddle.y();
        // The placement's angle is in degrees, while the model's sines and cosines take radians.
        source.inclination = box.inclination * pi / 180;
        sources.push_back(source);
    }
    return sources;
}

void applyDrives(std::vector<Source>& sources,
                 const model::IndexedFrom1<model::BoxDrive, model::mostBoxes>& drives)
{
    // Stops at the shorter of the two, so sources beyond the drive table keep the values they had.
    const int boxes = std::min(static_cast<int>(sources.size()), model::mostBoxes);
    for (int k = 1; k <= boxes; ++k) {
        const model::BoxDrive& drive = drives(k);
        Source& source = sources[static_cast<std::size_t>(k - 1)];
        source.gain = drive.gain;
        source.delay = drive.delay / 1000;
        source.polarity = drive.inverted ? -1 : 1;
    }
}

double responseAt(const model::BoxType& type, double frequency)
{
    if (!type.response)
        return 0;
    const model::ResponseCorrection& figures = *type.response;
    const auto& bands = model::thirdOctaveBandsHz;
    // Written as a negation so that a NaN frequency also takes the first figure instead of
    // spoiling the interpolation.
    if (!(frequency > bands.front()))
        return figures.front();
    for (std::size_t i = 1; i < bands.size(); ++i) {
        if (frequency > bands[i])
            continue;
        // Between centres of 100 and 125 Hz, 110 Hz gives t = ln 1.1 / ln 1.25, about 0.43, so
        // figures of 0 and 2 dB yield about 0.85 dB.
        const double t =
            std::log(frequency / bands[i - 1]) / std::log(static_cast<double>(bands[i]) / bands[i - 1]);
        // An exact centre returns its figure directly, free of rounding from the sum.
        return frequency == bands[i] ? figures[i] : figures[i - 1] + t * (figures[i] - figures[i - 1]);
    }
    return figures.back();
}

FieldInput fieldInputOf(const model::HangGeometry& hang, const model::BoxType& type, const BandOptions& band)
{
    FieldInput input;
    input.sources = sourcesOf(hang);
    input.levelAt1m = type.levelAt1m();
    input.radiatingHeight = type.radiatingHeight;
    input.response = responseAt(type, band.centre);
    input.band = band;
    return input;
}

BandOptions bandOptionsOf(const model::MapOptions& options, double centre)
{
    BandOptions band;
    band.centre = centre;
    band.frequencies = options.frequencies;
    band.air = options.air;
    band.celsius = options.celsius;
    band.humidity = options.humidity;
    return band;
}

FieldInput fieldInputOf(const model::Design& design, const BandOptions& band)
{
    return fieldInputOf(design, model::hangGeometryOf(design), band);
}

FieldInput fieldInputOf(const model::Design& design, const model::HangGeometry& hang, const BandOptions& band)
{
    FieldInput input = fieldInputOf(hang, design.box, band);
    applyDrives(input.sources, design.drives);
    return input;
}

} // namespace field
