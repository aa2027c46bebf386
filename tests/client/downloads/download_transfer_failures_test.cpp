/*
 * Checks how the exceptions that end a download transfer are sorted: cancelled, out of storage,
 * remote file gone, or worth another attempt. The helpers turn errors into exception pointers and
 * wrap them in transport errors or nested exceptions, so that one cause can be tried at several
 * depths. The first test finds the limit of that search, and the second runs a table of failures
 * through two of the classifiers. Both also compare texts made from a failure.
 */
#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "client/downloads/DownloadFileHandOff.h"
#include "client/downloads/DownloadTransferFailures.h"
#include "client/downloads/OfflineTransferError.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>

#include <system_error>

namespace Vantrel::DownloadTransferFailuresTests {

using Architecture::AppError;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URLError;

// The pointer holds an object of type E exactly, so pass the error as its own type; handed over as
// a base class it would lose the type that the classifiers look for.
template <class E>
std::exception_ptr failureOf(E error)
{
    return std::make_exception_ptr(std::move(error));
}

/// `error` inside `levels` transport wrappers.
std::exception_ptr wrappedInTransport(std::exception_ptr error, int levels)
{
    for (int level = 0; level < levels; ++level) {
        error = failureOf(NetworkError::transport(error));
    }
    return error;
}

/// `error` as the innermost of `levels` nested exceptions.
std::exception_ptr nestedUnder(std::exception_ptr error, int levels)
{
    for (int level = 0; level < levels; ++level) {
        try {
            // The inner try makes throw_with_nested run while `error` is being handled, because it
            // stores the exception current at that moment as the cause. Outside a handler the new
            // exception would carry no cause at all.
            try {
                std::rethrow_exception(error);
            } catch (...) {
                std::throw_with_nested(std::runtime_error("write failed"));
            }
        } catch (...) {
            error = std::current_exception();
        }
    }
    return error;
}

TEST(DownloadTransferFailuresTest, CancellationsAndFullDisksAreFoundFourWrappersDeepButNotFive)
{
    const std::exception_ptr cancelled = failureOf(Architecture::CancellationError());
    const std::exception_ptr urlCancelled = failureOf(URLError(URLError::Code::cancelled));
    const std::exception_ptr noSpace = failureOf(std::system_error(ENOSPC, std::generic_category()));
    // Level 0 is the bare error and level 5 is one wrapper past the limit, so one loop shows both
    // that the cause is found and where the search ends.
    for (int levels = 0; levels <= 5; ++levels) {
        SCOPED_TRACE(levels);
        EXPECT_EQ(DownloadTransferFailures::isDownloadTransferCancellation(wrappedInTransport(cancelled, levels)), levels <= 4);
        EXPECT_EQ(DownloadTransferFailures::isDownloadTransferCancellation(nestedUnder(urlCancelled, levels)), levels <= 4);
        EXPECT_EQ(DownloadTransferFailures::isInsufficientStorageError(wrappedInTransport(noSpace, levels)), levels <= 4);
        EXPECT_EQ(DownloadTransferFailures::isInsufficientStorageError(nestedUnder(noSpace, levels)), levels <= 4);
    }
    EXPECT_TRUE(DownloadTransferFailures::isDownloadTransferCancellation(
        failureOf(OfflineTransferError(OfflineTransferError::urlLoadingDomain, OfflineTransferError::cancelledCode))));
    // A timeout has the same type as the cancelled URL error above, so the code has to decide and
    // not the type alone.
    EXPECT_FALSE(DownloadTransferFailures::isDownloadTransferCancellation(failureOf(URLError(URLError::Code::timedOut))));
    EXPECT_FALSE(DownloadTransferFailures::isDownloadTransferCancellation(failureOf(NetworkError::badStatus(499, std::nullopt))));
    EXPECT_EQ(DownloadTransferFailures::downloadTransferAppError(noSpace).description(),
              "Not enough storage is available to save this download. Free up space and try again.");
}

TEST(DownloadTransferFailuresTest, EachFailureIsKeptForAnotherAttemptOrGivenUp)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool remoteFileGone;
        bool preserves;
    };
    const auto status = [](int code) { return failureOf(NetworkError::badStatus(code, std::nullopt)); };
    // No row has both flags true. Both are false for 403, the full disk and the application error:
    // the file is not reported gone, yet the download is not kept for a retry. The text "HTTP 503"
    // in an application error does not count like a real status 503.
    const std::vector<Case> cases = {
        {"404", status(404), true, false},
        {"409 in a transport error", wrappedInTransport(status(409), 1), true, false},
        {"410", status(410), true, false},
        {"503", status(503), false, true},
        {"429", status(429), false, true},
        {"403", status(403), false, false},
        {"timed out", failureOf(NetworkError::transport(failureOf(URLError(URLError::Code::timedOut)))), false, true},
        {"connection lost", failureOf(URLError(URLError::Code::networkConnectionLost)), false, true},
        {"size mismatch", failureOf(DownloadFileValidationError::sizeMismatch(5, 4)), false, true},
        {"an application error", failureOf(AppError::network("HTTP 503")), false, false},
        {"a full disk", failureOf(std::system_error(ENOSPC, std::generic_category())), false, false},
        {"retry limit", failureOf(NetworkError::retryLimitReached()), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DownloadTransferFailures::isRemoteFileAvailabilityError(c.error), c.remoteFileGone) << c.name;
        EXPECT_EQ(DownloadTransferFailures::preservesDownloadForRetry(c.error), c.preserves) << c.name;
    }
    EXPECT_EQ(DownloadTransferFailures::downloadTransferAppError(failureOf(DownloadFileValidationError::sizeMismatch(5, 4)))
                  .description(),
              "Validation error: " + DownloadFileValidationError::sizeMismatch(5, 4).description());
    EXPECT_EQ(DownloadTransferFailures::errorDiagnosticSummary(failureOf(URLError(URLError::Code::timedOut))),
              "domain=NSURLErrorDomain code=-1001 description=\"" + URLError(URLError::Code::timedOut).description() + "\"");
    // The wording of what() differs between systems, so it is taken from an equal error and not
    // written out; 28 is the value of ENOSPC.
    EXPECT_EQ(DownloadTransferFailures::errorDiagnosticSummary(failureOf(std::system_error(ENOSPC, std::generic_category()))),
              "domain=generic code=28 description=\"" + std::string(std::system_error(ENOSPC, std::generic_category()).what()) +
                  "\"");
}

} // namespace Vantrel::DownloadTransferFailuresTests
