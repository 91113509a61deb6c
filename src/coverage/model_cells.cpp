/*
 * Fills the calculator state with the cells of a level map. One routine hands the request to the
 * level model its options name; the other computes the box-by-box map itself, from the design's
 * texts through a field grid to the state's matrices. That grid counts columns and rows from 0
 * with row 0 at the floor, while the matrices count from 1 with row 1 at the top, so the copy
 * turns the rows over. The box-by-box routine writes to the state after its cancel and size
 * checks, so a refused or cancelled request leaves the state as it was.
 */
#include "coverage/model_cells.h"

#include "coverage/level_model.h"
#include "field/hang_input.h"
#include "field/level_grid.h"
#include "model/box_type.h"
#include "model/design.h"
#include "model/hang_geometry.h"
#include "model/numeric.h"
#include "model/parallel_rows.h"

#include <limits>
#include <vector>

namespace coverage {

spl::MapProblem computeModelCells(spl::CalculatorState& state, const spl::MapRequest& request)
{
    return levelModelOf(request.design.options.levelModel).computeCells(state, request);
}

spl::MapProblem computeBoxByBoxCells(spl::CalculatorState& state, const spl::MapRequest& request)
{
    // Must stay first: the resolution and the hang are dereferenced below without a test of their
    // own.
    if (const spl::MapProblem problem = spl::checkDesignTexts(request); problem != spl::MapProblem::None)
        return problem;
    const model::Design& design = request.design;
    // The resolution as the grid layout holds it, so that the lookup's columns are the grid's own.
    const float resolution = *design.resolution.single();
    const field::BandOptions band = field::bandOptionsOf(design.options, state.frequencia);
    field::GridRequest gridRequest;
    gridRequest.resolution = resolution;
    gridRequest.right = request.mapRight;
    gridRequest.top = request.mapTop;
    gridRequest.threads = request.rowThreads;
    gridRequest.cancelled = request.cancelled;
    const std::optional<field::LevelGrid> grid =
        field::computeLevelGrid(field::fieldInputOf(design, *spl::hangOf(request), band), gridRequest);
    if (!grid)
        throw spl::MapCancelled();
    // The state holds its row and column counts as qint16, so 32767 is the largest count that
    // survives the casts below; 32768 would turn negative.
    constexpr int mostCells = std::numeric_limits<qint16>::max();
    if (grid->columns == 0 || grid->columns > mostCells || grid->rows > mostCells)
        return spl::MapProblem::GridTooLarge;

    const int rows = grid->rows;
    const int columns = grid->columns;
    state.resoluciox = resolution;
    state.resolucioy = resolution;
    state.numfiles = static_cast<qint16>(rows);
    state.numcolumnes = static_cast<qint16>(columns);
    state.filesamunt = 0;
    state.filesavall = static_cast<qint16>(rows);
    state.matriuX.reshape(rows, columns);
    state.matriuY.reshape(rows, columns);
    state.matriudB.reshape(rows, columns);
    // This model computes none of these grids; emptied, they cannot show an earlier map's values
    // beside the new levels.
    for (spl::Grid<float>* unused : {&state.matriuSPL, &state.matriuangle, &state.matriugradient})
        unused->resize(0, 0);
    state.matriuNField.resize(0, 0);
    state.matriuforaarray.resize(0, 0);
    // Each row on whichever of the row threads takes it: a row writes its own cells alone.
    model::forEachRow(rows, request.rowThreads, [&](int r) {
        // Row 1 is the top one; the grid counts its rows from the floor.
        const int j = rows - r;
        // With 4 rows, r = 1 reads grid row 3, the highest, and r = 4 reads row 0 at the floor.
        const float y = model::toSingle(grid->centre(j));
        for (int c = 1; c <= columns; ++c) {
            state.matriuX(r, c) = model::toSingle(grid->centre(c - 1));
            state.matriuY(r, c) = y;
            state.matriudB(r, c) = model::toSingle(grid->level(c - 1, j));
        }
    });
    return spl::MapProblem::None;
}

} // namespace coverage
