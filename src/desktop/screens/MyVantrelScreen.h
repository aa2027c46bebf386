#pragma once

#include "architecture/presentation/Observable.h"
#include "client/presentation/history/HistoryViewModel.h"
#include "client/presentation/watchlist/WatchlistViewModel.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "shell/model/MacContentRoute.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

QVariant hubErrorText(const std::optional<std::string>& text);
/// A watchlist poster card: "title" (the name, else "Movie" or "Show"), "posterPath".
std::vector<ListRole<WatchlistItem>> hubMovieWatchlistRoles();
std::vector<ListRole<ShowWatchlistItem>> hubShowWatchlistRoles();
/// A history card: "title", "backdropPath", "logoPath", "episodeCode" (empty for a movie),
/// "lastPlayedAt" (null for none).
std::vector<ListRole<HistoryEntry>> hubMovieHistoryRoles();
std::vector<ListRole<ShowHistoryEntry>> hubShowHistoryRoles();

/// The history half of the personal hub: the movies and episodes watched (the entries that
/// carry their title), their status, paging and routes. Made by `MyVantrelScreen`, which owns it.
class MyVantrelHistoryScreen : public VANTREL_SCREEN_ADAPTER(HistoryViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the personal hub's adapter.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, hubErrorText)
    VANTREL_ACTION(refresh, HistoryAction::refresh())
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* movieEntries READ movieEntries CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* showEntries READ showEntries CONSTANT FINAL)
    Q_PROPERTY(bool showsMovieEmptyText READ showsMovieEmptyText NOTIFY emptyTextsChanged FINAL)
    Q_PROPERTY(bool showsShowEmptyText READ showsShowEmptyText NOTIFY emptyTextsChanged FINAL)

public:
    MyVantrelHistoryScreen(std::shared_ptr<HistoryViewModel> model, ModelOwnership ownership,
                           std::function<void(const MacContentRoute&)> onNavigate, QObject* parent = nullptr);

    IdListModelBase* movieEntries() { return movieEntriesLink_.model(); }
    IdListModelBase* showEntries() { return showEntriesLink_.model(); }
    bool showsMovieEmptyText() const noexcept { return emptyTexts_[0]; }
    bool showsShowEmptyText() const noexcept { return emptyTexts_[1]; }

    Q_INVOKABLE void openMovie(int index);
    Q_INVOKABLE void openShow(int index);
    /// The card at `index` came into view: the next page when it is among the last four.
    Q_INVOKABLE void movieAppeared(int index);
    Q_INVOKABLE void showAppeared(int index);

    Q_SIGNAL void emptyTextsChanged();

private:
    void updateEmptyTexts();

    std::function<void(const MacContentRoute&)> onNavigate_;
    /// What the rails show: the model's entries that carry their title.
    Architecture::Observable<std::vector<HistoryEntry>> shownMovies_{model() ? model()->movieEntries() : std::vector<HistoryEntry>()};
    Architecture::Observable<std::vector<ShowHistoryEntry>> shownShows_{model() ? model()->showEntries() : std::vector<ShowHistoryEntry>()};
    ListLink<HistoryEntry> movieEntriesLink_{
        this, [this](const HistoryViewModel&) -> const Architecture::Observable<std::vector<HistoryEntry>>& { return shownMovies_; },
        byPosition, hubMovieHistoryRoles()};
    ListLink<ShowHistoryEntry> showEntriesLink_{
        this, [this](const HistoryViewModel&) -> const Architecture::Observable<std::vector<ShowHistoryEntry>>& { return shownShows_; },
        byPosition, hubShowHistoryRoles()};
    bool emptyTexts_[2] = {false, false};
    ScreenWatches watches_{this};
};

/// The personal hub's adapter: the management tiles, the watchlists (with removal at once) over
/// the watchlist model, the histories through its `history` adapter, and every route handed to
/// the window. Rails key cards by position.
class MyVantrelScreen : public VANTREL_SCREEN_ADAPTER(WatchlistViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen models by the window's pages.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, hubErrorText)
    VANTREL_LIST(watchlist, watchlist, byPosition, hubMovieWatchlistRoles())
    VANTREL_LIST(showWatchlist, showWatchlist, byPosition, hubShowWatchlistRoles())
    VANTREL_ACTION(refresh, WatchlistAction::refresh())
    Q_PROPERTY(Vantrel::Desktop::MyVantrelHistoryScreen* history READ history CONSTANT FINAL)
    /// The tiles in order: {route, title, assetName, iconName, start, end}.
    Q_PROPERTY(QVariantList tiles READ tiles CONSTANT FINAL)
    Q_PROPERTY(bool showsMovieEmptyText READ showsMovieEmptyText NOTIFY emptyTextsChanged FINAL)
    Q_PROPERTY(bool showsShowEmptyText READ showsShowEmptyText NOTIFY emptyTextsChanged FINAL)

public:
    struct Inputs {
        bool isAdministrator = false;
        std::function<void(const MacContentRoute&)> onNavigate;
    };

    MyVantrelScreen(std::shared_ptr<WatchlistViewModel> watchlist, std::shared_ptr<HistoryViewModel> history,
                    ModelOwnership ownership, Inputs inputs, QObject* parent = nullptr);

    MyVantrelHistoryScreen* history() const noexcept { return history_; }
    const QVariantList& tiles() const noexcept { return tiles_; }
    bool showsMovieEmptyText() const noexcept { return emptyTexts_[0]; }
    bool showsShowEmptyText() const noexcept { return emptyTexts_[1]; }

    /// A tile: `route` is its route's kind name ("profile", "requests", "downloads", "admin").
    Q_INVOKABLE void openTile(const QString& route);
    Q_INVOKABLE void openMovie(int index);
    Q_INVOKABLE void openShow(int index);
    /// "Remove from Watchlist" on the card at `index`: sent at once.
    Q_INVOKABLE void removeMovie(int index);
    Q_INVOKABLE void removeShow(int index);
    Q_INVOKABLE void movieAppeared(int index);
    Q_INVOKABLE void showAppeared(int index);

    Q_SIGNAL void emptyTextsChanged();

private:
    void updateEmptyTexts();

    Inputs inputs_;
    MyVantrelHistoryScreen* history_;
    QVariantList tiles_;
    bool emptyTexts_[2] = {false, false};
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
