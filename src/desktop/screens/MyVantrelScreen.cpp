/*
 * Feeds the personal hub's poster and history rails from the watchlist and history view models,
 * and turns input on cards and tiles back into routes or model actions. Model changes arrive
 * through observers registered in the two constructors; they refill the history rails and
 * recompute the empty-text flags, which are signalled when either one changes. Card input comes in
 * as a rail position, is checked against the list held at that moment, and ends in the navigation
 * callback or in an action sent to the model. The watchlist adapter creates the history adapter as
 * its QObject child and gives it the same callback.
 */
#include "desktop/screens/MyVantrelScreen.h"

#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/components/MacComponents.h"
#include "desktop/screens/MyVantrelPageRules.h"


#include <utility>

namespace Vantrel::Desktop {

namespace {

// A fallback title is a text key and goes through localization; a real title is passed on as it
// is, so a film whose name happens to equal a key is not translated.
QString hubTitleText(const MyVantrelPage::CardTitle& title)
{
    return title.isFallback ? localizedText(title.text) : QString::fromStdString(title.text);
}

// An absent value becomes an empty string, so the role has the same type for every card. The
// history roles use it for the episode code as well as for paths.
QString hubPathText(const std::optional<std::string>& path) { return QString::fromStdString(path.value_or(std::string())); }

template <class Item>
std::vector<ListRole<Item>> hubWatchlistRoles()
{
    return {{"title", [](const Item& item) -> QVariant { return hubTitleText(MyVantrelPage::watchlistCard(item).title); }},
            {"posterPath", [](const Item& item) -> QVariant { return hubPathText(MyVantrelPage::watchlistCard(item).posterPath); }}};
}

template <class Entry>
std::vector<ListRole<Entry>> hubHistoryRoles()
{
    using Card = MyVantrelPage::HistoryCard;
    // Adapts a reader of the finished card into a role of the raw entry. The card is built anew on
    // each read of such a role, so nothing cached can go stale when the entry changes.
    auto role = [](const char* name, std::function<QVariant(const Card&)> value) {
        return ListRole<Entry>{name, [value = std::move(value)](const Entry& entry) { return value(MyVantrelPage::historyCard(entry)); }};
    };
    return {role("title", [](const Card& card) -> QVariant { return hubTitleText(card.title); }),
            role("backdropPath", [](const Card& card) -> QVariant { return hubPathText(card.backdropPath); }),
            role("logoPath", [](const Card& card) -> QVariant { return hubPathText(card.logoPath); }),
            role("episodeCode", [](const Card& card) -> QVariant { return hubPathText(card.episodeCode); }),
            {"lastPlayedAt", [](const Entry& entry) -> QVariant {
                 // An entry without a play time gives an invalid QVariant, which QML can tell
                 // apart from a real date.
                 return entry.lastPlayedAt ? QVariant(toQt(*entry.lastPlayedAt)) : QVariant();
             }}};
}

template <class Row>
const Row* hubRowAt(const std::vector<Row>& rows, int index)
{
    // With three rows, 0 to 2 give a pointer, while -1 and 3 give null. The pointer leads into the
    // vector itself, so it must be used before the rows can change.
    return index >= 0 && static_cast<std::size_t>(index) < rows.size() ? &rows[static_cast<std::size_t>(index)] : nullptr;
}

/// Stores the empty texts of a model's two rails; whether they changed.
bool storeHubEmptyTexts(bool (&shown)[2], bool moviesEmpty, bool showsEmpty, bool isLoading, bool hasError)
{
    // Both flags are worked out before either is compared, so one call leads to at most one signal
    // for the pair. From {false, false}, a result of {true, false} is stored and returns true; the
    // same inputs again return false.
    const bool next[2] = {MyVantrelPage::showsEmptyText(moviesEmpty, isLoading, hasError),
                          MyVantrelPage::showsEmptyText(showsEmpty, isLoading, hasError)};
    if (next[0] == shown[0] && next[1] == shown[1]) {
        return false;
    }
    shown[0] = next[0];
    shown[1] = next[1];
    return true;
}

// The length is passed explicitly because a string_view need not end in a null character.
QString hubText(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<int>(text.size())); }

} // namespace

// No error gives an invalid QVariant, which stays distinct from an error whose message is empty.
QVariant hubErrorText(const std::optional<std::string>& text)
{
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

std::vector<ListRole<WatchlistItem>> hubMovieWatchlistRoles() { return hubWatchlistRoles<WatchlistItem>(); }
std::vector<ListRole<ShowWatchlistItem>> hubShowWatchlistRoles() { return hubWatchlistRoles<ShowWatchlistItem>(); }
std::vector<ListRole<HistoryEntry>> hubMovieHistoryRoles() { return hubHistoryRoles<HistoryEntry>(); }
std::vector<ListRole<ShowHistoryEntry>> hubShowHistoryRoles() { return hubHistoryRoles<ShowHistoryEntry>(); }

// MARK: - History

MyVantrelHistoryScreen::MyVantrelHistoryScreen(std::shared_ptr<HistoryViewModel> model, ModelOwnership ownership,
                                               std::function<void(const MacContentRoute&)> onNavigate, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onNavigate_(std::move(onNavigate))
{
    setWindowRefresh(HistoryAction::refresh());
    // `this->` is required: the constructor parameter `model` hides the method of that name, and
    // it has already been moved into the base. The model may be null, and then nothing is
    // observed.
    if (HistoryViewModel* shown = this->model()) {
        // The observed value is ignored and `movieEntries()` is read again, because the rail shows
        // that selection and not the raw history. `shownMovies_` must be set before the empty
        // texts are updated, since their computation reads it.
        watches_.add(shown->history.observe([this](const auto&) {
            if (const HistoryViewModel* current = this->model()) {
                shownMovies_.set(current->movieEntries());
            }
            updateEmptyTexts();
        }));
        watches_.add(shown->showHistory.observe([this](const auto&) {
            if (const HistoryViewModel* current = this->model()) {
                shownShows_.set(current->showEntries());
            }
            updateEmptyTexts();
        }));
        watches_.add(shown->isLoading.observe([this](const bool&) { updateEmptyTexts(); }));
        watches_.add(shown->errorMessage.observe([this](const auto&) { updateEmptyTexts(); }));
    }
    // Sets the first flags from the rails, which the member initializers have already filled from
    // the model, so they are right before any change arrives.
    updateEmptyTexts();
}

// Emptiness is judged by the shown lists, not by the model's raw history: if that holds entries
// but none of them reaches the rail, the rail counts as empty.
void MyVantrelHistoryScreen::updateEmptyTexts()
{
    const HistoryViewModel* shown = model();
    if (!shown) {
        return;
    }
    if (storeHubEmptyTexts(emptyTexts_, shownMovies_.get().empty(), shownShows_.get().empty(), shown->isLoading.get(),
                           shown->errorMessage.get().has_value())) {
        Q_EMIT emptyTextsChanged();
    }
}

void MyVantrelHistoryScreen::openMovie(int index)
{
    // The position is looked up in `shownMovies_`, the list the rail is built from. Looking it up
    // in the raw history could open another title, because positions differ once an entry is left
    // out.
    if (const HistoryEntry* entry = hubRowAt(shownMovies_.get(), index); entry && onNavigate_ && !isRetired()) {
        onNavigate_(MyVantrelPage::historyCard(*entry).route);
    }
}

void MyVantrelHistoryScreen::openShow(int index)
{
    if (const ShowHistoryEntry* entry = hubRowAt(shownShows_.get(), index); entry && onNavigate_ && !isRetired()) {
        onNavigate_(MyVantrelPage::historyCard(*entry).route);
    }
}

void MyVantrelHistoryScreen::movieAppeared(int index)
{
    // The sign test must come before the cast: -1 would turn into a huge position and could pass
    // for one near the end of the list.
    if (index >= 0 && MyVantrelPage::wantsNextPage(static_cast<std::size_t>(index), shownMovies_.get().size())) {
        send(HistoryAction::loadNextMoviesPage());
    }
}

void MyVantrelHistoryScreen::showAppeared(int index)
{
    if (index >= 0 && MyVantrelPage::wantsNextPage(static_cast<std::size_t>(index), shownShows_.get().size())) {
        send(HistoryAction::loadNextShowsPage());
    }
}

// MARK: - Watchlist and tiles

MyVantrelScreen::MyVantrelScreen(std::shared_ptr<WatchlistViewModel> watchlist, std::shared_ptr<HistoryViewModel> history,
                                 ModelOwnership ownership, Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(watchlist), ownership, parent), inputs_(std::move(inputs)),
      history_(new MyVantrelHistoryScreen(std::move(history), ownership, inputs_.onNavigate, this))
{
    // The history adapter, made in the initializer list, reads `inputs_.onNavigate`. That works
    // because `inputs_` is declared before `history_` and is therefore initialized first; keep
    // that order in the class.
    setWindowRefresh(WatchlistAction::refresh());
    // The tiles are built once, from the administrator flag given at construction. The property is
    // declared constant, so a later change of role needs a new adapter.
    for (const MacManagementTileStyle style : MyVantrelPage::managementTiles(inputs_.isAdministrator)) {
        tiles_ << MacComponents::managementTileStyle(style);
    }
    if (WatchlistViewModel* shown = this->model()) {
        // One generic lambda serves four observables of different value types. It can ignore the
        // value because the update reads all four from the model again.
        auto follow = [this](const auto&) { updateEmptyTexts(); };
        watches_.add(shown->watchlist.observe(follow));
        watches_.add(shown->showWatchlist.observe(follow));
        watches_.add(shown->isLoading.observe(follow));
        watches_.add(shown->errorMessage.observe(follow));
    }
    updateEmptyTexts();
}

void MyVantrelScreen::updateEmptyTexts()
{
    const WatchlistViewModel* shown = model();
    if (!shown) {
        return;
    }
    if (storeHubEmptyTexts(emptyTexts_, shown->watchlist.get().empty(), shown->showWatchlist.get().empty(),
                           shown->isLoading.get(), shown->errorMessage.get().has_value())) {
        Q_EMIT emptyTextsChanged();
    }
}

// The route name is matched against the same tile list that was shown for this user, so a name
// outside that list opens nothing.
void MyVantrelScreen::openTile(const QString& route)
{
    if (!inputs_.onNavigate || isRetired()) {
        return;
    }
    for (const MacManagementTileStyle style : MyVantrelPage::managementTiles(inputs_.isAdministrator)) {
        if (route == hubText(MacManagementTiles::values(style).route)) {
            inputs_.onNavigate(MyVantrelPage::tileRoute(style));
            return;
        }
    }
}

void MyVantrelScreen::openMovie(int index)
{
    // The null test on the model sits inside the initializer, so a missing model and a position
    // out of range both end as a null item.
    const WatchlistViewModel* shown = model();
    if (const WatchlistItem* item = shown ? hubRowAt(shown->watchlist.get(), index) : nullptr; item && inputs_.onNavigate) {
        inputs_.onNavigate(MyVantrelPage::watchlistCard(*item).route);
    }
}

void MyVantrelScreen::openShow(int index)
{
    const WatchlistViewModel* shown = model();
    if (const ShowWatchlistItem* item = shown ? hubRowAt(shown->showWatchlist.get(), index) : nullptr; item && inputs_.onNavigate) {
        inputs_.onNavigate(MyVantrelPage::watchlistCard(*item).route);
    }
}

// The position is resolved to its item before sending, so the action names the title itself and
// not a place in the list that may shift. The rail is not edited here; it follows the model's
// watchlist.
void MyVantrelScreen::removeMovie(int index)
{
    const WatchlistViewModel* shown = model();
    if (const WatchlistItem* item = shown ? hubRowAt(shown->watchlist.get(), index) : nullptr) {
        send(WatchlistAction::remove(*item));
    }
}

void MyVantrelScreen::removeShow(int index)
{
    const WatchlistViewModel* shown = model();
    if (const ShowWatchlistItem* item = shown ? hubRowAt(shown->showWatchlist.get(), index) : nullptr) {
        send(WatchlistAction::removeShow(*item));
    }
}

// The length comes straight from the model's watchlist, because these rails show that list
// unfiltered, unlike the history rails.
void MyVantrelScreen::movieAppeared(int index)
{
    const WatchlistViewModel* shown = model();
    if (shown && index >= 0 && MyVantrelPage::wantsNextPage(static_cast<std::size_t>(index), shown->watchlist.get().size())) {
        send(WatchlistAction::loadNextMoviesPage());
    }
}

void MyVantrelScreen::showAppeared(int index)
{
    const WatchlistViewModel* shown = model();
    if (shown && index >= 0 && MyVantrelPage::wantsNextPage(static_cast<std::size_t>(index), shown->showWatchlist.get().size())) {
        send(WatchlistAction::loadNextShowsPage());
    }
}

} // namespace Vantrel::Desktop
