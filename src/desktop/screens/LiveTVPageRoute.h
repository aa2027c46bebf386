#pragma once

#include "client/app/AppRootDestination.h"
#include "desktop/views/PageRegistry.h"

#include <QtCore/QUrl>

#include <memory>

namespace Vantrel {
class MacFeatureStore;
class MacWindowModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

inline const QUrl liveTVPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/LiveTVPage.qml")};

/// The live-TV destination of a library window: the page over the live-TV model and the slot
/// selection its feature store keeps, whose Play hands a live-TV request to the application's
/// playback as the detail pages' Play does.
void addLiveTVPage(PageRegistry<AppRootDestination>& roots, std::weak_ptr<MacWindowModel> window,
                   std::weak_ptr<MacFeatureStore> features);

} // namespace Vantrel::Desktop
