#pragma once

namespace Architecture::presentation {

/// Stops the program with `message`: a caller broke a precondition (an empty identifier, a
/// queue bound of 0, a negative interval). Not an error to handle.
[[noreturn]] void programmingError(const char* message) noexcept;

} // namespace Architecture::presentation
