#pragma once

// How the application's playback coordinators reach the desktop: the playback window each one
// shows, made by the desktop once its windows exist, and the application's activity, which
// every player driver hears (the statistics are sampled only while the application is active).
// Main thread only; no Qt.

#include "client/playback/coordinator/MacPlaybackCoordinator.h"

#include <functional>
#include <memory>
#include <vector>

namespace Vantrel {

class MacAVPlayerDriver;

class MacPlaybackPresentation : public std::enable_shared_from_this<MacPlaybackPresentation> {
public:
    /// The window of one coordinator; it holds the coordinator weakly.
    using WindowFactory =
        std::function<std::shared_ptr<MacPlaybackWindowPresenting>(const std::shared_ptr<MacPlaybackCoordinator>&)>;

    /// Set once the desktop can make windows; coordinators made before that show no window
    /// until their first presentation after it.
    void setWindowFactory(WindowFactory factory) { factory_ = std::move(factory); }

    /// The window presenter a coordinator is configured with: it makes the coordinator's one
    /// window on its first presentation (once `attach` named the coordinator) and keeps it for
    /// the coordinator's life; closing only hides it.
    std::shared_ptr<MacPlaybackWindowPresenting> makeWindowPresenter();
    /// Names the coordinator of a presenter made by `makeWindowPresenter`.
    static void attach(MacPlaybackWindowPresenting& presenter, const std::weak_ptr<MacPlaybackCoordinator>& coordinator);

    /// Qt's application state is Active (or no longer is): every live driver hears it.
    void setApplicationActive(bool active);
    bool isApplicationActive() const noexcept { return applicationActive_; }
    /// A new driver hears the current activity now and every change later while it lives.
    void adopt(const std::shared_ptr<MacAVPlayerDriver>& driver);

private:
    class LazyWindow;

    WindowFactory factory_;
    bool applicationActive_ = false;
    std::vector<std::weak_ptr<MacAVPlayerDriver>> drivers_;
};

} // namespace Vantrel
