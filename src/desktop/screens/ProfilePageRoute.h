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

inline const QUrl profilePageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/ProfilePage.qml")};

/// The `profile` route's row of a library window's pages: the profile page over a model of its
/// own, made in the window's dependency values, with the composition's session store and server;
/// its taste-profile entry opens the `preferences` route in the same window (`generation`: the
/// library build the page belongs to). Without a session store the page shows nothing.
void addProfilePage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                    std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation);

} // namespace Vantrel::Desktop
