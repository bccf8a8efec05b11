#include "common/memory_reuse.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // glibc returns the top of a heap once 128 KiB of it are free; a library list is far larger.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // Fixing the trim threshold also fixes this one, which would otherwise grow past the
    // largest block freed: keep blocks up to the biggest a heap can hold out of fresh mappings.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // A worker thread's heaps hold at most 64 MiB each, and glibc unmaps a whole one as soon as
    // its blocks are free, whatever the trim threshold; a pad of that size keeps them mapped.
    constexpr int kWorkerHeapBytes = 64 * 1024 * 1024;
    mallopt(M_TOP_PAD, kWorkerHeapBytes);
#endif
}
