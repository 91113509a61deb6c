#pragma once

#include <functional>

namespace spl {

// The threads a computation asked for: one per core for 0, never fewer than one.
int threadCount(int requested);

// Runs work(row) once for every row 1..rows, the rows shared among up to `threads` threads (0: one per core).
// Each call must write only its own row's cells, so that the result is the same for any number of threads.
void forEachRow(int rows, int threads, const std::function<void(int row)>& work);

} // namespace spl
