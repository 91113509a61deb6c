#include "spl/map_cells.h"

#include "spl/air_absorption.h"
#include "spl/cell_block.h"
#include "spl/cell_level.h"
#include "spl/level_classes.h"

namespace spl {

MapProblem computeMapCells(CalculatorState& state, const MapRequest& request)
{
    // The array's case, the near-field border and the grid, each cell with its kind and initial level.
    if (const MapProblem problem = prepareGrid(state, request); problem != MapProblem::None)
        return problem;
    // Each cell's level from its angle to the array, less what the air absorbs on the way.
    if (const MapProblem problem = fillGridWithLevels(state, request); problem != MapProblem::None)
        return problem;
    applyAirAbsorption(state, request);
    // The level classes of each row, which the class bands are painted from.
    OmplirMatriusGradient(state, request.rowThreads);
    return MapProblem::None;
}

} // namespace spl
