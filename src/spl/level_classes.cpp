#include "spl/level_classes.h"

#include "spl/parallel_rows.h"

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

void OmplirMatriusGradient(CalculatorState& state, QThreadPool* rowThreads)
{
    const int centreRow = state.filesamunt + 1;
    const int columns = state.numcolumnes;
    // A row's counts depend on that row alone, and the centre row's copy reads a row that nothing here
    // writes, so the rows go side by side.
    forEachRow(state.numfiles, rowThreads, [&](int r) {
        // The centre row takes the levels of the row under it; when it is the last row there is none to
        // take, and it keeps its own.
        if (r == centreRow && r < state.numfiles)
            std::copy_n(state.matriudB.row(r + 1), columns, state.matriudB.row(r));
        const float* levels = state.matriudB.row(r);
        // The cells above each class's lower bound, counted without a branch; a level that is not a number
        // is above none and not below 95, so it falls in class 5 as levelClass puts it.
        int below95 = 0;
        std::array<int, 4> above{}; // 100, 105, 110, 120
        for (int c = 0; c < columns; ++c) {
            const float level = levels[c];
            below95 += level < 95;
            above[0] += level > 100;
            above[1] += level > 105;
            above[2] += level > 110;
            above[3] += level > 120;
        }
        const std::array<int, 7> cells = {0,
                                          above[3],
                                          above[2] - above[3],
                                          above[1] - above[2],
                                          above[0] - above[1],
                                          columns - below95 - above[0],
                                          below95};
        for (int k = 1; k <= 6; ++k)
            state.matriugradient(r, k) += static_cast<float>(cells[static_cast<std::size_t>(k)]);
    });
}

} // namespace spl
