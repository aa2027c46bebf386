#pragma once

#include <string_view>

namespace Architecture {

/// True when the caller runs on the main thread: inside a job of the main executor, or on the
/// process's first thread (where the application drives the main executor, and where tests
/// drive their run loop). Screen models, their runtimes, observable fields and the
/// coordinators belong to this thread alone.
bool isMainThread() noexcept;

namespace presentation {

/// Stops the program, naming `owner` and `operation` ("HomeViewModel.submitAction"), when
/// called off the main thread. Checked in every build: a screen model touched from another
/// thread would corrupt its runtime silently.
void requireMainThread(std::string_view owner, std::string_view operation) noexcept;

} // namespace presentation

} // namespace Architecture
