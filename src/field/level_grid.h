#pragma once

#include "field/field_input.h"

#include <atomic>
#include <optional>
#include <vector>

class QThreadPool;

namespace field {

// The box-by-box map: square cells of one resolution anchored at x = 0 and the floor, cell (i, j) covering
// x from i res to (i + 1) res and y from j res to (j + 1) res, its level that of its centre. A cell's level
// depends on its centre alone, so a seat reads the same whatever the grid's extent.
struct LevelGrid
{
    double resolution = 0; // metres: each cell's side
    int columns = 0;
    int rows = 0;
    std::vector<double> levels; // dB, row by row from the floor up, each row from x = 0 outward

    // Metres: the centre of column i (its x) or row j (its y), both counted from 0.
    double centre(int index) const { return (index + 0.5) * resolution; }
    double level(int column, int row) const
    {
        return levels[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                      static_cast<std::size_t>(column)];
    }
};

// The most cells a grid may have (8 bytes each).
constexpr long long maximumGridCells = 1LL << 24;

struct GridSize
{
    int columns;
    int rows;
};

// The columns and rows a grid of cells res metres square needs to reach x = right and y = top (metres): the
// last column and row may run past them. Empty when the resolution or an edge is not a positive finite
// number, or when the grid would have more than maximumGridCells cells.
std::optional<GridSize> gridSize(double resolution, double right, double top);

// What a grid is computed for besides the model's input.
struct GridRequest
{
    double resolution = 0.3; // metres
    double right = 0;        // metres: the picture's right edge, x
    double top = 0;          // metres: the picture's top edge, y
    // The threads that share the cells with the calling thread; none: the calling thread alone. Any number
    // of threads gives the same bits. Not owned; it must outlive the computation.
    QThreadPool* threads = nullptr;
    // Set from another thread to give the computation up. Not owned.
    const std::atomic<bool>* cancelled = nullptr;
};

// The map of the input's band over the request's extent; a grid without cells when gridSize refuses the
// extent, and empty when the request was cancelled before its end.
std::optional<LevelGrid> computeLevelGrid(const FieldInput& input, const GridRequest& request);

} // namespace field
