/*
 * Supplies the application model with its real collaborators, mainly the playback coordinator. For
 * each composition it fills a configuration with services, clock, player factories and system
 * callbacks, makes the coordinator from it, ties it to the playback window if there is one, and
 * wraps it in an adapter that turns the current request into an active flag.
 */
#include "shell/model/MacApplicationCollaborators.h"

#include "client/playback/coordinator/MacPlaybackCoordinator.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "platform/playback/LinuxPlaybackSleepObserver.h"
#include "shell/model/MacConnectionCheckModel.h"
#include "shell/model/MacDownloadTransferLifecycle.h"
#include "shell/model/MacPlaybackPresentation.h"
#include "shell/services/MacPlaybackServicesLive.h"

namespace Vantrel {

namespace {

/// The application's playback coordinator as the model drives it.
class ApplicationPlaybackCoordinator final : public MacPlaybackCoordinating {
public:
    // Needs a non-null coordinator, since the initializers read through it. The watch captures
    // `this`, so the object must stay at the address where it was made.
    explicit ApplicationPlaybackCoordinator(std::shared_ptr<MacPlaybackCoordinator> coordinator)
        : coordinator_(std::move(coordinator)),
          requestWatch_(coordinator_->request.observe(
              [this](const std::optional<MacPlaybackRequest>& request) { isActive_.set(request.has_value()); }))
    {
        // Picks up a request the coordinator already has, without relying on the watch to report
        // it.
        isActive_.set(coordinator_->request.get().has_value());
    }
    void play(MacPlaybackRequest request, std::vector<MacPlaybackRequest> upNext) override
    {
        coordinator_->play(std::move(request), std::move(upNext));
    }
    void setOnCompletion(CompletionHandler handler) override { coordinator_->setOnCompletion(std::move(handler)); }
    void stop() override { coordinator_->stop(); }
    void shutdown() override { coordinator_->shutdown(); }
    const Architecture::Observable<bool>& isActive() const override { return isActive_; }

private:
    std::shared_ptr<MacPlaybackCoordinator> coordinator_;
    Architecture::Observable<bool> isActive_{false};
    // Declared after `isActive_`, which its callback writes: it is made after the flag and
    // destroyed before it.
    Architecture::Subscription requestWatch_;
};

/// A coordinator over the composition's own playback services (a new preparation and lease
/// store for every composition), playing through libmpv on the continuous clock, in the
/// presentation's playback window when there is one.
std::shared_ptr<MacPlaybackCoordinating> makeApplicationPlaybackCoordinator(
    const AppEnvironment& environment, const std::shared_ptr<MacPlaybackPresentation>& presentation)
{
    MacPlaybackCoordinator::Configuration configuration;
    configuration.services = livePlaybackServices(environment);
    configuration.clock = std::make_shared<Architecture::SystemClock>();
    // The callbacks stored in the configuration hold the presentation weakly, so they do not keep
    // it alive. Once it is gone, drivers are still made but nobody adopts them.
    const std::weak_ptr<MacPlaybackPresentation> weakPresentation = presentation;
    // With a playback window, the picture goes to its view.
    const auto driverOptions = [inWindow = presentation != nullptr] {
        MacAVPlayerDriver::Options options;
        options.preventsDisplaySleep = true;
        // Decided when the coordinator is made; a presentation that goes away later does not
        // change it.
        options.rendersIntoView = inWindow;
        return options;
    };
    // The player's handle is made on the pool while the source is prepared.
    configuration.preparePlayer = [driverOptions] { return MacAVPlayerDriver::prepareHandle(driverOptions()); };
    // Takes its options from the same function as `preparePlayer`, so the prepared handle and the
    // driver are set up alike.
    configuration.makeDriver = [weakPresentation, driverOptions] {
        auto driver = std::make_shared<MacAVPlayerDriver>(driverOptions());
        if (const auto held = weakPresentation.lock()) {
            // The presentation gets each new driver before the coordinator does, so it knows the
            // driver by the time playback can start.
            held->adopt(driver);
        }
        return driver;
    };
    // The diagnostics measure playback only while the application is active; without a window
    // nothing says otherwise.
    configuration.isApplicationActive = [weakPresentation] {
        const auto held = weakPresentation.lock();
        return !held || held->isApplicationActive();
    };
    configuration.observeSystemSleep = [](std::function<void()> onSleep, std::function<void()> onWake) {
        return std::make_shared<LinuxPlaybackSleepObserver>(std::move(onSleep), std::move(onWake));
    };
    if (presentation) {
        configuration.window = presentation->makeWindowPresenter();
    }
    // Kept aside because the configuration is moved into `make` on the next line, and the window
    // can only be attached once the coordinator exists.
    const auto window = configuration.window;
    auto coordinator = MacPlaybackCoordinator::make(std::move(configuration));
    if (window) {
        MacPlaybackPresentation::attach(*window, coordinator);
    }
    return drivenPlaybackCoordinator(std::move(coordinator));
}

} // namespace

std::shared_ptr<MacPlaybackCoordinating> drivenPlaybackCoordinator(std::shared_ptr<MacPlaybackCoordinator> coordinator)
{
    return std::make_shared<ApplicationPlaybackCoordinator>(std::move(coordinator));
}

// Without a presentation no window presenter is set and the driver does not render into a view.
MacApplicationCollaborators MacApplicationCollaborators::standard() { return standard(nullptr); }

MacApplicationCollaborators MacApplicationCollaborators::standard(std::shared_ptr<MacPlaybackPresentation> presentation)
{
    // The values follow the order of the struct's fields. The playback closure holds the
    // presentation strongly, so it lives at least as long as these collaborators or a copy of
    // them.
    return MacApplicationCollaborators{
        [] { return MacConnectionCheckModel::make(); },
        [presentation](const AppEnvironment& environment) {
            return makeApplicationPlaybackCoordinator(environment, presentation);
        },
        [] { return MacDownloadTransferLifecycle::make(); },
        std::make_shared<Architecture::SystemClock>(),
    };
}

} // namespace Vantrel
