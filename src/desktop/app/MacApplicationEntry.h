#pragma once

namespace Vantrel::Desktop {

/// The allocator arenas the application's threads share (see `runWindowedApplication`).
inline constexpr int applicationHeapArenaCount = 2;

/// The windowed application: builds the one application model of the process for the launch
/// mode the environment selects, then shows the library window and runs the event loop until
/// the application quits (always through the delegate's prepared termination). Returns the
/// process's exit status. Caps the allocator's arenas at `applicationHeapArenaCount` first, so
/// call it before any thread is made.
int runWindowedApplication(int argc, char** argv);

} // namespace Vantrel::Desktop
