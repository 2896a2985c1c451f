/*
 * Each job crosses threads twice as a queued call: to the worker object for the work, then back to
 * this object for the completion, with one shared flag checked at each step.
 */
#include "app/import/picturejobs.h"

#include "picture/decodechild.h"

#include <algorithm>

PictureJobs::PictureJobs(QObject *parent) : QObject(parent), m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("import pictures"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

PictureJobs::~PictureJobs()
{
    // The flags are set before the wait, which lasts until a job already running returns.
    for (const auto &job : m_jobs)
        if (const Stop stop = job.lock())
            *stop = true;
    m_thread.quit();
    m_thread.wait();
    // Deleted only after the thread has ended, so no job can still be running on it.
    delete m_worker;
}

PictureJobs::Stop PictureJobs::post(QObject *receiver, std::function<void()> work,
                                    std::function<void()> done)
{
    const Stop stop = std::make_shared<std::atomic<bool>>(false);
    // Flags that nobody holds any more are dropped here, so the list doesn't grow with every job.
    m_jobs.erase(
        std::remove_if(m_jobs.begin(), m_jobs.end(),
                       [](const std::weak_ptr<std::atomic<bool>> &job) { return job.expired(); }),
        m_jobs.end());
    m_jobs.push_back(stop);
    const QPointer<QObject> to(receiver);
    QMetaObject::invokeMethod(
        m_worker,
        [this, stop, to, work = std::move(work), done = std::move(done)] {
            if (*stop)
                return;
            picture::watchDecodeStop(stop.get());
            work();
            // The watch holds a raw pointer, so it is cleared while this lambda's copy still keeps
            // the flag alive.
            picture::watchDecodeStop(nullptr);
            if (*stop)
                return;
            // Back on this object's thread, where `to` may be asked whether it still is.
            QMetaObject::invokeMethod(
                this,
                [stop, to, done] {
                    // Asked again because the job may be stopped while this call waits in the
                    // queue.
                    if (!*stop && to)
                        done();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return stop;
}
