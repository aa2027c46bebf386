#pragma once

namespace Vantrel {

/// The process-wide set-up the application makes once, first thing in `main()`, before any
/// composition is built: the defaults store's folder (throws `std::runtime_error` when the user
/// has no home folder), the main bundle with this machine's deployment settings, the libcurl
/// URL sessions behind every application session, and the loopback proxy through which the
/// player fetches authorized streams. The bootstrap itself sets nothing process-wide.
void installApplicationProcessServices();

} // namespace Vantrel
