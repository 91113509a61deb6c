#include "coverage/level_lookup.h"

#include "coverage/grid_layout.h"
#include "coverage/map_frame.h"

#include <cmath>

namespace coverage {

std::optional<GridCell> cellAt(const MapFrame& frame, const GridLayout& layout, double x, double z)
{
    const int columns = layout.columns();
    const int rows = layout.rows();
    if (columns == 0 || rows == 0 || !(layout.resoluciox > 0))
        return std::nullopt;
    const QPointF point = frame.unturn(x, z);
    const double mapTop = frame.toMetres({0, 0}).y();
    // The negated tests also send a NaN beyond the map.
    if (!(point.x() >= 0 && point.y() >= 0 && point.y() <= mapTop))
        return std::nullopt;
    const double column = std::floor(point.x() / static_cast<double>(layout.resoluciox)) + 1;
    if (!(column <= columns))
        return std::nullopt;
    // The first row from the top whose span reaches down to the height; the lowest row reaches the floor.
    const double half = layout.resolucioy / 2.0;
    int row = rows;
    for (int r = 1; r <= rows; ++r)
        if (point.y() >= layout.rowY[static_cast<std::size_t>(r - 1)] - half) {
            row = r;
            break;
        }
    return GridCell{row, static_cast<int>(column)};
}

std::optional<float> levelIn(const spl::Grid<float>& levels, const std::optional<GridCell>& cell)
{
    if (!cell || cell->row > levels.rows() || cell->column > levels.columns())
        return std::nullopt;
    return levels(cell->row, cell->column);
}

std::optional<float> levelAt(const MapFrame& frame, const GridLayout& layout, const spl::Grid<float>& levels,
                             double x, double z)
{
    return levelIn(levels, cellAt(frame, layout, x, z));
}

} // namespace coverage
