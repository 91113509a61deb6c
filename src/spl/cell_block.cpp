#include "spl/cell_block.h"

#include "spl/air_absorption.h"
#include "spl/array_case.h"
#include "spl/cell_level.h"
#include "spl/map_grid.h"

#include <algorithm>
#include <cassert>

namespace spl {

MapProblem prepareGrid(CalculatorState& state, const MapRequest& request)
{
    if (const MapProblem problem = checkDesignTexts(request); problem != MapProblem::None)
        return problem;
    CasInclinacio(state, request);
    computeNearFieldBorder(state, request);
    return layGrid(state, request);
}

std::vector<float> levelsOfCells(const CalculatorState& laid, const MapRequest& request,
                                 const std::vector<GridCell>& cells)
{
    assert(laid.matriudB.cells().empty());
    const CellStarts starts(laid, request);
    const int centreRow = laid.filesamunt + 1;
    MapRequest alone = request;
    // One row cannot be shared; the caller shares out whole blocks instead.
    alone.rowThreads = nullptr;
    std::vector<float> levels;
    levels.reserve(cells.size());
    // The chosen cells side by side as the one row of a grid of their own, as many as a row can hold: the
    // level routine treats every cell by itself, whatever its neighbours.
    constexpr std::size_t rowLength = 16384;
    CalculatorState block = laid;
    for (std::size_t first = 0; first < cells.size(); first += rowLength) {
        const int count = static_cast<int>(std::min(rowLength, cells.size() - first));
        block.numfiles = 1;
        block.numcolumnes = static_cast<qint16>(count);
        for (Grid<float>* grid :
             {&block.matriuX, &block.matriuY, &block.matriuSPL, &block.matriuangle, &block.matriudB})
            grid->resize(1, count);
        block.matriuNField.resize(1, count);
        block.matriuforaarray.resize(1, count);
        for (int i = 0; i < count; ++i) {
            GridCell cell = cells[first + static_cast<std::size_t>(i)];
            assert(cell.row >= 1 && cell.row <= laid.numfiles && cell.column >= 1 &&
                   cell.column <= laid.numcolumnes);
            if (cell.row == centreRow && cell.row < laid.numfiles)
                ++cell.row;
            const CellStart start = starts.at(cell.row, cell.column);
            block.matriuX(1, i + 1) = start.x;
            block.matriuY(1, i + 1) = start.y;
            block.matriuSPL(1, i + 1) = start.SPL;
            block.matriuNField(1, i + 1) = start.NField;
            block.matriuforaarray(1, i + 1) = start.foraarray;
        }
        computeCellLevels(block, alone);
        applyAirAbsorption(block, alone);
        levels.insert(levels.end(), block.matriudB.cells().begin(), block.matriudB.cells().end());
    }
    return levels;
}

} // namespace spl
