#pragma once

#include "architecture/presentation/Observable.h"
#include "client/playback/MacPlaybackRequest.h"

#include <functional>
#include <vector>

namespace Vantrel {

/// What the application model needs of the application's one playback coordinator. Main
/// thread only.
class MacPlaybackCoordinating {
public:
    using CompletionHandler = std::function<void(const MacPlaybackRequest&)>;

    virtual ~MacPlaybackCoordinating() = default;

    /// Plays a request with a list to play next.
    virtual void play(MacPlaybackRequest request, std::vector<MacPlaybackRequest> upNext) = 0;
    /// Replaces the handler called, with the finished request, when a playback reaches the end
    /// of its media (after the coordinator has closed its window); never called for a playback
    /// that is stopped or fails.
    virtual void setOnCompletion(CompletionHandler handler) = 0;
    /// Ends the current playback, saving its progress; nothing visible when nothing plays.
    virtual void stop() = 0;
    /// Stops for good (once; later calls do nothing).
    virtual void shutdown() = 0;
    /// Whether the main player is in use: true while the coordinator has a request. Default:
    /// never.
    virtual const Architecture::Observable<bool>& isActive() const
    {
        static const Architecture::Observable<bool> never{false};
        return never;
    }
};

} // namespace Vantrel
