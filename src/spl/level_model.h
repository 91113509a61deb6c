#pragma once

#include "spl/calculator_state.h"

namespace spl {

// The values the level of every cell depends on, read once per map from the calculator's state; shared by
// the plain cell routines and the vectorised rows, so that both start from the same bits.
struct LevelModel
{
    bool curved;
    float yCentre;      // metres: ycerclefresnel
    double lambda;      // metres: the wavelength, in single precision
    double height;      // metres: alturarray
    double total;       // dB: the array's total level
    double border;      // metres: distanciaborder
    double boxesHeight; // metres: all boxes' height, (numcaixes + 1) x alturacaixa
    int caixescorbes;
    float anglemigcorbat; // degrees
    // Leading factors of the curved sum, formed exactly as the full products begin.
    double phiScale; // radi x 360 / lambda
    double boxScale; // 56.52 / lambda
    double jScale;   // pi x 0.314 / lambda
    double arc;      // metres: the curved part's length, in single precision
};

LevelModel levelModel(const CalculatorState& state, qint16 numcaixes);

} // namespace spl
