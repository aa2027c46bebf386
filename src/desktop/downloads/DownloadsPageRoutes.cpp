/*
 * Builds the downloads screens and the selection sheet, and wires their callbacks to the window.
 * The online and offline screens go through one builder that takes the model from the window's
 * feature store, while the sheet gets a new model at each call. Callbacks hold the window weakly
 * and lock it when they run, so a screen that outlives its window does nothing instead of keeping
 * it alive.
 */
#include "desktop/downloads/DownloadsPageRoutes.h"

#include "desktop/bridge/QtValues.h"
#include "desktop/downloads/DownloadsScreen.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowAction.h"
#include "shell/window/MacWindowModel.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>

#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Desktop {

namespace {

// An invalidated store counts as no store, so callers have a single null check for both cases.
std::shared_ptr<MacFeatureStore> downloadsStore(const std::shared_ptr<MacFeatureStore>& store)
{
    return store && !store->isInvalidated() ? store : nullptr;
}

/// Plays a listed download from `window`, returning to its downloads page.
std::function<void(const MediaDownload&)> downloadsPlayHandler(std::weak_ptr<MacWindowModel> window)
{
    // The lock holds the window for the length of the call; once the window is gone, a play is
    // dropped silently.
    return [window = std::move(window)](const MediaDownload& download) {
        if (const std::shared_ptr<MacWindowModel> target = window.lock()) {
            target->application()->playDownload(download, target->applicationInterface());
        }
    };
}

std::unique_ptr<DownloadsScreen> makeDownloadsScreen(const std::shared_ptr<MacFeatureStore>& store,
                                                     std::weak_ptr<MacWindowModel> window, bool offline)
{
    // Separate keys keep the online and offline models apart in the store, since the mode is fixed
    // when a model is made.
    auto model = store->model<DownloadsViewModel>(offline ? "downloads.offline" : "downloads",
                                                  [offline] { return std::make_shared<DownloadsViewModel>(offline); });
    DownloadsScreen::Inputs inputs;
    inputs.onPlay = downloadsPlayHandler(window);
    if (offline) {
        inputs.onOnlineReloaded = [window] {
            if (const std::shared_ptr<MacWindowModel> target = window.lock()) {
                target->submitAction(MacWindowAction{MacWindowAction::ReturnOnline{}});
            }
        };
    }
    // This pointer shares ownership of the store but points at its member. `browseSelection` is
    // weak, so the screen does not keep the store alive, and locking it fails once the store is
    // gone.
    inputs.browseSelection = std::shared_ptr<MacDownloadBrowseSelection>(store, &store->downloadBrowseSelection());
    return std::make_unique<DownloadsScreen>(std::move(model), ModelOwnership::shared, std::move(inputs));
}

} // namespace

void addDownloadsPage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                      std::weak_ptr<MacFeatureStore> features)
{
    // The registry keeps only weak references; both are checked when a page is made, not when the
    // route is added, and a null page results if either is gone.
    registry.add(std::string(kindName(MacContentRoute::Kind::downloads)), downloadsPageURL,
                 [window, features](const MacContentRoute&) -> std::unique_ptr<QObject> {
                     const std::shared_ptr<MacFeatureStore> store = downloadsStore(features.lock());
                     if (!store || window.expired()) {
                         return nullptr;
                     }
                     return makeDownloadsScreen(store, window, false);
                 });
}

std::unique_ptr<DownloadsScreen> makeOfflineDownloadsScreen(const std::shared_ptr<MacWindowModel>& window)
{
    const std::shared_ptr<MacFeatureStore> store = window ? downloadsStore(window->features().get()) : nullptr;
    if (!store) {
        return nullptr;
    }
    return makeDownloadsScreen(store, window, true);
}

NavigationPage downloadSelectionSheetPage(const DownloadSelectionPresentation& presentation,
                                          DownloadSelectionScreen::Answers answers)
{
    std::vector<std::string> languages;
    // The system locale is asked rather than the application's default one, and the order of its
    // list is kept for the model.
    for (const QString& language : QLocale::system().uiLanguages()) {
        languages.push_back(language.toStdString());
    }
    auto model = std::make_shared<DownloadSelectionViewModel>(presentation, languages);
    auto screen = std::make_unique<DownloadSelectionScreen>(std::move(model), presentation.asset, std::move(answers));
    return NavigationPage(downloadSelectionSheetURL, {{QStringLiteral("title"), toQt(presentation.title)}},
                          std::move(screen));
}

DownloadSheetPage detailDownloadSheet()
{
    // The two answer types are distinct, so the handlers are moved across one by one, by position:
    // submit first, then cancel.
    return [](const DownloadSelectionPresentation& presentation, DownloadSheetAnswers answers) {
        return downloadSelectionSheetPage(presentation, {std::move(answers.submit), std::move(answers.cancel)});
    };
}

} // namespace Vantrel::Desktop
