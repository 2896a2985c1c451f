/*
 * Runs queued drains one after another on a background thread and posts each outcome to the
 * receiver's event loop. The worker and its thread each hold the shared state, so it stays valid
 * for a thread that outlives the worker. The mutex guards that state but not m_thread, so drain
 * and the destructor must not run at the same time.
 */
#include "link/drainworker.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace piclink {

struct DrainWorker::Shared
{
    struct Request
    {
        SerialPort::Drain drain;
        Done done;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> queue;
    bool draining = false;
    bool stopping = false;
    QObject *receiver = nullptr; // nulled, under the mutex, before the receiver goes
};

DrainWorker::DrainWorker(QObject &receiver) : m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = &receiver;
}

DrainWorker::~DrainWorker()
{
    if (!m_thread.joinable())
        return;
    bool draining = false;
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->stopping = true;
        m_shared->receiver = nullptr;
        // Drains that have not begun are dropped, and their callbacks are not called.
        m_shared->queue.clear();
        // Read in the same lock as stopping is set: if false, the thread takes no further request
        // and join returns soon; if true, it is inside a drain of unknown length.
        draining = m_shared->draining;
    }
    m_shared->wake.notify_all();
    if (draining)
        m_thread.detach();
    else
        m_thread.join();
}

void DrainWorker::drain(SerialPort::Drain drain, Done done)
{
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->queue.push_back({std::move(drain), std::move(done)});
    }
    m_shared->wake.notify_one();
    // The thread starts with the first drain; the request is already queued, so its first wait
    // does not block.
    if (!m_thread.joinable())
        m_thread = std::thread(&DrainWorker::run, m_shared);
}

void DrainWorker::run(const std::shared_ptr<Shared> &shared)
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
        if (shared->stopping)
            return;
        Shared::Request request = std::move(shared->queue.front());
        shared->queue.pop_front();
        shared->draining = true;
        lock.unlock();
        const common::Status result = request.drain ? request.drain() : common::Status();
        // Taken before the lock, so time spent waiting for the mutex or the event loop does not
        // shift it.
        const Clock::time_point quietAt = Clock::now();
        request.drain = nullptr; // its handle of the device closes here, not in the lock
        lock.lock();
        shared->draining = false;
        // Posted under the lock: the receiver cannot go meanwhile, and once it has gone
        // its posted events go with it.
        if (shared->receiver)
            QMetaObject::invokeMethod(
                shared->receiver,
                [done = std::move(request.done), result, quietAt] { done(result, quietAt); },
                Qt::QueuedConnection);
    }
}

} // namespace piclink
