/*
 * Checks how playback issues are presented, compared and derived from errors. Preparation errors
 * go through `classify`, which judges the exception alone. Player errors go through
 * `classifyPlayerError`, which also weighs an HTTP status and looks for a cause nested inside
 * other exceptions. The tests are tables of independent rows with no loop, clock or server, and
 * small helpers build the errors.
 */
#include "client/playback/MacPlaybackIssue.h"

#include "architecture/runtime/Cancellation.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vantrel {
namespace {

using Issue = MacPlaybackIssue;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URLError;

// Everything but the message is fixed, so two pieces of advice made here differ only if their
// messages do.
LiveTVPlaybackRetryAdvice advice(std::string message)
{
    return LiveTVPlaybackRetryAdvice(LiveTVPlaybackRetryAdvice::Action::waitForController, 5, false, true,
                                     std::move(message));
}

TEST(MacPlaybackIssue, CodesAndMessages)
{
    // A live issue shows the message of its advice, while the others have a fixed text. Two rows,
    // the failed preparation and the unavailable provider, share one text and are told apart by
    // code alone.
    struct Case {
        Issue issue;
        const char* code;
        const char* message;
    } const cases[] = {
        {Issue::liveUnavailable(advice("Slot 2 is busy.")), "live_tv_unavailable", "Slot 2 is busy."},
        {Issue::providerRestricted(TrailerPlaybackIssue::ageRestricted), "trailer_ageRestricted",
         "This trailer is age-restricted and can only be played in YouTube."},
        {Issue::providerRestricted(TrailerPlaybackIssue::privateVideo), "trailer_privateVideo",
         "This trailer is private on YouTube. You may be able to watch it in YouTube if you have access."},
        {Issue::providerRestricted(TrailerPlaybackIssue::membersOnly), "trailer_membersOnly",
         "This trailer is available to channel members only on YouTube."},
        {Issue::providerRestricted(TrailerPlaybackIssue::regionBlocked), "trailer_regionBlocked",
         "This trailer is region-restricted on YouTube."},
        {Issue::providerRestricted(TrailerPlaybackIssue::htmlParseError), "trailer_htmlParseError",
         "We couldn't read this trailer from YouTube right now. You can still try opening it in YouTube."},
        {Issue::authenticationRequired(), "missing_session", "Sign in again to play this video."},
        {Issue::unavailable(), "playback_content_unavailable", "This video is currently unavailable."},
        {Issue::missingLocalFile(), "download_file_unavailable", "This download is no longer available on this computer."},
        {Issue::invalidSource(), "playback_source_invalid", "The server returned an invalid playback source."},
        {Issue::preparationFailed(), "playback_preparation_failed", "Unable to prepare playback. Please try again."},
        {Issue::playbackFailed(), "playback_failed", "Playback stopped unexpectedly. Please try again."},
        {Issue::resumeFailed(), "playback_resume_seek_failed",
         "Your saved position could not be restored. Retry or start from the beginning."},
        {Issue::timedOut(), "playback_startup_timeout", "Playback took too long to become ready. Please try again."},
        {Issue::providerUnavailable(), "trailer_provider_unavailable", "Unable to prepare playback. Please try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.issue.telemetryCode(), c.code);
        EXPECT_EQ(c.issue.message(), c.message);
        // The exception text is the code, not the sentence meant for the user. what() returns a C
        // string, so the characters are compared and not the pointers.
        EXPECT_STREQ(c.issue.what(), c.code);
    }
}

TEST(MacPlaybackIssue, EqualityComparesPayloadsWhole)
{
    // Same kind of issue, different message: the payload has to take part in the comparison.
    EXPECT_NE(Issue::liveUnavailable(advice("a")), Issue::liveUnavailable(advice("b")));
    EXPECT_EQ(Issue::liveUnavailable(advice("a")), Issue::liveUnavailable(advice("a")));
    EXPECT_NE(Issue::providerRestricted(TrailerPlaybackIssue::membersOnly),
              Issue::providerRestricted(TrailerPlaybackIssue::regionBlocked));
    // These two show the user the same text, so equality must not rest on the message.
    EXPECT_NE(Issue::preparationFailed(), Issue::providerUnavailable());
}

// An error that carries a decoded body, unlike a bare bad status. The body is the same for every
// status, so only the number can change how it is classified.
std::exception_ptr apiError(int status)
{
    return std::make_exception_ptr(NetworkError::api(status, VantrelNetwork::APIErrorPayload{true, "denied", std::nullopt, std::nullopt}));
}

TEST(MacPlaybackIssue, ClassifiesFailuresOfPreparation)
{
    // The rows expect 401 and 403 to ask for a new sign-in whether or not a body came along, and
    // 409 and 410 to mean that the content is unavailable. Other statuses, transport, decoding and
    // URL errors and unknown exceptions end as a failed preparation. An issue passes through with
    // its payload.
    struct Case {
        const char* label;
        // An exception_ptr can hold anything that can be thrown, even the int 42 below, which a
        // handler for std::exception would not catch.
        std::exception_ptr error;
        Issue expected;
    } const cases[] = {
        {"bad status 401", std::make_exception_ptr(NetworkError::badStatus(401, std::nullopt)),
         Issue::authenticationRequired()},
        {"bad status 403", std::make_exception_ptr(NetworkError::badStatus(403, std::nullopt)),
         Issue::authenticationRequired()},
        {"API error 401", apiError(401), Issue::authenticationRequired()},
        {"API error 403", apiError(403), Issue::authenticationRequired()},
        {"bad status 409", std::make_exception_ptr(NetworkError::badStatus(409, std::nullopt)), Issue::unavailable()},
        {"API error 410", apiError(410), Issue::unavailable()},
        {"bad status 404", std::make_exception_ptr(NetworkError::badStatus(404, std::nullopt)),
         Issue::preparationFailed()},
        {"API error 500", apiError(500), Issue::preparationFailed()},
        {"transport", std::make_exception_ptr(NetworkError::transport(URLError(URLError::Code::timedOut))),
         Issue::preparationFailed()},
        {"decoding",
         std::make_exception_ptr(NetworkError::decoding(std::make_exception_ptr(std::runtime_error("bad")))),
         Issue::preparationFailed()},
        {"invalid URL", std::make_exception_ptr(NetworkError::invalidURL()), Issue::preparationFailed()},
        {"foreign exception", std::make_exception_ptr(std::runtime_error("x")), Issue::preparationFailed()},
        {"not an exception", std::make_exception_ptr(42), Issue::preparationFailed()},
        {"an issue passes", std::make_exception_ptr(Issue::timedOut()), Issue::timedOut()},
        {"with its payload", std::make_exception_ptr(Issue::liveUnavailable(advice("m"))),
         Issue::liveUnavailable(advice("m"))},
        {"extractor refusal", std::make_exception_ptr(TrailerStreamExtractionError(TrailerPlaybackIssue::regionBlocked)),
         Issue::providerRestricted(TrailerPlaybackIssue::regionBlocked)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Issue::classify(c.error), c.expected);
    }
    // An exception that has nothing to do with trailers yields no trailer issue at all, rather
    // than some default one.
    EXPECT_FALSE(trailerPlaybackIssue(std::make_exception_ptr(std::runtime_error("x"))));
}

/// `error` as the platform's underlying error of another error, `depth` times over.
std::exception_ptr nested(std::exception_ptr error, int depth)
{
    // Each round makes the previous result the cause of a new runtime_error. Depth 2 gives a
    // runtime_error around a runtime_error around the given error, and depth 0 would return the
    // error as it came.
    for (int i = 0; i < depth; ++i) {
        try {
            try {
                // The error has to be in flight here, because throw_with_nested stores the
                // exception currently being handled as the nested one.
                std::rethrow_exception(error);
            } catch (...) {
                std::throw_with_nested(std::runtime_error("player item failed"));
            }
        } catch (...) {
            // Takes the wrapper, with its cause inside, as the error that the next round wraps.
            error = std::current_exception();
        }
    }
    return error;
}

TEST(MacPlaybackIssue, ClassifiesFailuresOfThePlayer)
{
    // Used by the rows labelled -1013; the timeout below serves those labelled -1001.
    const auto authentication = std::make_exception_ptr(URLError(URLError::Code::userAuthenticationRequired));
    // A timeout reported by the player is expected to end as a general playback failure. The
    // timed-out issue is not derived from it.
    const auto timeout = std::make_exception_ptr(URLError(URLError::Code::timedOut));
    // The rows set an order of precedence. A status of 401 or 403 asks for a sign-in whatever the
    // error is. Otherwise an authentication error does so, directly or up to two levels deep, and
    // even beside a 404. Whatever remains is a playback failure.
    struct Case {
        const char* label;
        std::exception_ptr error;
        // Absent when no HTTP status is known, so the error alone decides.
        std::optional<int> status;
        Issue expected;
    } const cases[] = {
        {"nothing", nullptr, std::nullopt, Issue::playbackFailed()},
        {"status 401", nullptr, 401, Issue::authenticationRequired()},
        {"status 403 wins over any error", timeout, 403, Issue::authenticationRequired()},
        {"status 404", nullptr, 404, Issue::playbackFailed()},
        {"status 503", timeout, 503, Issue::playbackFailed()},
        {"-1013", authentication, std::nullopt, Issue::authenticationRequired()},
        {"-1013 under a 404", authentication, 404, Issue::authenticationRequired()},
        {"-1013 one deep", nested(authentication, 1), std::nullopt, Issue::authenticationRequired()},
        {"-1013 two deep", nested(authentication, 2), std::nullopt, Issue::authenticationRequired()},
        {"-1001", timeout, std::nullopt, Issue::playbackFailed()},
        {"-1001 two deep", nested(timeout, 2), std::nullopt, Issue::playbackFailed()},
        {"foreign", std::make_exception_ptr(std::runtime_error("x")), std::nullopt, Issue::playbackFailed()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both arguments may be empty at once: the first row passes a null error without a status
        // and still expects an issue back.
        EXPECT_EQ(Issue::classifyPlayerError(c.error, c.status), c.expected);
    }
}

} // namespace
} // namespace Vantrel
