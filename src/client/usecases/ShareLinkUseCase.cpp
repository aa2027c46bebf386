/*
 * Checks a title's identity, then forwards to the share repository and logs the outcome. Both
 * methods follow one path: invalid input throws before the repository is touched, and a repository
 * failure is caught, kept as an exception pointer, logged by `logFailure` and rethrown. The caller
 * therefore gets the original exception, not a converted one.
 */
#include "client/usecases/ShareLinkUseCase.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Error.h"
#include "network/support/Text.h"

#include <exception>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

namespace {

constexpr const char* prepareFunction =
    "prepare(mediaType:tmdbID:title:tagline:overview:posterPath:backdropPath:releaseLabel:)";
constexpr const char* resolveFunction = "resolve(mediaType:tmdbID:)";

/// Logs a failure other than a cancellation with the error's own text; the caller rethrows it.
void logFailure(const UseCaseLog& log, const char* function, const char* prefix, const std::exception_ptr& failure,
                std::source_location where = std::source_location::current())
{
    // Rethrowing is how the type behind an `exception_ptr` is found out. A cancellation returns
    // without a log line; anything else falls through to the error line below.
    try {
        std::rethrow_exception(failure);
    } catch (const Architecture::CancellationError&) {
        return;
    } catch (...) {
    }
    // `where` is a default argument, so it holds the file and line of the call to `logFailure`,
    // while the function name comes from the caller's label.
    log.logger()->error([&] { return prefix + Architecture::errorInfo(failure).description; }, {},
                        Architecture::LogSource(where.file_name(), function, where.line()));
}

} // namespace

ShareLinkUseCase::ShareLinkUseCase(std::shared_ptr<ShareLinkRepository> repository,
                                   std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

Task<SharePagePreparation> ShareLinkUseCase::prepare(ShareMediaType mediaType, std::int64_t tmdbID, std::string title,
                                                     Text tagline, Text overview, Text posterPath, Text backdropPath,
                                                     Text releaseLabel) const
{
    std::string trimmed(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(title));
    // Ids start at 1 here, so 0 and negative ones are refused, as is a title such as "  ". The
    // check uses the trimmed title, which is also what gets sent.
    if (tmdbID < 1 || trimmed.empty()) {
        throw log_.failure(prepareFunction, "Share preparation failed: ",
                           AppError::validation("A TMDB identity and title are required to share"));
    }
    std::exception_ptr failure;
    try {
        SharePagePreparation preparation =
            co_await repository_->prepare(mediaType, tmdbID, std::move(trimmed), std::move(tagline),
                                          std::move(overview), std::move(posterPath), std::move(backdropPath),
                                          std::move(releaseLabel));
        // Runs before `co_return`, while `preparation` is still intact for the lambda that refers
        // to it.
        log_.info(prepareFunction, [&] { return "Share page prepared url=" + preparation.url; });
        co_return preparation;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure(log_, prepareFunction, "Share preparation failed: ", failure);
    // Reached only after a failure, since success has already returned; a cancellation is rethrown
    // here too, though it was not logged.
    std::rethrow_exception(failure);
}

Task<ShareResolution> ShareLinkUseCase::resolve(ShareMediaType mediaType, std::int64_t tmdbID) const
{
    if (tmdbID < 1) {
        throw log_.failure(resolveFunction, "Share resolution failed: ",
                           AppError::validation("A TMDB identity is required to resolve a share link"));
    }
    std::exception_ptr failure;
    try {
        // The await has to happen inside the `try`: handing back the repository's task unawaited
        // would let its failures bypass the handler below.
        co_return co_await repository_->resolve(mediaType, tmdbID);
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure(log_, resolveFunction, "Share resolution failed: ", failure);
    std::rethrow_exception(failure);
}

} // namespace Vantrel
