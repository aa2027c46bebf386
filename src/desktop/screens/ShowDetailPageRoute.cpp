/*
 * Registers the builder that turns a show route into its detail page. The builder keeps the window
 * and the feature store as weak pointers and locks them only when a page is made, so the
 * registration does not keep either alive. The model comes from the store, while the screen around
 * it is new for each page.
 */
#include "desktop/screens/ShowDetailPageRoute.h"

#include "desktop/screens/DetailPageRouteSupport.h"
#include "desktop/screens/ShowDetailScreen.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowModel.h"

#include <QtCore/QLocale>

#include <string>
#include <utility>

namespace Vantrel::Desktop {

void addShowDetailPage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                       std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation)
{
    registry.add(
        std::string(kindName(MacContentRoute::Kind::show)), showDetailPageURL,
        [window, features, generation](const MacContentRoute& route) -> std::unique_ptr<QObject> {
            const std::shared_ptr<MacFeatureStore> store = liveDetailStore(features);
            const std::shared_ptr<MacWindowModel> shown = window.lock();
            const std::optional<boost::uuids::uuid> showID = route.libraryID();
            // A gone store or window, or a route without a library id, yields no page.
            if (!store || !shown || !showID) {
                return nullptr;
            }
            auto model = store->detailModel<ShowDetailViewModel>(
                route, [id = *showID, locale = detailModelLocale(*shown)] {
                    return std::make_shared<ShowDetailViewModel>(id, false, locale);
                });
            ShowDetailScreen::Inputs inputs{detailPageInputs(window, features, generation)};
            inputs.selection = store->showSelection(*showID);
            // This locale is Qt's default, in a form like "en_US"; the model's locale above is
            // derived from the window.
            inputs.locale = QLocale().name().toStdString();
            return std::make_unique<ShowDetailScreen>(std::move(model), ModelOwnership::shared, std::move(inputs));
        });
}

} // namespace Vantrel::Desktop
