#pragma once

namespace Vantrel {

/// Gives the heap's freed pages back to the system (glibc: `malloc_trim(0)`, every arena). It
/// walks the whole heap: call it when the application is idle, never per frame. False where the
/// allocator has no such call (nothing is done).
bool releaseFreedHeap() noexcept;

} // namespace Vantrel
