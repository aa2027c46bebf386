/*
 * Registers the factory of the library movie page, which turns a route into a screen over the
 * store's view model. It captures weak pointers, so the registered row keeps neither window nor
 * store alive.
 */
#include "desktop/screens/MovieDetailPageRoute.h"

#include "desktop/screens/DetailPageRouteSupport.h"
#include "desktop/screens/MovieDetailScreen.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowModel.h"

#include <string>
#include <utility>

namespace Vantrel::Desktop {

void addMovieDetailPage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                        std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation)
{
    registry.add(
        std::string(kindName(MacContentRoute::Kind::movie)), movieDetailPageURL,
        [window, features, generation](const MacContentRoute& route) -> std::unique_ptr<QObject> {
            const std::shared_ptr<MacFeatureStore> store = liveDetailStore(features);
            const std::shared_ptr<MacWindowModel> shown = window.lock();
            const std::optional<boost::uuids::uuid> movieID = route.libraryID();
            // A closed window, a store no longer live or a route without a library id yields no
            // page. The check comes first because the lambda's captures below dereference
            // `movieID` and `shown` at once.
            if (!store || !shown || !movieID) {
                return nullptr;
            }
            auto model = store->detailModel<MovieDetailViewModel>(
                route, [id = *movieID, locale = detailModelLocale(*shown)] {
                    return std::make_shared<MovieDetailViewModel>(id, false, locale);
                });
            return std::make_unique<MovieDetailScreen>(std::move(model), ModelOwnership::shared,
                                                       detailPageInputs(window, features, generation));
        });
}

} // namespace Vantrel::Desktop
