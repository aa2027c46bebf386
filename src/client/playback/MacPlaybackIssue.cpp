/*
 * Sorts playback failures into one issue kind and gives each kind its telemetry code and user
 * text. Both classifiers receive an exception pointer and learn the type behind it by rethrowing
 * it inside a try block. They share the test for statuses that need a new sign-in and differ in
 * the kind they fall back to. The text and code switches read the payload without a check, which
 * holds because the factories pair kind and payload.
 */
#include "client/playback/MacPlaybackIssue.h"

#include "client/text/LocalizedText.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"

namespace Vantrel {

using VantrelNetwork::NetworkError;
using VantrelNetwork::URLError;

namespace {

bool isTerminalAuthenticationStatus(int status) noexcept { return status == 401 || status == 403; }

/// The error itself, or the error it nests (`std::throw_with_nested`) at any depth, is the
/// URL-loading failure "user authentication required".
bool requiresUserAuthentication(std::exception_ptr error)
{
    // Each pass looks at one layer of the error and then moves on to the layer nested in it. For a
    // runtime error that wraps the URL error, the first pass finds no match and takes the nested
    // pointer, and the second returns true.
    while (error) {
        // Declared outside the try so that it outlives the handlers. It stays null for a layer
        // that nests nothing, and that ends the loop.
        std::exception_ptr nested;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            if (const auto* known = dynamic_cast<const Architecture::Error*>(&failure)) {
                // Domain and code are compared together because a code number has meaning only
                // within its own domain.
                if (known->domain() == URLError::errorDomain &&
                    known->code() == static_cast<std::int64_t>(URLError::Code::userAuthenticationRequired)) {
                    return true;
                }
            }
            // `std::throw_with_nested` throws a type derived from both the original error and
            // `std::nested_exception`, so this cast finds the wrapper side. A known error with
            // another domain or code gets here too, and its cause is still searched.
            if (const auto* wrapper = dynamic_cast<const std::nested_exception*>(&failure)) {
                nested = wrapper->nested_ptr();
            }
        } catch (const std::nested_exception& wrapper) {
            // Reached by a wrapper whose thrown type does not derive from `std::exception`.
            nested = wrapper.nested_ptr();
        } catch (...) {
        }
        error = nested;
    }
    return false;
}

} // namespace

std::string MacPlaybackIssue::telemetryCode() const
{
    switch (kind_) {
    case Kind::liveUnavailable:
        return "live_tv_unavailable";
    case Kind::providerRestricted:
        // The dereference relies on the private constructor: only the `providerRestricted` factory
        // sets this kind, and it always stores a trailer issue.
        return "trailer_" + std::string(name(*trailerIssue()));
    case Kind::authenticationRequired:
        return "missing_session";
    case Kind::unavailable:
        return "playback_content_unavailable";
    case Kind::missingLocalFile:
        return "download_file_unavailable";
    case Kind::invalidSource:
        return "playback_source_invalid";
    case Kind::preparationFailed:
        return "playback_preparation_failed";
    case Kind::playbackFailed:
        return "playback_failed";
    case Kind::resumeFailed:
        return "playback_resume_seek_failed";
    case Kind::timedOut:
        return "playback_startup_timeout";
    case Kind::providerUnavailable:
        return "trailer_provider_unavailable";
    }
    return "playback_failed";
}

std::string MacPlaybackIssue::message() const
{
    switch (kind_) {
    case Kind::liveUnavailable:
        // The pointer is not null here, because this kind is made only together with its advice.
        return retryAdvice()->message;
    case Kind::providerRestricted:
        return userMessage(*trailerIssue());
    case Kind::authenticationRequired:
        return LocalizedText::resolved("Sign in again to play this video.");
    case Kind::unavailable:
        return LocalizedText::resolved("This video is currently unavailable.");
    case Kind::missingLocalFile:
        return LocalizedText::resolved("This download is no longer available on this computer.");
    case Kind::invalidSource:
        return LocalizedText::resolved("The server returned an invalid playback source.");
    case Kind::preparationFailed:
    case Kind::providerUnavailable:
        return LocalizedText::resolved("Unable to prepare playback. Please try again.");
    case Kind::playbackFailed:
        return LocalizedText::resolved("Playback stopped unexpectedly. Please try again.");
    case Kind::resumeFailed:
        return LocalizedText::resolved("Your saved position could not be restored. Retry or start from the beginning.");
    case Kind::timedOut:
        return LocalizedText::resolved("Playback took too long to become ready. Please try again.");
    }
    return LocalizedText::resolved("Playback stopped unexpectedly. Please try again.");
}

MacPlaybackIssue MacPlaybackIssue::classify(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined behaviour, so a missing error is settled first.
    if (!error) {
        return preparationFailed();
    }
    if (std::optional<TrailerPlaybackIssue> refusal = trailerPlaybackIssue(error)) {
        return providerRestricted(*refusal);
    }
    try {
        std::rethrow_exception(error);
    } catch (const MacPlaybackIssue& issue) {
        return issue;
    } catch (const NetworkError& failure) {
        // A network error without a status, or with one not listed here, such as 404, leaves the
        // handler and ends as `preparationFailed`.
        if (const std::optional<int> status = failure.statusCode()) {
            if (isTerminalAuthenticationStatus(*status)) {
                return authenticationRequired();
            }
            if (*status == 409 || *status == 410) {
                return unavailable();
            }
        }
    } catch (...) {
    }
    return preparationFailed();
}

MacPlaybackIssue MacPlaybackIssue::classifyPlayerError(const std::exception_ptr& error, std::optional<int> httpStatus)
{
    if (httpStatus && isTerminalAuthenticationStatus(*httpStatus)) {
        return authenticationRequired();
    }
    // Another status does not stop this search: a 500 whose error nests the authentication failure
    // still asks for sign-in.
    if (error && requiresUserAuthentication(error)) {
        return authenticationRequired();
    }
    return playbackFailed();
}

std::string MacPlaybackIssue::domain() const { return "Vantrel.MacPlaybackIssue"; }

// `liveUnavailable` is 0 and `providerUnavailable` is 10. A kind inserted between others shifts
// the numbers of those after it.
std::int64_t MacPlaybackIssue::code() const { return static_cast<std::int64_t>(kind_); }

std::string MacPlaybackIssue::description() const { return telemetryCode(); }

} // namespace Vantrel
