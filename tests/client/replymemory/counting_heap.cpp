// The replaced global allocation functions of the reply-memory program (counting_heap.h).
//
// They live in this file alone, compiled on its own (never in a unity group with the tests; no
// preset links with link-time optimization), and this file calls none of them: no code that
// allocates or frees sees their bodies. Where a caller sees them, the optimizer of the release
// build (clang at -O3) breaks the header: it keeps the call to `operator new`, which it knows as
// the allocator (a fresh block of the size asked, nothing before it), and inlines `operator
// delete`, whose read of the size and offset before the block it then takes for a read outside
// that block and folds to an undefined value. The block's free then went to a garbage address
// (`free(0x3)` in the first test registration, before `main`). The builds at -O0 inline nothing
// and never showed it.

#include "client/replymemory/counting_heap.h"

#ifndef VANTREL_HEAP_NOT_COUNTED

#include <algorithm>
#include <cstdlib>
#include <new>

namespace Vantrel::Testing {

namespace {

constexpr std::size_t heapHeader = alignof(std::max_align_t);

bool countAllocated(std::size_t size) noexcept
{
    const std::size_t now = heapInUse.fetch_add(size, std::memory_order_relaxed) + size;
    const std::size_t cap = heapCap.load(std::memory_order_relaxed);
    if (cap != 0 && now > cap) {
        heapInUse.fetch_sub(size, std::memory_order_relaxed);
        return false;
    }
    std::size_t peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return true;
}

void* allocate(std::size_t size, std::size_t alignment, bool throws)
{
    const std::size_t offset = std::max(heapHeader, alignment);
    if (!countAllocated(size)) {
        if (throws) {
            throw std::bad_alloc();
        }
        return nullptr;
    }
    void* block = alignment > heapHeader
                      ? std::aligned_alloc(alignment, (size + offset + alignment - 1) / alignment * alignment)
                      : std::malloc(size + offset);
    if (block == nullptr) {
        heapInUse.fetch_sub(size, std::memory_order_relaxed);
        if (throws) {
            throw std::bad_alloc();
        }
        return nullptr;
    }
    char* user = static_cast<char*>(block) + offset;
    *reinterpret_cast<std::size_t*>(user - sizeof(std::size_t)) = size;
    *reinterpret_cast<std::size_t*>(user - 2 * sizeof(std::size_t)) = offset;
    return user;
}

void release(void* pointer) noexcept
{
    if (pointer == nullptr) {
        return;
    }
    char* user = static_cast<char*>(pointer);
    const std::size_t size = *reinterpret_cast<std::size_t*>(user - sizeof(std::size_t));
    const std::size_t offset = *reinterpret_cast<std::size_t*>(user - 2 * sizeof(std::size_t));
    heapInUse.fetch_sub(size, std::memory_order_relaxed);
    std::free(user - offset);
}

} // namespace
} // namespace Vantrel::Testing

void* operator new(std::size_t size) { return Vantrel::Testing::allocate(size, 0, true); }
void* operator new[](std::size_t size) { return Vantrel::Testing::allocate(size, 0, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Vantrel::Testing::allocate(size, 0, false);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Vantrel::Testing::allocate(size, 0, false);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Vantrel::Testing::allocate(size, static_cast<std::size_t>(alignment), true);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Vantrel::Testing::allocate(size, static_cast<std::size_t>(alignment), true);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Vantrel::Testing::allocate(size, static_cast<std::size_t>(alignment), false);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Vantrel::Testing::allocate(size, static_cast<std::size_t>(alignment), false);
}
void operator delete(void* pointer) noexcept { Vantrel::Testing::release(pointer); }
void operator delete[](void* pointer) noexcept { Vantrel::Testing::release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Vantrel::Testing::release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Vantrel::Testing::release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Vantrel::Testing::release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Vantrel::Testing::release(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { Vantrel::Testing::release(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { Vantrel::Testing::release(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { Vantrel::Testing::release(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { Vantrel::Testing::release(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Vantrel::Testing::release(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Vantrel::Testing::release(pointer);
}
#endif
