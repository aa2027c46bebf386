#pragma once

#include "client/presentation/detail/DownloadSelectionValues.h"
#include "desktop/downloads/DownloadSelectionScreen.h"
#include "desktop/screens/DetailPageSheets.h"
#include "desktop/views/NavigationHost.h"
#include "desktop/views/PageRegistry.h"
#include "shell/model/MacContentRoute.h"

#include <QtCore/QUrl>

#include <cstdint>
#include <memory>
#include <optional>

namespace Vantrel {
class MacFeatureStore;
class MacWindowModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

class DownloadsScreen;

inline const QUrl downloadsPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/DownloadsPage.qml")};
/// The detail pages' download control, for their download slot.
inline const QUrl downloadActionViewURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/DownloadActionView.qml")};
inline const QUrl downloadSelectionSheetURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/DownloadSelectionSheet.qml")};

/// The `downloads` route's row of a library window's pages: the downloads page over the
/// window's online `DownloadsViewModel` (kept by the window's feature store), with the window's
/// memory of collapsed groups; a play goes to the application's `playDownload` with the window.
void addDownloadsPage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                      std::weak_ptr<MacFeatureStore> features);

/// The downloads screen an offline window shows alone: the window's offline `DownloadsViewModel`,
/// "Reload app content" asks the window to return online. Null without a live feature store.
std::unique_ptr<DownloadsScreen> makeOfflineDownloadsScreen(const std::shared_ptr<MacWindowModel>& window);

/// The download selection sheet's page for `presentation`: its own model, made with the
/// user's interface languages (most preferred first); the answers go to the presenter.
NavigationPage downloadSelectionSheetPage(const DownloadSelectionPresentation& presentation,
                                          DownloadSelectionScreen::Answers answers);

/// The title pages' download selection sheet: `downloadSelectionSheetPage` answering the page.
DownloadSheetPage detailDownloadSheet();

} // namespace Vantrel::Desktop
