#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QThread;

namespace session {

// One job at a time run off the GUI thread for a window's session: the job reports its steps and watches
// Cancel, and what it returns is handed to the session on the thread this object lives in once the job's
// thread has ended. Owned by the session whose job it runs; declared after everything the job reads, so
// that it is destroyed, and a running job cancelled and waited for, before any of that goes.
class WorkerJob final : public QObject
{
    Q_OBJECT

public:
    // What a running job sees of its runner, from the job's thread or any thread it shares the work with.
    class Control
    {
    public:
        // Whether Cancel was asked for: the job ends at its next step and returns what it has.
        bool cancelled() const { return m_job.m_cancel.load(); }
        // The flag itself, for a search that watches it while it runs.
        const std::atomic<bool>& cancelFlag() const { return m_job.m_cancel; }
        // How far the job has come, in its own steps. progressed follows on the runner's thread, once for
        // each report, with the count as it stands when it is told: reports close together may tell the
        // latest count more than once.
        void report(int steps) const;

    private:
        friend class WorkerJob;
        explicit Control(WorkerJob& job)
            : m_job(job)
        {
        }
        WorkerJob& m_job;
    };

    explicit WorkerJob(QObject* parent = nullptr);
    // Cancels a running job and waits for it to end; what it returns is dropped, unseen.
    ~WorkerJob() override;

    // Runs work(const Control&) on a thread of its own and, once that thread has ended, calls
    // done(result, cancelled) on this object's thread with what work returned and whether Cancel was asked
    // for. work may hold what cannot be copied. False, and nothing run, while a job runs.
    template <typename Work, typename Done> bool start(Work work, Done done);

    bool running() const { return m_thread != nullptr; }
    // Asks the running job to end; nothing while none runs.
    void cancel();
    // The steps the job last reported, 0 before its first report.
    int steps() const { return m_steps.load(); }

signals:
    // On this object's thread: the running job has come this far.
    void progressed(int steps);
    // From the job's thread, queued to this object: a new count is in m_steps. It carries no argument and
    // goes to no functor the job's thread allocates: Qt's event queue hands those over behind locks
    // ThreadSanitizer cannot see, so they would read as a race.
    void reported();

private:
    bool startJob(std::function<void(const Control&)> work, std::function<void(bool cancelled)> done);
    void finish();

    QThread* m_thread = nullptr;
    std::function<void(bool cancelled)> m_done;
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_steps{0};
    // Set with release as the job's thread's last act and read with acquire before what it returned is:
    // the hand-over must not rest on QThread's own wait and signal, whose locks ThreadSanitizer cannot see.
    std::atomic<bool> m_ended{false};
};

template <typename Work, typename Done> bool WorkerJob::start(Work work, Done done)
{
    using Result = std::invoke_result_t<Work&, const Control&>;
    if (running())
        return false;
    // Shared so that a job holding what cannot be copied still fits a std::function; the result is written
    // by the job's thread alone and read here only once that thread has ended.
    auto job = std::make_shared<Work>(std::move(work));
    auto result = std::make_shared<std::optional<Result>>();
    auto finished = std::make_shared<Done>(std::move(done));
    return startJob([job, result](const Control& control) { result->emplace((*job)(control)); },
                    [result, finished](bool cancelled) { (*finished)(std::move(**result), cancelled); });
}

} // namespace session
