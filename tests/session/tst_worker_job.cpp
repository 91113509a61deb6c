#include "session/worker_job.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Enough for any job here to end on a machine shared with other builds; no test waits for it unless it
// fails.
constexpr int patience = 60000;

// What a finished job handed over, as the runner's thread saw it.
struct Handed
{
    std::vector<int> values;
    bool cancelled = false;
    QThread* thread = nullptr;
    int calls = 0;
};

// Waits, with the event loop running, until the job has handed over or the patience is spent.
bool waitForHandOver(const Handed& handed)
{
    return QTest::qWaitFor([&] { return handed.calls > 0; }, patience);
}

} // namespace

// The session's one way of running a job off the GUI thread: the job's result, its steps and Cancel reach
// the session on its own thread, and a running job never outlives its runner.
class TestWorkerJob : public QObject
{
    Q_OBJECT

private slots:
    void resultIsHandedOverOnTheRunnersThread_data();
    void resultIsHandedOverOnTheRunnersThread();
    void stepsArriveBeforeTheResult();
    void cancelEndsAJobWithWhatItHas();
    void aSecondJobWaitsForTheFirst();
    void aJobMayStartTheNextFromItsHandOver();
    void destroyingARunningJobCancelsAndWaits();
};

void TestWorkerJob::resultIsHandedOverOnTheRunnersThread_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("nothing") << 0;
    QTest::newRow("one value") << 1;
    // Large enough that a hand-over before the job's last write would be read half-filled.
    QTest::newRow("a million values") << 1000000;
}

void TestWorkerJob::resultIsHandedOverOnTheRunnersThread()
{
    QFETCH(int, count);
    session::WorkerJob job;
    Handed handed;
    QThread* worker = nullptr;
    QVERIFY(job.start(
        [count, &worker](const session::WorkerJob::Control&) {
            worker = QThread::currentThread();
            std::vector<int> values(static_cast<std::size_t>(count));
            std::iota(values.begin(), values.end(), 1);
            return values;
        },
        [&handed](std::vector<int> values, bool cancelled) {
            handed.values = std::move(values);
            handed.cancelled = cancelled;
            handed.thread = QThread::currentThread();
            ++handed.calls;
        }));
    QVERIFY(job.running());
    QVERIFY(waitForHandOver(handed));
    QVERIFY(!job.running());
    QCOMPARE(handed.calls, 1);
    QCOMPARE(handed.thread, QThread::currentThread());
    QVERIFY(worker != QThread::currentThread());
    QVERIFY(!handed.cancelled);
    QCOMPARE(handed.values.size(), std::size_t(count));
    // 1 + 2 + ... + count, every value written by the job.
    QCOMPARE(std::accumulate(handed.values.begin(), handed.values.end(), 0LL),
             static_cast<long long>(count) * (count + 1) / 2);
}

void TestWorkerJob::stepsArriveBeforeTheResult()
{
    session::WorkerJob job;
    QSignalSpy progressed(&job, &session::WorkerJob::progressed);
    Handed handed;
    std::vector<int> seenAtHandOver;
    QVERIFY(job.start(
        [](const session::WorkerJob::Control& control) {
            for (int step = 1; step <= 5; ++step)
                control.report(step);
            return std::vector<int>{5};
        },
        [&](std::vector<int> values, bool) {
            handed.values = std::move(values);
            for (const QList<QVariant>& arguments : progressed)
                seenAtHandOver.push_back(arguments.at(0).toInt());
            ++handed.calls;
        }));
    QVERIFY(waitForHandOver(handed));
    // Each report is told once, before the hand-over, with the count as it stands when it is told: never
    // less than the one told before it, and the job's last at the end.
    QCOMPARE(seenAtHandOver.size(), std::size_t{5});
    QVERIFY(std::is_sorted(seenAtHandOver.begin(), seenAtHandOver.end()));
    QVERIFY(seenAtHandOver.front() >= 1);
    QCOMPARE(seenAtHandOver.back(), 5);
    QCOMPARE(job.steps(), 5);
    QCOMPARE(progressed.count(), 5);
}

void TestWorkerJob::cancelEndsAJobWithWhatItHas()
{
    session::WorkerJob job;
    QSemaphore started;
    Handed handed;
    QVERIFY(job.start(
        [&started](const session::WorkerJob::Control& control) {
            std::vector<int> done;
            started.release();
            while (!control.cancelled())
                QThread::yieldCurrentThread();
            done.push_back(1);
            return done;
        },
        [&handed](std::vector<int> values, bool cancelled) {
            handed.values = std::move(values);
            handed.cancelled = cancelled;
            ++handed.calls;
        }));
    QVERIFY(started.tryAcquire(1, patience));
    job.cancel();
    QVERIFY(waitForHandOver(handed));
    QVERIFY(handed.cancelled);
    QCOMPARE(handed.values, std::vector<int>{1});
    // A cancel with nothing running is nothing: the next job runs whole.
    job.cancel();
    Handed next;
    QVERIFY(job.start([](const session::WorkerJob::Control& control) { return control.cancelled(); },
                      [&next](bool wasCancelled, bool cancelled) {
                          next.cancelled = wasCancelled || cancelled;
                          ++next.calls;
                      }));
    QVERIFY(waitForHandOver(next));
    QVERIFY(!next.cancelled);
}

void TestWorkerJob::aSecondJobWaitsForTheFirst()
{
    session::WorkerJob job;
    QSemaphore release;
    Handed first;
    QVERIFY(job.start(
        [&release](const session::WorkerJob::Control&) {
            release.acquire();
            return 1;
        },
        [&first](int value, bool) {
            first.values = {value};
            ++first.calls;
        }));
    bool secondRan = false;
    QVERIFY(!job.start(
        [&secondRan](const session::WorkerJob::Control&) {
            secondRan = true;
            return 2;
        },
        [](int, bool) {}));
    release.release();
    QVERIFY(waitForHandOver(first));
    QCOMPARE(first.values, std::vector<int>{1});
    QVERIFY(!secondRan);
}

void TestWorkerJob::aJobMayStartTheNextFromItsHandOver()
{
    session::WorkerJob job;
    Handed handed;
    // A job holding what cannot be copied, whose hand-over starts the next one as a sweep's last band does.
    auto owned = std::make_unique<int>(7);
    QVERIFY(job.start([owned = std::move(owned)](const session::WorkerJob::Control&) { return *owned; },
                      [&](int value, bool) {
                          handed.values.push_back(value);
                          QVERIFY(!job.running());
                          QVERIFY(job.start([](const session::WorkerJob::Control&) { return 8; },
                                            [&handed](int next, bool) {
                                                handed.values.push_back(next);
                                                ++handed.calls;
                                            }));
                      }));
    QVERIFY(waitForHandOver(handed));
    QCOMPARE(handed.values, (std::vector<int>{7, 8}));
}

void TestWorkerJob::destroyingARunningJobCancelsAndWaits()
{
    QSemaphore started;
    auto ended = std::make_shared<std::atomic<bool>>(false);
    bool handedOver = false;
    {
        session::WorkerJob job;
        QVERIFY(job.start(
            [&started, ended](const session::WorkerJob::Control& control) {
                started.release();
                while (!control.cancelled())
                    QThread::yieldCurrentThread();
                ended->store(true);
                return 0;
            },
            [&handedOver](int, bool) { handedOver = true; }));
        QVERIFY(started.tryAcquire(1, patience));
    }
    QVERIFY(ended->load());
    // Nothing is left queued for a runner that is gone.
    QCoreApplication::processEvents();
    QVERIFY(!handedOver);
}

QTEST_GUILESS_MAIN(TestWorkerJob)
#include "tst_worker_job.moc"
