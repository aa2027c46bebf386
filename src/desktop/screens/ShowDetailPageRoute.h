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

inline const QUrl showDetailPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/ShowDetailPage.qml")};

/// The `show` route's row of a library window's pages: the show page over the window's
/// `ShowDetailViewModel` for the route (made with the window's locale on first use) and the
/// route's season selection from the window's feature store, in the user's language (the name of
/// the default `QLocale`). Its routes and playback requests leave as the movie page's do.
void addShowDetailPage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                       std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation);

} // namespace Vantrel::Desktop
