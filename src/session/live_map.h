#pragma once

#include "spl/calculator_state.h"
#include "spl/map_request.h"

#include <QObject>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace session {

// The cells of a map computed away from the thread that owns the pictures, the latest request winning: a
// new request cancels the one under way at its next row, and only the newest request's cells are handed
// over, on the owner's thread, to be painted there.
class LiveMap : public QObject
{
    Q_OBJECT

public:
    // What the owner gets for the newest request: why no map (None: the cells are in `cells`), the cells,
    // and the request they were computed for. The owner may swap `*cells` with a state of its own: the state
    // it hands back keeps its memory for the next request. No cells (a null `cells`) for a request started
    // with the owner's own (startWithHeldCells).
    using Delivery = std::function<void(spl::MapProblem problem, spl::CalculatorState* cells,
                                        const spl::MapRequest& request)>;

    // rowThreads share each map's rows with the worker; deliver is called on this object's thread.
    LiveMap(QThreadPool& rowThreads, Delivery deliver);
    // Cancels what is under way and waits for the worker: nothing is delivered after this.
    ~LiveMap() override;

    // Starts the cells of the request's map, in a state of the band of `band` (its frequencia, velso,
    // landamig and distanciamax); cancels the request under way.
    void start(const spl::MapRequest& request, const spl::CalculatorState& band);
    // A request whose cells the owner already holds: nothing is computed, and the request is delivered with
    // no cells on this object's thread's events, as a computed one would be, unless a later request or a
    // cancel comes first. Cancels the request under way.
    void startWithHeldCells(const spl::MapRequest& request);
    // Cancels the request under way, if any: nothing is delivered for it.
    void cancel();
    // Whether a request is under way whose cells are still to be delivered.
    bool busy() const { return m_current != nullptr; }
    // While held, cells that have ended wait to be delivered; released, they are delivered on this thread's
    // next events. The owner holds them while it draws what their painting goes over, which a message box's
    // events may interrupt.
    void setDeliveryHeld(bool held);
    // Whether the cells of a request have ended and wait to be delivered.
    bool hasEnded() const;

signals:
    // From the worker thread: a request has ended, its cells are waiting to be collected.
    void computed();

private:
    struct Job;
    // On the worker thread: the oldest request waiting.
    void computeNext();
    // On this object's thread: every request that has ended.
    void collect();
    void finish(const std::shared_ptr<Job>& job);

    QThreadPool& m_rowThreads;
    Delivery m_deliver;
    std::shared_ptr<Job> m_current;
    bool m_deliveryHeld = false;
    // Requests handed to the worker and back, under the mutex (which the thread checker sees, where it does
    // not see into the thread pool's own locks).
    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<Job>> m_waiting;
    std::vector<std::shared_ptr<Job>> m_ended;
    // A state whose grids keep their memory between maps of the same size.
    spl::CalculatorState m_spare;
    // One thread: requests run one after the other, a cancelled one ending at its next row.
    QThreadPool m_worker;
};

} // namespace session
