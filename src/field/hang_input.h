#pragma once

#include "field/field_input.h"
#include "model/box_drive.h"
#include "model/box_type.h"
#include "model/design.h"
#include "model/hang_geometry.h"

#include <vector>

namespace field {

// One source per box of the hang, at the middle of its front face and aiming along its axis, as the maps
// place the boxes (the running sums of the angle choices); gain 0 dB, no delay, normal polarity.
std::vector<Source> sourcesOf(const model::HangGeometry& hang);

// Each source played as its box is driven, box 1 first: the gain added, the delay taken from milliseconds
// into seconds, an inverted box's pressure turned over.
void applyDrives(std::vector<Source>& sources,
                 const model::IndexedFrom1<model::BoxDrive, model::mostBoxes>& drives);

// dB: the type's response correction at a frequency (Hz): its figure at a band's nominal centre, linear in
// log frequency between two centres, and the end figures below 100 Hz and above 10 kHz; 0 for a flat type.
double responseAt(const model::BoxType& type, double frequency);

// The model's input for the hang of boxes of the type, heard in the band: the type's level at 1 m, its
// radiating height and its response at the band's centre.
FieldInput fieldInputOf(const model::HangGeometry& hang, const model::BoxType& type, const BandOptions& band);

// The band centred at centre Hz with the map options' frequencies per band and air.
BandOptions bandOptionsOf(const model::MapOptions& options, double centre);

// The model's input for the design heard in the band, as its box-by-box map and its probes read it: the
// hang's boxes at the running sums of their angle choices, each played as its drive says.
FieldInput fieldInputOf(const model::Design& design, const BandOptions& band);
// The same over the design's hang as its document keeps it.
FieldInput fieldInputOf(const model::Design& design, const model::HangGeometry& hang,
                        const BandOptions& band);

} // namespace field
