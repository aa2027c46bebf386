#pragma once

namespace Vantrel {

/// Gives the heap's freed pages back to the system (glibc: `malloc_trim(0)`, every arena). It
/// walks the whole heap: call it when the application is idle, never per frame. False where the
/// allocator has no such call (nothing is done).
bool releaseFreedHeap() noexcept;

/// Caps how many arenas the allocator makes for the process's threads (glibc:
/// `mallopt(M_ARENA_MAX, count)`; by default up to eight per core). Call first thing in `main()`,
/// before any thread exists: an arena made before stays. False where the allocator has no such
/// setting, or refuses it (nothing is done).
bool limitHeapArenas(int count) noexcept;

} // namespace Vantrel
