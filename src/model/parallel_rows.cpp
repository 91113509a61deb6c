#include "model/parallel_rows.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#define MODEL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MODEL_THREAD_SANITIZER 1
#endif
#endif

#ifdef MODEL_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace model {

namespace {

// The pool hands a task to its thread under its own locks, which a ThreadSanitizer build does not see into
// when Qt itself is not instrumented; these tell it of that hand-over, and are nothing in any other build.
void handOver(void* task)
{
#ifdef MODEL_THREAD_SANITIZER
    __tsan_release(task);
#else
    (void)task;
#endif
}

void takeOver(void* task)
{
#ifdef MODEL_THREAD_SANITIZER
    __tsan_acquire(task);
#else
    (void)task;
#endif
}

// What the calling thread and its helpers share during one call; it lives on the calling thread's stack,
// which is why that thread waits for every helper that started before it returns.
class SharedRows
{
public:
    SharedRows(int rows, const std::function<void(int row)>& work)
        : m_rows(rows)
        , m_work(work)
    {
    }

    // Rows differ in cost (near-field rows, a curved array's rows), so each thread takes the next free row.
    void drain() noexcept
    {
        for (int row = m_next++; row <= m_rows; row = m_next++) {
            try {
                m_work(row);
            } catch (...) {
                stop(std::current_exception());
            }
        }
    }

    void helperFinished()
    {
        // Notified under the lock, so that the calling thread cannot leave, and end this object, in between.
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_finished;
        m_changed.notify_one();
    }

    void waitForHelpers(int started)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_finished == started; });
    }

    void rethrowFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    void stop(std::exception_ptr failure)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_failure)
            m_failure = std::move(failure);
        // No row is started after this; a thread may still step the counter past the end, never far.
        m_next = m_rows + 1;
    }

    const int m_rows;
    const std::function<void(int row)>& m_work;
    std::atomic<int> m_next{1};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_finished = 0;           // under m_mutex
    std::exception_ptr m_failure; // under m_mutex until every helper has finished
};

// One helper's task in the pool; the calling thread owns it, so that it can take it back unstarted.
class RowHelper final : public QRunnable
{
public:
    explicit RowHelper(SharedRows& shared)
        : m_shared(shared)
    {
        setAutoDelete(false);
    }

    void run() override
    {
        takeOver(this);
        m_shared.drain();
        m_shared.helperFinished();
    }

private:
    SharedRows& m_shared;
};

} // namespace

void forEachRow(int rows, QThreadPool* pool, const std::function<void(int row)>& work)
{
    const int helperCount = pool ? std::min(pool->maxThreadCount(), rows) - 1 : 0;
    if (helperCount <= 0) {
        for (int row = 1; row <= rows; ++row)
            work(row);
        return;
    }
    SharedRows shared(rows, work);
    // All made before the first starts, so that running short of memory here leaves nothing behind.
    std::vector<std::unique_ptr<RowHelper>> helpers;
    helpers.reserve(static_cast<std::size_t>(helperCount));
    for (int h = 0; h < helperCount; ++h)
        helpers.push_back(std::make_unique<RowHelper>(shared));
    for (const std::unique_ptr<RowHelper>& helper : helpers) {
        handOver(helper.get());
        pool->start(helper.get());
    }
    // This thread works too, so that the rows are done even while the pool's threads are slow to start or
    // busy with other work, this call's own caller among them.
    shared.drain();
    int started = 0;
    for (const std::unique_ptr<RowHelper>& helper : helpers)
        if (!pool->tryTake(helper.get()))
            ++started;
    shared.waitForHelpers(started);
    shared.rethrowFailure();
}

} // namespace model
