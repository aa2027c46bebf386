/*
 * Registers the makers of three QML pages: search and the personal hub as root destinations,
 * requests as a content route. Registration itself builds no screen; each maker runs when its page
 * is asked for, takes the feature store from the window, fetches its view models by key and wraps
 * them in a new screen adapter. The adapters get shared ownership of their models, along with
 * callbacks that lead back into the window.
 */
#include "desktop/screens/PersonalPageRoutes.h"

#include "client/config/ProcessEnvironment.h"
#include "desktop/screens/BrowseWindow.h"
#include "desktop/screens/MyVantrelScreen.h"
#include "desktop/screens/RequestsScreen.h"
#include "desktop/screens/SearchScreen.h"
#include "desktop/window/SleepSignals.h"
#include "shell/window/MacRouteScreens.h"

#include <chrono>
#include <string>
#include <utility>

namespace Vantrel::Desktop {

void addPersonalPages(PageRegistry<MacContentRoute>& routes, PageRegistry<AppRootDestination>& roots,
                      std::weak_ptr<MacWindowModel> window, std::weak_ptr<MacFeatureStore> features,
                      std::optional<std::uint64_t> generation)
{
    // Each maker captures its own copy of this value, because the makers outlive this call. It is
    // built from weak pointers, so the registries do not keep the window or its store alive.
    const BrowseWindow personal{std::move(window), std::move(features), generation};
    roots.add(std::string(rawValue(AppRootDestination::search)), searchPageURL,
              [personal](const AppRootDestination&) -> std::unique_ptr<QObject> {
                  const std::shared_ptr<MacFeatureStore> store = personal.store();
                  // With no store to be had there is nothing to build on, so the maker returns
                  // null in place of a page.
                  if (!store) {
                      return nullptr;
                  }
                  const std::optional<std::string> locale = personal.locale();
                  // The locale is captured by value, so the lambda that makes the model does not
                  // depend on the maker's local variables.
                  auto model = store->model<SearchViewModel>("search", [locale] {
                      return std::make_shared<SearchViewModel>(
                          locale, static_cast<std::int64_t>(MacRouteScreens::searchLimit), SearchMode::catalog,
                          std::chrono::duration_cast<std::chrono::nanoseconds>(MacRouteScreens::searchCatalogDebounce),
                          static_cast<std::int64_t>(MacRouteScreens::searchMinimumCatalogQueryLength));
                  });
                  SearchScreen::Inputs inputs;
                  if (const std::shared_ptr<MacWindowModel> shown = personal.window.lock()) {
                      // This is the aliasing constructor of shared_ptr: the pointer leads to the
                      // counter inside the window model but shares ownership of the whole model.
                      // The counter therefore cannot disappear while the search screen holds it.
                      // If the window is already gone, the input keeps its default.
                      inputs.focusSequence = std::shared_ptr<const Architecture::Observable<std::uint64_t>>(
                          shown, &shown->searchFocusSequence());
                  }
                  inputs.onNavigate = personal.navigate();
                  return std::make_unique<SearchScreen>(std::move(model), ModelOwnership::shared, std::move(inputs));
              });
    // One page takes two models, fetched under separate keys; the hub's screen passes the history
    // model on to the adapter it creates for it.
    roots.add(std::string(rawValue(AppRootDestination::myVantrel)), myVantrelPageURL,
              [personal](const AppRootDestination&) -> std::unique_ptr<QObject> {
                  const std::shared_ptr<MacFeatureStore> store = personal.store();
                  if (!store) {
                      return nullptr;
                  }
                  const std::optional<std::string> locale = personal.locale();
                  auto watchlist = store->model<WatchlistViewModel>("watchlist", [locale] {
                      return std::make_shared<WatchlistViewModel>(locale, static_cast<std::int64_t>(MacRouteScreens::watchlistPageSize));
                  });
                  auto history = store->model<HistoryViewModel>("history", [locale] {
                      return std::make_shared<HistoryViewModel>(locale, static_cast<std::int64_t>(MacRouteScreens::historyPageSize));
                  });
                  // Held in a local variable so the window model lives on while its session is
                  // read below.
                  const std::shared_ptr<MacWindowModel> shown = personal.window.lock();
                  const std::optional<UserSession>& session =
                      shown ? shown->application()->session().get() : std::optional<UserSession>();
                  // A missing window and a missing session both leave `session` empty, and the
                  // `&&` then gives false before the user is touched. The hub is built without
                  // administrator rights in that case.
                  MyVantrelScreen::Inputs inputs{session && session->user().isAdmin(), personal.navigate()};
                  return std::make_unique<MyVantrelScreen>(std::move(watchlist), std::move(history), ModelOwnership::shared,
                                                           std::move(inputs));
              });
    // Goes into the route registry under the route's kind name, whereas the two pages above are
    // keyed by their root destination's raw value.
    routes.add(std::string(kindName(MacContentRoute::Kind::requests)), requestsPageURL,
               [personal](const MacContentRoute&) -> std::unique_ptr<QObject> {
                   const std::shared_ptr<MacFeatureStore> store = personal.store();
                   if (!store) {
                       return nullptr;
                   }
                   const std::optional<std::string> locale = personal.locale();
                   // Nothing loads until the page reports itself active.
                   auto model = store->model<RequestsViewModel>("requests", [locale] {
                       // The environment is read inside this lambda, so test mode is decided when
                       // the model is made and not when the page is registered.
                       return std::make_shared<RequestsViewModel>(
                           locale, false, MacRouteScreens::isUITestModeEnabled(processEnvironment()));
                   });
                   // The values follow the member order of `Inputs`: opening a route, switching to
                   // the search destination, and the sleep signals. The last is a plain pointer to
                   // a shared object, which the screen borrows and which must outlive it.
                   RequestsScreen::Inputs inputs{personal.navigate(), personal.selectDestination(AppRootDestination::search),
                                                 &SleepSignals::shared()};
                   return std::make_unique<RequestsScreen>(std::move(model), ModelOwnership::shared, std::move(inputs));
               });
}

} // namespace Vantrel::Desktop
