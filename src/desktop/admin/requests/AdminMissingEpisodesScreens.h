#pragma once

#include "architecture/runtime/Spawn.h"
#include "client/presentation/admin/operations/MissingReleasedEpisodes/AdminMissingReleasedEpisodesViewModel.h"
#include "desktop/bridge/IdListModel.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
class MacAdminContentDestination;
} // namespace Vantrel

namespace Vantrel::Desktop {

inline const QUrl adminMissingEpisodesPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminMissingEpisodesPage.qml")};
inline const QUrl adminMissingShowPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminMissingShowPage.qml")};
inline const QUrl adminMissingEpisodePageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminMissingEpisodePage.qml")};

/// A report row as the page shows it.
struct AdminMissingShowRow {
    std::string id;
    /// None: "Untitled Show".
    std::optional<std::string> title;
    std::string missingCount;
    std::string showID;
    /// The first listed episode's label and recovery line; none without episodes.
    std::optional<std::string> preview;
    bool operator==(const AdminMissingShowRow&) const = default;
};

/// The missing-episodes report page over the console's long-lived model (shared): the report's
/// date and totals, one row per show in the report's order with the recovery preview of its first
/// listed episode, the load and error states. While shown it asks for `load` (awaited, cancelled
/// when hidden); "Refresh", Retry and the window's refresh send `refresh`.
class AdminMissingEpisodesScreen : public VANTREL_SCREEN_ADAPTER(AdminMissingReleasedEpisodesViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_ACTION(refresh, AdminMissingReleasedEpisodesAction::refresh())
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged FINAL)
    /// A report with no shows.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY reportChanged FINAL)
    /// The report's date, numeric with hours and minutes.
    Q_PROPERTY(QString reportDate READ reportDate NOTIFY reportChanged FINAL)
    Q_PROPERTY(QString totalShows READ totalShows NOTIFY reportChanged FINAL)
    Q_PROPERTY(QString totalEpisodes READ totalEpisodes NOTIFY reportChanged FINAL)
    /// Rows: "title" (null without one), "missingCount" (grouped), "showID", "preview" (null for none).
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* shows READ shows CONSTANT FINAL)

public:
    AdminMissingEpisodesScreen(std::shared_ptr<AdminMissingReleasedEpisodesViewModel> model, ModelOwnership ownership,
                               std::function<void(const AdminMissingReleasedEpisodesShow&)> onSelect,
                               QObject* parent = nullptr);
    ~AdminMissingEpisodesScreen() override;

    bool hasReport() const;
    bool isEmpty() const;
    QString reportDate() const;
    QString totalShows() const;
    QString totalEpisodes() const;
    IdListModelBase* shows() { return &rows_; }

    Q_INVOKABLE void select(const QString& showID);
    /// The page is shown: sends `load` and waits for it; `stopLoading` stops waiting.
    Q_INVOKABLE void startLoading();
    Q_INVOKABLE void stopLoading();

    Q_SIGNAL void reportChanged();

private:
    void updateRows();

    std::function<void(const AdminMissingReleasedEpisodesShow&)> onSelect_;
    IdListModel<AdminMissingShowRow> rows_;
    Architecture::TaskHandle<void> loading_;
    ScreenWatches watches_{this};
};

/// One show of the report: its header and its missing episodes by season. It has no model: the
/// console hands it the show it found (the report's copy, else the one it remembered).
class AdminMissingShowScreen : public VANTREL_SCREEN_ADAPTER(AdminMissingReleasedEpisodesViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its show by the admin console.")
    /// The show's title; null without one ("Untitled Show").
    Q_PROPERTY(QVariant showTitle READ showTitle CONSTANT FINAL)
    Q_PROPERTY(QString showID READ showID CONSTANT FINAL)
    /// One map per season, ascending: "season" (number), "episodes" (maps of "id", "label"
    /// ("S1 · E2"), "subtitle" (the title, null for none)).
    Q_PROPERTY(QVariantList seasons READ seasons CONSTANT FINAL)

public:
    struct Inputs {
        AdminMissingReleasedEpisodesShow show;
        std::function<void(const AdminMissingReleasedEpisode&)> onSelect;
        std::function<void(const MacAdminContentDestination&)> openContent;
    };

    explicit AdminMissingShowScreen(Inputs inputs, QObject* parent = nullptr);
    ~AdminMissingShowScreen() override;

    QVariant showTitle() const;
    QString showID() const;
    QVariantList seasons() const;

    /// `episodeID`: an episode's id text.
    Q_INVOKABLE void select(const QString& episodeID);
    Q_INVOKABLE void openTitle();

private:
    Inputs inputs_;
};

/// One missing episode and its recovery, over the console's long-lived model (shared): the
/// "no longer reported" notice, the air date, the recovery line and its colour, the lookup notice,
/// the matching and possible jobs, the media counts, the identifiers and the technical details.
/// "Refresh recovery status" sends `refresh` and is disabled while the model refreshes.
class AdminMissingEpisodeScreen : public VANTREL_SCREEN_ADAPTER(AdminMissingReleasedEpisodesViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    VANTREL_FIELD(bool, isRefreshing, isRefreshing)
    VANTREL_ACTION(refresh, AdminMissingReleasedEpisodesAction::refresh())
    /// Null without a title ("Untitled", "Untitled Show").
    Q_PROPERTY(QVariant episodeTitle READ episodeTitle CONSTANT FINAL)
    Q_PROPERTY(QVariant showTitle READ showTitle CONSTANT FINAL)
    /// The abbreviated date without time; null without an air date.
    Q_PROPERTY(QVariant airDate READ airDate CONSTANT FINAL)
    Q_PROPERTY(QString episodeID READ episodeID CONSTANT FINAL)
    /// Plain digits; null without one.
    Q_PROPERTY(QVariant tmdbEpisodeID READ tmdbEpisodeID CONSTANT FINAL)
    /// Grouped counts, or "Not recorded".
    Q_PROPERTY(QString videoVariants READ videoVariants CONSTANT FINAL)
    Q_PROPERTY(QString audioTracks READ audioTracks CONSTANT FINAL)
    Q_PROPERTY(QString diagnostics READ diagnostics CONSTANT FINAL)
    Q_PROPERTY(bool noLongerReported READ noLongerReported NOTIFY recoveryChanged FINAL)
    Q_PROPERTY(QString recoveryText READ recoveryText NOTIFY recoveryChanged FINAL)
    Q_PROPERTY(QString recoverySymbol READ recoverySymbol NOTIFY recoveryChanged FINAL)
    /// "blue", "secondary" or "orange".
    Q_PROPERTY(QString recoveryColor READ recoveryColor NOTIFY recoveryChanged FINAL)
    /// The lookup is partial or failed.
    Q_PROPERTY(bool lookupIncomplete READ lookupIncomplete NOTIFY recoveryChanged FINAL)
    /// Maps of "id" (the job's id text) and "title" (null without one: "Download").
    Q_PROPERTY(QVariantList matchingDownloads READ matchingDownloads NOTIFY recoveryChanged FINAL)
    Q_PROPERTY(QVariantList possibleDownloads READ possibleDownloads NOTIFY recoveryChanged FINAL)

public:
    struct Inputs {
        AdminMissingReleasedEpisodesShow show;
        AdminMissingReleasedEpisode episode;
        std::function<void(const TorrentDownload&)> onSelectDownload;
    };

    AdminMissingEpisodeScreen(std::shared_ptr<AdminMissingReleasedEpisodesViewModel> model, ModelOwnership ownership,
                              Inputs inputs, QObject* parent = nullptr);
    ~AdminMissingEpisodeScreen() override;

    QVariant episodeTitle() const;
    QVariant showTitle() const;
    QVariant airDate() const;
    QString episodeID() const;
    QVariant tmdbEpisodeID() const;
    QString videoVariants() const;
    QString audioTracks() const;
    QString diagnostics() const;
    bool noLongerReported() const;
    QString recoveryText() const;
    QString recoverySymbol() const;
    QString recoveryColor() const;
    bool lookupIncomplete() const;
    QVariantList matchingDownloads() const;
    QVariantList possibleDownloads() const;

    /// `id`: a listed job's id text.
    Q_INVOKABLE void openDownload(const QString& id);

    Q_SIGNAL void recoveryChanged();

private:
    Inputs inputs_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
