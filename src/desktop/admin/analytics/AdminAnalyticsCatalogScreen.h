#pragma once

#include "client/presentation/admin/console/AdminAnalyticsContentViewModel.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "desktop/admin/analytics/AdminAnalyticsScreenLinks.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "shell/admin/MacAdminBrowseState.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel::Desktop {

/// A catalog row: "title" ("Untitled" / "Untitled Show" without one), "sourceKind"
/// ("libraryMovie" / "libraryShow") and "sourceId" for the poster, "runtimeText" ("Recorded
/// runtime: N min"; empty for none, always for shows), "viewersText", "lastPlayedText" and
/// "viewerCount" (a number, 0 when absent, for the bar).
std::vector<ListRole<AdminContentMovieListItem>> catalogMovieRoles();
std::vector<ListRole<AdminContentShowListItem>> catalogShowRoles();
/// The highest viewer count of a list (0 for none), the bars' full length.
template <class Item>
double catalogHighestViewers(const std::vector<Item>& items)
{
    std::int64_t highest = 0;
    for (const Item& item : items) {
        highest = std::max(highest, item.viewerCount.value_or(0));
    }
    return static_cast<double>(highest);
}
QString catalogError(const std::optional<std::string>& text);

inline const auto& catalogMovieItems(const AdminAnalyticsContentViewModel& m) { return m.movies.items; }
inline const auto& catalogShowItems(const AdminAnalyticsContentViewModel& m) { return m.shows.items; }
inline const auto& catalogMovieMetadata(const AdminAnalyticsContentViewModel& m) { return m.movies.metadata; }
inline const auto& catalogShowMetadata(const AdminAnalyticsContentViewModel& m) { return m.shows.metadata; }
inline const auto& catalogMoviesLoading(const AdminAnalyticsContentViewModel& m) { return m.movies.isLoading; }
inline const auto& catalogShowsLoading(const AdminAnalyticsContentViewModel& m) { return m.shows.isLoading; }
inline const auto& catalogMoviesLoadingMore(const AdminAnalyticsContentViewModel& m) { return m.movies.isLoadingMore; }
inline const auto& catalogShowsLoadingMore(const AdminAnalyticsContentViewModel& m) { return m.shows.isLoadingMore; }
inline const auto& catalogMoviesError(const AdminAnalyticsContentViewModel& m) { return m.movies.errorMessage; }
inline const auto& catalogShowsError(const AdminAnalyticsContentViewModel& m) { return m.shows.errorMessage; }

/// The catalog insights page's adapter: both lists, each with its own state; the page picks
/// which one it shows.
class AdminAnalyticsCatalogScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsContentViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the console's pages.")
    VANTREL_NESTED_LIST(movies, AdminContentMovieListItem, &catalogMovieItems, catalogMovieRoles())
    VANTREL_NESTED_LIST(shows, AdminContentShowListItem, &catalogShowItems, catalogShowRoles())
    VANTREL_NESTED_FIELD(QVariant, moviesMetadata, &catalogMovieMetadata, &analyticsMetadata)
    VANTREL_NESTED_FIELD(QVariant, showsMetadata, &catalogShowMetadata, &analyticsMetadata)
    VANTREL_NESTED_FIELD(double, moviesHighest, &catalogMovieItems, &catalogHighestViewers<AdminContentMovieListItem>)
    VANTREL_NESTED_FIELD(double, showsHighest, &catalogShowItems, &catalogHighestViewers<AdminContentShowListItem>)
    VANTREL_NESTED_FIELD(bool, moviesLoading, &catalogMoviesLoading, [](bool value) { return value; })
    VANTREL_NESTED_FIELD(bool, showsLoading, &catalogShowsLoading, [](bool value) { return value; })
    VANTREL_NESTED_FIELD(bool, moviesLoadingMore, &catalogMoviesLoadingMore, [](bool value) { return value; })
    VANTREL_NESTED_FIELD(bool, showsLoadingMore, &catalogShowsLoadingMore, [](bool value) { return value; })
    VANTREL_NESTED_FIELD(QString, moviesError, &catalogMoviesError, &catalogError)
    VANTREL_NESTED_FIELD(QString, showsError, &catalogShowsError, &catalogError)
    VANTREL_ACTION(load, AdminAnalyticsContentAction::load())
    VANTREL_ACTION(refreshMovies, AdminAnalyticsContentAction::refreshMovies())
    VANTREL_ACTION(refreshShows, AdminAnalyticsContentAction::refreshShows())
    VANTREL_ACTION(retryMovies, AdminAnalyticsContentAction::retryMovies())
    VANTREL_ACTION(retryShows, AdminAnalyticsContentAction::retryShows())
    /// The list shown: the route's browse state's choice (kept while the console's store keeps
    /// the route's state), else the adapter's own. Writing it asks the model for nothing.
    Q_PROPERTY(bool showsList READ showsList WRITE setShowsList NOTIFY showsListChanged FINAL)

public:
    using Navigate = std::function<void(const AdminNavigationRoute&)>;

    AdminAnalyticsCatalogScreen(std::shared_ptr<AdminAnalyticsContentViewModel> model, ModelOwnership ownership,
                                Navigate onNavigate, std::shared_ptr<MacAdminBrowseState> browseState = nullptr,
                                QObject* parent = nullptr);

    bool showsList() const;
    void setShowsList(bool shows);
    Q_SIGNAL void showsListChanged();

    /// Asks for the page after the list's last row (nothing for an empty list).
    Q_INVOKABLE void loadMoreMovies();
    Q_INVOKABLE void loadMoreShows();
    /// The analytics page of the movie or show `itemId`.
    Q_INVOKABLE void openMovie(const QString& itemId);
    Q_INVOKABLE void openShow(const QString& itemId);

private:
    Navigate onNavigate_;
    std::shared_ptr<MacAdminBrowseState> browseState_;
    bool localShowsList_ = false;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
