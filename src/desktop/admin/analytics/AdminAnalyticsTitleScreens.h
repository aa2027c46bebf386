#pragma once

#include "client/presentation/admin/analytics/AdminAnalyticsTitleInsightsViewModel.h"
#include "client/presentation/admin/console/AdminAnalyticsEpisodeDetailViewModel.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "desktop/admin/analytics/AdminAnalyticsScreenLinks.h"
#include "shell/admin/MacAdminContentDestination.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel::Desktop {

using AnalyticsNavigate = std::function<void(const AdminNavigationRoute&)>;
using AnalyticsOpenContent = std::function<void(const MacAdminContentDestination&)>;

inline const auto& movieInsightsViewers(const AdminAnalyticsMovieDetailViewModel& m) { return m.list.items; }
inline const auto& movieInsightsMetadata(const AdminAnalyticsMovieDetailViewModel& m) { return m.list.metadata; }
inline const auto& movieInsightsLoading(const AdminAnalyticsMovieDetailViewModel& m) { return m.list.isLoading; }
inline const auto& movieInsightsLoadingMore(const AdminAnalyticsMovieDetailViewModel& m) { return m.list.isLoadingMore; }
inline const auto& movieInsightsError(const AdminAnalyticsMovieDetailViewModel& m) { return m.list.errorMessage; }
inline const auto& movieInsightsTitle(const AdminAnalyticsMovieDetailViewModel& m) { return m.title; }
inline const auto& movieInsightsStats(const AdminAnalyticsMovieDetailViewModel& m) { return m.stats; }
bool movieInsightsHasMovie(const std::optional<AdminContentMovieListItem>& movie);
/// The movie's title, "Untitled" without one; empty without a movie.
QString movieInsightsTitleText(const std::optional<AdminContentMovieListItem>& movie);
QString movieInsightsMovieId(const std::optional<AdminContentMovieListItem>& movie);
bool analyticsHasStats(const std::optional<AdminContentAggregateStats>& stats);

/// The movie insights page's adapter, over the model the console's store keeps for the movie.
class AdminAnalyticsMovieScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsMovieDetailViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the console's pages.")
    VANTREL_NESTED_FIELD(bool, isLoading, &movieInsightsLoading, &analyticsFlag)
    VANTREL_NESTED_FIELD(bool, isLoadingMore, &movieInsightsLoadingMore, &analyticsFlag)
    VANTREL_NESTED_FIELD(QVariant, errorMessage, &movieInsightsError, &analyticsErrorText)
    VANTREL_NESTED_FIELD(bool, hasMovie, &movieInsightsTitle, &movieInsightsHasMovie)
    VANTREL_NESTED_FIELD(QString, title, &movieInsightsTitle, &movieInsightsTitleText)
    VANTREL_NESTED_FIELD(QString, movieId, &movieInsightsTitle, &movieInsightsMovieId)
    VANTREL_NESTED_FIELD(bool, hasStats, &movieInsightsStats, &analyticsHasStats)
    VANTREL_NESTED_FIELD(QVariantList, metrics, &movieInsightsStats, &analyticsStatsMetrics)
    VANTREL_NESTED_FIELD(QString, lastPlayed, &movieInsightsStats, &analyticsStatsLastPlayed)
    VANTREL_NESTED_FIELD(QVariant, metadata, &movieInsightsMetadata, &analyticsMetadata)
    VANTREL_NESTED_FIELD(QVariant, viewersRecord, &movieInsightsViewers, &analyticsViewersRecord)
    VANTREL_NESTED_LIST(viewers, AdminContentViewerItem, &movieInsightsViewers, analyticsViewerRoles())
    VANTREL_ACTION(refresh, AdminAnalyticsListAction<>::refresh())
    VANTREL_ACTION(retry, AdminAnalyticsListAction<>::retryFailedRequest())

public:
    AdminAnalyticsMovieScreen(std::shared_ptr<AdminAnalyticsMovieDetailViewModel> model, ModelOwnership ownership,
                              AnalyticsNavigate onNavigate, AnalyticsOpenContent onOpenContent,
                              QObject* parent = nullptr);

    /// Asks for the page after the last viewer listed (nothing without viewers).
    Q_INVOKABLE void loadMore();
    /// Opens the movie in the library window.
    Q_INVOKABLE void openContent();
    /// The person page of the viewer `userId` (a UUID text); anything else does nothing.
    Q_INVOKABLE void openViewer(const QString& userId);

private:
    AnalyticsNavigate onNavigate_;
    AnalyticsOpenContent onOpenContent_;
};

inline const auto& showInsightsLoading(const AdminAnalyticsShowDetailViewModel& m) { return m.list.isLoading; }
inline const auto& showInsightsLoadingMore(const AdminAnalyticsShowDetailViewModel& m) { return m.list.isLoadingMore; }
inline const auto& showInsightsError(const AdminAnalyticsShowDetailViewModel& m) { return m.list.errorMessage; }
inline const auto& showInsightsMetadata(const AdminAnalyticsShowDetailViewModel& m) { return m.list.metadata; }
inline const auto& showInsightsEpisodes(const AdminAnalyticsShowDetailViewModel& m) { return m.list.items; }
inline const auto& showInsightsTitle(const AdminAnalyticsShowDetailViewModel& m) { return m.title; }
inline const auto& showInsightsStats(const AdminAnalyticsShowDetailViewModel& m) { return m.stats; }
/// The show's title, "Show" without a show or a title.
QString showInsightsTitleText(const std::optional<AdminContentShowListItem>& show);
int showInsightsEpisodeCount(const std::vector<AdminContentEpisodeListItem>& episodes);

/// One row of a show's episode list in season order: "seasonTitle" (on the first episode of
/// each season, else empty), "title" ("Episode" without one) and "subtitle" ("S1 · E4", or
/// empty).
struct ShowInsightsEpisodeRow {
    std::string id;
    QString seasonTitle;
    QString title;
    QString subtitle;
    bool operator==(const ShowInsightsEpisodeRow&) const = default;
};
/// The episodes grouped by season (seasons ascending, the unnumbered last; episodes by number,
/// unnumbered last, stable), keyed by the episodes' ids.
std::vector<ShowInsightsEpisodeRow> showInsightsEpisodeRows(const std::vector<AdminContentEpisodeListItem>& episodes);

/// The show insights page's adapter, over the model the console's store keeps for the show.
class AdminAnalyticsShowScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsShowDetailViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the console's pages.")
    Q_PROPERTY(QString showId READ showId CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* episodes READ episodes CONSTANT FINAL)
    VANTREL_NESTED_FIELD(bool, isLoading, &showInsightsLoading, &analyticsFlag)
    VANTREL_NESTED_FIELD(bool, isLoadingMore, &showInsightsLoadingMore, &analyticsFlag)
    VANTREL_NESTED_FIELD(QVariant, errorMessage, &showInsightsError, &analyticsErrorText)
    VANTREL_NESTED_FIELD(QString, title, &showInsightsTitle, &showInsightsTitleText)
    VANTREL_NESTED_FIELD(bool, hasStats, &showInsightsStats, &analyticsHasStats)
    VANTREL_NESTED_FIELD(QVariantList, metrics, &showInsightsStats, &analyticsStatsMetrics)
    VANTREL_NESTED_FIELD(QString, lastPlayed, &showInsightsStats, &analyticsStatsLastPlayed)
    VANTREL_NESTED_FIELD(QVariant, metadata, &showInsightsMetadata, &analyticsMetadata)
    VANTREL_NESTED_FIELD(int, episodeCount, &showInsightsEpisodes, &showInsightsEpisodeCount)
    VANTREL_ACTION(refresh, AdminAnalyticsListAction<>::refresh())
    VANTREL_ACTION(retry, AdminAnalyticsListAction<>::retryFailedRequest())

public:
    using SelectEpisode = std::function<void(const AdminContentEpisodeListItem&)>;

    AdminAnalyticsShowScreen(std::shared_ptr<AdminAnalyticsShowDetailViewModel> model, ModelOwnership ownership,
                             SelectEpisode onSelectEpisode, AnalyticsOpenContent onOpenContent,
                             QObject* parent = nullptr);
    ~AdminAnalyticsShowScreen() override;

    QString showId() const;
    IdListModelBase* episodes();

    /// Asks for the page after the last episode of the model's list (nothing without episodes).
    Q_INVOKABLE void loadMore();
    /// Opens the show in the library window (also before the show's title arrived).
    Q_INVOKABLE void openContent();
    /// Hands the episode `itemId` (its list id) to the episode insights page.
    Q_INVOKABLE void openEpisode(const QString& itemId);

private:
    class EpisodeRowsLink;
    std::unique_ptr<EpisodeRowsLink> episodeRows_;
    SelectEpisode onSelectEpisode_;
    AnalyticsOpenContent onOpenContent_;
};

inline const auto& episodeInsightsEpisode(const AdminAnalyticsEpisodeDetailViewModel& m) { return m.episode; }
inline const auto& episodeInsightsViewers(const AdminAnalyticsEpisodeDetailViewModel& m) { return m.viewers.items; }
inline const auto& episodeInsightsLoading(const AdminAnalyticsEpisodeDetailViewModel& m) { return m.viewers.isLoading; }
inline const auto& episodeInsightsLoadingMore(const AdminAnalyticsEpisodeDetailViewModel& m) { return m.viewers.isLoadingMore; }
inline const auto& episodeInsightsMetadata(const AdminAnalyticsEpisodeDetailViewModel& m) { return m.viewers.metadata; }
inline const auto& episodeInsightsError(const AdminAnalyticsEpisodeDetailViewModel& m) { return m.viewers.errorMessage; }
/// The episode's title, "Episode" without one.
QString episodeInsightsTitleText(const AdminContentEpisodeListItem& episode);
/// The viewing summary's rows (maps of "key", "label" and "value"): "Episode" (only with both
/// numbers), "Viewers", "Recorded runtime" and "Last Played".
QVariantList episodeInsightsSummary(const AdminContentEpisodeListItem& episode);
QVariant episodeInsightsRecord(const AdminContentEpisodeListItem& episode);

/// The show an episode insights page was opened from.
struct EpisodeInsightsShow {
    boost::uuids::uuid showID;
    std::optional<std::string> title;
};

/// The episode insights page's adapter, over the model the console's store keeps for the
/// episode, with the show it was opened from when there is one.
class AdminAnalyticsEpisodeScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsEpisodeDetailViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the console's pages.")
    Q_PROPERTY(bool hasShowContext READ hasShowContext CONSTANT FINAL)
    Q_PROPERTY(QString showId READ showId CONSTANT FINAL)
    Q_PROPERTY(QString heading READ heading NOTIFY headingChanged FINAL)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY canLoadMoreChanged FINAL)
    VANTREL_NESTED_FIELD(QString, title, &episodeInsightsEpisode, &episodeInsightsTitleText)
    VANTREL_NESTED_FIELD(QVariantList, summary, &episodeInsightsEpisode, &episodeInsightsSummary)
    VANTREL_NESTED_FIELD(QVariant, episodeRecord, &episodeInsightsEpisode, &episodeInsightsRecord)
    VANTREL_NESTED_FIELD(bool, isLoading, &episodeInsightsLoading, &analyticsFlag)
    VANTREL_NESTED_FIELD(bool, isLoadingMore, &episodeInsightsLoadingMore, &analyticsFlag)
    VANTREL_NESTED_FIELD(QVariant, metadata, &episodeInsightsMetadata, &analyticsMetadata)
    VANTREL_NESTED_FIELD(QVariant, errorMessage, &episodeInsightsError, &analyticsErrorText)
    VANTREL_NESTED_FIELD(QVariant, viewersRecord, &episodeInsightsViewers, &analyticsViewersRecord)
    VANTREL_NESTED_LIST(viewers, AdminContentViewerItem, &episodeInsightsViewers, analyticsViewerRoles())
    VANTREL_ACTION(refresh, AdminAnalyticsEpisodeDetailAction::refresh())
    VANTREL_ACTION(retry, AdminAnalyticsEpisodeDetailAction::retry())
    VANTREL_ACTION(loadMore, AdminAnalyticsEpisodeDetailAction::loadNextPage())

public:
    AdminAnalyticsEpisodeScreen(std::shared_ptr<AdminAnalyticsEpisodeDetailViewModel> model, ModelOwnership ownership,
                                std::optional<EpisodeInsightsShow> show, AnalyticsNavigate onNavigate,
                                QObject* parent = nullptr);

    bool hasShowContext() const { return show_.has_value(); }
    QString showId() const;
    /// The heading's second line: the show's title (or "Show") when opened from a show, then
    /// the episode code.
    QString heading() const;
    /// The model's rule, read again whenever the viewers' paging moves.
    bool canLoadMore() const;

    Q_SIGNAL void headingChanged();
    Q_SIGNAL void canLoadMoreChanged();

    /// Back to the insights of the show the page was opened from.
    Q_INVOKABLE void openShow();
    Q_INVOKABLE void openViewer(const QString& userId);

private:
    std::optional<EpisodeInsightsShow> show_;
    AnalyticsNavigate onNavigate_;
};

} // namespace Vantrel::Desktop
