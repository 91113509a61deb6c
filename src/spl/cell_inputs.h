#pragma once

#include "spl/calculator_state.h"
#include "spl/map_request.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace spl {

// Everything the classic cells of a map are computed from once its grid is laid (prepareGrid): every figure
// of the laid state (the band, the array's case and totals, the near-field border and the grid's counts and
// steps, from which the level model and each cell's start are formed) and what the filling, the levels and
// the air read of the request besides (the box count, the distance to floor, the box type's figures and the
// air's options). Two equal inputs give the same cells bit for bit, so cells computed for one serve the
// other. Compared bit for bit: -0 is not 0, and a NaN is never equal.
class CellInputs
{
public:
    // The inputs of the cells of a state laid for the request (prepareGrid), with or without its grids.
    static CellInputs of(const CalculatorState& laid, const MapRequest& request);

    friend bool operator==(const CellInputs& a, const CellInputs& b) { return a.m_bits == b.m_bits; }
    friend bool operator!=(const CellInputs& a, const CellInputs& b) { return !(a == b); }

private:
    std::vector<std::uint64_t> m_bits;
};

// The state's figures, without its grids: what laying a grid starts from and leaves, cheap to copy.
CalculatorState figuresOf(const CalculatorState& state);

// The inputs of the cells `state` would hold if the request's classic map were computed in it now: the grid
// laid on a copy of its figures (prepareGrid). Empty when no grid can be laid.
std::optional<CellInputs> laidCellInputs(const CalculatorState& state, const MapRequest& request);

} // namespace spl
