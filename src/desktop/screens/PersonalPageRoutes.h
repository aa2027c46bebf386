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

inline const QUrl searchPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/SearchPage.qml")};
inline const QUrl myVantrelPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MyVantrelPage.qml")};
inline const QUrl requestsPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/RequestsPage.qml")};

/// The member's own pages of a library window: the personal destination over the window's
/// watchlist and history models, the search destination over the window's
/// search model and its search focus counter, and the requests page over the window's requests
/// model, which follows the machine's sleep. Their routes open in the window (`generation`:
/// the library build the pages belong to) while the window's feature store is in use.
void addPersonalPages(PageRegistry<MacContentRoute>& routes, PageRegistry<AppRootDestination>& roots,
                      std::weak_ptr<MacWindowModel> window, std::weak_ptr<MacFeatureStore> features,
                      std::optional<std::uint64_t> generation);

} // namespace Vantrel::Desktop
