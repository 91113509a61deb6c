#include "spl/map_cells.h"

#include "spl/air_absorption.h"
#include "spl/cell_block.h"
#include "spl/cell_level.h"
#include "spl/level_classes.h"
#include "spl/map_grid.h"

namespace spl {

MapProblem computeMapCells(CalculatorState& state, const MapRequest& request)
{
    // 5 and 6
    if (const MapProblem problem = prepareGrid(state, request); problem != MapProblem::None)
        return problem;
    if (const MapProblem problem = fillGrid(state, request); problem != MapProblem::None)
        return problem;
    // 7
    computeCellLevels(state, request);
    applyAirAbsorption(state, request);
    // 8
    OmplirMatriusGradient(state);
    return MapProblem::None;
}

} // namespace spl
