#pragma once

#include "spl/level_model.h"

#include <QtGlobal>

namespace spl {

// A run of cells as the cell routines read and write them: a row of the grid, or cells chosen from anywhere.
struct LevelRow
{
    int columns;
    const float* x;
    const float* y;
    const float* initial;
    const qint16* nField;
    const qint16* beside;
    float* angle;
    float* level;
};

// The angle and the level of every cell of the run, as the plain cell routines compute them but several
// cells at a time: the sines and cosines from an exact reduction and polynomials, the arc tangents and
// logarithms through the vector maths library. Every level is within thousandths of a decibel of the plain
// routines' (the vector values differ from the scalar ones in the last bits); what a cell gets depends
// neither on the thread that computes it nor on the cells beside it. The AVX2 form needs a processor with
// AVX2 and FMA. Only for a map whose phases the reduction reaches (vectorRowLevelsReach).
void vectorRowLevelsAvx2(const LevelModel& levels, const LevelRow& row);
void vectorRowLevelsBaseline(const LevelModel& levels, const LevelRow& row);

// Whether every phase of the map stays within the exact reduction of the vector forms: all but a curved
// part of a radius of kilometres at the top band.
bool vectorRowLevelsReach(const LevelModel& levels);

// Whether this processor runs vectorRowLevelsAvx2.
bool avx2Available();

} // namespace spl
