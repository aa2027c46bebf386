#pragma once

// Counts the heap this test program uses: the global allocation functions are replaced (in
// counting_heap.cpp, which the program of its own compiles alone), each block carrying its size
// in a header. A cap, when set, makes an allocation that would pass it fail with
// `std::bad_alloc`, so a decode that would take far too much ends in an error instead of
// taking the machine's memory. ThreadSanitizer brings allocation functions of its own that
// cannot be replaced: there nothing is counted (`heapIsCounted()` is false).

#include <atomic>
#include <cstddef>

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

} // namespace Vantrel::Testing

