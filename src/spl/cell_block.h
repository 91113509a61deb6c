#pragma once

#include "spl/calculator_state.h"
#include "spl/grid.h"
#include "spl/map_request.h"

#include <vector>

namespace spl {

// What a run computes before its first cell: the array's case and totals, the near-field border and the
// grid's layout for the state's band (CasInclinacio, computeNearFieldBorder, layGrid). The state holds no
// grid afterwards, so that it is cheap to copy; why no grid could be laid, if so.
MapProblem prepareGrid(CalculatorState& state, const MapRequest& request);

// The final levels (dB) of chosen cells of the grid that `laid` describes (prepareGrid), each the value the
// whole map's matriudB holds for that cell once the run has taken the air's absorption into account
// (when the request's options ask for it) and counted the level classes: the centre row
// reads the row below it, as the counting leaves it. The cells are set up and computed by the very
// routines that compute the whole grid, so the two agree to the bit; a few hundred cells cost a few
// hundred cells' work rather than the grid's hundred thousand. Cells must lie within the grid.
std::vector<float> levelsOfCells(const CalculatorState& laid, const MapRequest& request,
                                 const std::vector<GridCell>& cells);

} // namespace spl
