#pragma once

#include <functional>

class QThreadPool;

namespace model {

// Runs work(row) once for every row 1..rows, the rows shared among the calling thread and the pool's
// threads; on the calling thread alone, in order, without a pool or with a pool of one thread.
//
// - work may run on several rows at once, on different threads. Each call must write only its own row's
//   data, so that the result is the same for any number of threads.
// - Returns only when no call of work is running or can still start: whatever work refers to may end with
//   the call.
// - When work throws, no further row is started; the rows already running finish, and the first exception
//   is then rethrown on the calling thread. Which of the other rows were done is not said.
// - Callable from one of the pool's own threads, also from inside work: the calling thread takes every row
//   the pool's threads do not, and takes back the tasks the pool has not started, so it never waits for a
//   thread that is busy waiting itself.
void forEachRow(int rows, QThreadPool* pool, const std::function<void(int row)>& work);

} // namespace model
