#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/admin/requests/AdminRequestDetailScreen.h"
#include "desktop/admin/requests/AdminRequestsScreen.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"

#include <QtCore/QUrl>

#include <memory>
#include <string>

namespace Vantrel::Desktop {

namespace {

std::string requestsRowKey(MacAdminPageKind kind)
{
    return std::string(pageKindName(kind));
}

/// Remembers the request a row opens, so its detail route still resolves once the list no
/// longer holds it, then opens that route.
std::function<void(const MediaRequestSummary&)> openRequestDetail(std::weak_ptr<MacAdminPresentationStore> weakStore,
                                                                  std::function<void(const AdminNavigationRoute&)> navigate)
{
    return [weakStore = std::move(weakStore), navigate = std::move(navigate)](const MediaRequestSummary& request) {
        if (const auto store = weakStore.lock()) {
            store->requestsByID.modify([&](auto& remembered) { remembered[request.id()] = request; });
        }
        navigate(AdminNavigationRoute::requestDetail(request.id()));
    };
}

} // namespace

void addRequestsConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console)
{
    const std::shared_ptr<MacAdminPresentationStore> store = console.store();
    const std::weak_ptr<MacAdminPresentationStore> weakStore = store;
    const auto navigate = adminConsoleNavigator(console);

    registry.add(requestsRowKey(MacAdminPageKind::requests), adminRequestsPageURL,
                 [store, weakStore, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     return std::make_unique<AdminRequestsScreen>(
                         store->requests, ModelOwnership::shared,
                         AdminRequestsScreen::Inputs{store->browseState(route), openRequestDetail(weakStore, navigate)});
                 });
    // The request, title and requesters routes: the request the console finds under the route's
    // id (the resolution shows the unavailable page when there is none).
    registry.add(requestsRowKey(MacAdminPageKind::requestDetail), adminRequestDetailPageURL,
                 [store, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     const std::string* id = route.text();
                     std::optional<MediaRequestSummary> request = id ? adminRequest(*store, *id) : std::nullopt;
                     if (!request) {
                         return nullptr;
                     }
                     AdminRequestDetailScreen::Inputs inputs;
                     inputs.request = std::move(*request);
                     inputs.showsRequesters = route.kind() == AdminNavigationRoute::Kind::requesters;
                     inputs.navigate = navigate;
                     inputs.clock = Architecture::DependencySnapshot<Architecture::ClockKey>(store->context())();
                     return std::make_unique<AdminRequestDetailScreen>(store->requests, ModelOwnership::shared,
                                                                       std::move(inputs));
                 });
}

} // namespace Vantrel::Desktop
