/*
 * startJob launches the thread, and its finished signal brings finish back to this object's thread
 * to hand over the result. m_thread stays non-null from one to the other, which is what refuses a
 * second start.
 */
#include "session/worker_job.h"

#include <QThread>

namespace session {

void WorkerJob::Control::report(int steps) const
{
    m_job.m_steps = steps;
    emit m_job.reported();
}

WorkerJob::WorkerJob(QObject* parent)
    : QObject(parent)
{
    connect(
        this, &WorkerJob::reported, this, [this] { emit progressed(m_steps); }, Qt::QueuedConnection);
}

WorkerJob::~WorkerJob()
{
    if (!m_thread)
        return;
    m_cancel = true;
    m_thread->wait();
    while (!m_ended.load(std::memory_order_acquire))
        QThread::yieldCurrentThread();
    // A finish call still queued is dropped with this object, so done is not called.
    delete m_thread;
}

bool WorkerJob::startJob(std::function<void(const Control&)> work, std::function<void(bool cancelled)> done)
{
    if (m_thread)
        return false;
    m_cancel = false;
    m_steps = 0;
    m_ended = false;
    m_done = std::move(done);
    m_thread = QThread::create([this, work = std::move(work)] {
        work(Control(*this));
        m_ended.store(true, std::memory_order_release);
    });
    connect(m_thread, &QThread::finished, this, &WorkerJob::finish);
    m_thread->start();
    return true;
}

void WorkerJob::cancel()
{
    if (m_thread)
        m_cancel = true;
}

void WorkerJob::finish()
{
    m_thread->wait();
    while (!m_ended.load(std::memory_order_acquire))
        QThread::yieldCurrentThread();
    m_thread->deleteLater();
    m_thread = nullptr;
    // Taken out first: what the session does with the result may start the next job.
    const std::function<void(bool)> done = std::move(m_done);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    m_done = nullptr;
    // A cancel that comes after the work has ended but before this point still counts.
    done(m_cancel.load());
}

} // namespace session
