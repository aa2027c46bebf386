#pragma once

#include "client/presentation/detail/ShowDetailPageRules.h"
#include "client/presentation/detail/ShowDetailViewModel.h"
#include "desktop/bridge/IdListModel.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "desktop/screens/DetailCastRail.h"
#include "desktop/screens/DetailPageInputs.h"
#include "desktop/screens/DetailPageSheets.h"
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

namespace Vantrel {
class MacShowDetailSelection;
}

namespace Vantrel::Desktop {

class TrailerRailModel;

/// One row of the shown season's episode list, keyed by the episode's id ("#<position>" for an
/// episode without one), with its texts already in the user's language.
struct ShowEpisodeRow {
    std::string id;
    /// "Episode 3 · Pilot".
    QString title;
    /// Null without an overview (an empty one is shown empty).
    QVariant overview;
    /// "42 min"; empty without a runtime.
    QString runtime;
    /// "Resume · 12 min"; empty without a resume minute.
    QString resume;
    QString stillPath;
    bool canPlay = false;
    bool showsRestart = false;
    /// The download state's raw value; empty for none.
    QString downloadState;
    /// The episode's local record for the download control (`downloadControlRecord`).
    QVariantMap download;
    bool isDownloadBusy = false;
    bool canPlayOffline = false;
    friend bool operator==(const ShowEpisodeRow&, const ShowEpisodeRow&) = default;
};

/// The adapter of a library show's page over the window's `ShowDetailViewModel`: the model's
/// state as the page shows it (hero, action row, resume line, sections), the seasons section
/// (the picker over the route's season selection, the season's download control and trailers,
/// the episode rows), the cast and trailer rails, the share and download selection sheets, and
/// the page's ways out: routes to open in the window and playback requests with their up-next
/// list.
///
/// Every decision is `ShowDetailPageRules`' over the model's state at the moment of the click:
/// an episode plays with the later episodes of the show as its queue; the primary action plays
/// the resume episode, else the first one; nothing is handed on while it cannot start. Picking a
/// season writes the route's selection, which outlives the page.
class ShowDetailScreen : public VANTREL_SCREEN_ADAPTER(ShowDetailViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_FIELD(bool, isInWatchlist, isInWatchlist)
    VANTREL_FIELD(bool, isRatingRequestInFlight, isRatingRequestInFlight)
    VANTREL_PROJECTED_FIELD(QVariant, ratingErrorMessage, ratingErrorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, downloadErrorMessage, downloadErrorMessage, optionalText)
    VANTREL_ACTION(retry, ShowDetailAction::load())
    VANTREL_ACTION(addToWatchlist, ShowDetailAction::addToWatchlist())
    VANTREL_ACTION(removeFromWatchlist, ShowDetailAction::removeFromWatchlist())
    VANTREL_ACTION1(setRating, ShowDetailAction::setRating, std::int64_t)
    VANTREL_ACTION(clearRating, ShowDetailAction::clearRating())
    VANTREL_ACTION(share, ShowDetailAction::shareTapped())
    /// A show is loaded (the sections show).
    Q_PROPERTY(bool hasShow READ hasShow NOTIFY showChanged FINAL)
    /// The show's title (also an empty one), else the localized "Show".
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY showChanged FINAL)
    /// The loaded show's texts and artwork: {title, backdropPath, logoPath (null for none),
    /// tagline (empty for none), overview (null for none), chips, sections, heroVideo (the first
    /// trailer's card, null for none)}; empty without one.
    Q_PROPERTY(QVariantMap content READ content NOTIFY showChanged FINAL)
    /// The user's rating, 0 for none.
    Q_PROPERTY(int ratingValue READ ratingValue NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canEditRating READ canEditRating NOTIFY stateChanged FINAL)
    /// The primary button and the hero can start the show.
    Q_PROPERTY(bool canStart READ canStart NOTIFY stateChanged FINAL)
    /// The localized "Resume" or "Play".
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY stateChanged FINAL)
    /// "Resume Season 2, Episode 5 · …"; empty without a resume episode.
    Q_PROPERTY(QString resumeLine READ resumeLine NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isDownloadRequestInFlight READ isDownloadRequestInFlight NOTIFY stateChanged FINAL)
    /// The picker's entries, [{number, text ("Season 2")}], ascending.
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY stateChanged FINAL)
    /// The shown season's position among `seasons`; -1 without one (the section is the empty
    /// note alone).
    Q_PROPERTY(int seasonIndex READ seasonIndex NOTIFY stateChanged FINAL)
    /// The shown season has no episodes.
    Q_PROPERTY(bool showsNoEpisodes READ showsNoEpisodes NOTIFY stateChanged FINAL)
    /// "Season 2 Trailer"; empty when the season has no entry in the season list.
    Q_PROPERTY(QString seasonTrailerTitle READ seasonTrailerTitle NOTIFY stateChanged FINAL)
    /// The season control's inputs: the state's raw value ("" for none), the season's local
    /// record (`downloadControlRecord`), its inertness, and "2 of 10 episodes downloaded" (empty
    /// while none is).
    Q_PROPERTY(QString seasonDownloadState READ seasonDownloadState NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantMap seasonDownload READ seasonDownload NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isSeasonDownloadBusy READ isSeasonDownloadBusy NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString seasonProgress READ seasonProgress NOTIFY stateChanged FINAL)
    /// The download control's page (empty: the slots stay empty).
    Q_PROPERTY(QUrl downloadControl READ downloadControl CONSTANT FINAL)
    /// Roles: `itemId` and the fields of `ShowEpisodeRow` of the same names.
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* episodes READ episodes CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* cast READ cast CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::TrailerRailModel* trailers READ trailers CONSTANT FINAL)
    /// The hero's preview context; null: no preview.
    Q_PROPERTY(Vantrel::Desktop::TrailerPreviewContext* trailerPreview READ trailerPreview CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::TrailerRailModel* seasonTrailers READ seasonTrailers CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::ModalHost* shareSheet READ shareSheet CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::ModalHost* downloadSheet READ downloadSheet CONSTANT FINAL)

public:
    using PlayHandler = DetailPageInputs::PlayHandler;

    struct Inputs : DetailPageInputs {
        /// The route's season selection; the page keeps one of its own without it.
        std::shared_ptr<MacShowDetailSelection> selection;
        /// The user's language, for the tagline, the overview and the trailers' order.
        std::optional<std::string> locale;
    };

    ShowDetailScreen(std::shared_ptr<ShowDetailViewModel> model, ModelOwnership ownership, Inputs inputs,
                     QObject* parent = nullptr);
    ~ShowDetailScreen() override;

    bool hasShow() const noexcept { return show_ != nullptr; }
    QString pageTitle() const;
    const QVariantMap& content() const noexcept { return content_; }
    int ratingValue() const;
    bool canEditRating() const;
    bool canStart() const;
    QString primaryTitle() const;
    QString resumeLine() const;
    bool isDownloadRequestInFlight() const noexcept { return state_.isDownloadRequestInFlight; }
    const QVariantList& seasons() const noexcept { return seasons_; }
    int seasonIndex() const noexcept { return seasonIndex_; }
    bool showsNoEpisodes() const noexcept { return showsNoEpisodes_; }
    const QString& seasonTrailerTitle() const noexcept { return seasonTrailerTitle_; }
    QString seasonDownloadState() const;
    const QVariantMap& seasonDownload() const noexcept { return seasonDownload_; }
    bool isSeasonDownloadBusy() const noexcept { return seasonControl_.isBusy; }
    QString seasonProgress() const;
    QUrl downloadControl() const { return inputs_.downloadControl; }
    IdListModelBase* episodes() const noexcept { return episodes_; }
    IdListModelBase* cast() const noexcept { return cast_; }
    TrailerRailModel* trailers() const noexcept { return trailers_; }
    TrailerPreviewContext* trailerPreview() const noexcept { return trailerPreview_; }
    TrailerRailModel* seasonTrailers() const noexcept { return seasonTrailers_; }
    ModalHost* shareSheet() const noexcept { return sheets_.shareSheet(); }
    ModalHost* downloadSheet() const noexcept { return sheets_.downloadSheet(); }
    const std::shared_ptr<MacShowDetailSelection>& selection() const noexcept { return selection_; }

    /// Primary button and hero: the resume episode, else the first one, with its queue; false
    /// (nothing handed on) while the show cannot start.
    Q_INVOKABLE bool play();
    /// An episode row's Play (or its download control's offline play) and Restart.
    Q_INVOKABLE bool playEpisode(const QString& itemId, bool restart);
    /// An episode row's download control; nothing for an episode without an id.
    Q_INVOKABLE void downloadEpisode(const QString& itemId);
    /// The season control: the shown season.
    Q_INVOKABLE void downloadSeason();
    /// The download controls' manage: the window's downloads page.
    Q_INVOKABLE void manageDownloads();
    /// The picker: stores the season in the route's selection.
    Q_INVOKABLE void pickSeason(int index);
    /// A cast card: the person's page through the model; nothing for a card without an id.
    Q_INVOKABLE void openPerson(qint64 personID);

    Q_SIGNAL void showChanged();
    Q_SIGNAL void stateChanged();

private:
    void updateShow();
    void updateState();
    const ShowEpisodePublic* episodeForRow(const QString& itemId) const;
    bool handOn(const std::optional<ShowDetailPageRules::EpisodePlay>& play);

    Inputs inputs_;
    std::shared_ptr<MacShowDetailSelection> selection_;
    IdListModel<ShowEpisodeRow>* episodes_;
    IdListModel<DetailCastRow>* cast_;
    TrailerRailModel* trailers_;
    TrailerPreviewContext* trailerPreview_;
    TrailerRailModel* seasonTrailers_;
    DetailPageSheets<ShowDetailViewModel> sheets_;
    std::shared_ptr<const Show> show_;
    /// The show's episodes in season and episode order.
    std::vector<ShowEpisodePublic> ordered_;
    QVariantMap content_;
    ShowDetailPageRules::PageState state_;
    QVariantList seasons_;
    std::vector<std::int64_t> seasonNumbers_;
    std::optional<std::int64_t> shownSeason_;
    /// The season whose episodes the rows hold.
    std::optional<std::int64_t> rowsSeason_;
    /// The show and season the season trailers were taken for.
    std::pair<const Show*, std::optional<std::int64_t>> seasonTrailersOf_{nullptr, std::nullopt};
    int seasonIndex_ = -1;
    bool showsNoEpisodes_ = false;
    QString seasonTrailerTitle_;
    ShowDetailPageRules::SeasonControl seasonControl_;
    QVariantMap seasonDownload_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
