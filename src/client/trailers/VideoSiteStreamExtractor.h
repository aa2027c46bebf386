#pragma once

#include "architecture/runtime/Task.h"
#include "client/trailers/VideoSiteStream.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// Where the extractor extracts: on this computer, or through its remote extraction service.
struct TrailerExtractionMethod {
    enum class Kind { local, remote };

    Kind kind = Kind::local;
    /// The remote service's base address; absent when none is configured.
    std::optional<VantrelNetwork::URL> serviceBaseURL;

    static TrailerExtractionMethod local() { return {}; }
    static TrailerExtractionMethod remote(std::optional<VantrelNetwork::URL> serviceBaseURL)
    {
        return {Kind::remote, std::move(serviceBaseURL)};
    }

    friend bool operator==(const TrailerExtractionMethod&, const TrailerExtractionMethod&) = default;
};

/// Turns a video-site video into its streams.
class VideoSiteStreamExtractor {
public:
    virtual ~VideoSiteStreamExtractor() = default;

    /// Every stream of the video (possibly none). The methods are tried in order and the first
    /// that does not fail gives the result; when all fail, the first refusal met, else the first
    /// failure, is thrown (`TrailerStreamExtractionError`). `videoKey` has passed
    /// `validatedVideoSiteKey`. Cancelling the calling task ends the extraction at once.
    virtual Architecture::Task<std::vector<VideoSiteStream>> streams(std::string videoKey,
                                                                     std::vector<TrailerExtractionMethod> methods) = 0;
};

/// The key trimmed of white space and line breaks when it is exactly 11 of `A–Z a–z 0–9 _ -`,
/// the only form a video-site key takes; absent otherwise. Nothing else ever reaches the
/// extractor: a key is data, never an option of the program or a part of an address.
std::optional<std::string> validatedVideoSiteKey(std::string_view key);

/// Whether the remote extraction service may live there: https with a host, or http on a
/// loopback address (127.0.0.0/8, [::1]). The address carries the video key; nothing else.
bool isAcceptableExtractionServiceBaseURL(const VantrelNetwork::URL& url);
/// The deployment setting that names the remote extraction service's base address.
inline constexpr std::string_view extractionServiceBaseURLSetting = "TrailerExtractionServiceBaseURL";
/// The setting's text (trimmed) as the service's base address; absent when blank or not
/// acceptable.
std::optional<VantrelNetwork::URL> extractionServiceBaseURL(std::optional<std::string_view> setting);

namespace TrailerPlaybackSelectionService {
/// "local", or "remote(<host>)" ("remote(<base text>)" without a host, "remote(none)" without a
/// base).
std::string extractionMethodSummary(const TrailerExtractionMethod& method);
/// The summaries joined with "+".
std::string extractionMethodsSummary(const std::vector<TrailerExtractionMethod>& methods);
/// "attempt=<index>/<total> methods=<summary>".
std::string extractionAttemptSummary(int index, int total, const std::vector<TrailerExtractionMethod>& methods);
} // namespace TrailerPlaybackSelectionService

} // namespace Vantrel
