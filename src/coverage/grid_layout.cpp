/*
 * Gathers the column and row centres of a map grid into plain vectors by two routes: of reads them
 * back from filled matrices, while laid takes them from spl::CellStarts before any filling.
 */
#include "coverage/grid_layout.h"

#include "spl/calculator_state.h"
#include "spl/map_grid.h"

namespace coverage {

GridLayout GridLayout::of(const spl::CalculatorState& state)
{
    GridLayout layout;
    const int rows = state.matriuY.rows();
    const int columns = state.matriuX.columns();
    // Columns are counted in matriuX and rows in matriuY, so both must have the same size; a
    // mismatch gives the empty layout.
    if (rows == 0 || columns == 0 || state.matriuX.rows() != rows || state.matriuY.columns() != columns)
        return layout;
    layout.resoluciox = state.resoluciox;
    layout.resolucioy = state.resolucioy;
    // Row 1 stands for the whole grid. Grid indices start at 1, so centres[0] is column 1.
    const float* centres = state.matriuX.row(1);
    layout.columnX.assign(centres, centres + columns);
    layout.rowY.reserve(static_cast<std::size_t>(rows));
    for (int r = 1; r <= rows; ++r)
        layout.rowY.push_back(state.matriuY(r, 1));
    return layout;
}

GridLayout GridLayout::laid(const spl::CalculatorState& state, const spl::MapRequest& request)
{
    GridLayout layout;
    if (state.numfiles <= 0 || state.numcolumnes <= 0)
        return layout;
    layout.resoluciox = state.resoluciox;
    layout.resolucioy = state.resolucioy;
    const spl::CellStarts starts(state, request);
    layout.columnX.reserve(static_cast<std::size_t>(state.numcolumnes));
    for (int c = 1; c <= state.numcolumnes; ++c)
        layout.columnX.push_back(starts.columnCentre(c));
    layout.rowY.reserve(static_cast<std::size_t>(state.numfiles));
    for (int r = 1; r <= state.numfiles; ++r)
        layout.rowY.push_back(starts.rowCentre(r));
    return layout;
}

} // namespace coverage
