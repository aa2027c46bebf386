#pragma once

#include "architecture/runtime/Error.h"
#include "network/core/URL.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Why the video site refuses a trailer inside the application although the user may still
/// watch it on the site itself.
enum class TrailerPlaybackIssue { ageRestricted, privateVideo, membersOnly, regionBlocked, htmlParseError };

/// The case's raw value, its name as written here ("ageRestricted"): the tail of telemetry codes.
std::string_view name(TrailerPlaybackIssue issue) noexcept;
/// The case of a raw value, matched exactly ("regionBlocked"; "region_blocked" gives none).
std::optional<TrailerPlaybackIssue> trailerPlaybackIssueNamed(std::string_view rawValue) noexcept;
/// The user text of the refusal, localized with the English text as key.
std::string userMessage(TrailerPlaybackIssue issue);
/// The refusal a failure of the video-site stream extractor stands for, found in the error or in
/// the errors it nests (`std::throw_with_nested`) at any depth; absent for any other error.
std::optional<TrailerPlaybackIssue> trailerPlaybackIssue(const std::exception_ptr& error) noexcept;
/// One log line about any error, its parts joined by " | ": "issue=<raw value>" for a refusal,
/// "extractor=<kind>" when an extractor failure is found, "<domain>(<code>): <description>",
/// and "underlying <domain>(<code>): <description>" for the first nested error. Control
/// characters (line breaks of the extractor's text included) become spaces.
std::string trailerErrorSummary(const std::exception_ptr& error);

/// The text with every control character (line breaks included) and the Unicode line and
/// paragraph separators as one space each, so that it stays on one log line.
std::string trailerSingleLine(std::string text);

/// A failure of the video-site stream extractor.
class TrailerStreamExtractionError final : public Architecture::Error {
public:
    /// The five refusals, then the failures that give no refusal.
    enum class Kind {
        ageRestricted,
        privateVideo,
        membersOnly,
        regionBlocked,
        htmlParseError,
        unavailable,
        extractionFailed,
        timedOut,
        invalidOutput,
        programMissing,
        remoteNotConfigured,
        remoteFailed
    };

    /// `detail` is the extractor's own text, if any (it may span lines).
    explicit TrailerStreamExtractionError(Kind kind, std::string detail = {})
        : kind_(kind), detail_(std::move(detail))
    {
    }
    /// The failure of that refusal.
    explicit TrailerStreamExtractionError(TrailerPlaybackIssue reason);

    Kind kind() const noexcept { return kind_; }
    const std::string& detail() const noexcept { return detail_; }
    /// The refusal this failure stands for; absent for the kinds after the five refusals.
    std::optional<TrailerPlaybackIssue> reason() const noexcept;

    /// "Vantrel.TrailerStreamExtractionError"
    std::string domain() const override;
    /// The kind's position in declaration order.
    std::int64_t code() const override;
    /// "TrailerStreamExtractionError.<kind>", then ": " and the detail when there is one.
    std::string description() const override;

private:
    Kind kind_;
    std::string detail_;
};

/// The kind's own name ("regionBlocked", "remoteNotConfigured").
std::string_view name(TrailerStreamExtractionError::Kind kind) noexcept;

/// The streams chosen for a video-site trailer.
struct TrailerPlaybackSelection {
    /// Played alone when `audioURL` is absent.
    VantrelNetwork::URL videoURL;
    /// A separate audio stream joined with `videoURL` for playback.
    std::optional<VantrelNetwork::URL> audioURL = std::nullopt;
    /// Whether playback made from this selection has sound.
    bool hasAudioTrack = false;
    /// The trailer's length in seconds, when known.
    std::optional<double> expectedDurationSeconds = std::nullopt;

    /// A copy with that expected duration (absent clears it).
    TrailerPlaybackSelection withExpectedDuration(std::optional<double> seconds) const
    {
        TrailerPlaybackSelection copy = *this;
        copy.expectedDurationSeconds = seconds;
        return copy;
    }

    friend bool operator==(const TrailerPlaybackSelection&, const TrailerPlaybackSelection&) = default;
};

/// One quality choice of a video-site trailer.
struct TrailerPlaybackOptionDescriptor {
    TrailerPlaybackOptionDescriptor(std::string id, std::string label, VantrelNetwork::URL playbackURL,
                                    std::optional<VantrelNetwork::URL> audioURL)
        : id(std::move(id)), label(std::move(label)), playbackURL(std::move(playbackURL)), audioURL(std::move(audioURL))
    {
    }

    std::string id;
    std::string label;
    VantrelNetwork::URL playbackURL;
    std::optional<VantrelNetwork::URL> audioURL;

    friend bool operator==(const TrailerPlaybackOptionDescriptor&, const TrailerPlaybackOptionDescriptor&) = default;
};

} // namespace Vantrel
