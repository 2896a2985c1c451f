#include "memorybudget.h"

#include "common/processmemory.h"
#include "picture/decodechild.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <sys/resource.h>

namespace cli {

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;
// Kept free for what is not a picture's: the texts, the output, the toolkit.
constexpr qint64 kMarginBytes = 64 * kMegabyte;
// What converting a picture takes beside its pixels: the stacks of the threads that share
// the scaling and their bands of rows turned into 8 bits, and the rows scaled across (at
// most a sixteenth of the pixels' bytes for a picture shrunk to an LCD).
constexpr qint64 kPictureWorkBytes = 32 * kMegabyte;

qint64 pictureWork(qint64 pixelBytes)
{
    return kPictureWorkBytes + pixelBytes / 16;
}
// The heap the C library reserves for each thread that allocates.
constexpr qint64 kThreadHeapBytes = 64 * kMegabyte;

qint64 threadStackBytes()
{
    rlimit stack{};
    if (::getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY)
        return 8 * kMegabyte;
    return qint64(stack.rlim_cur);
}

// What may still be taken of the address space, or -1 without a limit.
qint64 addressSpaceLeft()
{
    const qint64 limit = common::addressSpaceLimit();
    return limit < 0 ? -1 : std::max<qint64>(0, limit - common::addressSpaceInUse() - kMarginBytes);
}

// What may be taken of the system's memory, or -1 when the system does not say.
qint64 memoryLeft()
{
    const qint64 available = common::availableMemory();
    return available < 0 ? -1 : available / 4 * 3;
}

thread_local MemoryBudget::Picture *t_picture = nullptr;

} // namespace

MemoryBudget::MemoryBudget(int workers)
{
    const qint64 addressSpace = addressSpaceLeft();
    m_addressSpace = {addressSpace >= 0, addressSpace, 0};
#ifdef __GLIBC__
    // A thread that allocates while the heaps are busy gets a heap of its own, 64 MB of
    // address space more for good; under a limit the threads that share a picture's
    // scaling would take the room of the pictures so. The heaps are held to one for each
    // worker, whose room is counted, and the program's own.
    if (m_addressSpace.limited)
        mallopt(M_ARENA_MAX, workers + 1);
#else
    Q_UNUSED(workers);
#endif
    const qint64 memory = memoryLeft();
    m_memory = {memory >= 0, memory, 0};
}

bool MemoryBudget::mayAddWorker()
{
    const std::lock_guard held(m_lock);
    // Room for the worker, and for a picture as large as the largest so far beside it.
    const qint64 worker = threadStackBytes() + kThreadHeapBytes;
    if (!m_addressSpace.fits(worker + m_largestShare))
        return false;
    m_addressSpace.used += worker;
    return true;
}

QString MemoryBudget::admit(qint64 pixelBytes)
{
    Picture *const picture = t_picture;
    if (!picture)
        return {};
    // The decoder holds the pixels while it sends them; this process holds them too.
    const qint64 addressSpace = pixelBytes + pictureWork(pixelBytes);
    const qint64 memory = 2 * pixelBytes + pictureWork(pixelBytes);
    std::unique_lock held(m_lock);
    while (!m_addressSpace.fits(addressSpace) || !m_memory.fits(memory)) {
        if (m_holdingLarge == 0) {
            // Nothing else holds a share to give back: it does not fit at all.
            picture->m_judgedAlone = true;
            const Pool &tight = m_addressSpace.fits(addressSpace) ? m_memory : m_addressSpace;
            return QStringLiteral("%1 (converting it takes about %2 MB; %3 MB are free)")
                .arg(QLatin1String(picture::kOutOfMemory))
                .arg((&tight == &m_memory ? memory : addressSpace) / kMegabyte)
                .arg(std::max<qint64>(0, tight.total - tight.used) / kMegabyte);
        }
        m_changed.wait(held);
    }
    if (picture->m_addressSpace == 0 && picture->m_memory == 0)
        ++m_holdingLarge;
    m_addressSpace.used += addressSpace;
    m_memory.used += memory;
    picture->m_addressSpace += addressSpace;
    picture->m_memory += memory;
    m_largestShare = std::max(m_largestShare, addressSpace);
    return {};
}

MemoryBudget::Picture::Picture(MemoryBudget &budget, bool alone) : m_budget(budget), m_alone(alone)
{
    std::unique_lock held(budget.m_lock);
    // One that waits to be alone goes before the pictures that start after it.
    if (alone)
        ++budget.m_waitingAlone;
    budget.m_changed.wait(held, [&] {
        return !budget.m_aloneRunning &&
               (alone ? budget.m_converting == 0 : budget.m_waitingAlone == 0);
    });
    if (alone)
        --budget.m_waitingAlone;
    ++budget.m_converting;
    budget.m_aloneRunning = alone;
    t_picture = this;
}

MemoryBudget::Picture::~Picture()
{
    t_picture = nullptr;
    {
        const std::lock_guard held(m_budget.m_lock);
        --m_budget.m_converting;
        if (m_alone)
            m_budget.m_aloneRunning = false;
        if (m_addressSpace > 0 || m_memory > 0) {
            m_budget.m_addressSpace.used -= m_addressSpace;
            m_budget.m_memory.used -= m_memory;
            --m_budget.m_holdingLarge;
        }
    }
    m_budget.m_changed.notify_all();
}

} // namespace cli
