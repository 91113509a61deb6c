#pragma once

#include "spl/calculator_state.h"
#include "spl/level_model.h"
#include "spl/map_request.h"

namespace spl {

// The angle (degrees) under which the cell at X metres from the array and Y metres above the floor is seen
// from the acoustic centre, written to matriuangle(a, b) for a cell whose NField is 0. Signed for a curved
// array (negative below the centre), never negative for a straight one; under 0.1 degrees it is 0.
void Calculargraus(CalculatorState& state, float X, float Y, int a, int b, qint16 NField);

// The final level (dB) of the cell in row indy and column indx, written to matriudB(indy, indx): its initial
// level SPL less the distance law, plus the array's vertical directivity at the cell's angle (degrees).
// A Fresnel-zone cell outside the span of the array's height keeps what matriudB held.
void CalculardBFarField(CalculatorState& state, qint16 numcaixes, float SPL, float angle, float X, float Y,
                        int indy, int indx, qint16 NField);

// Which code computes the cells of a whole grid.
enum class LevelPath {
    // The fastest this processor runs: Avx2 where it can, else Baseline.
    Fastest,
    // Several cells at a time through the vector maths library, in 256-bit registers (AVX2 and FMA).
    Avx2,
    // The same in the 128-bit registers every x86-64 processor has.
    Baseline,
    // Cell by cell through Calculargraus and CalculardBFarField: what the vector forms are measured against.
    // Every level of the vector forms is within 0.001 dB of it and in the same level class.
    Reference,
};

// Whether this processor runs the path (Avx2 needs AVX2 and FMA; the others run everywhere).
bool levelPathAvailable(LevelPath path);

// The angle and then the level of every cell of the grid. Rows are computed side by side on the request's
// row threads; the result is the same bit for bit for any number of threads. A path this processor does
// not run falls back to Baseline; a map beyond the vector forms' reach (vectorRowLevelsReach) to Reference.
void computeCellLevels(CalculatorState& state, const MapRequest& request,
                       LevelPath path = LevelPath::Fastest);

// fillGrid and computeCellLevels in one pass: each row's levels are computed as soon as the row is filled, on
// the same thread, while its cells are at hand, which spares the second pass over the grids (and, on several
// threads, fetching rows another core filled). The same cells bit for bit as the two one after the other.
MapProblem fillGridWithLevels(CalculatorState& state, const MapRequest& request,
                              LevelPath path = LevelPath::Fastest);

// What computeCellLevels does to one row of a filled grid, with the level model and the path chosen once.
class RowLevels
{
public:
    RowLevels(const CalculatorState& state, const MapRequest& request, LevelPath path = LevelPath::Fastest);
    // The angle and level of every cell of the row; rows may be computed at once on different threads.
    void compute(CalculatorState& state, int row) const;

private:
    LevelModel m_model;
    LevelPath m_path;
};

} // namespace spl
