#include "client/trailers/TrailerStreamFetching.h"

#include "architecture/runtime/TaskGroup.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/playback/TrailerPlayback.h"
#include "client/trailers/TrailerStreamFetchLimiter.h"

#include <mutex>

namespace Vantrel {

std::string TrailerPlaybackSelectionError::domain() const { return "Vantrel.TrailerPlaybackSelectionError"; }

std::string TrailerPlaybackSelectionError::description() const
{
    return "TrailerPlaybackSelectionError.noPlayableStreams";
}

namespace TrailerPlaybackSelectionService {

namespace {

using Methods = std::vector<TrailerExtractionMethod>;
using Architecture::Task;

/// One fetch, shared by its attempts.
struct TrailerFetch {
    std::string videoKey;
    TrailerPlaybackResolveMode mode;
    TrailerStreamFetchEnvironment environment;
    mutable std::mutex failureMutex;
    mutable std::exception_ptr firstFailure; // guarded by `failureMutex`
    mutable std::exception_ptr firstRefusal; // guarded by `failureMutex`

    std::string_view modeName() const { return mode == TrailerPlaybackResolveMode::playback ? "playback" : "prewarm"; }
    TrailerStreamFetchLimiter& limiter() const
    {
        return environment.limiter ? *environment.limiter : streamFetchLimiter();
    }
    void log(Architecture::LogLevel level, const std::string& text) const
    {
        environment.logger->log(level, [&] { return text; },
                                {.subsystem = "Vantrel2", .category = "TrailerPlaybackSelection"});
    }
    std::string subject() const
    {
        return "mode=" + std::string(modeName()) + " youtubeKey=" + trailerSingleLine(videoKey);
    }
    void logStarted(const std::string& attempt) const
    {
        log(Architecture::LogLevel::info, "Trailer selection attempt started " + subject() + " " + attempt);
    }
    void logWon(const TrailerFetchedStreams& won) const
    {
        log(Architecture::LogLevel::info, "Trailer selection attempt won " + subject() + " " + won.attemptSummary +
                                              " streamCount=" + std::to_string(won.streams.size()));
    }
    void logNoStreams(const std::string& attempt) const
    {
        log(Architecture::LogLevel::info, "Trailer selection attempt returned no streams " + subject() + " " + attempt);
    }
    /// Logs an attempt's failure and keeps the first one, and the first refusal by the site:
    /// the failure a fetch without streams throws is the site's refusal when an attempt met
    /// one (the reason the user is shown, as one extraction prefers it among its methods),
    /// else the one whose line came first. Attempts race, so an attempt that fails at once (a
    /// remote service that is not set up) must not hide the site's answer to a slower one.
    void attemptFailed(const std::string& attempt, const std::exception_ptr& error) const
    {
        std::lock_guard lock(failureMutex);
        log(Architecture::LogLevel::error, "Trailer selection attempt failed " + subject() + " " + attempt +
                                               " error=" + trailerErrorSummary(error));
        if (!firstFailure) {
            firstFailure = error;
        }
        if (!firstRefusal && trailerPlaybackIssue(error)) {
            firstRefusal = error;
        }
    }
    /// After every attempt has ended: the first refusal, else the first failure logged, else no
    /// playable streams.
    [[noreturn]] void throwNoStreams() const
    {
        std::exception_ptr failure;
        {
            std::lock_guard lock(failureMutex);
            failure = firstRefusal ? firstRefusal : firstFailure;
        }
        if (failure) {
            logFetchFailed(failure);
            std::rethrow_exception(failure);
        }
        throw TrailerPlaybackSelectionError();
    }
    void logFetchFailed(const std::exception_ptr& error) const
    {
        log(Architecture::LogLevel::error, "Trailer selection failed " + subject() + " error=" + trailerErrorSummary(error));
    }
};

/// One attempt inside a slot of the limiter: its streams, none for an empty list, or its failure
/// (logged here).
Task<std::optional<TrailerFetchedStreams>> runTrailerFetchAttempt(std::shared_ptr<const TrailerFetch> fetch, int index,
                                                                  int total, Methods methods)
{
    const std::string attempt = extractionAttemptSummary(index, total, methods);
    std::vector<VideoSiteStream> streams;
    try {
        streams = co_await fetch->limiter().run<std::vector<VideoSiteStream>>(
            [extractor = fetch->environment.extractor, key = fetch->videoKey, methods] {
                return extractor->streams(key, methods);
            });
    } catch (...) {
        fetch->attemptFailed(attempt, std::current_exception());
        throw;
    }
    if (streams.empty()) {
        fetch->logNoStreams(attempt);
        co_return std::nullopt;
    }
    co_return TrailerFetchedStreams{std::move(streams), index, total, extractionMethodsSummary(methods), attempt};
}

Task<TrailerFetchedStreams> raceTrailerFetchAttempts(std::shared_ptr<const TrailerFetch> fetch,
                                                     std::vector<Methods> plan)
{
    using Outcome = std::optional<TrailerFetchedStreams>;
    Outcome won = co_await Architecture::withTaskGroup<Outcome>([&](Architecture::TaskGroup<Outcome>& group) -> Task<Outcome> {
        const int total = static_cast<int>(plan.size());
        for (int index = 1; index <= total; ++index) {
            fetch->logStarted(extractionAttemptSummary(index, total, plan[index - 1]));
            group.addTask(runTrailerFetchAttempt(fetch, index, total, plan[index - 1]));
        }
        while (true) {
            std::optional<Outcome> next;
            try {
                next = co_await group.next();
            } catch (...) {
                continue; // logged and kept by the attempt
            }
            if (!next) {
                co_return std::nullopt;
            }
            if (*next) {
                fetch->logWon(**next);
                // The losers end at once: a waiter leaves the queue, an extraction ends its
                // process or request.
                group.cancelAll();
                co_return std::move(*next);
            }
        }
    });
    if (won) {
        co_return std::move(*won);
    }
    fetch->throwNoStreams();
}

Task<TrailerFetchedStreams> tryTrailerFetchAttemptsInTurn(std::shared_ptr<const TrailerFetch> fetch,
                                                          std::vector<Methods> plan)
{
    const int total = static_cast<int>(plan.size());
    for (int index = 1; index <= total; ++index) {
        fetch->logStarted(extractionAttemptSummary(index, total, plan[index - 1]));
        std::optional<TrailerFetchedStreams> outcome;
        try {
            outcome = co_await runTrailerFetchAttempt(fetch, index, total, plan[index - 1]);
        } catch (...) {
            continue; // logged and kept by the attempt
        }
        if (outcome) {
            fetch->logWon(*outcome);
            co_return std::move(*outcome);
        }
    }
    fetch->throwNoStreams();
}

} // namespace

std::vector<std::vector<TrailerExtractionMethod>> trailerFetchPlan(TrailerPlaybackResolveMode mode,
                                                                   const std::optional<VantrelNetwork::URL>& serviceBaseURL)
{
    const auto local = TrailerExtractionMethod::local();
    const auto remote = TrailerExtractionMethod::remote(serviceBaseURL);
    if (mode == TrailerPlaybackResolveMode::playback) {
        return {{local, remote}, {remote, local}, {local}, {remote}};
    }
    return {{remote}, {local, remote}};
}

Task<TrailerFetchedStreams> fetchTrailerStreams(std::string videoKey, TrailerPlaybackResolveMode mode,
                                                TrailerStreamFetchEnvironment environment)
{
    auto plan = trailerFetchPlan(mode, environment.serviceBaseURL);
    auto fetch = std::make_shared<TrailerFetch>(videoKey, mode, std::move(environment));
    const auto key = validatedVideoSiteKey(videoKey);
    if (!key) {
        // Nothing but a video-site key ever reaches the extractor.
        const auto error = std::make_exception_ptr(MacPlaybackIssue::invalidSource());
        fetch->logFetchFailed(error);
        std::rethrow_exception(error);
    }
    fetch->videoKey = *key;
    if (mode == TrailerPlaybackResolveMode::playback) {
        co_return co_await raceTrailerFetchAttempts(std::move(fetch), std::move(plan));
    }
    co_return co_await tryTrailerFetchAttemptsInTurn(std::move(fetch), std::move(plan));
}

} // namespace TrailerPlaybackSelectionService

} // namespace Vantrel
