/*
 * Computes the map by checking the extent, sizing the grid and filling it in chunks of consecutive
 * cells. The band terms are worked out once before the chunks start, and each chunk writes its own
 * stretch of the level array, so the writes need no lock.
 */
#include "field/level_grid.h"

#include "field/band_terms.h"
#include "field/cell_levels.h"
#include "model/parallel_rows.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace field {

namespace {

// Cells each thread takes at a time: enough to pay for the hand-over, few enough to share a small map.
constexpr int chunkCells = 512;

// The cells of one side: the first count whose far edge, count x res as computed, reaches the edge.
int cellsTo(double edge, double resolution)
{
    // For an edge of 10 and cells of 0.3, 33.3 rounds up to 34; 33 x 0.3 = 9.9 falls short, so 34
    // stands. When rounding error lifts the quotient just over a whole number, the test below
    // drops the surplus cell.
    const double count = std::ceil(edge / resolution);
    return static_cast<int>((count - 1) * resolution >= edge ? count - 1 : count);
}

struct Cancelled
{
};

} // namespace

std::optional<GridSize> gridSize(double resolution, double right, double top)
{
    if (!(std::isfinite(resolution) && resolution > 0 && std::isfinite(right) && right > 0 &&
          std::isfinite(top) && top > 0))
        return std::nullopt;
    const double most = static_cast<double>(maximumGridCells);
    // Each side is bounded before cellsTo converts it to int, where too large a value would be
    // undefined.
    if (right / resolution > most || top / resolution > most)
        return std::nullopt;
    const GridSize size{cellsTo(right, resolution), cellsTo(top, resolution)};
    // Two sides within the bound can still multiply past the range of int, hence the wider type.
    if (static_cast<long long>(size.columns) * size.rows > maximumGridCells)
        return std::nullopt;
    return size;
}

std::optional<LevelGrid> computeLevelGrid(const FieldInput& input, const GridRequest& request)
{
    LevelGrid grid;
    const std::optional<GridSize> size = gridSize(request.resolution, request.right, request.top);
    if (!size)
        return grid;
    grid.resolution = request.resolution;
    grid.columns = size->columns;
    grid.rows = size->rows;
    const std::size_t cells = static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows);
    grid.levels.assign(cells, lowestLevel);
    const BandTerms terms = bandTerms(input);
    // Rounds up: 1300 cells make 3 chunks, the last holding 276.
    const int chunks = static_cast<int>((cells + chunkCells - 1) / chunkCells);
    try {
        model::forEachRow(chunks, request.threads, [&](int chunk) {
            // Relaxed order is enough because the flag only asks for a stop and guards no other
            // data.
            if (request.cancelled && request.cancelled->load(std::memory_order_relaxed))
                throw Cancelled{};
            const std::size_t first = static_cast<std::size_t>(chunk - 1) * chunkCells;
            const std::size_t count = std::min<std::size_t>(chunkCells, cells - first);
            std::array<double, chunkCells> x;
            std::array<double, chunkCells> y;
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t cell = first + k;
                // With 10 columns, cell 23 is column 3 of row 2.
                x[k] = grid.centre(static_cast<int>(cell % static_cast<std::size_t>(grid.columns)));
                y[k] = grid.centre(static_cast<int>(cell / static_cast<std::size_t>(grid.columns)));
            }
            cellLevels(terms, x.data(), y.data(), grid.levels.data() + first, count);
        });
    } catch (const Cancelled&) {
        return std::nullopt;
    }
    return grid;
}

} // namespace field
