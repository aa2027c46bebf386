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

inline const QUrl movieDetailPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MovieDetailPage.qml")};

/// The `movie` route's row of a library window's pages: the movie page over the window's
/// `MovieDetailViewModel` for the route (made with the window's locale on first use). Its routes
/// open in the window and its playback requests go to the application's playback with the
/// window as origin and the last route of the current destination's path as return route, for
/// the library build `generation` while the window's feature store is in use.
void addMovieDetailPage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                        std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation);

} // namespace Vantrel::Desktop
