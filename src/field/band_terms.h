#pragma once

#include "field/field_input.h"

#include <vector>

namespace field {

// What every cell's level depends on for one band, worked out once from the input: each box's place, axis
// and signed amplitude, and the band's frequencies as a first one and an even step.
struct BandTerms
{
    struct Box
    {
        double x;     // metres: the acoustic centre
        double y;     // metres
        double axisX; // the unit axis, (cos, -sin) of the inclination
        double axisY;
        double amplitude; // relative to the reference pressure at 1 m on axis, with the polarity's sign
        double delay;     // seconds
    };
    std::vector<Box> boxes;
    int frequencies = 1;       // M
    double firstFrequency = 0; // Hz
    double frequencyStep = 0;  // Hz between neighbours
    double slowness = 0;       // seconds per metre: 1 / c
    // Radians of the directivity's sinc argument per hertz and per unit of the sine off axis: pi h / c.
    double directivityScale = 0;
    // Nepers per metre: the pressure falls as exp(-airDecay r), which is 10^(-alpha r / 20).
    double airDecay = 0;
};

BandTerms bandTerms(const FieldInput& input);

} // namespace field
