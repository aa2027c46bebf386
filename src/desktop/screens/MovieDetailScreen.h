#pragma once

#include "client/presentation/detail/MovieDetailPageRules.h"
#include "client/presentation/detail/MovieDetailViewModel.h"
#include "desktop/bridge/IdListModel.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "desktop/screens/DetailCastRail.h"
#include "desktop/screens/DetailPageInputs.h"
#include "desktop/screens/DetailPageSheets.h"
#include "desktop/views/ModalHost.h"
#include "shell/model/MacContentRoute.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

class TrailerRailModel;

/// The adapter of a library movie's page over the window's `MovieDetailViewModel`: the
/// model's state as the page shows it, its actions, the cast rail, the trailer rail, the share
/// and download selection sheets, and the page's two ways out: routes to open in the window and
/// playback requests with their (always empty) up-next list.
///
/// Every control that plays hands on the one request of `MovieDetailPageRules::playbackRequest`
/// built from the model's state at the moment of the click; nothing while playback cannot start.
/// The sheets follow the model as `DetailPageSheets` tells (the sheet page from
/// `Inputs::downloadSheet`).
class MovieDetailScreen : public VANTREL_SCREEN_ADAPTER(MovieDetailViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_FIELD(bool, isInWatchlist, isInWatchlist)
    VANTREL_FIELD(bool, isRatingRequestInFlight, isRatingRequestInFlight)
    VANTREL_PROJECTED_FIELD(QVariant, ratingErrorMessage, ratingErrorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, downloadErrorMessage, downloadErrorMessage, optionalText)
    VANTREL_FIELD(bool, isDownloadRequestInFlight, isDownloadRequestInFlight)
    VANTREL_ACTION(retry, MovieDetailAction::load())
    VANTREL_ACTION(addToWatchlist, MovieDetailAction::addToWatchlist())
    VANTREL_ACTION(removeFromWatchlist, MovieDetailAction::removeFromWatchlist())
    VANTREL_ACTION1(setRating, MovieDetailAction::setRating, std::int64_t)
    VANTREL_ACTION(clearRating, MovieDetailAction::clearRating())
    VANTREL_ACTION(share, MovieDetailAction::shareTapped())
    VANTREL_ACTION(requestDownload, MovieDetailAction::downloadTapped())
    /// A movie is loaded (the sections show).
    Q_PROPERTY(bool hasMovie READ hasMovie NOTIFY movieChanged FINAL)
    /// The movie's title, else the localized "Movie".
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY movieChanged FINAL)
    /// The loaded movie's texts and artwork: {title, backdropPath, logoPath (null for none),
    /// tagline (empty for none), overview (null for none), chips, sections, heroVideo (the first
    /// trailer's card, null for none)}; empty without one.
    Q_PROPERTY(QVariantMap content READ content NOTIFY movieChanged FINAL)
    /// The user's rating, 0 for none.
    Q_PROPERTY(int ratingValue READ ratingValue NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canEditRating READ canEditRating NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canStartPlayback READ canStartPlayback NOTIFY stateChanged FINAL)
    /// The localized "Resume" or "Play".
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsRestart READ showsRestart NOTIFY stateChanged FINAL)
    /// The download control's inputs: the state's raw value ("" for none), the local record
    /// (`downloadControlRecord`: stage, progress, last error; empty for none), and whether the
    /// downloaded file can be played now.
    Q_PROPERTY(QString downloadState READ downloadState NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantMap download READ download NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canPlayOffline READ canPlayOffline NOTIFY stateChanged FINAL)
    /// The download control's page (empty: the slot stays empty).
    Q_PROPERTY(QUrl downloadControl READ downloadControl CONSTANT FINAL)
    /// Roles: `itemId`, `memberId`, `name`, `profilePath` (empty for none), `roles` (joined
    /// with " · ", empty for none), `selectable` (the card opens the person).
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* cast READ cast CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::TrailerRailModel* trailers READ trailers CONSTANT FINAL)
    /// The hero's preview context; null: no preview.
    Q_PROPERTY(Vantrel::Desktop::TrailerPreviewContext* trailerPreview READ trailerPreview CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::ModalHost* shareSheet READ shareSheet CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::ModalHost* downloadSheet READ downloadSheet CONSTANT FINAL)

public:
    using PlayHandler = DetailPageInputs::PlayHandler;
    using Inputs = DetailPageInputs;

    MovieDetailScreen(std::shared_ptr<MovieDetailViewModel> model, ModelOwnership ownership, Inputs inputs,
                      QObject* parent = nullptr);
    ~MovieDetailScreen() override;

    bool hasMovie() const noexcept { return hasMovie_; }
    QString pageTitle() const;
    const QVariantMap& content() const noexcept { return content_; }
    int ratingValue() const;
    bool canEditRating() const;
    bool canStartPlayback() const;
    QString primaryTitle() const;
    bool showsRestart() const;
    QString downloadState() const;
    QVariantMap download() const;
    bool canPlayOffline() const;
    QUrl downloadControl() const { return inputs_.downloadControl; }
    IdListModelBase* cast() const noexcept { return cast_; }
    TrailerRailModel* trailers() const noexcept { return trailers_; }
    TrailerPreviewContext* trailerPreview() const noexcept { return trailerPreview_; }
    ModalHost* shareSheet() const noexcept { return sheets_.shareSheet(); }
    ModalHost* downloadSheet() const noexcept { return sheets_.downloadSheet(); }

    /// Primary button, hero and Restart (`restart`): the movie's request to `onPlay`; false
    /// (nothing handed on) while playback cannot start.
    Q_INVOKABLE bool play(bool restart);
    /// The download control's offline play: the same request as the primary button.
    Q_INVOKABLE bool playOffline();
    /// The download control's manage: the window's downloads page.
    Q_INVOKABLE void manageDownloads();
    /// A cast card: the person's page through the model; nothing for a card without an id.
    Q_INVOKABLE void openPerson(qint64 personID);

    Q_SIGNAL void movieChanged();
    Q_SIGNAL void stateChanged();

private:
    std::optional<MovieDetailPageRules::PlaybackState> playbackState() const;
    void updateMovie();

    Inputs inputs_;
    IdListModel<DetailCastRow>* cast_;
    TrailerRailModel* trailers_;
    TrailerPreviewContext* trailerPreview_;
    DetailPageSheets<MovieDetailViewModel> sheets_;
    bool hasMovie_ = false;
    QVariantMap content_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
