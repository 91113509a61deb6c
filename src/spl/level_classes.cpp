#include "spl/level_classes.h"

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
    for (int c = 1; c <= state.numcolumnes; ++c) {
        for (int r = 1; r <= state.numfiles; ++r) {
            // The centre row takes the levels of the row under it; when it is the last row there is none
            // to take, and it keeps its own.
            if (r == centreRow && r < state.numfiles)
                state.matriudB(r, c) = state.matriudB(r + 1, c);
            state.matriugradient(r, levelClass(state.matriudB(r, c))) += 1;
        }
    }
}

} // namespace spl
