#pragma once

#include "spl/calculator_state.h"

class QThreadPool;

namespace spl {

// The level class (1 loudest to 6 quietest) of a level in dB: above 120, above 110, above 105, above 100,
// 95 and above, below 95.
int levelClass(float level);

// Counts the cells of each level class in each row into matriugradient. The centre row first takes the
// levels of the row below it; when it is the last row it keeps its own. The rows are shared among the calling
// thread and rowThreads, if given.
void OmplirMatriusGradient(CalculatorState& state, QThreadPool* rowThreads = nullptr);

} // namespace spl
