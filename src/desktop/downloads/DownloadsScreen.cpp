/*
 * Turns the model's downloads into keyed list rows for QML and carries the page's actions back.
 * Each change of the downloads or the collapsed groups runs `updateLists`, which rebuilds the rows
 * as plain values and hands them to list models that outlive the update. Deletions first pass
 * through `confirmation_`, which the alert presenter shows and whose "Delete" button sends the
 * stored action. Play requests arrive as a model field, are cleared at once and then go to the
 * window's handler. `pageShown` ties the model's context and the remembered groups to the page's
 * visibility.
 */
#include "desktop/downloads/DownloadsScreen.h"

#include "client/presentation/downloads/DownloadRowPresentation.h"
#include "client/presentation/downloads/DownloadStatePresentation.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/components/MacComponents.h"
#include "shell/window/MacBrowseSelections.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace Vantrel::Desktop {

namespace {

QVariant downloadCardOptional(const std::optional<std::string>& text)
{
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

// The whole card is a single role, so a change to any of its values reaches the delegate as a new
// `card`.
std::vector<IdListModel<DownloadCardRow>::Role> downloadCardRoles()
{
    return {{"card", [](const DownloadCardRow& row) -> QVariant { return row.card; }}};
}

// `count` stays a number for logic in QML, while `countText` is written for the locale: 1200 reads
// "1,200" in US English.
std::vector<IdListModel<DownloadsSectionRow>::Role> downloadsSectionRoles()
{
    using Row = DownloadsSectionRow;
    return {
        {"isGroup", [](const Row& row) -> QVariant { return row.isGroup; }},
        {"title", [](const Row& row) -> QVariant { return row.title; }},
        {"count", [](const Row& row) -> QVariant { return row.count; }},
        {"countText", [](const Row& row) -> QVariant { return QLocale().toString(row.count); }},
        {"collapsed", [](const Row& row) -> QVariant { return row.collapsed; }},
        {"card", [](const Row& row) -> QVariant { return row.card; }},
    };
}

} // namespace

// One decimal and steps of 1000: 1500000 bytes read "1.5 MB" in an English locale.
QString downloadSizeText(std::int64_t bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// Builds plain values with no link to the record, so two cards can be compared with `==` and a
// later change of the record needs a new call.
QVariantMap downloadCardValues(const MediaDownload& download)
{
    const std::optional<VantrelNetwork::URL> artwork =
        DownloadRowPresentation::artworkURL(download, &DownloadRowPresentation::artworkFileExists);
    // Presence is what counts further down: a progress of 0 still gives the card a bar, and only a
    // missing value gives null.
    const std::optional<double> progress = DownloadRowPresentation::progressBarValue(download);
    const std::string stateText = DownloadStatePresentation::stateText(download);
    const std::string subtitle = DownloadsViewModel::subtitle(download);
    return {
        {QStringLiteral("id"), toQt(download.id)},
        {QStringLiteral("title"), toQt(DownloadsViewModel::rowTitle(download))},
        // Without facts to show, the subtitle falls back to the state text, which the card's
        // state line already reads: the card shows it once.
        {QStringLiteral("subtitle"), subtitle == stateText ? QString() : toQt(subtitle)},
        {QStringLiteral("stateText"), toQt(stateText)},
        {QStringLiteral("stateSymbol"), toQt(DownloadRowPresentation::stateSymbol(download.state))},
        {QStringLiteral("failed"), download.state == MediaDownloadState::failed},
        {QStringLiteral("sizeText"), download.fileSize ? QVariant(downloadSizeText(*download.fileSize)) : QVariant()},
        {QStringLiteral("progress"), progress ? QVariant(*progress) : QVariant()},
        {QStringLiteral("failureText"), downloadCardOptional(DownloadRowPresentation::failureText(download))},
        {QStringLiteral("canPlay"), DownloadsViewModel::playbackRequest(download).has_value()},
        {QStringLiteral("canRetry"), DownloadsViewModel::canRetry(download)},
        {QStringLiteral("artwork"), addressText(artwork)},
    };
}

DownloadsScreen::DownloadsScreen(std::shared_ptr<DownloadsViewModel> model, ModelOwnership ownership, Inputs inputs,
                                 QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs)),
      sections_(new IdListModel<DownloadsSectionRow>(downloadsSectionRoles(), this))
{
    // The page's refresh control and the window's Refresh command send `refresh`.
    setPageRefresh(DownloadsAction::refresh());
    // The delete confirmation is the page's own: the bridge's alert over this adapter's field.
    auto* presenter = new AlertPresenter(this);
    setAlert(presenter);
    // The alert's closures hold this guarded pointer instead of `this`. Once the screen is
    // destroyed, reading gives no confirmation, and writes and actions are dropped.
    QPointer<DownloadsScreen> guard(this);
    Architecture::AlertPresentationCoordinator<DownloadsAction> coordinator(
        Architecture::Binding<Confirmation>([guard]() -> Confirmation { return guard ? guard->confirmation_.get() : Confirmation(); },
                                            [guard](Confirmation state) {
                                                if (guard) {
                                                    guard->confirmation_.set(std::move(state));
                                                }
                                            }),
        [guard](DownloadsAction action) {
            if (guard) {
                guard->send(std::move(action));
            }
        });
    confirmationBinding_ = presenter->bind(confirmation_, std::move(coordinator));

    // Only the change to active is passed on. With `this` as the context object, Qt ends the
    // connection when the screen is destroyed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            send(DownloadsAction::appBecameActive());
        }
    });

    DownloadsViewModel* shown = this->model();
    if (!shown) {
        return;
    }
    // Both fields feed the same rows: the downloads decide which sections exist, the collapsed ids
    // only their `collapsed` flag.
    auto changed = [this](const auto&) { updateLists(); };
    watches_.push_back(shown->downloads.observe(changed));
    watches_.push_back(shown->collapsedEpisodeGroupIDs.observe(changed));
    watches_.push_back(shown->activePlaybackRequest.observe(
        [this](const std::optional<DownloadsPlaybackRequest>& request) { followPlaybackRequest(request); }));
    // Fills the lists from what the model already holds, so the page need not wait for the next
    // change.
    updateLists();
}

// The watchers capture `this` and touch the lists and the summary, so they go first, and then the
// alert binding to `confirmation_`.
DownloadsScreen::~DownloadsScreen()
{
    watches_.clear();
    confirmationBinding_.cancel();
}

bool DownloadsScreen::startsInOfflineMode() const
{
    const DownloadsViewModel* shown = model();
    return shown && shown->startsInOfflineMode();
}

void DownloadsScreen::updateLists()
{
    const DownloadsViewModel* shown = model();
    if (!shown) {
        return;
    }
    const std::vector<MediaDownload>& downloads = shown->downloads.get();
    const std::set<std::string>& collapsed = shown->collapsedEpisodeGroupIDs.get();
    std::vector<DownloadsSectionRow> rows;
    std::set<std::string> groups;
    for (const DownloadsDisplaySection& section : DownloadsViewModel::displaySections(downloads)) {
        DownloadsSectionRow row;
        row.id = section.id();
        if (const DownloadsEpisodeGroup* group = section.asEpisodeGroup()) {
            row.isGroup = true;
            row.title = toQt(group->title);
            row.count = static_cast<int>(group->downloads.size());
            row.collapsed = collapsed.contains(group->id);
            std::vector<DownloadCardRow> cards;
            for (const MediaDownload& download : group->downloads) {
                cards.push_back({download.id, downloadCardValues(download)});
            }
            // A group seen before keeps its list object, so views already bound to it stay valid;
            // only a new group gets a list, owned by the screen.
            auto [found, added] = groupRows_.try_emplace(group->id, nullptr);
            if (added) {
                found->second = new IdListModel<DownloadCardRow>(downloadCardRoles(), this);
            }
            found->second->setRows(std::move(cards));
            groups.insert(group->id);
        } else if (const MediaDownload* download = section.asDownload()) {
            row.card = downloadCardValues(*download);
        }
        rows.push_back(std::move(row));
    }
    // Set after the group lists are filled, so a delegate created for a new group can already find
    // its rows through `groupRows`.
    sections_->setRows(std::move(rows));
    // Groups gone from the list go once their delegates have.
    for (auto entry = groupRows_.begin(); entry != groupRows_.end();) {
        if (groups.contains(entry->first)) {
            ++entry;
        } else {
            entry->second->deleteLater();
            // `erase` returns the following entry, which lets the loop go on without touching the
            // removed one. From here `groupRows` gives null for that id, even before the list
            // object is deleted.
            entry = groupRows_.erase(entry);
        }
    }
    const bool has = !downloads.empty();
    const QString summary = toQt(DownloadRowPresentation::countsText(downloads));
    // Both properties share one signal, sent only when either differs. A download whose progress
    // moves from 40% to 41% updates its card but not the summary, as long as the counts stay the
    // same.
    if (has != hasDownloads_ || summary != summaryText_) {
        hasDownloads_ = has;
        summaryText_ = summary;
        Q_EMIT downloadsChanged();
    }
}

IdListModelBase* DownloadsScreen::groupRows(const QString& groupId)
{
    // Looks the id up without adding it; indexing the map would leave a null entry for an unknown
    // group.
    const auto found = groupRows_.find(groupId.toStdString());
    return found == groupRows_.end() ? nullptr : found->second;
}

void DownloadsScreen::followPlaybackRequest(const std::optional<DownloadsPlaybackRequest>& request)
{
    DownloadsViewModel* shown = model();
    if (!request || !shown || isRetired()) {
        return;
    }
    // Always cleared: a request left set would make the next equal request announce nothing.
    const std::string id = request->id;
    // The id is copied beforehand, as `request` may refer to the very value replaced here. If
    // clearing notifies this observer again, the empty request ends at the first check.
    shown->activePlaybackRequest.set(std::nullopt);
    const std::vector<MediaDownload>& downloads = shown->downloads.get();
    const auto found = std::find_if(downloads.begin(), downloads.end(),
                                    [&id](const MediaDownload& download) { return download.id == id; });
    if (found != downloads.end() && inputs_.onPlay) {
        // A copy is handed over, because the handler may cause the model to change its list while
        // it still uses the download.
        const MediaDownload download = *found;
        inputs_.onPlay(download);
    }
}

void DownloadsScreen::reloadAppContent()
{
    if (isRetired()) {
        return;
    }
    // The two ways exclude each other: with a handler the window decides how to go online, and the
    // model is not sent a retry as well.
    if (inputs_.onOnlineReloaded) {
        inputs_.onOnlineReloaded();
    } else {
        send(DownloadsAction::retryOnlineMode());
    }
}

// Shared by both kinds of deletion, which differ only in title and action. Nothing is deleted
// here: the action waits in the "Delete" button, and a retired screen does not ask at all.
void DownloadsScreen::askConfirmation(Architecture::LocalizedStringResource title, DownloadsAction deletion)
{
    if (isRetired()) {
        return;
    }
    using Button = Architecture::AlertButtonState<DownloadsAction>;
    // A new question replaces one still set. The alert has no message, only a title, and "Cancel"
    // carries no action, so choosing it sends nothing to the model.
    confirmation_.set(Architecture::AlertState<DownloadsAction>(
        "downloads.delete", std::move(title), std::nullopt,
        {Button("downloads.delete.confirm", "Delete", Architecture::AlertButtonRole::destructive, std::move(deletion)),
         Button("downloads.delete.cancel", "Cancel", Architecture::AlertButtonRole::cancel)}));
}

void DownloadsScreen::confirmDeleteDownload(const QString& downloadId)
{
    askConfirmation("Delete download", DownloadsAction::deleteDownload(downloadId.toStdString()));
}

void DownloadsScreen::confirmDeleteEpisodeGroup(const QString& groupId)
{
    askConfirmation("Delete season downloads", DownloadsAction::deleteEpisodeGroup(groupId.toStdString()));
}

void DownloadsScreen::pageShown(bool shown)
{
    DownloadsViewModel* current = model();
    if (!current || isRetired()) {
        return;
    }
    const std::shared_ptr<MacDownloadBrowseSelection> selection = inputs_.browseSelection.lock();
    // The memory is held weakly: when it is gone, showing changes nothing and hiding only ends the
    // context.
    if (shown) {
        if (selection) {
            selection->restore(*current);
        }
        return;
    }
    if (MacComponents::snapshotTesting()) {
        return;
    }
    if (selection) {
        // Saved before the context ends below, so the remembered groups are those the page last
        // had.
        selection->save(current->collapsedEpisodeGroupIDs.get());
    }
    current->invalidateContext();
}

} // namespace Vantrel::Desktop
