/*
 * Wraps two glibc allocator calls behind plain bool results; built against any other C library,
 * both functions do nothing and return false.
 */
#include "HeapRelease.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Vantrel {

bool releaseFreedHeap() noexcept
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
    return true;
#else
    return false;
#endif
}

bool limitHeapArenas(int count) noexcept
{
#if defined(__GLIBC__)
    return count >= 1 && ::mallopt(M_ARENA_MAX, count) == 1;
#else
    (void)count;
    return false;
#endif
}

} // namespace Vantrel
