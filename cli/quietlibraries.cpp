/*
 * Points the C library's stderr variable at a discarding stream while a QuietLibraries lives, then
 * puts it back. The constructor publishes the real stream in an atomic, where programErrors finds
 * it; without the GNU C library nothing is swapped.
 */
#include "quietlibraries.h"

#include <atomic>

namespace cli {

namespace {

std::atomic<std::FILE *> g_realErrors{nullptr};

#ifdef __GLIBC__
ssize_t discard(void *, const char *, size_t size)
{
    // Claiming the full size keeps stdio from treating the write as failed.
    return ssize_t(size);
}

// A stream without a file behind it that takes every write and keeps nothing.
std::FILE *nowhere()
{
    static std::FILE *const stream = [] {
        cookie_io_functions_t functions{};
        functions.write = discard;
        return fopencookie(nullptr, "w", functions);
    }();
    return stream;
}
#endif

} // namespace

QuietLibraries::QuietLibraries(bool quiet)
{
#ifdef __GLIBC__
    std::FILE *const sink = quiet ? nowhere() : nullptr;
    if (!sink)
        return;
    std::fflush(stderr);
    m_kept = stderr;
    g_realErrors = m_kept;
    stderr = sink;
#else
    (void)quiet;
#endif
}

QuietLibraries::~QuietLibraries()
{
#ifdef __GLIBC__
    if (!m_kept)
        return;
    stderr = m_kept;
    g_realErrors = nullptr;
#endif
}

std::FILE *programErrors()
{
    std::FILE *const real = g_realErrors;
    return real ? real : stderr;
}

} // namespace cli
