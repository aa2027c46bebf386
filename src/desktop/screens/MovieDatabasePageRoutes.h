#pragma once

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

inline const QUrl tmdbDetailPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/TMDBDetailPage.qml")};
inline const QUrl personDetailPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/PersonDetailPage.qml")};

/// The `tmdbMovie` and `tmdbShow` routes' rows of a library window's pages: the movie-database
/// page over the window's `TMDBMovieDetailViewModel` or `TMDBShowDetailViewModel` for the route
/// (made with the window's locale on first use). Its routes open in the window and its trailers
/// go to the application's playback as the movie page's do, for the library build `generation`
/// while the window's feature store is in use.
void addMovieDatabasePages(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                           std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation);

/// The `person` route's row: the person page over the window's `PersonDetailViewModel` for the
/// route (pages of 20 credits, the window's locale); its routes open in the window.
void addPersonPage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                   std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation);

} // namespace Vantrel::Desktop
