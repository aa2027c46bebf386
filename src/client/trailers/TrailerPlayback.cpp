/*
 * Gives a refused or unreadable trailer its texts and codes. Extractor code throws the error with
 * a reason, `trailerPlaybackIssue` recovers that reason from a caught exception, and the reason
 * then yields a telemetry name or a localized user message.
 */
#include "client/trailers/TrailerPlayback.h"

#include "client/text/LocalizedText.h"

namespace Vantrel {

std::string_view name(TrailerPlaybackIssue issue) noexcept
{
    // Without a `default`, compilers can warn when a new enumerator lacks a case; a value outside
    // the enumeration falls through to the last return.
    switch (issue) {
    case TrailerPlaybackIssue::ageRestricted:
        return "ageRestricted";
    case TrailerPlaybackIssue::privateVideo:
        return "privateVideo";
    case TrailerPlaybackIssue::membersOnly:
        return "membersOnly";
    case TrailerPlaybackIssue::regionBlocked:
        return "regionBlocked";
    case TrailerPlaybackIssue::htmlParseError:
        return "htmlParseError";
    }
    return "htmlParseError";
}

std::string userMessage(TrailerPlaybackIssue issue)
{
    switch (issue) {
    case TrailerPlaybackIssue::ageRestricted:
        return LocalizedText::resolved("This trailer is age-restricted and can only be played in YouTube.");
    case TrailerPlaybackIssue::privateVideo:
        return LocalizedText::resolved(
            "This trailer is private on YouTube. You may be able to watch it in YouTube if you have access.");
    case TrailerPlaybackIssue::membersOnly:
        return LocalizedText::resolved("This trailer is available to channel members only on YouTube.");
    case TrailerPlaybackIssue::regionBlocked:
        return LocalizedText::resolved("This trailer is region-restricted on YouTube.");
    // Leaves the switch for the general text below, which also serves values outside the
    // enumeration.
    case TrailerPlaybackIssue::htmlParseError:
        break;
    }
    return LocalizedText::resolved("We couldn't read this trailer from YouTube right now. You can still try opening it in YouTube.");
}

std::optional<TrailerPlaybackIssue> trailerPlaybackIssue(const std::exception_ptr& error) noexcept
{
    // Rethrowing a null pointer is undefined behaviour, so it is answered first.
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const TrailerStreamExtractionError& failure) {
        return failure.reason();
    } catch (...) {
        return std::nullopt;
    }
}

std::string TrailerStreamExtractionError::domain() const { return "Vantrel.TrailerStreamExtractionError"; }

// Reordering the enumerators changes these codes: `ageRestricted` gives 0, `htmlParseError` 4.
std::int64_t TrailerStreamExtractionError::code() const { return static_cast<std::int64_t>(reason_); }

std::string TrailerStreamExtractionError::description() const
{
    return "TrailerStreamExtractionError." + std::string(name(reason_));
}

} // namespace Vantrel
