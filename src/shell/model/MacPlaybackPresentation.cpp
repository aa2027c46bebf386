/*
 * Delays making a playback window until it is first shown, and passes the application's activity
 * on to the player drivers. makeWindowPresenter() hands out a LazyWindow, attach() tells it its
 * coordinator, and its present() calls the factory once both are set. Drivers are held weakly:
 * adopt() gives a new one the current activity, and setApplicationActive() sends later changes.
 */
#include "shell/model/MacPlaybackPresentation.h"

#include "platform/playback/MacAVPlayerDriver.h"

#include <algorithm>

namespace Vantrel {

/// Makes the window on the first presentation after the factory exists and keeps it.
class MacPlaybackPresentation::LazyWindow final : public MacPlaybackWindowPresenting {
public:
    explicit LazyWindow(std::weak_ptr<MacPlaybackPresentation> presentation) : presentation_(std::move(presentation)) {}

    void present() override
    {
        // A missing piece or an empty result from the factory leaves window_ empty, so the next
        // present() tries again. Once made, the window stays even if the factory is replaced.
        if (!window_) {
            const auto presentation = presentation_.lock();
            const auto coordinator = coordinator_.lock();
            if (!presentation || !presentation->factory_ || !coordinator) {
                return;
            }
            window_ = presentation->factory_(coordinator);
            if (!window_) {
                return;
            }
        }
        window_->present();
    }

    void closeWithoutStoppingPlayback() override
    {
        // Closing before the first presentation doesn't create a window.
        if (window_) {
            window_->closeWithoutStoppingPlayback();
        }
    }

    std::weak_ptr<MacPlaybackCoordinator> coordinator_;

private:
    std::weak_ptr<MacPlaybackPresentation> presentation_;
    std::shared_ptr<MacPlaybackWindowPresenting> window_;
};

std::shared_ptr<MacPlaybackWindowPresenting> MacPlaybackPresentation::makeWindowPresenter()
{
    // The presentation must be owned by a shared_ptr; otherwise this weak reference is empty and
    // present() never makes a window.
    return std::make_shared<LazyWindow>(weak_from_this());
}

void MacPlaybackPresentation::attach(MacPlaybackWindowPresenting& presenter,
                                     const std::weak_ptr<MacPlaybackCoordinator>& coordinator)
{
    // Another kind of presenter is left untouched.
    if (auto* lazy = dynamic_cast<LazyWindow*>(&presenter)) {
        lazy->coordinator_ = coordinator;
    }
}

void MacPlaybackPresentation::setApplicationActive(bool active)
{
    applicationActive_ = active;
    std::erase_if(drivers_, [](const std::weak_ptr<MacAVPlayerDriver>& driver) { return driver.expired(); });
    const auto live = drivers_; // a driver may go while it hears the change
    for (const auto& weak : live) {
        if (const auto driver = weak.lock()) {
            driver->setApplicationActive(active);
        }
    }
}

void MacPlaybackPresentation::adopt(const std::shared_ptr<MacAVPlayerDriver>& driver)
{
    // Dropping dead entries here too keeps the list from growing when drivers come and go without
    // a change of activity.
    std::erase_if(drivers_, [](const std::weak_ptr<MacAVPlayerDriver>& known) { return known.expired(); });
    driver->setApplicationActive(applicationActive_);
    drivers_.push_back(driver);
}

} // namespace Vantrel
