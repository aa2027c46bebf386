/*
 * Turns failures of the trailer extractor into an optional refusal, a localized user text and a
 * one-line log summary. An error comes in as an exception pointer; the helpers follow its chain of
 * nested errors to the outermost extractor failure, and the public functions read the refusal or
 * the kind from that. The refusal enum and the failure enum agree in their first five positions,
 * so conversions between them are plain casts, and the order of both enums must be changed
 * together.
 */
#include "client/playback/TrailerPlayback.h"

#include "client/text/LocalizedText.h"

#include <array>
#include <utility>

namespace Vantrel {

namespace {

// Searched in order by the name function for kinds. A kind without a row here is reported as
// "extractionFailed", so a new kind needs its row and a larger array size.
constexpr std::array<std::pair<TrailerStreamExtractionError::Kind, std::string_view>, 12> trailerExtractionKindNames = {{
    {TrailerStreamExtractionError::Kind::ageRestricted, "ageRestricted"},
    {TrailerStreamExtractionError::Kind::privateVideo, "privateVideo"},
    {TrailerStreamExtractionError::Kind::membersOnly, "membersOnly"},
    {TrailerStreamExtractionError::Kind::regionBlocked, "regionBlocked"},
    {TrailerStreamExtractionError::Kind::htmlParseError, "htmlParseError"},
    {TrailerStreamExtractionError::Kind::unavailable, "unavailable"},
    {TrailerStreamExtractionError::Kind::extractionFailed, "extractionFailed"},
    {TrailerStreamExtractionError::Kind::timedOut, "timedOut"},
    {TrailerStreamExtractionError::Kind::invalidOutput, "invalidOutput"},
    {TrailerStreamExtractionError::Kind::programMissing, "programMissing"},
    {TrailerStreamExtractionError::Kind::remoteNotConfigured, "remoteNotConfigured"},
    {TrailerStreamExtractionError::Kind::remoteFailed, "remoteFailed"},
}};

// The candidates of the lookup by raw value: a refusal left out of this list still has a name but
// cannot be found by it.
constexpr std::array<TrailerPlaybackIssue, 5> allTrailerPlaybackIssues = {
    TrailerPlaybackIssue::ageRestricted, TrailerPlaybackIssue::privateVideo, TrailerPlaybackIssue::membersOnly,
    TrailerPlaybackIssue::regionBlocked, TrailerPlaybackIssue::htmlParseError};

/// The error `std::throw_with_nested` wrapped in this one, if any.
std::exception_ptr trailerNestedError(const std::exception_ptr& error) noexcept
{
    // Rethrowing is how the type behind an exception pointer is reached, so the pointer must not
    // be null. An error that carries no nested one ends at the null return, which also stops the
    // walk in trailerExtractorError.
    try {
        std::rethrow_exception(error);
    } catch (const std::nested_exception& wrapper) {
        return wrapper.nested_ptr();
    } catch (const std::exception& failure) {
        if (const auto* wrapper = dynamic_cast<const std::nested_exception*>(&failure)) {
            return wrapper->nested_ptr();
        }
    } catch (...) {
    }
    return nullptr;
}

/// The extractor failure that is the error or that it nests at any depth.
std::optional<TrailerStreamExtractionError> trailerExtractorError(std::exception_ptr error) noexcept
{
    // Goes from the outermost error inwards and stops at the first extractor failure, so an outer
    // one wins over a deeper one. A null error skips the loop and gives no failure.
    while (error) {
        try {
            std::rethrow_exception(error);
        } catch (const TrailerStreamExtractionError& failure) {
            return failure;
        } catch (...) {
        }
        error = trailerNestedError(error);
    }
    return std::nullopt;
}

std::string trailerErrorInfoText(const std::exception_ptr& error)
{
    const Architecture::ErrorInfo info = Architecture::errorInfo(error);
    return info.domain + "(" + std::to_string(info.code) + "): " + info.description;
}

} // namespace

std::string trailerSingleLine(std::string text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        // Zero stands in when there is no following byte, so a text cut off after 0xC2 falls
        // through to the plain copy.
        const auto next = index + 1 < text.size() ? static_cast<unsigned char>(text[index + 1]) : 0;
        // Bytes of multi-byte UTF-8 characters are 0x80 or higher, so this test cannot split one.
        if (byte < 0x20 || byte == 0x7F) {
            result += ' ';
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // U+0080 to U+009F take two bytes in UTF-8: C2 85 becomes one space, and the extra
            // step skips the second byte.
            result += ' ';
            index += 1;
        } else if (byte == 0xE2 && next == 0x80 && index + 2 < text.size() &&
                   (text[index + 2] == '\xA8' || text[index + 2] == '\xA9')) {
            // U+2028 and U+2029 are E2 80 A8 and E2 80 A9. Two extra steps and the loop's own pass
            // over all three bytes, leaving one space.
            result += ' ';
            index += 2;
        } else {
            result += text[index];
        }
    }
    return result;
}

std::string_view name(TrailerPlaybackIssue issue) noexcept
{
    return name(static_cast<TrailerStreamExtractionError::Kind>(issue));
}

std::optional<TrailerPlaybackIssue> trailerPlaybackIssueNamed(std::string_view rawValue) noexcept
{
    for (const TrailerPlaybackIssue issue : allTrailerPlaybackIssues) {
        if (name(issue) == rawValue) {
            return issue;
        }
    }
    return std::nullopt;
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
    case TrailerPlaybackIssue::htmlParseError:
        break;
    }
    // Reached by htmlParseError through its break, and by a value outside the enum.
    return LocalizedText::resolved("We couldn't read this trailer from YouTube right now. You can still try opening it in YouTube.");
}

std::optional<TrailerPlaybackIssue> trailerPlaybackIssue(const std::exception_ptr& error) noexcept
{
    const auto failure = trailerExtractorError(error);
    return failure ? failure->reason() : std::nullopt;
}

std::string trailerErrorSummary(const std::exception_ptr& error)
{
    std::string summary;
    const auto append = [&summary](std::string_view part) {
        if (!summary.empty()) {
            summary += " | ";
        }
        summary += part;
    };
    // The extractor failure may sit deeper than the error itself, so it is looked up first and put
    // in front. A regionBlocked failure starts the line with "issue=regionBlocked |
    // extractor=regionBlocked"; a timedOut one has no refusal and starts with
    // "extractor=timedOut".
    const auto failure = trailerExtractorError(error);
    if (failure && failure->reason()) {
        append("issue=" + std::string(name(*failure->reason())));
    }
    if (failure) {
        append("extractor=" + std::string(name(failure->kind())));
    }
    append(trailerErrorInfoText(error));
    if (const std::exception_ptr underlying = trailerNestedError(error)) {
        append("underlying " + trailerErrorInfoText(underlying));
    }
    // Cleaned once at the end, so line breaks in a description or in the nested error's text are
    // covered too.
    return trailerSingleLine(std::move(summary));
}

TrailerStreamExtractionError::TrailerStreamExtractionError(TrailerPlaybackIssue reason)
    : kind_(static_cast<Kind>(reason))
{
}

std::optional<TrailerPlaybackIssue> TrailerStreamExtractionError::reason() const noexcept
{
    // Relies on htmlParseError being the last refusal in declaration order: regionBlocked (3)
    // passes, unavailable (5) gives none.
    if (kind_ > Kind::htmlParseError) {
        return std::nullopt;
    }
    return static_cast<TrailerPlaybackIssue>(kind_);
}

std::string_view name(TrailerStreamExtractionError::Kind kind) noexcept
{
    for (const auto& [candidate, text] : trailerExtractionKindNames) {
        if (candidate == kind) {
            return text;
        }
    }
    return "extractionFailed";
}

std::string TrailerStreamExtractionError::domain() const { return "Vantrel.TrailerStreamExtractionError"; }

std::int64_t TrailerStreamExtractionError::code() const { return static_cast<std::int64_t>(kind_); }

std::string TrailerStreamExtractionError::description() const
{
    std::string text = "TrailerStreamExtractionError." + std::string(name(kind_));
    if (!detail_.empty()) {
        text += ": " + detail_;
    }
    return text;
}

} // namespace Vantrel
