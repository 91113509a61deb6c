/*
 * Checks how spl::forEachRow shares rows 1 to N between the calling thread and a QThreadPool's
 * helpers. The tests pass it callbacks that record into atomics on the test's stack, and check
 * those records once the call has returned or thrown. Two tests are fed by tables that vary the
 * pool size, with 0 threads standing for a null pool. The other two use flags and spin loops to
 * force one particular overlap of threads, with 30-second limits so that a missing helper or a
 * deadlock ends in a failed check.
 */
#include "spl/parallel_rows.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A pool of `threads` threads, or none for 0.
std::unique_ptr<QThreadPool> poolOf(int threads)
{
    if (threads == 0)
        return nullptr;
    auto pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(threads);
    return pool;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot named with the suffix _data first, to
// fill the table for the test of that name.
class TestParallelRows : public QObject
{
    Q_OBJECT

private slots:
    void everyRowOnce_data();
    void everyRowOnce();
    void failureIsRethrownAfterTheRowsRunning_data();
    void failureIsRethrownAfterTheRowsRunning();
    void failureOnTheCallingThreadWaitsForHelpers();
    void callableFromThePoolsOwnThreads();
};

void TestParallelRows::everyRowOnce_data()
{
    // Column names and types must match the QFETCH lines of the test that reads them.
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("rows");
    QTest::newRow("no pool") << 0 << 37;
    QTest::newRow("one thread") << 1 << 37;
    QTest::newRow("two threads") << 2 << 37;
    QTest::newRow("more threads than rows") << 8 << 3;
    QTest::newRow("many rows") << 8 << 2000;
    QTest::newRow("one row") << 4 << 1;
    // With 0 rows every row number fails the callback's range check, so a single call would set
    // outOfRange.
    QTest::newRow("no rows") << 4 << 0;
}

void TestParallelRows::everyRowOnce()
{
    QFETCH(int, threads);
    QFETCH(int, rows);
    const std::unique_ptr<QThreadPool> pool = poolOf(threads);
    // Rows count from 1, so slot 0 stays unused: 37 rows need 38 slots.
    std::vector<std::atomic<int>> calls(static_cast<std::size_t>(rows) + 1);
    // Needs no lock, since the callback appends to it on the calling thread alone.
    std::vector<int> order;
    std::atomic<bool> elsewhere{false};
    std::atomic<bool> outOfRange{false};
    QThread* const caller = QThread::currentThread();
    spl::forEachRow(rows, pool.get(), [&](int row) {
        // Recorded and checked after the call: a QVERIFY in here would only leave the callback,
        // and the index below must stay inside the vector.
        if (row < 1 || row > rows) {
            outOfRange = true;
            return;
        }
        ++calls[static_cast<std::size_t>(row)];
        if (QThread::currentThread() == caller)
            order.push_back(row);
        else
            elsewhere = true;
    });
    QVERIFY(!outOfRange);
    for (int row = 1; row <= rows; ++row)
        QCOMPARE(calls[static_cast<std::size_t>(row)].load(), 1);
    if (threads <= 1) {
        // Without helpers the rows are a plain loop on the calling thread.
        QVERIFY(!elsewhere);
        QCOMPARE(order.size(), static_cast<std::size_t>(rows));
        for (int row = 1; row <= rows; ++row)
            QCOMPARE(order[static_cast<std::size_t>(row - 1)], row);
    }
}

void TestParallelRows::failureIsRethrownAfterTheRowsRunning_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("failingRow");
    QTest::newRow("no pool, first row") << 0 << 1;
    QTest::newRow("no pool, a middle row") << 0 << 5;
    // By row 40 no row is left to skip, yet the exception must still come out.
    QTest::newRow("one thread, the last row") << 1 << 40;
    QTest::newRow("four threads, first row") << 4 << 1;
    QTest::newRow("four threads, a middle row") << 4 << 5;
    QTest::newRow("four threads, the last row") << 4 << 40;
}

void TestParallelRows::failureIsRethrownAfterTheRowsRunning()
{
    QFETCH(int, threads);
    QFETCH(int, failingRow);
    const int rows = 40;
    const std::unique_ptr<QThreadPool> pool = poolOf(threads);
    std::atomic<int> running{0};
    std::atomic<int> started{0};
    QString caught;
    try {
        spl::forEachRow(rows, pool.get(), [&](int row) {
            ++running;
            ++started;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            // Counted down before the throw, so the failing row does not itself leave running
            // above 0.
            --running;
            if (row == failingRow)
                throw std::runtime_error("row " + std::to_string(row));
        });
    } catch (const std::runtime_error& e) {
        caught = QString::fromLatin1(e.what());
    }
    QCOMPARE(caught, QStringLiteral("row %1").arg(failingRow));
    QCOMPARE(running.load(), 0);
    // Taken before the pool drains: a helper that began a row after the call returned would raise
    // started above this figure.
    const int startedAtReturn = started;
    if (pool)
        QVERIFY(pool->waitForDone(30000));
    QCOMPARE(started.load(), startedAtReturn);
    // Without helpers the rows run in order and stop at the failure: failing at row 5 leaves 5
    // started.
    if (threads <= 1)
        QCOMPARE(startedAtReturn, failingRow);
}

// A throw on the calling thread must not unwind what the helpers still use: the helper's row goes on for a
// while after the throw, and the call may return only after it.
void TestParallelRows::failureOnTheCallingThreadWaitsForHelpers()
{
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    QThread* const caller = QThread::currentThread();
    std::atomic<bool> helperStarted{false};
    std::atomic<bool> thrown{false};
    std::atomic<int> helperRowsRunning{0};
    bool caught = false;
    try {
        spl::forEachRow(100, &pool, [&](int) {
            if (QThread::currentThread() == caller) {
                const QDeadlineTimer deadline(30000);
                // Waits until a helper is inside a row, so that the throw overlaps it; if none
                // comes in time, the helperStarted check fails.
                while (!helperStarted && !deadline.hasExpired())
                    std::this_thread::yield();
                thrown = true;
                throw std::logic_error("calling thread");
            }
            // Raised before helperStarted is set, so the count is already above 0 when the calling
            // thread throws.
            ++helperRowsRunning;
            helperStarted = true;
            while (!thrown)
                std::this_thread::yield();
            // Keeps the row going past the throw; a call that returned too early would find
            // helperRowsRunning still at 1.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            --helperRowsRunning;
        });
    } catch (const std::logic_error&) {
        caught = true;
    }
    QVERIFY(caught);
    QVERIFY(helperStarted);
    QCOMPARE(helperRowsRunning.load(), 0);
}

// Every thread of the pool calls forEachRow on that same pool, so none is free to help: each call must do
// its rows itself rather than wait for its queued helpers.
void TestParallelRows::callableFromThePoolsOwnThreads()
{
    constexpr int threads = 3;
    constexpr int rows = 50;
    // Held by pointer so that the timeout branch can give it up without running its destructor.
    auto pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(threads);
    std::atomic<int> cells{0};
    std::atomic<int> waiting{threads};
    for (int t = 0; t < threads; ++t)
        pool->start([&] {
            // All of the pool's threads are taken before any of them asks for help.
            --waiting;
            while (waiting > 0)
                std::this_thread::yield();
            // Nested calls from a busy pool: 3 tasks of 50 rows with 2 inner rows each make 300
            // cells.
            spl::forEachRow(rows, pool.get(),
                            [&](int) { spl::forEachRow(2, pool.get(), [&](int) { ++cells; }); });
        });
    if (!pool->waitForDone(30000)) {
        // Its threads are stuck for good; ending it would wait for them.
        pool.release();
        QFAIL("forEachRow waited for helpers that could never start");
    }
    QCOMPARE(cells.load(), threads * rows * 2);
}

QTEST_GUILESS_MAIN(TestParallelRows)
#include "tst_parallel_rows.moc"
