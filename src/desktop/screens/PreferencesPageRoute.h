#pragma once

#include "desktop/views/PageRegistry.h"
#include "shell/model/MacContentRoute.h"

#include <memory>

namespace Vantrel {
class MacFeatureStore;
class MacWindowModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

inline const QUrl preferencesPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/PreferencesPage.qml")};

/// The `preferences` route's row of a library window's pages: the taste-profile page over the
/// window's kept "preferences" model (its autosave delay, the UI-test switch and the owner
/// guard of the signed-in user when the page is made), with the composition's session store.
/// Without a session store the page shows nothing.
void addPreferencesPage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                        std::weak_ptr<MacFeatureStore> features);

} // namespace Vantrel::Desktop
