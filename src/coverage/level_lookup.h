#pragma once

#include "spl/grid.h"

#include <optional>

namespace coverage {

struct GridLayout;
struct MapFrame;

using spl::GridCell;

// The one reading of the map at a point, which every figure the program shows comes from.
//
// (x, z) is a point of the audience in metres: x from the array, z above the floor, any listener height
// already added. The map a user sees was computed for an untilted array and turned for display, so the
// point is first taken back through the turn (MapFrame::unturn); the cell is then the column holding the
// turned-back x and the row holding its height. Rows reach as the painted map does: row 1 up to the map's
// top edge, the last row down to the floor. Empty, beyond the map, when the turned-back point lies left of
// the array, past the last column, below the floor or above the map's top edge.
//
// The frame and layout are plain values, so any caller may build them: a caller that computes levels
// only in some cells (the cells this names for its points) reads those cells with levelAt as it would a
// whole map.
std::optional<GridCell> cellAt(const MapFrame& frame, const GridLayout& layout, double x, double z);

// The level (dB) of the cell cellAt names, from levels (matriudB, or any grid of the layout's size);
// empty beyond the map or where levels does not hold the cell.
std::optional<float> levelAt(const MapFrame& frame, const GridLayout& layout, const spl::Grid<float>& levels,
                             double x, double z);
std::optional<float> levelIn(const spl::Grid<float>& levels, const std::optional<GridCell>& cell);

} // namespace coverage
