#include "spl/level_classes.h"

#include <algorithm>
#include <array>

namespace spl {

int levelClass(float level)
{
    if (level < 95)
        return 6;
    if (!(level > 100))
        return 5;
    if (!(level > 105))
        return 4;
    if (!(level > 110))
        return 3;
    if (!(level > 120))
        return 2;
    return 1;
}

void OmplirMatriusGradient(CalculatorState& state)
{
    const int centreRow = state.filesamunt + 1;
    const int columns = state.numcolumnes;
    // Row by row, along the grid's memory: a row's counts are the same in any order, and the centre row's
    // copy reads a row that nothing here writes.
    for (int r = 1; r <= state.numfiles; ++r) {
        // The centre row takes the levels of the row under it; when it is the last row there is none to
        // take, and it keeps its own.
        if (r == centreRow && r < state.numfiles)
            std::copy_n(state.matriudB.row(r + 1), columns, state.matriudB.row(r));
        const float* levels = state.matriudB.row(r);
        std::array<int, 7> cells{};
        for (int c = 0; c < columns; ++c)
            ++cells[static_cast<std::size_t>(levelClass(levels[c]))];
        for (int k = 1; k <= 6; ++k)
            state.matriugradient(r, k) += static_cast<float>(cells[static_cast<std::size_t>(k)]);
    }
}

} // namespace spl
