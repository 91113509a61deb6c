#pragma once

#include <vector>

namespace spl {
struct CalculatorState;
struct MapRequest;
} // namespace spl

namespace coverage {

// Where the map grid's columns and rows lie, in metres: the part of a computed map the lookup needs
// besides the levels, so that a map computed only in some cells is read the same way as a whole one.
struct GridLayout
{
    float resoluciox = 0;       // metres: column width; column c spans (c - 1) to c widths from the array
    float resolucioy = 0;       // metres: row height
    std::vector<float> columnX; // metres: centre of columns 1.. at [0]..
    std::vector<float> rowY;    // metres above the floor: centre of rows 1.. (from the top) at [0]..

    int columns() const { return static_cast<int>(columnX.size()); }
    int rows() const { return static_cast<int>(rowY.size()); }

    // The layout of a state whose grid has been laid out (its matriuX and matriuY filled); empty when
    // there is no grid.
    static GridLayout of(const spl::CalculatorState& state);
    // The layout of a state whose grid has been laid but not filled (spl::prepareGrid), from the same
    // values the filling would write.
    static GridLayout laid(const spl::CalculatorState& state, const spl::MapRequest& request);
};

} // namespace coverage
