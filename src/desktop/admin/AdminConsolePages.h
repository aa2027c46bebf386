#pragma once

#include "desktop/views/NavigationHost.h"
#include "desktop/views/PageRegistry.h"

#include <functional>
#include <memory>

namespace Vantrel {
class AdminNavigationRoute;
class MacAdminContentDestination;
class MacAdminPresentationStore;
} // namespace Vantrel

namespace Vantrel::Desktop {

class AdminConsoleScreen;

/// The console's page registry: a row per page kind (see `pageKindName`).
using AdminConsoleRegistry = PageRegistry<AdminNavigationRoute>;

/// Opens `route` on `console` under the context the pages were made for (a page of an old
/// context opens nothing; nothing once the console is gone).
std::function<void(const AdminNavigationRoute&)> adminConsoleNavigator(AdminConsoleScreen& console);
/// Opens a title in the library window from `console`'s pages, under the context they were made
/// for (nothing for an old context or once the console is gone).
std::function<void(const MacAdminContentDestination&)> adminConsoleContentOpener(AdminConsoleScreen& console);

// The rows of each part of the console, each defined in its part's folder. A row that needs a
// model takes it from `console.store()` (a long-lived model, `cached` under the route's
// resolution key, `person` or `history`) and hands its adapter the model as shared: the store
// owns and retires it.
void addAnalyticsConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console);
void addAnalyticsSessionConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console);
void addAnalyticsActivityConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console);
void addAcquisitionConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console);
void addPeopleConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console);
void addSystemConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console);
void addRequestsConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console);

/// The console's pages by page kind for `console`'s current context (kinds without a row show the
/// placeholder).
PageRegistry<AdminNavigationRoute> adminConsolePageRegistry(AdminConsoleScreen& console);
/// The page of a console route, set in `AdminConsoleRoutePage.qml`, which writes the console's
/// dependency context and the route's scroll memory for the page below.
NavigationPage adminConsoleRoutePage(AdminConsoleScreen& console, const AdminNavigationRoute& route);
/// The console home over the store's server-control model.
NavigationPage adminConsoleHomePage(AdminConsoleScreen& console);

} // namespace Vantrel::Desktop
