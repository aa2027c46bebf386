#pragma once

#include "architecture/runtime/Error.h"
#include "network/core/URL.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The video site's refusal of a trailer.
enum class TrailerPlaybackIssue { ageRestricted, privateVideo, membersOnly, regionBlocked, htmlParseError };

/// The case's name as written here ("ageRestricted"): the tail of telemetry codes.
std::string_view name(TrailerPlaybackIssue issue) noexcept;
/// The user text of the refusal, localized.
std::string userMessage(TrailerPlaybackIssue issue);
/// The refusal a failure of the video-site stream extractor stands for; absent for any other
/// error.
std::optional<TrailerPlaybackIssue> trailerPlaybackIssue(const std::exception_ptr& error) noexcept;

/// A failure of the video-site stream extractor: the site refused the video, or its page could
/// not be read.
class TrailerStreamExtractionError final : public Architecture::Error {
public:
    explicit TrailerStreamExtractionError(TrailerPlaybackIssue reason) : reason_(reason) {}

    TrailerPlaybackIssue reason() const noexcept { return reason_; }

    /// "Vantrel.TrailerStreamExtractionError"
    std::string domain() const override;
    /// The reason's position in declaration order.
    std::int64_t code() const override;
    std::string description() const override;

private:
    TrailerPlaybackIssue reason_;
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
