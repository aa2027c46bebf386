#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "client/trailers/VideoSiteStreamExtractor.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class TrailerStreamFetchLimiter;

/// Whether someone waits for the streams (attempts race) or it is background work (attempts
/// one after the other).
enum class TrailerPlaybackResolveMode { playback, prewarm };

/// The failure of a trailer selection that found streams nowhere.
class TrailerPlaybackSelectionError final : public Architecture::Error {
public:
    enum class Kind { noPlayableStreams };
    TrailerPlaybackSelectionError() = default;
    Kind kind() const noexcept { return Kind::noPlayableStreams; }
    /// "Vantrel.TrailerPlaybackSelectionError"
    std::string domain() const override;
    std::int64_t code() const override { return 0; }
    /// "TrailerPlaybackSelectionError.noPlayableStreams"
    std::string description() const override;
};

/// The streams of the attempt that won.
struct TrailerFetchedStreams {
    /// Never empty.
    std::vector<VideoSiteStream> streams;
    /// 1-based.
    int attemptIndex = 0;
    int attemptCount = 0;
    std::string methodsSummary;
    std::string attemptSummary;
};

/// What a fetch uses.
struct TrailerStreamFetchEnvironment {
    std::shared_ptr<VideoSiteStreamExtractor> extractor;
    /// The remote extraction service's base address, for every remote method; none configured:
    /// absent (such a method then fails at once).
    std::optional<VantrelNetwork::URL> serviceBaseURL;
    /// The trailer selection's own log (category "TrailerPlaybackSelection"); never null.
    std::shared_ptr<Architecture::Logger> logger;
    /// The application's limiter when null.
    TrailerStreamFetchLimiter* limiter = nullptr;
};

namespace TrailerPlaybackSelectionService {

/// The attempts of a mode, each a list of methods tried in order.
std::vector<std::vector<TrailerExtractionMethod>> trailerFetchPlan(TrailerPlaybackResolveMode mode,
                                                                   const std::optional<VantrelNetwork::URL>& serviceBaseURL);

/// The streams of one video-site video. `playback` races its four attempts (at most two extract
/// at once, in the whole application) and takes the first with streams, cancelling the rest;
/// `prewarm` tries its two one after the other. When no attempt has streams: the first failure
/// (in completion order, in plan order for `prewarm`), else `TrailerPlaybackSelectionError`.
/// A key that is not a video-site key fails with `MacPlaybackIssue::invalidSource` before any
/// attempt.
Architecture::Task<TrailerFetchedStreams> fetchTrailerStreams(std::string videoKey, TrailerPlaybackResolveMode mode,
                                                              TrailerStreamFetchEnvironment environment);

} // namespace TrailerPlaybackSelectionService

} // namespace Vantrel
