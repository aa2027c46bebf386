/*
 * Registers how a library window builds its browse pages: one entry for each of three root
 * destinations and four collection route kinds. An entry pairs a page URL with a builder, which
 * runs later, asks the window for its feature store, takes a view model from that store and wraps
 * it in the screen object behind the page. A builder returns null when the store is no longer
 * there. Models are taken as shared, so a screen is not the sole owner of the state it shows.
 */
#include "desktop/screens/BrowsePageRoutes.h"

#include "desktop/screens/BrowseTabScreens.h"
#include "desktop/screens/BrowseWindow.h"
#include "desktop/screens/CollectionScreens.h"
#include "desktop/screens/HomeScreen.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowAction.h"
#include "shell/window/MacWindowModel.h"

#include <string>
#include <type_traits>
#include <utility>

namespace Vantrel::Desktop {

namespace {

/// The grid model of a genre or library-list route, made with the window's locale.
template <class Model>
std::shared_ptr<Model> collectionModel(MacFeatureStore& store, const MacContentRoute& route, std::optional<std::string> locale)
{
    // The factory captures the route and locale by value, so it does not depend on the caller's
    // arguments staying alive.
    return store.detailModel<Model>(route, [route, locale]() -> std::shared_ptr<Model> {
        // A genre name takes precedence; the library list is consulted only for a route without
        // one.
        if (const std::string* genre = route.genreName()) {
            return std::make_shared<Model>(*genre, locale);
        }
        // Each model is constructed from its own list enum, so the choice is made at compile time.
        // A route with neither genre nor list falls back to the top list.
        if constexpr (std::is_same_v<Model, MovieGenreViewModel>) {
            return std::make_shared<Model>(route.movieList().value_or(MovieGenreLibraryList::top), locale);
        } else {
            return std::make_shared<Model>(route.showList().value_or(ShowGenreLibraryList::top), locale);
        }
    });
}

} // namespace

void addBrowsePages(PageRegistry<MacContentRoute>& routes, PageRegistry<AppRootDestination>& roots,
                    std::weak_ptr<MacWindowModel> window, std::weak_ptr<MacFeatureStore> features,
                    std::optional<std::uint64_t> generation)
{
    // Every builder below copies this value, so it can run after this function has returned. It
    // must therefore ask for the store afresh on each call and cope with null.
    const BrowseWindow browse{std::move(window), std::move(features), generation};
    roots.add(std::string(rawValue(AppRootDestination::home)), homePageURL,
              [browse](const AppRootDestination&) -> std::unique_ptr<QObject> {
                  const std::shared_ptr<MacFeatureStore> store = browse.store();
                  if (!store) {
                      return nullptr;
                  }
                  const std::optional<std::string> locale = browse.locale();
                  // The locale reaches the model only through this factory, so it has an effect
                  // only when the store runs it.
                  auto model = store->model<HomeViewModel>(
                      "home", [locale] { return std::make_shared<HomeViewModel>(locale); });
                  const std::shared_ptr<const AppEnvironment> composition = browse.composition();
                  // The selection pointer shares ownership of the whole store while pointing at
                  // its selection, so the selection cannot dangle while the screen holds it. The
                  // session store is null when there is no composition.
                  HomeScreen::Inputs inputs{std::shared_ptr<MacHomeBrowseSelection>(store, &store->homeBrowseSelection()),
                                            composition ? composition->sessionStore : nullptr, browse.navigate()};
                  return std::make_unique<HomeScreen>(std::move(model), ModelOwnership::shared, std::move(inputs));
              });
    roots.add(std::string(rawValue(AppRootDestination::movies)), moviesPageURL,
              [browse](const AppRootDestination&) -> std::unique_ptr<QObject> {
                  const std::shared_ptr<MacFeatureStore> store = browse.store();
                  if (!store) {
                      return nullptr;
                  }
                  const std::optional<std::string> locale = browse.locale();
                  auto model = store->model<MoviesViewModel>("movies", [locale] {
                      return std::make_shared<MoviesViewModel>(locale, MoviesViewModel::defaultLatestReleasePageSize);
                  });
                  return std::make_unique<MoviesScreen>(std::move(model), ModelOwnership::shared, browse.navigate());
              });
    roots.add(std::string(rawValue(AppRootDestination::shows)), showsPageURL,
              [browse](const AppRootDestination&) -> std::unique_ptr<QObject> {
                  const std::shared_ptr<MacFeatureStore> store = browse.store();
                  if (!store) {
                      return nullptr;
                  }
                  const std::optional<std::string> locale = browse.locale();
                  auto model = store->model<ShowsViewModel>("shows", [locale] {
                      return std::make_shared<ShowsViewModel>(locale, ShowsViewModel::defaultRecentShowsPerPage,
                                                              ShowsViewModel::defaultRecentEpisodesPerShow);
                  });
                  // Live TV is a destination of the window and not a content route, so it needs
                  // its own callback beside the navigation one.
                  return std::make_unique<ShowsScreen>(std::move(model), ModelOwnership::shared, browse.navigate(),
                                                       browse.selectLiveTV());
              });
    // One builder serves both movie kinds, because collectionModel tells a genre from a list by
    // looking at the route.
    const auto movieCollection = [browse](const MacContentRoute& route) -> std::unique_ptr<QObject> {
        const std::shared_ptr<MacFeatureStore> store = browse.store();
        if (!store) {
            return nullptr;
        }
        // The local shared pointer keeps the store alive while collectionModel works on a plain
        // reference to it.
        return std::make_unique<MovieCollectionScreen>(collectionModel<MovieGenreViewModel>(*store, route, browse.locale()),
                                                       ModelOwnership::shared, browse.navigate());
    };
    const auto showCollection = [browse](const MacContentRoute& route) -> std::unique_ptr<QObject> {
        const std::shared_ptr<MacFeatureStore> store = browse.store();
        if (!store) {
            return nullptr;
        }
        return std::make_unique<ShowCollectionScreen>(collectionModel<ShowGenreViewModel>(*store, route, browse.locale()),
                                                      ModelOwnership::shared, browse.navigate());
    };
    // The key is the name of the kind, so one entry covers all genres or lists of that kind and
    // the builder reads the particular one from the route.
    routes.add(std::string(kindName(MacContentRoute::Kind::movieGenre)), collectionPageURL, movieCollection);
    routes.add(std::string(kindName(MacContentRoute::Kind::movieCollection)), collectionPageURL, movieCollection);
    routes.add(std::string(kindName(MacContentRoute::Kind::showGenre)), collectionPageURL, showCollection);
    routes.add(std::string(kindName(MacContentRoute::Kind::showCollection)), collectionPageURL, showCollection);
}

} // namespace Vantrel::Desktop
