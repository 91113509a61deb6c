#pragma once

#include "spl/calculator_state.h"
#include "spl/map_request.h"

namespace spl {

// All a run computes before it paints, touching no picture: the array's case and totals, the near-field
// border, the grid, the level of every cell (less the air's absorption when the options ask for it) and the
// level classes of each row. Why no map can be computed, if so. Throws MapCancelled when the request is
// cancelled.
MapProblem computeMapCells(CalculatorState& state, const MapRequest& request);

} // namespace spl
