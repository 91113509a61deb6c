#pragma once

#include "spl/calculator_state.h"
#include "spl/map_request.h"

namespace coverage {

// The cells of the map of the request's level model (levelModelOf), touching no picture: the classic
// model's (spl::computeMapCells) or the box-by-box model's (computeBoxByBoxCells). Why no map can be
// computed, if so. Throws spl::MapCancelled when the request is cancelled.
spl::MapProblem computeModelCells(spl::CalculatorState& state, const spl::MapRequest& request);

// The box-by-box map of the request's design in the state's band, in the form every reader of a map takes:
// row 1 at the top, column 1 from the hanging point, each cell's centre in matriuX and matriuY and its level
// in matriudB. Its square cells of the resolution are anchored at x = 0 and the floor and reach the map
// picture's right and top edges (request.mapRight, request.mapTop), not beyond: the level at a seat depends
// on the seat alone. Each box plays at the design's gain, delay and polarity for it. The state's other grids
// are emptied and its classic figures left as they were.
spl::MapProblem computeBoxByBoxCells(spl::CalculatorState& state, const spl::MapRequest& request);

} // namespace coverage
