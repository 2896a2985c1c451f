#include "picture/imagethreads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace picture {

namespace {
// A few workers do most of the good of many, and each costs address space (its stack and
// the heap the C library gives a new thread), which counts under a memory limit.
constexpr int kMaxWorkers = 4;
// The workers run only Qt's loops over pixel rows.
constexpr uint kWorkerStackBytes = 1024 * 1024;
// How long the workers that were started may take to begin their first task: far longer
// than a thread takes to start, even on a loaded machine.
constexpr int kStartWaitMs = 2'000;

struct StartGate
{
    QSemaphore begun;
    QSemaphore open;
};
} // namespace

ImageThreads startImageThreads()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int workers = std::clamp(QThread::idealThreadCount(), 1, kMaxWorkers);
    pool->setMaxThreadCount(workers);
    pool->setStackSize(kWorkerStackBytes);
    // A worker never ends for want of work, so the pool never has to start one again.
    pool->setExpiryTimeout(-1);
    // Each task holds its worker until all have begun, so that every task gets a worker
    // of its own and the pool starts all of them. The tasks share the gate, which lives
    // as long as the last of them.
    const auto gate = std::make_shared<StartGate>();
    for (int i = 0; i < workers; ++i)
        pool->start([gate] {
            gate->begun.release();
            gate->open.acquire();
        });
    ImageThreads result;
    result.started =
        gate->begun.tryAcquire(workers, kStartWaitMs) ? workers : gate->begun.available();
    result.lost = workers - result.started;
    gate->open.release(workers);
    return result;
}

} // namespace picture
