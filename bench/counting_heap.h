#pragma once

// Counts the heap a benchmark program uses: the global allocation functions are replaced, so
// include this header in one source file of a program only. `heapInUse` is the bytes in use,
// `heapPeak` their high-water mark (reset it to `heapInUse` before the span to measure),
// `heapBlocks` the blocks handed out so far.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace BenchSupport {

// Heap bytes in use and their high-water mark, counted by the replaced global allocation
// functions below. Each block carries its size in a header of max_align_t.
inline std::atomic<std::size_t> heapInUse{0};
inline std::atomic<std::size_t> heapPeak{0};
/// Blocks handed out so far.
inline std::atomic<std::size_t> heapBlocks{0};
constexpr std::size_t header = alignof(std::max_align_t);

/// Adds a new block's size to the bytes in use and raises the peak.
inline void countAllocated(std::size_t size) noexcept
{
    heapBlocks.fetch_add(1, std::memory_order_relaxed);
    const std::size_t now = heapInUse.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

inline void* allocate(std::size_t size)
{
    void* block = std::malloc(size + header);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    countAllocated(size);
    return static_cast<char*>(block) + header;
}

inline void release(void* pointer) noexcept
{
    if (pointer != nullptr) {
        void* block = static_cast<char*>(pointer) - header;
        heapInUse.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
        std::free(block);
    }
}

// Over-aligned blocks (memory resources ask for them) carry the same header, padded to their
// alignment.
inline void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    const std::size_t offset = std::max(header, static_cast<std::size_t>(alignment));
    void* block = std::aligned_alloc(static_cast<std::size_t>(alignment), (size + offset + offset - 1) / offset * offset);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    countAllocated(size);
    return static_cast<char*>(block) + offset;
}

inline void releaseAligned(void* pointer, std::align_val_t alignment) noexcept
{
    if (pointer != nullptr) {
        void* block = static_cast<char*>(pointer) - std::max(header, static_cast<std::size_t>(alignment));
        heapInUse.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
        std::free(block);
    }
}

} // namespace BenchSupport

void* operator new(std::size_t size, std::align_val_t alignment) { return BenchSupport::allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return BenchSupport::allocateAligned(size, alignment); }
void operator delete(void* pointer, std::align_val_t alignment) noexcept { BenchSupport::releaseAligned(pointer, alignment); }
void operator delete[](void* pointer, std::align_val_t alignment) noexcept { BenchSupport::releaseAligned(pointer, alignment); }
void operator delete(void* pointer, std::size_t, std::align_val_t alignment) noexcept
{
    BenchSupport::releaseAligned(pointer, alignment);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t alignment) noexcept
{
    BenchSupport::releaseAligned(pointer, alignment);
}
void* operator new(std::size_t size) { return BenchSupport::allocate(size); }
void* operator new[](std::size_t size) { return BenchSupport::allocate(size); }
void operator delete(void* pointer) noexcept { BenchSupport::release(pointer); }
void operator delete[](void* pointer) noexcept { BenchSupport::release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { BenchSupport::release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { BenchSupport::release(pointer); }
