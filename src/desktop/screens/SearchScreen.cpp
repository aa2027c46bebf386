/*
 * Connects the search model to its page in both directions. Observers on the model's fields
 * recompute a few derived values and signal those that differ, while page events look up the
 * clicked row by id in the model's current lists and send the action SearchPageRules picks for it.
 * The query field keeps its own text, so a queue of sent edits separates the model's echoes from
 * changes it made by itself. The screen may have no model; the methods that read it then return
 * early.
 */
#include "desktop/screens/SearchScreen.h"

#include "client/domain/entities/RawValueCoding.h"
#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/RoutedNavigationEvents.h"
#include "desktop/screens/SearchPageRules.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <utility>

namespace Vantrel::Desktop {

namespace {

QVariant optionalSearchText(const std::optional<std::string>& text)
{
    // None becomes an invalid QVariant, not an empty string, so the page can tell a missing text
    // from an empty one.
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

// Returns a pointer into `rows`, or null when no row has the id, as when the list changed before
// the click arrived. The pointer lasts only as long as the list stays unchanged, so callers finish
// reading the row before they send an action. With duplicate ids the first row wins.
template <class Row>
const Row* searchRowWithID(const std::vector<Row>& rows, const std::string& id)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.id() == id; });
    return found == rows.end() ? nullptr : &*found;
}

} // namespace

QString searchModeText(const SearchMode& mode) { return QString::fromLatin1(rawValue(mode).data(), static_cast<int>(rawValue(mode).size())); }

QString searchFilterText(const SearchFilter& filter)
{
    return QString::fromLatin1(rawValue(filter).data(), static_cast<int>(rawValue(filter).size()));
}

QVariant searchIntentSummary(const std::optional<RecommendationInterpretedIntent>& intent)
{
    // Null covers three cases: no intent, an intent without a summary, and a summary of white
    // space only.
    return intent ? optionalSearchText(SearchPage::nonempty(intent->summary)) : QVariant();
}

QStringList searchFeedbackInFlight(const std::set<std::string>& ids)
{
    QStringList list;
    // A std::set is walked in ascending order, so equal sets give equal lists whatever order the
    // ids were added in.
    for (const std::string& id : ids) {
        list << QString::fromStdString(id);
    }
    return list;
}

std::vector<ListRole<SearchResult>> searchResultRoles(std::optional<std::string> locale)
{
    // The poster role keeps its own copy of the locale because it outlives this call. A locale
    // that changes later does not reach roles already made.
    return {{"title", [](const SearchResult& result) -> QVariant { return QString::fromStdString(result.title); }},
            {"posterPath", [locale](const SearchResult& result) -> QVariant {
                 // A missing poster becomes an empty string, so this role holds a string for every
                 // row.
                 return QString::fromStdString(result.preferredPosterPath(locale).value_or(std::string()));
             }},
            {"subtitle", [](const SearchResult& result) -> QVariant {
                 return QString::fromStdString(result.subtitle.value_or(std::string()));
             }},
            {"enabled", [](const SearchResult& result) -> QVariant {
                 return SearchPage::libraryResultCard(result).isEnabled();
             }}};
}

std::vector<ListRole<MediaRequestSummary>> searchDiscoveryRoles()
{
    return {{"title", [](const MediaRequestSummary& summary) -> QVariant { return QString::fromStdString(summary.title); }},
            {"posterPath", [](const MediaRequestSummary& summary) -> QVariant {
                 return QString::fromStdString(summary.posterPath.value_or(std::string()));
             }},
            {"subtitle", [](const MediaRequestSummary&) -> QVariant { return QString(); }},
            // Both rails enable alike: the rail only picks the page.
            {"enabled", [](const MediaRequestSummary& summary) -> QVariant {
                 return SearchPage::discoveryCard(summary, SearchPage::DiscoveryRail::movies).isEnabled();
             }}};
}

std::vector<ListRole<RecommendationQueryItem>> searchRecommendationRoles()
{
    using Lines = SearchPage::RecommendationCardLines;
    // Wraps a reader of one card line into a role of the item. Each read builds the whole card and
    // takes one value from it, so reading all eight roles of a row runs recommendationCard eight
    // times; keep that function cheap.
    auto role = [](const char* name, std::function<QVariant(const Lines&)> value) {
        return ListRole<RecommendationQueryItem>{
            name, [value = std::move(value)](const RecommendationQueryItem& item) {
                return value(SearchPage::recommendationCard(item));
            }};
    };
    return {role("title", [](const Lines& lines) -> QVariant {
                // The fallback covers only an absent title; an empty title is shown as it came.
                return lines.title ? QString::fromStdString(*lines.title) : localizedText("Recommendations");
            }),
            role("mediaTypeText", [](const Lines& lines) -> QVariant { return localizedText(lines.mediaTypeKey.c_str()); }),
            role("mediaTypeSymbol", [](const Lines& lines) -> QVariant { return QString::fromStdString(lines.mediaTypeSymbol); }),
            role("reasonHeadline", [](const Lines& lines) -> QVariant { return optionalSearchText(lines.reasonHeadline); }),
            role("reasonLines", [](const Lines& lines) -> QVariant {
                QStringList reasons;
                for (const std::string& line : lines.reasonLines) {
                    reasons << QString::fromStdString(line);
                }
                return reasons;
            }),
            role("overview", [](const Lines& lines) -> QVariant { return optionalSearchText(lines.overview); }),
            role("posterPath", [](const Lines& lines) -> QVariant {
                return QString::fromStdString(lines.posterPath.value_or(std::string()));
            }),
            role("isInLibrary", [](const Lines& lines) -> QVariant { return lines.isInLibrary; })};
}

// The navigation handler and the focus counter are set up before the model is tested, so a screen
// without a model still follows the window's counter.
SearchScreen::SearchScreen(std::shared_ptr<SearchViewModel> model, ModelOwnership ownership, Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    // Both refreshes send the same action as `retry`; the mode is not consulted here as it is in
    // run().
    setWindowRefresh(SearchAction::search());
    setPageRefresh(SearchAction::search());
    if (inputs_.onNavigate) {
        // The handler owns a copy of the function and does not reach back into `inputs_`.
        setNavigationHandler(*this, [navigate = inputs_.onNavigate](const SearchRoute& route) {
            navigate(MacContentRoute::search(route));
        });
    }
    if (inputs_.focusSequence) {
        // The present count is stored before observing, so a report of the same value stays
        // silent: with 3 stored, another 3 emits nothing and 4 emits once.
        focusSequence_ = static_cast<qint64>(inputs_.focusSequence->get());
        watches_.add(inputs_.focusSequence->observe([this](const std::uint64_t& value) {
            if (static_cast<qint64>(value) != focusSequence_) {
                focusSequence_ = static_cast<qint64>(value);
                Q_EMIT focusSequenceChanged();
            }
        }));
    }
    SearchViewModel* shown = this->model();
    if (!shown) {
        return;
    }
    // The argument is ignored and generic, so one lambda can observe fields of different types;
    // updateState reads the model afresh. A field that a derived value depends on must be observed
    // below, or that value goes stale.
    auto follow = [this](const auto&) { updateState(); };
    watches_.add(shown->mode.observe(follow));
    // The query needs the echo check as well. It runs first, so queryReplaced goes out ahead of
    // the derived values' signals.
    watches_.add(shown->query.observe([this](const std::string& query) {
        modelQueryChanged(query);
        updateState();
    }));
    watches_.add(shown->filter.observe(follow));
    watches_.add(shown->movieResults.observe(follow));
    watches_.add(shown->showResults.observe(follow));
    watches_.add(shown->personResults.observe(follow));
    watches_.add(shown->tmdbMovieResults.observe(follow));
    watches_.add(shown->tmdbShowResults.observe(follow));
    watches_.add(shown->recommendationResults.observe(follow));
    watches_.add(shown->recommendationIncludeWatchlist.observe(follow));
    watches_.add(shown->recommendationAllowRewatch.observe(follow));
    watches_.add(shown->isCatalogSearching.observe(follow));
    watches_.add(shown->isRecommendationSearching.observe(follow));
    watches_.add(shown->catalogErrorMessage.observe(follow));
    watches_.add(shown->recommendationErrorMessage.observe(follow));
    // Gives `state_` the model's values even if no observed field ever changes.
    updateState();
}

std::optional<std::string> SearchScreen::shownLocale() const
{
    const SearchViewModel* shown = model();
    return shown ? shown->locale() : std::nullopt;
}

QVariantList SearchScreen::filters()
{
    QVariantList list;
    for (const SearchFilter filter : {SearchFilter::all, SearchFilter::movies, SearchFilter::shows}) {
        // `value` is the raw name that setFilter reads back, and `title` is the text to show.
        list << QVariantMap{{QStringLiteral("value"), searchFilterText(filter)},
                            {QStringLiteral("title"), QString::fromStdString(title(filter))}};
    }
    return list;
}

// Recomputes all derived values together, so an observer need not know which of them its field
// affects. A call that finds nothing changed emits nothing.
void SearchScreen::updateState()
{
    const SearchViewModel* shown = model();
    if (!shown) {
        return;
    }
    // The values are matched by position to the members of DerivedState. Three bools stand in a
    // row, so a changed order would still compile and swap their meaning.
    DerivedState next{shown->canSearch(), shown->canClearQuery(), shown->isSearching(),
                      optionalSearchText(shown->errorMessage()), shown->shouldShowEmptyState()};
    // Every value is stored before any signal goes out: a binding may read them all.
    const DerivedState previous = std::exchange(state_, std::move(next));
    // Each value is compared on its own: when only isSearching flips, only isSearchingChanged goes
    // out.
    if (previous.canSearch != state_.canSearch) {
        Q_EMIT canSearchChanged();
    }
    if (previous.canClearQuery != state_.canClearQuery) {
        Q_EMIT canClearQueryChanged();
    }
    if (previous.isSearching != state_.isSearching) {
        Q_EMIT isSearchingChanged();
    }
    if (previous.errorMessage != state_.errorMessage) {
        Q_EMIT errorMessageChanged();
    }
    if (previous.shouldShowEmptyState != state_.shouldShowEmptyState) {
        Q_EMIT shouldShowEmptyStateChanged();
    }
}

// Tells an echo from a change the model made. With "a", "ab" and "abc" pending, a model showing
// "ab" drops the first two, keeps "abc" and leaves the field alone. A query that is not pending,
// such as the empty one after a clear, empties the queue and replaces the field's text.
void SearchScreen::modelQueryChanged(const std::string& query)
{
    // The model showing an edit the field sent: it and every older one are done with.
    const auto sent = std::find(pendingQueries_.begin(), pendingQueries_.end(), query);
    if (sent != pendingQueries_.end()) {
        // The end of the range is exclusive, so `sent + 1` removes the match too. The search takes
        // the oldest match: with "a", "ab", "a" pending, showing "a" removes just the first entry.
        pendingQueries_.erase(pendingQueries_.begin(), sent + 1);
        return;
    }
    // Cleared before the signal, so a field that answers with updateQuery starts from an empty
    // queue.
    pendingQueries_.clear();
    Q_EMIT queryReplaced(QString::fromStdString(query));
}

void SearchScreen::updateQuery(const QString& text)
{
    if (!model()) {
        return;
    }
    std::string value = text.toStdString();
    // Queued before sending: if the model shows the query while send is still running,
    // modelQueryChanged must already find it, or the field would be reset to its own text. The
    // queue takes a copy because the next line moves `value` away.
    pendingQueries_.push_back(value);
    send(SearchAction::updateQuery(std::move(value)));
}

void SearchScreen::run()
{
    const SearchViewModel* shown = model();
    if (!shown) {
        return;
    }
    // The mode is read from the model at the time of the call; anything other than recommendations
    // runs the catalog search.
    send(*shown->mode == SearchMode::recommendations ? SearchAction::submitRecommendationQuery() : SearchAction::search());
}

void SearchScreen::setMode(const QString& mode)
{
    // A name that matches no mode is dropped without an action; setFilter treats its names the
    // same way.
    if (const auto value = searchModeFromRawValue(mode.toStdString())) {
        send(SearchAction::setMode(*value));
    }
}

void SearchScreen::setFilter(const QString& filter)
{
    if (const auto value = searchFilterFromRawValue(filter.toStdString())) {
        send(SearchAction::setFilter(*value));
    }
}

// Nothing is stored here: the page sees the new setting once the model's own field changes.
void SearchScreen::setIncludeWatchlist(bool isOn) { send(SearchAction::setRecommendationIncludeWatchlist(isOn)); }

void SearchScreen::setAllowRewatch(bool isOn) { send(SearchAction::setRecommendationAllowRewatch(isOn)); }

void SearchScreen::openResult(const QString& rail, const QString& itemId)
{
    const SearchViewModel* shown = model();
    if (!shown) {
        return;
    }
    const std::string id = itemId.toStdString();
    // Stays empty for an unknown rail, an id no longer in the list, or a disabled card, and then
    // nothing is sent.
    std::optional<SearchAction> action;
    // Points at the model's own list without copying it. Null means a discovery rail or an unknown
    // name. People share this path because libraryResultCard looks at the person id first.
    const std::vector<SearchResult>* library = rail == QLatin1String("movies")   ? &shown->movieResults.get()
                                               : rail == QLatin1String("shows")  ? &shown->showResults.get()
                                               : rail == QLatin1String("people") ? &shown->personResults.get()
                                                                                  : nullptr;
    if (library) {
        if (const SearchResult* result = searchRowWithID(*library, id)) {
            action = SearchPage::libraryResultCard(*result).action;
        }
    } else if (rail == QLatin1String("discoverMovies") || rail == QLatin1String("discoverShows")) {
        // The rail picks both the list and the page: a "discoverShows" row with database id 42
        // sends tmdbShowSelected(42), and one with id 0 sends nothing.
        const bool movies = rail == QLatin1String("discoverMovies");
        const auto& summaries = movies ? shown->tmdbMovieResults.get() : shown->tmdbShowResults.get();
        if (const MediaRequestSummary* summary = searchRowWithID(summaries, id)) {
            action = SearchPage::discoveryCard(*summary, movies ? SearchPage::DiscoveryRail::movies
                                                                : SearchPage::DiscoveryRail::shows)
                         .action;
        }
    }
    // Sent last, when the pointers into the model's lists are no longer used.
    if (action) {
        send(std::move(*action));
    }
}

void SearchScreen::openRecommendation(const QString& itemId)
{
    const SearchViewModel* shown = model();
    if (!shown) {
        return;
    }
    if (const RecommendationQueryItem* item = searchRowWithID(shown->recommendationResults.get(), itemId.toStdString())) {
        // Empty for an item outside the library, so a click on its card does nothing.
        if (auto action = SearchPage::recommendationOpenAction(*item)) {
            send(std::move(*action));
        }
    }
}

void SearchScreen::sendFeedback(const QString& itemId, const QString& value)
{
    const SearchViewModel* shown = model();
    // An unknown feedback name gives none and ends the call below, just as a missing model does.
    const auto feedback = RawValueCoding::caseNamed<RecommendationFeedbackValue>(value.toStdString());
    if (!shown || !feedback) {
        return;
    }
    if (const RecommendationQueryItem* item = searchRowWithID(shown->recommendationResults.get(), itemId.toStdString())) {
        if (auto action = SearchPage::recommendationFeedbackAction(*item, *feedback)) {
            send(std::move(*action));
        }
    }
}

} // namespace Vantrel::Desktop
