/*
 * Registers the page factories for movie-database titles and for people. Each factory holds weak
 * pointers and the library generation, so a registered row does not keep the window or its store
 * alive. When a route is opened, the factory locks both, reads the number from the route, asks the
 * store for the route's view model and wraps it in a new screen. The same weak pointers go on into
 * the screen's navigation and playback inputs.
 */
#include "desktop/screens/MovieDatabasePageRoutes.h"

#include "desktop/screens/DetailPageRouteSupport.h"
#include "desktop/screens/PersonDetailScreen.h"
#include "desktop/screens/TMDBDetailScreen.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowModel.h"

#include <string>
#include <utility>

namespace Vantrel::Desktop {

namespace {

TMDBDetailScreen::Inputs databasePageInputs(const std::weak_ptr<MacWindowModel>& window,
                                            const std::weak_ptr<MacFeatureStore>& features,
                                            std::optional<std::uint64_t> generation)
{
    return {detailPageNavigation(window, features, generation), detailPagePlayback(window, features)};
}

// `Model` picks the view model and `kind` the row's name, while the page URL and screen class are
// the same for both kinds. The two must therefore be passed as a matching pair, because nothing
// here checks that they belong together.
template <class Model>
void addMovieDatabasePage(PageRegistry<MacContentRoute>& registry, MacContentRoute::Kind kind,
                          std::weak_ptr<MacWindowModel> window, std::weak_ptr<MacFeatureStore> features,
                          std::optional<std::uint64_t> generation)
{
    registry.add(std::string(kindName(kind)), tmdbDetailPageURL,
                 [window, features, generation](const MacContentRoute& route) -> std::unique_ptr<QObject> {
                     const std::shared_ptr<MacFeatureStore> store = liveDetailStore(features);
                     const std::shared_ptr<MacWindowModel> shown = window.lock();
                     const std::optional<std::int64_t> tmdbID = route.tmdbID();
                     // This has to come before `detailModel`: the captures below dereference
                     // `tmdbID` and `shown` as soon as the lambda is built, whether or not the
                     // store then calls it.
                     if (!store || !shown || !tmdbID) {
                         return nullptr;
                     }
                     auto model = store->detailModel<Model>(route, [id = *tmdbID, locale = detailModelLocale(*shown)] {
                         return std::make_shared<Model>(id, locale);
                     });
                     // The ownership is `shared` because the model comes from the store and is not
                     // made for this screen alone.
                     return std::make_unique<TMDBDetailScreen>(std::move(model), ModelOwnership::shared,
                                                               databasePageInputs(window, features, generation));
                 });
}

} // namespace

void addMovieDatabasePages(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                           std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation)
{
    addMovieDatabasePage<TMDBMovieDetailViewModel>(registry, MacContentRoute::Kind::tmdbMovie, window, features, generation);
    addMovieDatabasePage<TMDBShowDetailViewModel>(registry, MacContentRoute::Kind::tmdbShow, window, features, generation);
}

void addPersonPage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                   std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation)
{
    registry.add(std::string(kindName(MacContentRoute::Kind::person)), personDetailPageURL,
                 [window, features, generation](const MacContentRoute& route) -> std::unique_ptr<QObject> {
                     const std::shared_ptr<MacFeatureStore> store = liveDetailStore(features);
                     const std::shared_ptr<MacWindowModel> shown = window.lock();
                     // A person's number is read through the same accessor as a title's; the kind
                     // the row is registered under tells them apart.
                     const std::optional<std::int64_t> personID = route.tmdbID();
                     if (!store || !shown || !personID) {
                         return nullptr;
                     }
                     auto model = store->detailModel<PersonDetailViewModel>(
                         route, [id = *personID, locale = detailModelLocale(*shown)] {
                             return std::make_shared<PersonDetailViewModel>(id, locale);
                         });
                     // Unlike the title pages, this screen gets navigation only and no playback
                     // input.
                     return std::make_unique<PersonDetailScreen>(std::move(model), ModelOwnership::shared,
                                                                 detailPageNavigation(window, features, generation));
                 });
}

} // namespace Vantrel::Desktop
