#pragma once

#include "architecture/presentation/Observable.h"
#include "client/presentation/search/SearchViewModel.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "shell/model/MacContentRoute.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

QString searchModeText(const SearchMode& mode);
QString searchFilterText(const SearchFilter& filter);
/// The trimmed summary of the service's reading of the wish; null when none is left.
QVariant searchIntentSummary(const std::optional<RecommendationInterpretedIntent>& intent);
QStringList searchFeedbackInFlight(const std::set<std::string>& ids);
/// A library result card: "title", "posterPath" (the locale's poster), "subtitle", "enabled".
std::vector<ListRole<SearchResult>> searchResultRoles(std::optional<std::string> locale);
/// A discovery card: "title", "posterPath", "subtitle" (none), "enabled" (a movie-database id above 0).
std::vector<ListRole<MediaRequestSummary>> searchDiscoveryRoles();
/// A recommendation card: "title" (localized fallback), "mediaTypeText", "mediaTypeSymbol",
/// "reasonHeadline" (null for none), "reasonLines", "overview" (null for none), "posterPath",
/// "isInLibrary".
std::vector<ListRole<RecommendationQueryItem>> searchRecommendationRoles();

/// The search page's adapter: the model's state and lists, one action per user event, the
/// model's routes handed to the window, and the window's search focus counter.
///
/// The query field keeps its own text. Each edit is sent as it happens and remembered until
/// the model has taken it; a query the model reaches by itself (Clear, a reset) is handed to
/// the field through `queryReplaced`, so the model's late echoes of keystrokes never reset it.
class SearchScreen : public VANTREL_SCREEN_ADAPTER(SearchViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_PROJECTED_FIELD(QString, mode, mode, searchModeText)
    VANTREL_FIELD(QString, query, query)
    VANTREL_PROJECTED_FIELD(QString, filter, filter, searchFilterText)
    VANTREL_FIELD(bool, recommendationIncludeWatchlist, recommendationIncludeWatchlist)
    VANTREL_FIELD(bool, recommendationAllowRewatch, recommendationAllowRewatch)
    VANTREL_PROJECTED_FIELD(QVariant, intentSummary, interpretedIntent, searchIntentSummary)
    VANTREL_PROJECTED_FIELD(QStringList, feedbackInFlight, recommendationFeedbackInFlightIDs, searchFeedbackInFlight)
    VANTREL_LIST(movieResults, movieResults, &SearchResult::id, searchResultRoles(shownLocale()))
    VANTREL_LIST(showResults, showResults, &SearchResult::id, searchResultRoles(shownLocale()))
    VANTREL_LIST(personResults, personResults, &SearchResult::id, searchResultRoles(shownLocale()))
    VANTREL_LIST(tmdbMovieResults, tmdbMovieResults, &MediaRequestSummary::id, searchDiscoveryRoles())
    VANTREL_LIST(tmdbShowResults, tmdbShowResults, &MediaRequestSummary::id, searchDiscoveryRoles())
    VANTREL_LIST(recommendationResults, recommendationResults, &RecommendationQueryItem::id, searchRecommendationRoles())
    VANTREL_ACTION(clear, SearchAction::clear())
    VANTREL_ACTION(retry, SearchAction::search())
    // Each derived value notifies alone: an edit changes one or two of them, and only the
    // bindings reading those run again.
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY canSearchChanged FINAL)
    Q_PROPERTY(bool canClearQuery READ canClearQuery NOTIFY canClearQueryChanged FINAL)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged FINAL)
    /// The error of the current mode; null for none.
    Q_PROPERTY(QVariant errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool shouldShowEmptyState READ shouldShowEmptyState NOTIFY shouldShowEmptyStateChanged FINAL)
    /// The window's search focus counter; each change asks the page to focus its field.
    Q_PROPERTY(qint64 focusSequence READ focusSequence NOTIFY focusSequenceChanged FINAL)
    /// The filter segments in order: {value, title}.
    Q_PROPERTY(QVariantList filters READ filters CONSTANT FINAL)

public:
    struct Inputs {
        /// The window's search focus counter; none: it never changes.
        std::shared_ptr<const Architecture::Observable<std::uint64_t>> focusSequence;
        std::function<void(const MacContentRoute&)> onNavigate;
    };

    SearchScreen(std::shared_ptr<SearchViewModel> model, ModelOwnership ownership, Inputs inputs, QObject* parent = nullptr);

    bool canSearch() const noexcept { return state_.canSearch; }
    bool canClearQuery() const noexcept { return state_.canClearQuery; }
    bool isSearching() const noexcept { return state_.isSearching; }
    const QVariant& errorMessage() const noexcept { return state_.errorMessage; }
    bool shouldShowEmptyState() const noexcept { return state_.shouldShowEmptyState; }
    qint64 focusSequence() const noexcept { return focusSequence_; }
    static QVariantList filters();

    /// An edit of the query field: its whole new text.
    Q_INVOKABLE void updateQuery(const QString& text);
    /// Return or the run button: the search of the current mode.
    Q_INVOKABLE void run();
    /// `mode` "catalog" or "recommendations"; `filter` "all", "movies" or "shows".
    Q_INVOKABLE void setMode(const QString& mode);
    Q_INVOKABLE void setFilter(const QString& filter);
    Q_INVOKABLE void setIncludeWatchlist(bool isOn);
    Q_INVOKABLE void setAllowRewatch(bool isOn);
    /// A card of `rail` ("movies", "shows", "people", "discoverMovies", "discoverShows") was
    /// clicked: the action its result sends, if any.
    Q_INVOKABLE void openResult(const QString& rail, const QString& itemId);
    /// A recommendation card was clicked, or feedback (the wire value) picked in its menu.
    Q_INVOKABLE void openRecommendation(const QString& itemId);
    Q_INVOKABLE void sendFeedback(const QString& itemId, const QString& value);

    Q_SIGNAL void canSearchChanged();
    Q_SIGNAL void canClearQueryChanged();
    Q_SIGNAL void isSearchingChanged();
    Q_SIGNAL void errorMessageChanged();
    Q_SIGNAL void shouldShowEmptyStateChanged();
    Q_SIGNAL void focusSequenceChanged();
    /// The model's query changed by itself: the field shows `text`.
    Q_SIGNAL void queryReplaced(const QString& text);

private:
    struct DerivedState {
        bool canSearch = false;
        bool canClearQuery = false;
        bool isSearching = false;
        QVariant errorMessage;
        bool shouldShowEmptyState = false;
    };
    std::optional<std::string> shownLocale() const;
    void updateState();
    void modelQueryChanged(const std::string& query);

    Inputs inputs_;
    DerivedState state_;
    qint64 focusSequence_ = 0;
    /// Edits sent that the model has not shown yet, oldest first.
    std::deque<std::string> pendingQueries_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
