#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>

namespace cli {

// The memory a batch's pictures share, so that large pictures are converted fewer at a
// time instead of all failing at once. It is measured when it is made: under an
// address-space limit (ulimit -v, prlimit --as) what this process may still take, and
// three quarters of the memory the system has available. A picture that the decoder
// finds large (picture::kAdmissionAboveBytes of pixels or more, by its header) waits
// until its share fits beside the pictures being converted; one that does not fit even
// alone is refused, "out of memory", with its size. Smaller pictures run at once.
class MemoryBudget
{
public:
    // For a batch on at most `workers` worker threads.
    explicit MemoryBudget(int workers);
    MemoryBudget(const MemoryBudget &) = delete;
    MemoryBudget &operator=(const MemoryBudget &) = delete;

    // Whether each worker thread's own stack and heap take from the budget (an
    // address-space limit): the workers are then started one by one while there is room.
    bool limitsWorkers() const { return m_addressSpace.limited; }
    // Takes the room of one more worker thread, if there is any.
    bool mayAddWorker();

    // For picture::setDecodeAdmission(): waits until the picture being converted on this
    // thread (see Picture) can have `pixelBytes` of pixels, and returns an empty text, or
    // why it cannot.
    QString admit(qint64 pixelBytes);

    // One picture's conversion on this thread, from its start to its text written: what
    // it was admitted is given back at its end. `alone` waits until no other picture is
    // being converted and keeps the others waiting until it ends.
    class Picture
    {
    public:
        Picture(MemoryBudget &budget, bool alone);
        ~Picture();
        Picture(const Picture &) = delete;
        Picture &operator=(const Picture &) = delete;

        // Whether its admission refused it with nothing else holding a share: converting
        // it alone would find the same.
        bool judgedAlone() const { return m_judgedAlone; }

    private:
        friend class MemoryBudget;
        MemoryBudget &m_budget;
        bool m_alone;
        bool m_judgedAlone = false;
        qint64 m_addressSpace = 0; // admitted, given back at the end
        qint64 m_memory = 0;
    };

private:
    // One kind of memory: how much the batch may take, and how much it has taken.
    struct Pool
    {
        bool limited = false;
        qint64 total = 0;
        qint64 used = 0;
        bool fits(qint64 more) const { return !limited || used + more <= total; }
    };

    std::mutex m_lock;
    std::condition_variable m_changed;
    Pool m_addressSpace;    // of this process
    Pool m_memory;          // of the system, this process and its decoders together
    int m_converting = 0;   // pictures between start and end
    int m_holdingLarge = 0; // of them, those admitted a share
    bool m_aloneRunning = false;
    int m_waitingAlone = 0;
    qint64 m_largestShare = 0; // of address space, of any picture admitted so far
};

} // namespace cli
