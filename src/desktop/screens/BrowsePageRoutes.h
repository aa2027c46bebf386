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

/// The browse pages of a library window: the home destination's root page over the window's
/// home model and carousel selection. Their routes open in the window (`generation`: the
/// library build the pages belong to) while the window's feature store is in use.
void addBrowsePages(PageRegistry<MacContentRoute>& routes, PageRegistry<AppRootDestination>& roots,
                    std::weak_ptr<MacWindowModel> window, std::weak_ptr<MacFeatureStore> features,
                    std::optional<std::uint64_t> generation);

} // namespace Vantrel::Desktop
