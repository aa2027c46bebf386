/*
 * Collects bytes from a descriptor until the end of input, under a time limit and a byte limit.
 * Text is returned only once the end is reached; a timeout, excess bytes, an I/O error or a
 * cancellation leaves as an exception, and what was read so far is dropped.
 */
#include "shell/qualification/MacQualificationStandardInput.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Sleep.h"
#include "shell/qualification/MacQualificationFailure.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <poll.h>
#include <unistd.h>

namespace Vantrel::MacQualificationStandardInput {

namespace {

using Code = MacQualificationFailure::Code;

constexpr double longestTimeout = 30;
// Bounds how long a cancellation or the deadline can go unnoticed while no data arrives.
constexpr int pollWaitMilliseconds = 100;
constexpr std::size_t chunkBytes = 1024;

} // namespace

std::string read(int descriptor, double timeoutSeconds, std::size_t byteLimit)
{
    // NaN needs the `isfinite` test, since it would pass both comparisons. The upper bound on
    // `byteLimit` also keeps `byteLimit + 1` below from overflowing.
    if (descriptor < 0 || !std::isfinite(timeoutSeconds) || timeoutSeconds <= 0 || timeoutSeconds > longestTimeout ||
        byteLimit < 1 || byteLimit > maximumBytes) {
        throw MacQualificationFailure(Code::invalidInput);
    }
    using Clock = Architecture::ContinuousClock;
    // Fixed once, so arriving data does not extend the time allowed.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    std::string buffer;
    char chunk[chunkBytes];
    while (Clock::now() < deadline) {
        Architecture::checkCancellation();
        pollfd watched{descriptor, POLLIN | POLLHUP, 0};
        const int ready = ::poll(&watched, 1, pollWaitMilliseconds);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw MacQualificationFailure(Code::inputIO, errno);
        }
        if (ready == 0) {
            continue;
        }
        // `POLLHUP` is not an error here: a closed pipe may still hold data, and reading it to the
        // end gives the count of 0 that finishes the loop.
        if (watched.revents & (POLLERR | POLLNVAL)) {
            throw MacQualificationFailure(Code::inputIO);
        }
        // One byte more than the limit may be read, so that oversized input is noticed.
        const std::size_t allowed = std::min(chunkBytes, byteLimit + 1 - buffer.size());
        ssize_t count = 0;
        do {
            count = ::read(descriptor, chunk, allowed);
        } while (count < 0 && errno == EINTR);
        if (count < 0) {
            throw MacQualificationFailure(Code::inputIO, errno);
        }
        if (count == 0) {
            return buffer;
        }
        buffer.append(chunk, static_cast<std::size_t>(count));
        // With a limit of 2000, a full first read takes 1024 bytes and the next may take 977; a
        // total of 2001 is refused, exactly 2000 is kept.
        if (buffer.size() > byteLimit) {
            throw MacQualificationFailure(Code::invalidInput);
        }
    }
    throw MacQualificationFailure(Code::inputTimeout);
}

} // namespace Vantrel::MacQualificationStandardInput
