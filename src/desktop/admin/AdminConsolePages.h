#pragma once

#include "desktop/views/NavigationHost.h"
#include "desktop/views/PageRegistry.h"

namespace Vantrel {
class AdminNavigationRoute;
} // namespace Vantrel

namespace Vantrel::Desktop {

class AdminConsoleScreen;

/// The console's pages by page kind for `console`'s current context (kinds without a row show the
/// placeholder).
PageRegistry<AdminNavigationRoute> adminConsolePageRegistry(AdminConsoleScreen& console);
/// The page of a console route, set in `AdminConsoleRoutePage.qml`, which writes the console's
/// dependency context and the route's scroll memory for the page below.
NavigationPage adminConsoleRoutePage(AdminConsoleScreen& console, const AdminNavigationRoute& route);
/// The console home over the store's server-control model.
NavigationPage adminConsoleHomePage(AdminConsoleScreen& console);

} // namespace Vantrel::Desktop
