#pragma once

namespace Vantrel::Desktop {

/// The windowed application: builds the one application model of the process for the launch
/// mode the environment selects, then shows the library window and runs the event loop until
/// the application quits (always through the delegate's prepared termination). Returns the
/// process's exit status.
int runWindowedApplication(int argc, char** argv);

} // namespace Vantrel::Desktop
