#pragma once

#include "client/presentation/movies/MovieGenreViewModel.h"
#include "client/presentation/shows/ShowGenreViewModel.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "shell/model/MacContentRoute.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Vantrel::Desktop {

/// The server's total of a loaded page; null before the first page.
QVariant collectionTotal(const std::optional<PageMetadata>& metadata);
bool collectionHasLoadedPage(const std::optional<PageMetadata>& metadata);

/// The adapter of a movie genre's or library list's grid: the titles by position, the paging
/// state for the footer, and the page's identifier and title. Every poster that comes into view
/// hands its position to the model, which decides whether the next page is due; a click opens
/// the title's page in the window without telling the model.
class MovieCollectionScreen : public VANTREL_SCREEN_ADAPTER(MovieGenreViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_LIST(titles, movies, byPosition, moviePosterRoles())
    VANTREL_FIELD(bool, isLoadingFirstPage, isLoadingFirstPage)
    VANTREL_FIELD(bool, isLoadingMore, isLoadingMore)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, totalCount, metadata, collectionTotal)
    /// A page has come from the server (the list may be empty).
    VANTREL_PROJECTED_FIELD(bool, hasLoadedPage, metadata, collectionHasLoadedPage)
    VANTREL_ACTION(refresh, GenreGridAction::refresh())
    VANTREL_ACTION1(titleAppeared, GenreGridAction::loadNextPageIfNeeded, std::int64_t)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged FINAL)
    /// "mac.movieCollection." and the model's accessibility identifier.
    Q_PROPERTY(QString identifier READ identifier CONSTANT FINAL)
    /// The localized title.
    Q_PROPERTY(QString title READ title CONSTANT FINAL)

public:
    MovieCollectionScreen(std::shared_ptr<MovieGenreViewModel> model, ModelOwnership ownership,
                          std::function<void(const MacContentRoute&)> onNavigate, QObject* parent = nullptr);

    bool hasMore() const noexcept { return hasMore_; }
    QString identifier() const;
    QString title() const;
    /// Opens the title `titleID` (its page); nothing for an empty or malformed id.
    Q_INVOKABLE void open(const QString& titleID);

    Q_SIGNAL void hasMoreChanged();

private:
    void updateHasMore();
    std::function<void(const MacContentRoute&)> onNavigate_;
    bool hasMore_ = true;
    ScreenWatches watches_{this};
};

/// The same over a show genre's or library list's grid ("mac.showCollection.").
class ShowCollectionScreen : public VANTREL_SCREEN_ADAPTER(ShowGenreViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_LIST(titles, shows, byPosition, showPosterRoles())
    VANTREL_FIELD(bool, isLoadingFirstPage, isLoadingFirstPage)
    VANTREL_FIELD(bool, isLoadingMore, isLoadingMore)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, totalCount, metadata, collectionTotal)
    VANTREL_PROJECTED_FIELD(bool, hasLoadedPage, metadata, collectionHasLoadedPage)
    VANTREL_ACTION(refresh, GenreGridAction::refresh())
    VANTREL_ACTION1(titleAppeared, GenreGridAction::loadNextPageIfNeeded, std::int64_t)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged FINAL)
    Q_PROPERTY(QString identifier READ identifier CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)

public:
    ShowCollectionScreen(std::shared_ptr<ShowGenreViewModel> model, ModelOwnership ownership,
                         std::function<void(const MacContentRoute&)> onNavigate, QObject* parent = nullptr);

    bool hasMore() const noexcept { return hasMore_; }
    QString identifier() const;
    QString title() const;
    Q_INVOKABLE void open(const QString& titleID);

    Q_SIGNAL void hasMoreChanged();

private:
    void updateHasMore();
    std::function<void(const MacContentRoute&)> onNavigate_;
    bool hasMore_ = true;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
