#pragma once

#include "spl/calculator_state.h"
#include "spl/map_request.h"

namespace spl {

// The most cells a map grid may have: beyond this the program would hold hundreds of megabytes for a design
// nobody can see in a picture of 786 pixels across.
constexpr long long maximumCells = 20'000'000;

// The near-field border distance, then the grid (PintarMapa). Returns why no grid was built, if so.
MapProblem CalcularNearField(CalculatorState& state, const MapRequest& request, draw::Pictures pictures);

// Lays the grid over the slice in front of the array and gives every cell its kind and initial level.
// Builds nothing, and says why, when the grid would have no row at or below the acoustic centre or more
// than maximumCells cells; the state's grid is then left as it was.
MapProblem PintarMapa(CalculatorState& state, const MapRequest& request, draw::Pictures pictures);

// The height of the array used by the map (alturarray, metres) and its acoustic centre's height above the
// floor (ycerclefresnel, metres).
void CalcularCentreArray(CalculatorState& state, const MapRequest& request);

// The level of the boxes within the first Fresnel zone of the cell at X metres from the array and Y metres
// above the floor, written to matriuSPL(a, b).
void CalcularcaixesFresnel(CalculatorState& state, const MapRequest& request, float X, float Y, int a, int b);

} // namespace spl
