#pragma once

#include "architecture/runtime/Task.h"
#include "client/playback/TrailerPlayback.h"
#include "client/trailers/AdaptiveTrailerPlayerItemFactory.h"
#include "client/trailers/TrailerSelectionEnvironment.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class MacPreparedPlayback;

/// A video-site trailer made ready for the player: in the player window with every quality
/// (`prepare`), in the muted preview from the kept automatic selection (`preparePreview`), and
/// again in another quality of the window's menu without a new fetch (`selectQuality`). The
/// result plays the trailer's item (one stream, or a video stream with its audio stream) with
/// no playback session and no stream authorization: video-site addresses never reach the
/// stream proxy. Called on the main executor.
namespace MacTrailerProviderPreparation {

using Prepared = std::shared_ptr<MacPreparedPlayback>;

struct Dependencies {
    TrailerSelectionEnvironment selection;
    TrailerPlayerItemEnvironment items;
};

/// Every quality of the trailer, playing the first. Fails with the fetch's errors,
/// `TrailerPlaybackSelectionError` (no quality, or the first quality's item cannot be made: the
/// next is not tried) or `CancellationError`.
Architecture::Task<Prepared> prepare(std::string youtubeKey, Dependencies dependencies);
/// The automatic selection for 1080 lines, without qualities.
Architecture::Task<Prepared> preparePreview(std::string youtubeKey, Dependencies dependencies);
/// The source's quality of that id (exact text), with the source's qualities and duration;
/// `MacPlaybackIssue::invalidSource` when none has it. The source is left as it is.
Architecture::Task<Prepared> selectQuality(Prepared source, std::string optionID, Dependencies dependencies);
/// The common last step: the selection's item (two streams when it has an audio address) in a
/// prepared playback with the qualities and the selected id given.
Architecture::Task<Prepared> prepare(TrailerPlaybackSelection selection,
                                     std::vector<TrailerPlaybackOptionDescriptor> options,
                                     std::optional<std::string> selectedID, TrailerPlayerItemEnvironment items);

/// The three operations over one set of dependencies, as the player window's preparation, the
/// playback services and the trailer preview take them.
struct Operations {
    std::function<Architecture::Task<Prepared>(std::string youtubeKey)> prepare;
    std::function<Architecture::Task<Prepared>(std::string youtubeKey)> preparePreview;
    std::function<Architecture::Task<Prepared>(Prepared source, std::string optionID)> selectQuality;
};
Operations operations(Dependencies dependencies);

} // namespace MacTrailerProviderPreparation

} // namespace Vantrel
