#pragma once

#include <cstddef>
#include <string>

namespace Vantrel::MacQualificationStandardInput {

/// The self-test's limits on standard input.
inline constexpr double timeout = 10;
inline constexpr std::size_t maximumBytes = 8192;

/// Reads `descriptor` to its end within `timeoutSeconds` (on the continuous clock) and at most
/// `maximumBytes` bytes, blocking the calling thread in waits of at most 100 ms; never returns
/// partial input. Fails with `MacQualificationFailure`:
/// - `invalidInput` for arguments outside their limits (a negative descriptor, a time-out not in
///   (0, 30] seconds, a byte limit not in [1, 8192]) and for input longer than the limit, which
///   is noticed as soon as one byte more than the limit has arrived;
/// - `inputTimeout` when end of file has not come by the deadline, whatever arrived before;
/// - `inputIO` with the error number when `poll` or `read` fails (an interrupted call is
///   repeated), and without one when the descriptor reports an error or is invalid.
/// Checks the calling task's cancellation before every wait (`CancellationError`).
std::string read(int descriptor, double timeoutSeconds, std::size_t maximumBytes);

} // namespace Vantrel::MacQualificationStandardInput
