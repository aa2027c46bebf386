/*
 * Connects the movies and shows view models to their tabs in QML. User input goes in as actions
 * sent to the model, and the routes that come back are translated into window routes and handed to
 * the callbacks given at construction. The paging flag is cached in each adapter: it is read once
 * at construction, read again from the watches on the list and its loading flag, and signalled
 * when it differs. The browse and genre cards come from fixed lists and are converted anew on each
 * read.
 */
#include "desktop/screens/BrowseTabScreens.h"

#include "client/presentation/browse/GenreLibraryList.h"
#include "client/presentation/movies/MovieGenreCards.h"
#include "client/presentation/shows/ShowGenreCards.h"
#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/RoutedNavigationEvents.h"
#include "desktop/screens/BrowsePageRules.h"
#include "desktop/screens/BrowsePageSupport.h"

#include <utility>

namespace Vantrel::Desktop {

namespace {

QString colourText(std::uint32_t colour)
{
    // The mask drops the top eight bits and the padding keeps six digits: 0xFF000A1B becomes
    // "#000a1b". Without the mask the text would have eight digits, which Qt reads as alpha
    // followed by the colour.
    return QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

/// The genre a card sends: a movie card's title, a show card's genre.
const std::string& cardGenre(const MovieGenreCard& card) { return card.title; }
const std::string& cardGenre(const ShowGenreCard& card) { return card.genre; }

template <class Card>
QVariantList cardsValue(const std::vector<Card>& cards)
{
    QVariantList list;
    for (const Card& card : cards) {
        const QString asset = QString::fromStdString(card.assetName);
        // The title is localized for display while the genre stays as the card holds it, so what
        // QML passes back to openGenre does not depend on the language.
        list.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(card.id)},
                                {QStringLiteral("title"), localizedText(card.title)},
                                {QStringLiteral("genre"), QString::fromStdString(cardGenre(card))},
                                {QStringLiteral("asset"), asset},
                                {QStringLiteral("picture"), BrowsePageSupport::cardPicture(asset)},
                                {QStringLiteral("backgroundStart"), colourText(card.background.start)},
                                {QStringLiteral("backgroundEnd"), colourText(card.background.end)}});
    }
    return list;
}

} // namespace

std::vector<ListRole<RecentEpisodesItem>> recentShowRoles()
{
    std::vector<ListRole<RecentEpisodesItem>> roles;
    for (ListRole<ShowListItem>& role : showPosterRoles()) {
        // Each show role is wrapped to read the show inside the recent item, so both lists expose
        // the same role names and values. Moving out of the roles is fine, since the vector is a
        // temporary that lives until the loop ends.
        roles.push_back({std::move(role.name), [value = std::move(role.value)](const RecentEpisodesItem& item) {
                             return value(item.show);
                         }});
    }
    return roles;
}

MoviesScreen::MoviesScreen(std::shared_ptr<MoviesViewModel> model, ModelOwnership ownership,
                           std::function<void(const MacContentRoute&)> onNavigate, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent)
{
    setWindowRefresh(MoviesAction::refresh());
    setPageRefresh(MoviesAction::refresh());
    // Without a callback no handler is installed here, so the routes are not translated at all.
    if (onNavigate) {
        setNavigationHandler(*this, [onNavigate = std::move(onNavigate)](const MoviesNavigationRoute& route) {
            if (const std::optional<MacContentRoute> shown = BrowsePages::windowRoute(route)) {
                onNavigate(*shown);
            }
        });
    }
    // The parameter of the same name was moved into the base class and is empty by now, hence
    // this->model().
    if (const MoviesViewModel* shown = this->model()) {
        // The flag is seeded before the watches are added, so a notification that finds the same
        // value emits nothing.
        hasMoreTitles_ = shown->latestReleaseHasMorePages();
        watches_.add(shown->latestReleaseMovies().observe([this](const auto&) { updateHasMoreTitles(); }));
        watches_.add(shown->isLoadingLatestReleaseMovies().observe([this](const bool&) { updateHasMoreTitles(); }));
    }
}

QVariantList MoviesScreen::browseCards() const
{
    return cardsValue(movieBrowseLists());
}

QVariantList MoviesScreen::genreCards() const
{
    return cardsValue(movieGenres());
}

void MoviesScreen::titleAppeared(int index)
{
    MoviesViewModel* shown = model();
    // The model decides from the position whether a page is due, so calling this for each poster
    // that appears does not by itself send a load.
    if (shown && shown->shouldLoadNextLatestReleasePage(index)) {
        send(MoviesAction::loadNextLatestReleasePage());
    }
}

void MoviesScreen::openBrowseCard(const QString& cardID)
{
    // The card's id is looked up again here, and an id without a list sends nothing.
    if (const auto list = movieGenreLibraryList(cardID.toStdString())) {
        send(MoviesAction::libraryListSelected(*list));
    }
}

void MoviesScreen::openGenre(const QString& genre)
{
    send(MoviesAction::genreSelected(genre.toStdString()));
}

void MoviesScreen::updateHasMoreTitles()
{
    const MoviesViewModel* shown = model();
    // The comparison keeps the signal to real changes: the list and the loading flag can both
    // notify for one page load, and the second call then finds the cached value already equal.
    if (shown && shown->latestReleaseHasMorePages() != hasMoreTitles_) {
        hasMoreTitles_ = shown->latestReleaseHasMorePages();
        Q_EMIT hasMoreTitlesChanged();
    }
}

ShowsScreen::ShowsScreen(std::shared_ptr<ShowsViewModel> model, ModelOwnership ownership,
                         std::function<void(const MacContentRoute&)> onNavigate, std::function<void()> onLiveTV,
                         QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent)
{
    setWindowRefresh(ShowsAction::refresh());
    setPageRefresh(ShowsAction::refresh());
    // The handler is installed even when a callback is empty, because the two are independent;
    // each is tested when a route arrives.
    setNavigationHandler(*this, [onNavigate = std::move(onNavigate), onLiveTV = std::move(onLiveTV)](const ShowsNavigationRoute& route) {
        const BrowsePages::ShowsRouteEffect effect = BrowsePages::windowRoute(route);
        // If the route asks for live TV but no live-TV callback was given, control falls to the
        // next branch, which opens the effect's page route if it has one.
        if (effect.opensLiveTV && onLiveTV) {
            onLiveTV();
        } else if (effect.route && onNavigate) {
            onNavigate(*effect.route);
        }
    });
    if (const ShowsViewModel* shown = this->model()) {
        hasMoreTitles_ = shown->recentHasMorePages();
        watches_.add(shown->recentShows().observe([this](const auto&) { updateHasMoreTitles(); }));
        watches_.add(shown->isLoadingRecentShows().observe([this](const bool&) { updateHasMoreTitles(); }));
    }
}

QVariantList ShowsScreen::browseCards() const
{
    return cardsValue(browseShowLists());
}

QVariantList ShowsScreen::genreCards() const
{
    return cardsValue(showGenres());
}

void ShowsScreen::titleAppeared(int index)
{
    ShowsViewModel* shown = model();
    // The index is a position in the recent shows list, which the rail displays in the same order.
    if (shown && shown->shouldLoadNextRecentPage(index)) {
        send(ShowsAction::loadNextRecentPage());
    }
}

void ShowsScreen::openBrowseCard(const QString& cardID)
{
    if (const auto list = showGenreLibraryList(cardID.toStdString())) {
        send(ShowsAction::libraryListSelected(*list));
    }
}

void ShowsScreen::openGenre(const QString& genre)
{
    send(ShowsAction::genreSelected(genre.toStdString()));
}

void ShowsScreen::updateHasMoreTitles()
{
    const ShowsViewModel* shown = model();
    // The cache is updated before the signal, so a binding that reads hasMoreTitles in response
    // sees the new value.
    if (shown && shown->recentHasMorePages() != hasMoreTitles_) {
        hasMoreTitles_ = shown->recentHasMorePages();
        Q_EMIT hasMoreTitlesChanged();
    }
}

} // namespace Vantrel::Desktop
