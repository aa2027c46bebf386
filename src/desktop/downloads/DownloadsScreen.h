#pragma once

// The bridge first: moc cannot read <concepts> when the model's header brings it in first.
#include "desktop/bridge/ScreenAdapter.h"
#include "architecture/presentation/AlertState.h"
#include "client/presentation/downloads/DownloadsViewModel.h"
#include "desktop/bridge/IdListModel.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
class MacDownloadBrowseSelection;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// What one download card shows, worked out from its record when the list changes: `id`,
/// `title`, `subtitle` (server texts, shown plain), `stateText`, `stateSymbol`, `failed`,
/// `sizeText` (null without a size), `progress` (the bar, null for none), `failureText` (null
/// for none), `canPlay`, `canRetry` and `artwork` (a local file's or the remote address, empty
/// for none).
QVariantMap downloadCardValues(const MediaDownload& download);
/// The size as the card shows it: SI units in the current locale, "0 bytes" included.
QString downloadSizeText(std::int64_t bytes);

/// One card of a list: the download's id and what the card shows.
struct DownloadCardRow {
    std::string id;
    QVariantMap card;
    friend bool operator==(const DownloadCardRow& left, const DownloadCardRow& right)
    {
        return left.id == right.id && left.card == right.card;
    }
};

/// One entry of the downloads list, keyed by the section's id: a single download's card, or
/// an episode group's header (its rows are a list of their own, `groupRows`).
struct DownloadsSectionRow {
    std::string id;
    bool isGroup = false;
    QString title;
    int count = 0;
    bool collapsed = false;
    QVariantMap card;
    friend bool operator==(const DownloadsSectionRow& left, const DownloadsSectionRow& right)
    {
        return left.id == right.id && left.isGroup == right.isGroup && left.title == right.title &&
               left.count == right.count && left.collapsed == right.collapsed && left.card == right.card;
    }
};

/// The downloads page's adapter over `DownloadsViewModel`, in the library window (online) and
/// alone in an offline window. Sections are keyed by section id and a group's rows by download
/// id, so a poll that changes one download's progress is one `dataChanged` on its row and an
/// unchanged poll signals nothing.
///
/// The adapter also keeps what the page itself owns: the delete confirmation (the bridge's
/// alert: "Delete" sends the deletion, "Cancel" and Escape nothing), the play hand-off (every
/// play request is cleared, and handed to `onPlay` only when its download is listed) and the
/// window's memory of collapsed groups (restored when the page is shown, saved and the model's
/// context ended when it is hidden; neither under snapshot testing). The application becoming
/// active sends `appBecameActive`.
class DownloadsScreen : public VANTREL_SCREEN_ADAPTER(DownloadsViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, reloadMessage, reloadMessage, optionalText)
    VANTREL_FIELD(bool, isRetryingOnlineMode, isRetryingOnlineMode)
    VANTREL_ACTION(refresh, DownloadsAction::refresh())
    VANTREL_ACTION1(toggleEpisodeGroup, DownloadsAction::toggleEpisodeGroup, std::string)
    VANTREL_ACTION1(playDownload, DownloadsAction::playDownload, std::string)
    VANTREL_ACTION1(retryDownload, DownloadsAction::retryDownload, std::string)
    Q_PROPERTY(bool startsInOfflineMode READ startsInOfflineMode CONSTANT FINAL)
    Q_PROPERTY(bool hasDownloads READ hasDownloads NOTIFY downloadsChanged FINAL)
    /// "%d saved · %d in progress".
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY downloadsChanged FINAL)
    /// Roles: `itemId`, `isGroup`, `title` (a group's), `count` (a group's rows), `countText`,
    /// `collapsed`, `card` (a single download's, see `downloadCardValues`).
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* sections READ sections CONSTANT FINAL)

public:
    struct Inputs {
        /// Plays a listed download.
        std::function<void(const MediaDownload&)> onPlay;
        /// "Reload app content" of an offline window; none: the model's own online retry.
        std::function<void()> onOnlineReloaded;
        /// The window's memory of collapsed groups; gone: nothing is remembered.
        std::weak_ptr<MacDownloadBrowseSelection> browseSelection;
    };

    DownloadsScreen(std::shared_ptr<DownloadsViewModel> model, ModelOwnership ownership, Inputs inputs,
                    QObject* parent = nullptr);
    ~DownloadsScreen() override;

    bool startsInOfflineMode() const;
    bool hasDownloads() const noexcept { return hasDownloads_; }
    const QString& summaryText() const noexcept { return summaryText_; }
    IdListModelBase* sections() const noexcept { return sections_; }

    /// The rows of episode group `groupId` (null for a group not listed). Roles: `itemId`, `card`.
    Q_INVOKABLE Vantrel::Desktop::IdListModelBase* groupRows(const QString& groupId);
    /// "Reload app content": the window's handler when given, else the model's online retry.
    Q_INVOKABLE void reloadAppContent();
    /// A card's delete: asks "Delete download" first.
    Q_INVOKABLE void confirmDeleteDownload(const QString& downloadId);
    /// A group's delete: asks "Delete season downloads" first.
    Q_INVOKABLE void confirmDeleteEpisodeGroup(const QString& groupId);
    /// The page is shown (`true`) or hidden: the collapsed groups come back, or are kept and the
    /// model's context ends.
    Q_INVOKABLE void pageShown(bool shown);

    Q_SIGNAL void downloadsChanged();

private:
    using Confirmation = std::optional<Architecture::AlertState<DownloadsAction>>;

    void updateLists();
    void followPlaybackRequest(const std::optional<DownloadsPlaybackRequest>& request);
    void askConfirmation(Architecture::LocalizedStringResource title, DownloadsAction deletion);

    Inputs inputs_;
    IdListModel<DownloadsSectionRow>* sections_;
    std::map<std::string, IdListModel<DownloadCardRow>*> groupRows_;
    bool hasDownloads_ = false;
    QString summaryText_;
    Architecture::Observable<Confirmation> confirmation_;
    Architecture::Subscription confirmationBinding_;
    std::vector<Architecture::Subscription> watches_;
};

} // namespace Vantrel::Desktop
