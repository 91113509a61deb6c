#include "session/live_map.h"

#include "coverage/model_cells.h"

#include <atomic>
#include <utility>

namespace session {

struct LiveMap::Job
{
    spl::MapRequest request;
    spl::CalculatorState cells;
    std::atomic<bool> cancelled{false};
    spl::MapProblem problem = spl::MapProblem::None;
    // The owner holds the cells: `cells` is not used.
    bool held = false;
};

LiveMap::LiveMap(QThreadPool& rowThreads, Delivery deliver)
    : m_rowThreads(rowThreads)
    , m_deliver(std::move(deliver))
{
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
    connect(this, &LiveMap::computed, this, &LiveMap::collect, Qt::QueuedConnection);
}

LiveMap::~LiveMap()
{
    cancel();
    m_worker.waitForDone();
    // Taken under the mutex: what the worker left is then seen as done before it is freed.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.clear();
    m_ended.clear();
}

void LiveMap::start(const spl::MapRequest& request, const spl::CalculatorState& band)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->request.rowThreads = &m_rowThreads;
    job->request.cancelled = &job->cancelled;
    job->cells = std::move(m_spare);
    job->cells.frequencia = band.frequencia;
    job->cells.velso = band.velso;
    job->cells.landamig = band.landamig;
    job->cells.distanciamax = band.distanciamax;
    m_current = job;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.push_back(job);
    }
    m_worker.start([this] { computeNext(); });
}

void LiveMap::startWithHeldCells(const spl::MapRequest& request)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->held = true;
    m_current = job;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ended.push_back(job);
    }
    // Queued: collected on this thread's events, as the worker's requests are.
    emit computed();
}

void LiveMap::computeNext()
{
    std::shared_ptr<Job> job;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        job = std::move(m_waiting.front());
        m_waiting.pop_front();
    }
    if (!job->cancelled) {
        try {
            job->problem = coverage::computeModelCells(job->cells, job->request);
        } catch (const spl::MapCancelled&) {
        }
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ended.push_back(std::move(job));
    }
    // Queued to this object: dropped if the object is gone by then.
    emit computed();
}

void LiveMap::setDeliveryHeld(bool held)
{
    m_deliveryHeld = held;
    // What ended meanwhile is collected on this thread's events, as it would have been.
    if (!held)
        emit computed();
}

bool LiveMap::hasEnded() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return !m_ended.empty();
}

void LiveMap::collect()
{
    if (m_deliveryHeld)
        return;
    std::vector<std::shared_ptr<Job>> ended;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ended.swap(m_ended);
    }
    for (const std::shared_ptr<Job>& job : ended)
        finish(job);
}

void LiveMap::cancel()
{
    if (m_current)
        m_current->cancelled = true;
    m_current.reset();
}

void LiveMap::finish(const std::shared_ptr<Job>& job)
{
    if (job == m_current && !job->cancelled) {
        m_current.reset();
        m_deliver(job->problem, job->held ? nullptr : &job->cells, job->request);
    }
    if (!job->held)
        m_spare = std::move(job->cells);
}

} // namespace session
