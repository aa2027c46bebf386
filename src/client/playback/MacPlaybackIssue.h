#pragma once

#include "architecture/runtime/Error.h"
#include "client/domain/entities/livetv/LiveTVPlaybackRetryAdvice.h"
#include "client/playback/TrailerPlayback.h"

#include <exception>
#include <optional>
#include <string>
#include <variant>

namespace Vantrel {

/// The one error in which playback failures are expressed: a fixed telemetry code and a user
/// text per case.
class MacPlaybackIssue final : public Architecture::Error {
public:
    enum class Kind {
        liveUnavailable,
        providerRestricted,
        authenticationRequired,
        unavailable,
        missingLocalFile,
        invalidSource,
        preparationFailed,
        playbackFailed,
        resumeFailed,
        timedOut,
        providerUnavailable,
    };

    /// The live slot cannot play now; the server's advice comes with it.
    static MacPlaybackIssue liveUnavailable(LiveTVPlaybackRetryAdvice advice)
    {
        return MacPlaybackIssue(Kind::liveUnavailable, std::move(advice));
    }
    /// The video site refuses the trailer.
    static MacPlaybackIssue providerRestricted(TrailerPlaybackIssue issue)
    {
        return MacPlaybackIssue(Kind::providerRestricted, issue);
    }
    static MacPlaybackIssue authenticationRequired() { return MacPlaybackIssue(Kind::authenticationRequired); }
    static MacPlaybackIssue unavailable() { return MacPlaybackIssue(Kind::unavailable); }
    static MacPlaybackIssue missingLocalFile() { return MacPlaybackIssue(Kind::missingLocalFile); }
    static MacPlaybackIssue invalidSource() { return MacPlaybackIssue(Kind::invalidSource); }
    static MacPlaybackIssue preparationFailed() { return MacPlaybackIssue(Kind::preparationFailed); }
    static MacPlaybackIssue playbackFailed() { return MacPlaybackIssue(Kind::playbackFailed); }
    static MacPlaybackIssue resumeFailed() { return MacPlaybackIssue(Kind::resumeFailed); }
    static MacPlaybackIssue timedOut() { return MacPlaybackIssue(Kind::timedOut); }
    static MacPlaybackIssue providerUnavailable() { return MacPlaybackIssue(Kind::providerUnavailable); }

    Kind kind() const noexcept { return kind_; }
    const LiveTVPlaybackRetryAdvice* retryAdvice() const noexcept
    {
        return std::get_if<LiveTVPlaybackRetryAdvice>(&payload_);
    }
    std::optional<TrailerPlaybackIssue> trailerIssue() const noexcept
    {
        const auto* issue = std::get_if<TrailerPlaybackIssue>(&payload_);
        return issue ? std::optional(*issue) : std::nullopt;
    }

    /// The stable snake_case code sent with telemetry and error reports ("missing_session",
    /// "trailer_ageRestricted", …). (`code()` is the error's position, as for every error.)
    std::string telemetryCode() const;
    /// The user text, localized; a live issue shows the server's message as it comes.
    std::string message() const;

    /// The issue for a failure of preparation: an issue passes unchanged, an extractor refusal
    /// is `providerRestricted`, an HTTP status of 401 or 403 asks for sign-in, 409 or 410 is
    /// `unavailable`, and everything else is `preparationFailed`.
    static MacPlaybackIssue classify(const std::exception_ptr& error);
    /// The issue for a failure of the media player: a 401 or 403 status, or an error that is
    /// (or nests, at any depth) a URL-loading "user authentication required", asks for
    /// sign-in; everything else is `playbackFailed`.
    static MacPlaybackIssue classifyPlayerError(const std::exception_ptr& error, std::optional<int> httpStatus);

    /// "Vantrel.MacPlaybackIssue"
    std::string domain() const override;
    /// The case's position in declaration order.
    std::int64_t code() const override;
    /// The telemetry code.
    std::string description() const override;

    friend bool operator==(const MacPlaybackIssue& lhs, const MacPlaybackIssue& rhs)
    {
        return lhs.kind_ == rhs.kind_ && lhs.payload_ == rhs.payload_;
    }

private:
    using Payload = std::variant<std::monostate, LiveTVPlaybackRetryAdvice, TrailerPlaybackIssue>;

    explicit MacPlaybackIssue(Kind kind, Payload payload = {}) : kind_(kind), payload_(std::move(payload)) {}

    Kind kind_;
    Payload payload_;
};

} // namespace Vantrel
