#pragma once

#include "client/presentation/movies/MoviesViewModel.h"
#include "client/presentation/shows/ShowsViewModel.h"

#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "shell/model/MacContentRoute.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <memory>

namespace Vantrel::Desktop {

std::vector<ListRole<RecentEpisodesItem>> recentShowRoles();

/// The movies tab's adapter: the latest releases rail with its paging, the browse and genre
/// cards, the library figures, and the model's routes handed to the window as window routes (a
/// list card id that names no list is dropped). Each poster that comes into view asks the model
/// whether the next page is due. Whether more releases exist is read again whenever the rail
/// or its loading flag changes.
class MoviesScreen : public VANTREL_SCREEN_ADAPTER(MoviesViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_LIST(titles, latestReleaseMovies, byPosition, moviePosterRoles())
    VANTREL_FIELD(bool, isLoadingTitles, isLoadingLatestReleaseMovies)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariantList, libraryMetrics, libraryStatus, movieLibraryMetricsValue)
    VANTREL_FIELD(bool, isLoadingLibraryStatus, isLoadingLibraryStatus)
    VANTREL_ACTION(refresh, MoviesAction::refresh())
    VANTREL_ACTION1(selectTitle, MoviesAction::movieSelected, boost::uuids::uuid)
    Q_PROPERTY(bool hasMoreTitles READ hasMoreTitles NOTIFY hasMoreTitlesChanged FINAL)
    /// Each card as {id, title (localized), genre, picture, backgroundStart, backgroundEnd}.
    Q_PROPERTY(QVariantList browseCards READ browseCards CONSTANT FINAL)
    Q_PROPERTY(QVariantList genreCards READ genreCards CONSTANT FINAL)

public:
    MoviesScreen(std::shared_ptr<MoviesViewModel> model, ModelOwnership ownership,
                 std::function<void(const MacContentRoute&)> onNavigate, QObject* parent = nullptr);

    bool hasMoreTitles() const noexcept { return hasMoreTitles_; }
    QVariantList browseCards() const;
    QVariantList genreCards() const;

    /// The rail's poster at `index` came into view.
    Q_INVOKABLE void titleAppeared(int index);
    /// A browse card: its list, when its id names one.
    Q_INVOKABLE void openBrowseCard(const QString& cardID);
    Q_INVOKABLE void openGenre(const QString& genre);

    Q_SIGNAL void hasMoreTitlesChanged();

private:
    void updateHasMoreTitles();
    bool hasMoreTitles_ = true;
    ScreenWatches watches_{this};
};

/// The shows tab's adapter, as the movies tab's over the recently added shows; the live-TV
/// route calls `onLiveTV` instead of opening a page.
class ShowsScreen : public VANTREL_SCREEN_ADAPTER(ShowsViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_LIST(titles, recentShows, byPosition, recentShowRoles())
    VANTREL_FIELD(bool, isLoadingTitles, isLoadingRecentShows)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariantList, libraryMetrics, libraryStatus, showLibraryMetricsValue)
    VANTREL_FIELD(bool, isLoadingLibraryStatus, isLoadingLibraryStatus)
    VANTREL_ACTION(refresh, ShowsAction::refresh())
    VANTREL_ACTION1(selectTitle, ShowsAction::showSelected, boost::uuids::uuid)
    Q_PROPERTY(bool hasMoreTitles READ hasMoreTitles NOTIFY hasMoreTitlesChanged FINAL)
    Q_PROPERTY(QVariantList browseCards READ browseCards CONSTANT FINAL)
    Q_PROPERTY(QVariantList genreCards READ genreCards CONSTANT FINAL)

public:
    ShowsScreen(std::shared_ptr<ShowsViewModel> model, ModelOwnership ownership,
                std::function<void(const MacContentRoute&)> onNavigate, std::function<void()> onLiveTV,
                QObject* parent = nullptr);

    bool hasMoreTitles() const noexcept { return hasMoreTitles_; }
    QVariantList browseCards() const;
    QVariantList genreCards() const;

    Q_INVOKABLE void titleAppeared(int index);
    Q_INVOKABLE void openBrowseCard(const QString& cardID);
    Q_INVOKABLE void openGenre(const QString& genre);

    Q_SIGNAL void hasMoreTitlesChanged();

private:
    void updateHasMoreTitles();
    bool hasMoreTitles_ = true;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
