/*
 * Adapts the home view model to the QML page: role readers turn movies, shows and recommendations
 * into Qt values, and HomeScreen adds the carousel, the recommendation titles and the paging flag.
 * Model and selection changes arrive through watches set up in the constructor, which refresh
 * cached values and emit change signals. Calls from the page go the other way, as HomeAction
 * values sent to the model or as a new index in the shared selection. That stored index can lie
 * outside the list, so it is clamped wherever a movie is picked by it.
 */
#include "desktop/screens/HomeScreen.h"

#include "client/domain/entities/RawValueCoding.h"
#include "client/session/SessionStore.h"
#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/RoutedNavigationEvents.h"
#include "desktop/screens/BrowsePageRules.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "shell/window/MacBrowseSelections.h"

#include <QtCore/QStringList>

#include <boost/algorithm/string/join.hpp>

#include <utility>

namespace Vantrel::Desktop {

namespace {

QString localizedTitle(const BrowsePages::RecommendationTitle& title)
{
    const QString text = localizedText(title.key);
    // The translated text needs a place marker such as %1 when a name is present, since arg() puts
    // the name there.
    return title.name ? text.arg(QString::fromStdString(*title.name)) : text;
}

const MovieListItem& titleItem(const MovieRecommendationItem& item) { return item.movie; }
const ShowListItem& titleItem(const ShowRecommendationItem& item) { return item.show; }

// The titleItem overloads let one template serve movies and shows. Both pointers are captured as
// they are, not copied as text, so callers must pass strings that outlive the roles, such as
// literals. "title" falls back to a localized word, while "itemTitle" carries the item's own title
// without that fallback.
template <class Item>
std::vector<ListRole<Item>> recommendationRoles(const char* fallback, const char* mediaType)
{
    return {{"title", [fallback](const Item& item) -> QVariant {
                 const auto& title = titleItem(item).title;
                 return title ? toQt(*title) : localizedText(fallback);
             }},
            {"posterPath", [](const Item& item) -> QVariant {
                 const auto& images = titleItem(item).images;
                 return images ? toQt(images->primaryPosterPath) : QString();
             }},
            {"titleId", [](const Item& item) -> QVariant { return identifierText(titleItem(item).id); }},
            {"recommendationId", [](const Item& item) -> QVariant { return toQt(item.id()); }},
            {"mediaType", [mediaType](const Item&) -> QVariant { return QString::fromLatin1(mediaType); }},
            {"reason", [](const Item& item) -> QVariant { return optionalText(item.reasonHeadline); }},
            {"itemTitle", [](const Item& item) -> QVariant { return toQt(titleItem(item).title); }}};
}

} // namespace

// A std::set iterates in sorted order, so equal sets give equal lists.
QStringList homeFeedbackInFlight(const std::set<std::string>& ids)
{
    QStringList list;
    for (const std::string& id : ids) {
        list << QString::fromStdString(id);
    }
    return list;
}

QVariant homeErrorText(const std::optional<std::string>& text)
{
    return optionalText(text);
}

std::vector<ListRole<MovieListItem>> homeTrendingRoles()
{
    return {{"title", [](const MovieListItem& movie) -> QVariant {
                 return movie.title ? toQt(*movie.title) : localizedText("Movies");
             }},
            {"backdropPath", [](const MovieListItem& movie) -> QVariant {
                 return movie.images ? toQt(movie.images->primaryBackdropPath) : QString();
             }},
            {"logoPath", [](const MovieListItem& movie) -> QVariant {
                 return movie.images ? optionalText(movie.images->primaryLogoPath) : QVariant();
             }},
            {"subtitle", [](const MovieListItem& movie) -> QVariant {
                 // Genres "Drama" and "Crime" give "Drama · Crime"; no genres give an empty
                 // string.
                 return QString::fromStdString(boost::algorithm::join(movie.genres, " \u00B7 "));
             }},
            {"titleId", [](const MovieListItem& movie) -> QVariant { return identifierText(movie.id); }}};
}

std::vector<ListRole<UnifiedContinueWatchingItem>> homeContinueWatchingRoles()
{
    using Card = BrowsePages::ContinueWatchingCard;
    // Wraps a reader of the card as a reader of the item. The card is worked out anew for each
    // role read, so nothing is cached between roles.
    auto role = [](const char* name, std::function<QVariant(const Card&)> value) {
        return ListRole<UnifiedContinueWatchingItem>{
            name, [value = std::move(value)](const UnifiedContinueWatchingItem& item) {
                return value(BrowsePages::continueWatchingCard(item));
            }};
    };
    return {role("title", [](const Card& card) -> QVariant {
                // For a fallback the card's title is a localization key; otherwise it is the text
                // to show.
                return card.isTitleFallback ? localizedText(card.title) : toQt(card.title);
            }),
            role("backdropPath", [](const Card& card) -> QVariant { return toQt(card.backdropPath); }),
            role("logoPath", [](const Card& card) -> QVariant { return toQt(card.logoPath); }),
            role("detail", [](const Card& card) -> QVariant { return toQt(card.detail); }),
            role("secondaryDetail", [](const Card& card) -> QVariant { return toQt(card.secondaryDetail); }),
            role("isMovie", [](const Card& card) -> QVariant { return card.isMovie; }),
            role("titleId", [](const Card& card) -> QVariant { return toQt(card.titleID); })};
}

std::vector<ListRole<MovieRecommendationItem>> homeRecommendedMovieRoles()
{
    return recommendationRoles<MovieRecommendationItem>("Movie", "movie");
}

std::vector<ListRole<ShowRecommendationItem>> homeRecommendedShowRoles()
{
    return recommendationRoles<ShowRecommendationItem>("Show", "show");
}

std::vector<ListRole<MovieListItem>> HomeScreen::moviePosterRolesForHome()
{
    return moviePosterRoles();
}

HomeScreen::HomeScreen(std::shared_ptr<HomeViewModel> model, ModelOwnership ownership, Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    // From here on the selection is never null, which trendingIndex() and storeTrendingIndex()
    // rely on.
    if (!inputs_.selection) {
        inputs_.selection = std::make_shared<MacHomeBrowseSelection>();
    }
    setWindowRefresh(HomeAction::refresh());
    setPageRefresh(HomeAction::refresh());
    if (inputs_.onNavigate) {
        setNavigationHandler(*this, [navigate = inputs_.onNavigate](const HomeNavigationRoute& route) {
            navigate(BrowsePages::windowRoute(route));
        });
    }
    watches_.add(inputs_.selection->trendingIndex.observe([this](const int&) { Q_EMIT trendingChanged(); }));
    if (inputs_.sessionStore) {
        watches_.add(inputs_.sessionStore->session().observe([this](const auto&) { updateRecommendationTitles(); }));
    }
    // This direct call fills the titles even when there is no session store to watch.
    updateRecommendationTitles();
    // The parameter named model hides the method and has already been moved from, hence the
    // this->.
    if (HomeViewModel* shown = this->model()) {
        // The count is set directly, not through trendingCountChanged(), so opening the page
        // leaves the window's stored index alone. With index 4 stored and no movies loaded yet,
        // the count starts at 0 and the index stays 4 until the list arrives.
        trendingCount_ = static_cast<int>(shown->trendingMovies.get().size());
        hasMoreRecentMovies_ = shown->recentMoviesHasMorePages();
        watches_.add(shown->trendingMovies.observe(
            [this](const std::vector<MovieListItem>& movies) { trendingCountChanged(static_cast<int>(movies.size())); }));
        watches_.add(shown->recentMovies.observe([this](const auto&) { updateHasMoreRecentMovies(); }));
        watches_.add(shown->isLoadingRecentMovies.observe([this](const bool&) { updateHasMoreRecentMovies(); }));
    }
}

int HomeScreen::trendingIndex() const
{
    return inputs_.selection->trendingIndex.get();
}

int HomeScreen::shownTrendingIndex() const
{
    return BrowsePages::clampedTrendingIndex(trendingIndex(), trendingCount_);
}

bool HomeScreen::showsPreviousArrow() const
{
    return BrowsePages::trendingArrowVisibility(trendingIndex(), trendingCount_).left;
}

bool HomeScreen::showsNextArrow() const
{
    return BrowsePages::trendingArrowVisibility(trendingIndex(), trendingCount_).right;
}

void HomeScreen::moveTrendingTo(int index)
{
    if (isRetired()) {
        return;
    }
    // No move in the result leaves direction and index untouched. The direction is updated first
    // because storing the index raises trendingChanged, and a page reacting to that must already
    // see the new direction. The direction starts at 1, so a first forward move signals no
    // direction change, while a first move back does.
    if (const auto move = BrowsePages::moveTrendingTo(trendingIndex(), index, trendingCount_)) {
        if (move->direction != trendingDirection_) {
            trendingDirection_ = move->direction;
            Q_EMIT trendingDirectionChanged();
        }
        storeTrendingIndex(move->index);
    }
}

void HomeScreen::moveTrendingBy(double step)
{
    if (isRetired()) {
        return;
    }
    // Only the target index is taken from this result; moveTrendingTo() then applies its own rules
    // and sets the direction.
    if (const auto move = BrowsePages::moveTrendingBy(trendingIndex(), step, trendingCount_)) {
        moveTrendingTo(move->index);
    }
}

void HomeScreen::openTrendingHero()
{
    const HomeViewModel* shown = model();
    if (!shown) {
        return;
    }
    const std::vector<MovieListItem>& movies = shown->trendingMovies.get();
    if (movies.empty()) {
        return;
    }
    // The clamp uses the size of the list being indexed, not the cached trendingCount_, which
    // changes only when its watch runs. Empty lists must be turned away before this, as they have
    // no valid index.
    const int shownIndex = BrowsePages::clampedTrendingIndex(trendingIndex(), static_cast<int>(movies.size()));
    const MovieListItem& movie = movies[static_cast<std::size_t>(shownIndex)];
    // A movie without an id has no page to open, so the click is ignored.
    if (movie.id) {
        send(HomeAction::movieSelected(*movie.id));
    }
}

QVariantMap HomeScreen::trendingHero() const
{
    const HomeViewModel* shown = model();
    if (!shown || shown->trendingMovies.get().empty()) {
        return {};
    }
    const std::vector<MovieListItem>& movies = shown->trendingMovies.get();
    const int shownIndex = BrowsePages::clampedTrendingIndex(trendingIndex(), static_cast<int>(movies.size()));
    const MovieListItem& movie = movies[static_cast<std::size_t>(shownIndex)];
    QVariantMap hero;
    // Reusing the list's roles gives the hero the same keys and fallbacks as a row of
    // trendingMovies.
    for (const ListRole<MovieListItem>& role : homeTrendingRoles()) {
        hero.insert(QString::fromLatin1(role.name), role.value(movie));
    }
    return hero;
}

void HomeScreen::recentMovieAppeared(int index)
{
    HomeViewModel* shown = model();
    if (shown && shown->shouldLoadNextRecentMoviePage(index)) {
        send(HomeAction::loadNextRecentMoviePage());
    }
}

void HomeScreen::sendFeedback(const QString& itemID, const QString& mediaType, const QString& resourceID,
                              const QString& value)
{
    const auto type = RawValueCoding::caseNamed<RecommendationMediaType>(mediaType.toStdString());
    const auto feedback = RawValueCoding::caseNamed<RecommendationFeedbackValue>(value.toStdString());
    const auto resource = fromQt<boost::uuids::uuid>(QVariant(resourceID));
    // One value that is empty or does not convert drops the whole request without a signal.
    if (itemID.isEmpty() || !type || !feedback || !resource) {
        return;
    }
    send(HomeAction::sendRecommendationFeedback(itemID.toStdString(), *type, *resource, *feedback));
}

void HomeScreen::updateHasMoreRecentMovies()
{
    const HomeViewModel* shown = model();
    // One page load can change both the row and its loading flag, and each change calls this
    // method; comparing with the cached value keeps the second call from signalling again.
    if (!shown || shown->recentMoviesHasMorePages() == hasMoreRecentMovies_) {
        return;
    }
    hasMoreRecentMovies_ = shown->recentMoviesHasMorePages();
    Q_EMIT hasMoreRecentMoviesChanged();
}

void HomeScreen::updateRecommendationTitles()
{
    // Both stay empty without a session, so signing out replaces a title that carried a name.
    std::optional<std::string> displayName;
    std::optional<std::string> email;
    if (inputs_.sessionStore) {
        if (const auto& session = inputs_.sessionStore->session().get()) {
            displayName = session->user().displayName();
            email = session->user().email();
        }
    }
    // The order must match the getters, which read by index: 0 and 1 are the movies' compact and
    // full titles, 2 and 3 the shows'.
    const QString next[4] = {
        localizedTitle(BrowsePages::compactRecommendationTitle(true, displayName, email)),
        localizedTitle(BrowsePages::recommendationTitle(true, displayName, email)),
        localizedTitle(BrowsePages::compactRecommendationTitle(false, displayName, email)),
        localizedTitle(BrowsePages::recommendationTitle(false, displayName, email)),
    };
    // A session change that leaves the four texts alike causes no signal.
    if (std::equal(std::begin(next), std::end(next), std::begin(titles_))) {
        return;
    }
    std::copy(std::begin(next), std::end(next), std::begin(titles_));
    Q_EMIT recommendationTitlesChanged();
}

void HomeScreen::trendingCountChanged(int count)
{
    if (count != trendingCount_) {
        // The new count is stored before the index, because the index change raises
        // trendingChanged and its listeners read the count. With index 5 and a list going from 6
        // movies to 3, the index becomes 2.
        trendingCount_ = count;
        // A shorter list moves the selection onto its last movie; a longer one leaves it.
        storeTrendingIndex(BrowsePages::trendingIndexAfterCountChange(trendingIndex(), count));
    }
    // This is emitted even for an unchanged count, since the movies themselves may differ and
    // trendingHero is read again only on this signal.
    Q_EMIT trendingChanged();
}

void HomeScreen::storeTrendingIndex(int index)
{
    // The selection tells the observers (and so the page) only of a changed value.
    inputs_.selection->trendingIndex.set(index);
}

} // namespace Vantrel::Desktop
