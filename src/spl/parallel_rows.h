#pragma once

#include <functional>

class QThreadPool;

namespace spl {

// Runs work(row) once for every row 1..rows, the rows shared among this thread and the pool's threads; on
// this thread alone without a pool. Each call must write only its own row's cells, so that the result is
// the same for any number of threads.
void forEachRow(int rows, QThreadPool* pool, const std::function<void(int row)>& work);

} // namespace spl
