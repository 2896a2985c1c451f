#pragma once

#include "link/serialport.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace piclink {

// Runs the drains of a port (SerialPort::lineDrain) on a thread of its own, one at a
// time, so that waiting for a device's hardware buffer never holds the thread of the
// window; each result comes back to the receiver's thread through its event loop.
// The worker owns no widget and touches nothing but the drain it is given.
class DrainWorker
{
public:
    using Clock = std::chrono::steady_clock;
    // The drain's outcome and the moment it returned: the line was quiet then.
    using Done = std::function<void(const common::Status &result, Clock::time_point quietAt)>;

    explicit DrainWorker(QObject &receiver);
    // Waits for the thread, unless a drain is still under way (a device that never
    // empties): that one is let go, holding only its own handle of the device, and
    // reports to no one.
    ~DrainWorker();
    DrainWorker(const DrainWorker &) = delete;
    DrainWorker &operator=(const DrainWorker &) = delete;

    // Queues the drain behind the one under way, if any; `done` is called in the
    // receiver's thread while the receiver lives.
    void drain(SerialPort::Drain drain, Done done);

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared> &shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace piclink
