#pragma once

#include "field/field_input.h"

#include <vector>

namespace field {

// dB: the band level at the point (x, y), metres in the side view's frame, by the map's own per-cell
// routine: at a cell's centre it is that cell's level bit for bit.
double bandLevelAt(const FieldInput& input, double x, double y);

// How one box's sound reaches a point.
struct Arrival
{
    double distance; // metres from the box's acoustic centre
    double time;     // seconds: the distance over the speed of sound, plus the box's delay
    double level;    // dB: the band level of this box alone, by the map's per-cell routine
};

// One arrival per box of the input, in the input's order.
std::vector<Arrival> arrivalsAt(const FieldInput& input, double x, double y);

} // namespace field
