#pragma once

#include "client/app/AppRootDestination.h"
#include "desktop/views/PageRegistry.h"
#include "shell/model/MacContentRoute.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Vantrel {
class MacFeatureStore;
class MacWindowModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

inline const QUrl homePageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/HomePage.qml")};
inline const QUrl moviesPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MoviesPage.qml")};
inline const QUrl showsPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/ShowsPage.qml")};
inline const QUrl collectionPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/CollectionPage.qml")};

/// The browse pages of a library window: the root pages of the home, movies and shows
/// destinations over the window's models (and its carousel selection), and the collection
/// pages of the genre and library-list routes over the window's model of each route. Their
/// routes open in the window (`generation`: the library build the pages belong to) while the
/// window's feature store is in use; the shows page's live-TV route selects the live-TV
/// destination.
void addBrowsePages(PageRegistry<MacContentRoute>& routes, PageRegistry<AppRootDestination>& roots,
                    std::weak_ptr<MacWindowModel> window, std::weak_ptr<MacFeatureStore> features,
                    std::optional<std::uint64_t> generation);

} // namespace Vantrel::Desktop
