#pragma once

// Counts the heap this test program uses: the global allocation functions are replaced (so this
// header is included by one source file of a program of its own), each block carrying its size
// in a header. A cap, when set, makes an allocation that would pass it fail with
// `std::bad_alloc`, so a decode that would take far too much ends in an error instead of
// taking the machine's memory. ThreadSanitizer brings allocation functions of its own that
// cannot be replaced: there nothing is counted (`heapIsCounted()` is false).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTREL_HEAP_NOT_COUNTED 1
#endif
#endif

namespace Vantrel::Testing {

inline std::atomic<std::size_t> heapInUse{0};
inline std::atomic<std::size_t> heapPeak{0};
/// 0: no cap.
inline std::atomic<std::size_t> heapCap{0};

constexpr bool heapIsCounted()
{
#ifdef VANTREL_HEAP_NOT_COUNTED
    return false;
#else
    return true;
#endif
}

/// The peak from now on is measured from the bytes in use now.
inline void resetHeapPeak() { heapPeak.store(heapInUse.load()); }

namespace detail {

constexpr std::size_t heapHeader = alignof(std::max_align_t);

inline bool countAllocated(std::size_t size) noexcept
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

inline void* allocate(std::size_t size, std::size_t alignment, bool throws)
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

inline void release(void* pointer) noexcept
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

} // namespace detail
} // namespace Vantrel::Testing

#ifndef VANTREL_HEAP_NOT_COUNTED
void* operator new(std::size_t size) { return Vantrel::Testing::detail::allocate(size, 0, true); }
void* operator new[](std::size_t size) { return Vantrel::Testing::detail::allocate(size, 0, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Vantrel::Testing::detail::allocate(size, 0, false);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Vantrel::Testing::detail::allocate(size, 0, false);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Vantrel::Testing::detail::allocate(size, static_cast<std::size_t>(alignment), true);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Vantrel::Testing::detail::allocate(size, static_cast<std::size_t>(alignment), true);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Vantrel::Testing::detail::allocate(size, static_cast<std::size_t>(alignment), false);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Vantrel::Testing::detail::allocate(size, static_cast<std::size_t>(alignment), false);
}
void operator delete(void* pointer) noexcept { Vantrel::Testing::detail::release(pointer); }
void operator delete[](void* pointer) noexcept { Vantrel::Testing::detail::release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Vantrel::Testing::detail::release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Vantrel::Testing::detail::release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Vantrel::Testing::detail::release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Vantrel::Testing::detail::release(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { Vantrel::Testing::detail::release(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { Vantrel::Testing::detail::release(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { Vantrel::Testing::detail::release(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { Vantrel::Testing::detail::release(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Vantrel::Testing::detail::release(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Vantrel::Testing::detail::release(pointer);
}
#endif
