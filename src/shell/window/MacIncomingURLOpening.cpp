/*
 * Turns a URL into navigation actions on a window. A library link needs no request and is
 * submitted straight away, while a share link first awaits the composition's use case. The
 * generation is read once, before the two paths part, and ties the submitted actions to the
 * session the URL arrived in.
 */
#include "shell/window/MacIncomingURLOpening.h"

#include "client/app/RequestsDependencyKeys.h"
#include "client/domain/entities/share/ShareLinkURL.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacIncomingURLRouting.h"
#include "shell/window/MacWindowModel.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace Vantrel {

namespace {

// The reveal is submitted first so that home is the selected destination when the route is opened.
void revealHomeAndOpen(MacWindowModel& window, MacContentRoute route, std::uint64_t generation)
{
    window.submitAction(MacWindowAction{MacWindowAction::RevealDestination{AppRootDestination::home, generation}});
    window.submitAction(MacWindowAction{MacWindowAction::Open{std::move(route), generation}});
}

} // namespace

// Both parameters are taken by value, so the coroutine owns them across the wait; references could
// dangle by the time the resolution arrives.
Architecture::Task<void> openIncomingURL(std::shared_ptr<MacWindowModel> window, std::string url)
{
    if (!window || window->isClosed()) {
        co_return;
    }
    const std::shared_ptr<MacApplicationModel> application = window->application();
    const std::shared_ptr<const AppEnvironment> environment = application->featureEnvironment();
    if (!application->isAuthenticated() || !environment) {
        co_return;
    }
    const std::uint64_t generation = application->generation().get();
    if (std::optional<MacContentRoute> route = MacIncomingURLRouting::libraryRoute(url)) {
        revealHomeAndOpen(*window, std::move(*route), generation);
        co_return;
    }
    const std::optional<ShareLinkURL> link = ShareLinkURL::read(std::string_view(url));
    if (!link || link->tmdbID < 1) {
        co_return;
    }
    const ShareLinkUseCase useCase = environment->container.context().resolve<ShareLinkUseCaseKey>();
    // Declared outside the try so that it is still there after it. A failure leaves through the
    // catch, so the dereference at the end finds a value.
    std::optional<ShareResolution> resolution;
    try {
        resolution = co_await useCase.resolve(MacIncomingURLRouting::shareMediaType(link->mediaType), link->tmdbID);
    } catch (...) {
        co_return; // the use case logged it; the window stays as it is
    }
    // What was checked before the wait may have changed during it. Being signed in is not enough:
    // after a sign-out and a new sign-in that test passes again, and only the generation tells the
    // sessions apart.
    if (window->isClosed() || application->generation().get() != generation || !application->isAuthenticated()) {
        co_return;
    }
    revealHomeAndOpen(*window, MacIncomingURLRouting::route(*resolution), generation);
}

} // namespace Vantrel
