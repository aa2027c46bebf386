#pragma once

namespace Vantrel {

/// The process-wide set-up the application makes once, first thing in `main()`, before any
/// composition is built: the main bundle with this machine's deployment settings, and the
/// libcurl URL sessions behind every application session. The bootstrap itself sets nothing
/// process-wide.
void installApplicationProcessServices();

} // namespace Vantrel
