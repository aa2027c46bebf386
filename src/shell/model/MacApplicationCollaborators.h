#pragma once

#include "architecture/core/Clock.h"
#include "shell/model/MacConnectionChecking.h"
#include "shell/model/MacDownloadTransferLifecycling.h"
#include "shell/model/MacPlaybackCoordinating.h"

#include <functional>
#include <memory>

namespace Vantrel {

struct AppEnvironment;
class MacPlaybackCoordinator;
class MacPlaybackPresentation;

/// How the application model gets the collaborators that live in other parts of the
/// application, and the clock it waits on (the telemetry heartbeat, the bound on termination).
struct MacApplicationCollaborators {
    /// The reachability check, made once with the model.
    std::function<std::shared_ptr<MacConnectionChecking>()> makeConnectionCheck;
    /// A playback coordinator over a composition: made with the model and at every change of
    /// server, whenever the services carry a composition.
    std::function<std::shared_ptr<MacPlaybackCoordinating>(const AppEnvironment&)> makePlaybackCoordinator;
    /// The download transfer lifecycle, made once with the model.
    std::function<std::shared_ptr<MacDownloadTransferLifecycling>()> makeDownloadLifecycle;
    /// Sleeps on the continuous clock in the application.
    std::shared_ptr<Architecture::Clock> clock;

    /// The application's own: the system clock, the server connection check
    /// (`MacConnectionCheckModel`), a playback coordinator over the composition's playback
    /// services (made anew for every composition) and the download transfer lifecycle
    /// (`MacDownloadTransferLifecycle`).
    static MacApplicationCollaborators standard();
    /// The same, with every coordinator playing in a window of `presentation` (none: mpv shows
    /// a window of its own).
    static MacApplicationCollaborators standard(std::shared_ptr<MacPlaybackPresentation> presentation);
};

/// `coordinator` as the application model drives it: it plays, stops and reports completions,
/// and is active while it has a request. The standard collaborators' coordinators are made so.
std::shared_ptr<MacPlaybackCoordinating> drivenPlaybackCoordinator(std::shared_ptr<MacPlaybackCoordinator> coordinator);

} // namespace Vantrel
