/*
 * Reads the kernel's memory figures through plain system calls and fixed stack buffers, so no
 * answer needs the heap.
 */
#include "common/processmemory.h"

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace common {

namespace {

// The start of a small file under /proc, as text; false when it cannot be read.
bool readProcFile(const char *path, char *text, std::size_t size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One byte stays free for the terminator; a longer file is cut to what this single read
    // returns.
    const ssize_t n = ::read(fd, text, size - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    text[n] = '\0';
    return true;
}

} // namespace

qint64 addressSpaceInUse()
{
    char text[64] = {};
    if (!readProcFile("/proc/self/statm", text, sizeof text))
        return 0;
    // atoll stops at the first blank, so only the leading field, total pages, counts: 1000 pages
    // of 4096 bytes give 4096000.
    return std::atoll(text) * ::sysconf(_SC_PAGESIZE);
}

qint64 addressSpaceLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return qint64(limit.rlim_cur);
}

qint64 availableMemory()
{
    char text[4096] = {};
    if (!readProcFile("/proc/meminfo", text, sizeof text))
        return -1;
    const char *line = std::strstr(text, "MemAvailable:");
    if (!line)
        return -1;
    // atoll skips the padding and stops before "kB"; 2048 kB becomes 2097152 bytes.
    return std::atoll(line + std::strlen("MemAvailable:")) * 1024;
}

} // namespace common
