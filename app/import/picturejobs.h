#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The import's slow work (decoding a picture, scaling a large one) on a thread of its own,
// so that the window keeps answering. Jobs run one after another; each can be stopped at
// once: a decode in progress kills its child (see picture::watchDecodeStop()), and a
// stopped job's result is dropped. The thread, and its decoder child, are kept for the
// next pictures.
class PictureJobs : public QObject
{
    Q_OBJECT
public:
    // Set to stop the job.
    using Stop = std::shared_ptr<std::atomic<bool>>;

    explicit PictureJobs(QObject *parent = nullptr);
    ~PictureJobs() override; // stops every job and ends the thread

    // Runs `work` on the thread, then `done` with its result on this object's thread,
    // unless the job was stopped or `receiver` is gone by then.
    template <typename Result>
    Stop run(QObject *receiver, std::function<Result()> work,
             std::function<void(const Result &)> done)
    {
        auto result = std::make_shared<Result>();
        return post(
            receiver, [work = std::move(work), result] { *result = work(); },
            [done = std::move(done), result] { done(*result); });
    }

private:
    Stop post(QObject *receiver, std::function<void()> work, std::function<void()> done);

    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    std::vector<std::weak_ptr<std::atomic<bool>>> m_jobs;
};
