#pragma once

#include "client/presentation/home/HomeViewModel.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "shell/model/MacContentRoute.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Vantrel {
class SessionStore;
class MacHomeBrowseSelection;
} // namespace Vantrel

namespace Vantrel::Desktop {

QStringList homeFeedbackInFlight(const std::set<std::string>& ids);
/// Null for none.
QVariant homeErrorText(const std::optional<std::string>& text);
std::vector<ListRole<MovieListItem>> homeTrendingRoles();
std::vector<ListRole<UnifiedContinueWatchingItem>> homeContinueWatchingRoles();
std::vector<ListRole<MovieRecommendationItem>> homeRecommendedMovieRoles();
std::vector<ListRole<ShowRecommendationItem>> homeRecommendedShowRoles();

/// The home page's adapter: the model's rows and states, the trending carousel over the
/// window's home selection, the recommendation rails' titles for the signed-in user, and the
/// model's routes handed to the window as window routes.
///
/// The carousel's index is the window's (it outlives the page); the adapter moves it by the
/// carousel's rules and clamps it when the number of trending movies changes, not on its first
/// sight of the list. Whether more recently added movies exist is read again whenever that row
/// or its loading flag changes, and signalled when it changed.
class HomeScreen : public VANTREL_SCREEN_ADAPTER(HomeViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_FIELD(bool, isInitialLoading, isInitialLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, homeErrorText)
    VANTREL_FIELD(bool, hasNoContent, hasNoContent)
    VANTREL_PROJECTED_FIELD(QVariant, recommendedMoviesErrorMessage, recommendedMoviesErrorMessage, homeErrorText)
    VANTREL_PROJECTED_FIELD(QVariant, recommendedShowsErrorMessage, recommendedShowsErrorMessage, homeErrorText)
    VANTREL_PROJECTED_FIELD(QStringList, feedbackInFlight, recommendationFeedbackInFlightIDs, homeFeedbackInFlight)
    VANTREL_FIELD(bool, isLoadingRecentMovies, isLoadingRecentMovies)
    VANTREL_LIST(trendingMovies, trendingMovies, byPosition, homeTrendingRoles())
    VANTREL_LIST(continueWatching, continueWatching, &UnifiedContinueWatchingItem::id, homeContinueWatchingRoles())
    VANTREL_LIST(recommendedMovies, recommendedMovies, &MovieRecommendationItem::id, homeRecommendedMovieRoles())
    VANTREL_LIST(recommendedShows, recommendedShows, &ShowRecommendationItem::id, homeRecommendedShowRoles())
    VANTREL_LIST(recentMovies, recentMovies, byPosition, moviePosterRolesForHome())
    VANTREL_ACTION(refresh, HomeAction::refresh())
    VANTREL_ACTION1(selectMovie, HomeAction::movieSelected, boost::uuids::uuid)
    VANTREL_ACTION1(selectShow, HomeAction::showSelected, boost::uuids::uuid)
    Q_PROPERTY(bool hasMoreRecentMovies READ hasMoreRecentMovies NOTIFY hasMoreRecentMoviesChanged FINAL)
    /// The stored carousel index (it may lie beyond the list).
    Q_PROPERTY(int trendingIndex READ trendingIndex NOTIFY trendingChanged FINAL)
    /// The index of the hero shown: the stored one within the list.
    Q_PROPERTY(int shownTrendingIndex READ shownTrendingIndex NOTIFY trendingChanged FINAL)
    /// The shown hero's movie: {title, backdropPath, logoPath (null for none), subtitle,
    /// titleId (empty for none)}; empty without trending movies.
    Q_PROPERTY(QVariantMap trendingHero READ trendingHero NOTIFY trendingChanged FINAL)
    Q_PROPERTY(int trendingCount READ trendingCount NOTIFY trendingChanged FINAL)
    Q_PROPERTY(bool showsPreviousArrow READ showsPreviousArrow NOTIFY trendingChanged FINAL)
    Q_PROPERTY(bool showsNextArrow READ showsNextArrow NOTIFY trendingChanged FINAL)
    /// +1 when the last move went forward, -1 when back.
    Q_PROPERTY(double trendingDirection READ trendingDirection NOTIFY trendingDirectionChanged FINAL)
    Q_PROPERTY(QString recommendedMoviesTitle READ recommendedMoviesTitle NOTIFY recommendationTitlesChanged FINAL)
    Q_PROPERTY(QString recommendedMoviesAccessibilityTitle READ recommendedMoviesAccessibilityTitle NOTIFY recommendationTitlesChanged FINAL)
    Q_PROPERTY(QString recommendedShowsTitle READ recommendedShowsTitle NOTIFY recommendationTitlesChanged FINAL)
    Q_PROPERTY(QString recommendedShowsAccessibilityTitle READ recommendedShowsAccessibilityTitle NOTIFY recommendationTitlesChanged FINAL)

public:
    struct Inputs {
        /// The window's carousel selection; a page of its own when none.
        std::shared_ptr<MacHomeBrowseSelection> selection;
        /// The signed-in user's name for the recommendation titles; none: no name.
        std::shared_ptr<SessionStore> sessionStore;
        std::function<void(const MacContentRoute&)> onNavigate;
    };

    HomeScreen(std::shared_ptr<HomeViewModel> model, ModelOwnership ownership, Inputs inputs, QObject* parent = nullptr);

    bool hasMoreRecentMovies() const noexcept { return hasMoreRecentMovies_; }
    int trendingIndex() const;
    int shownTrendingIndex() const;
    QVariantMap trendingHero() const;
    int trendingCount() const noexcept { return trendingCount_; }
    bool showsPreviousArrow() const;
    bool showsNextArrow() const;
    double trendingDirection() const noexcept { return trendingDirection_; }
    const QString& recommendedMoviesTitle() const noexcept { return titles_[0]; }
    const QString& recommendedMoviesAccessibilityTitle() const noexcept { return titles_[1]; }
    const QString& recommendedShowsTitle() const noexcept { return titles_[2]; }
    const QString& recommendedShowsAccessibilityTitle() const noexcept { return titles_[3]; }

    /// Moves the carousel to `index` (a dot) or by `step` (an arrow or a swipe).
    Q_INVOKABLE void moveTrendingTo(int index);
    Q_INVOKABLE void moveTrendingBy(double step);
    /// The hero was clicked: its movie's page.
    Q_INVOKABLE void openTrendingHero();
    /// The recently added poster at `index` came into view: asks the model whether the next
    /// page is due and asks for it then.
    Q_INVOKABLE void recentMovieAppeared(int index);
    /// Feedback on a recommended title: `mediaType` "movie" or "show", `value` the wire value.
    Q_INVOKABLE void sendFeedback(const QString& itemID, const QString& mediaType, const QString& resourceID,
                                  const QString& value);

    Q_SIGNAL void hasMoreRecentMoviesChanged();
    Q_SIGNAL void trendingChanged();
    Q_SIGNAL void trendingDirectionChanged();
    Q_SIGNAL void recommendationTitlesChanged();

private:
    static std::vector<ListRole<MovieListItem>> moviePosterRolesForHome();
    void updateHasMoreRecentMovies();
    void updateRecommendationTitles();
    void trendingCountChanged(int count);
    void storeTrendingIndex(int index);

    Inputs inputs_;
    bool hasMoreRecentMovies_ = true;
    double trendingDirection_ = 1;
    int trendingCount_ = 0;
    QString titles_[4];
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
