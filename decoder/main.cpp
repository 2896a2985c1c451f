// tavrel-decode: decodes and draws the pictures of the window and of tavrel-convert in a
// process of its own, under the limits they set, and sends the pixels back (see
// picture::decodeInChild()). A picture that takes too long or too much memory, or that
// crashes a decoder, takes only this process with it.
#include "picture/decodechild.h"

#include <cstddef>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Every allocation of the process passes here, so that one the memory limit refuses is
// known for what it is, wherever a library swallows it (an SVG's picture that is left
// out, a decoder that says only that it failed).
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *old, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);

namespace {
void *noted(void *p, std::size_t size)
{
    if (!p && size > 0)
        picture::noteFailedAllocation();
    return p;
}
} // namespace

void *malloc(std::size_t size)
{
    return noted(__libc_malloc(size), size);
}

void *calloc(std::size_t count, std::size_t size)
{
    return noted(__libc_calloc(count, size), count * size);
}

void *realloc(void *old, std::size_t size)
{
    return noted(__libc_realloc(old, size), size);
}

void *memalign(std::size_t alignment, std::size_t size)
{
    return noted(__libc_memalign(alignment, size), size);
}

void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    return noted(__libc_memalign(alignment, size), size);
}

int posix_memalign(void **to, std::size_t alignment, std::size_t size)
{
    void *const p = noted(__libc_memalign(alignment, size), size);
    if (!p && size > 0)
        return 12; // ENOMEM
    *to = p;
    return 0;
}
}
#endif

int main()
{
    return picture::serveDecodeRequests();
}
