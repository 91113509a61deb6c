#include "spl/parallel_rows.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace spl {

void forEachRow(int rows, QThreadPool* pool, const std::function<void(int row)>& work)
{
    const int helpers = pool ? std::min(pool->maxThreadCount(), rows) - 1 : 0;
    if (helpers <= 0) {
        for (int row = 1; row <= rows; ++row)
            work(row);
        return;
    }
    // Rows differ in cost (near-field rows, a curved array's rows), so each thread takes the next free row.
    // This thread works too, so that the rows are done even while the pool's threads are slow to start.
    std::atomic<int> next{1};
    auto drain = [&] {
        for (int row = next++; row <= rows; row = next++)
            work(row);
    };
    QSemaphore finished;
    for (int t = 0; t < helpers; ++t)
        pool->start([&] {
            drain();
            finished.release();
        });
    drain();
    finished.acquire(helpers);
}

} // namespace spl
