/*
 * Turns a library show's view model into the texts, lists and flags its page binds to, and turns
 * clicks on that page into model actions, playback requests or window routes. Two steps keep the
 * page current: updateShow() rebuilds what depends on the show itself and then calls
 * updateState(), which refreshes what depends on progress, downloads and the picked season. The
 * constructor sets up the members, registers the observers and then runs updateShow() once. Play
 * and download clicks are checked against the cached show and page state, so they follow what the
 * page was last told.
 */
#include "desktop/screens/ShowDetailScreen.h"

#include "client/presentation/detail/MacCastMember.h"
#include "client/presentation/detail/ShowDetailText.h"
#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/bridge/RoutedNavigationEvents.h"
#include "desktop/components/DetailValues.h"
#include "desktop/components/TrailerRailModel.h"
#include "desktop/downloads/DownloadActionControl.h"
#include "shell/window/MacBrowseSelections.h"

#include <QtCore/QLocale>

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <limits>
#include <utility>

namespace Vantrel::Desktop {

namespace {

using namespace ShowDetailPageRules;

/// The localized format with its placeholders filled by `pieces`, in order.
QString showPageFormat(const char* key, std::initializer_list<std::string_view> pieces)
{
    // The pieces are views, often of temporary strings such as those from showPageNumber(). Those
    // live until the calling expression ends, which is long enough because the filled text is
    // returned as a QString of its own.
    return toQt(filledFormat(localizedText(key).toStdString(), pieces));
}

// Formats by the default QLocale, so a locale that groups digits shows its separator: 1200 becomes
// "1,200" in US English. The result is already text and fills a %d placeholder as a string piece.
std::string showPageNumber(std::int64_t value)
{
    return QLocale().toString(static_cast<qlonglong>(value)).toStdString();
}

std::vector<IdListModel<ShowEpisodeRow>::Role> showEpisodeRoles()
{
    using Row = ShowEpisodeRow;
    // These names are the contract with the QML delegates, so a new field of the row reaches them
    // only through an entry here. The overview is returned as it is because the row already holds
    // it as a QVariant, which keeps null apart from empty.
    return {
        {"title", [](const Row& row) { return QVariant(row.title); }},
        {"overview", [](const Row& row) { return row.overview; }},
        {"runtime", [](const Row& row) { return QVariant(row.runtime); }},
        {"resume", [](const Row& row) { return QVariant(row.resume); }},
        {"stillPath", [](const Row& row) { return QVariant(row.stillPath); }},
        {"canPlay", [](const Row& row) { return QVariant(row.canPlay); }},
        {"showsRestart", [](const Row& row) { return QVariant(row.showsRestart); }},
        {"downloadState", [](const Row& row) { return QVariant(row.downloadState); }},
        {"download", [](const Row& row) { return QVariant(row.download); }},
        {"isDownloadBusy", [](const Row& row) { return QVariant(row.isDownloadBusy); }},
        {"canPlayOffline", [](const Row& row) { return QVariant(row.canPlayOffline); }},
    };
}

/// The record of `key` in one of the model's download maps, for the download control.
template <class Key>
QVariantMap recordFor(const std::map<Key, MediaDownload>& records, const std::optional<Key>& key)
{
    // A missing key and a key without a record both end up as records.end(), so both give
    // downloadControlRecord() a null pointer. Episodes are looked up by UUID and seasons by number
    // through this one template.
    const auto found = key ? records.find(*key) : records.end();
    return downloadControlRecord(found == records.end() ? nullptr : &found->second);
}

// The rules decide the key and the flags, and this function adds the localized texts. The position
// is the index within the shown season's list, not the episode number: an episode without an id at
// index 0 gets the key "#0".
ShowEpisodeRow showEpisodeRow(const Show& show, const ShowEpisodePublic& episode, std::size_t position, const PageState& state,
                              const std::map<boost::uuids::uuid, MediaDownload>& records)
{
    const EpisodeRow decided = episodeRow(show, episode, position, state);
    ShowEpisodeRow row;
    row.id = decided.key;
    row.title = showPageFormat("Episode %d", {showPageNumber(episode.episodeNumber)}) + QStringLiteral(" \u00B7 ")
                + toQt(episode.title);
    row.overview = episode.overview ? QVariant(toQt(*episode.overview)) : QVariant();
    if (episode.runtime) {
        row.runtime = toQt(showPageNumber(*episode.runtime)) + QLatin1Char(' ') + localizedText("min");
    }
    if (decided.resumeMinute) {
        row.resume = showPageFormat("Resume \u00B7 %d min", {showPageNumber(*decided.resumeMinute)});
    }
    row.stillPath = toQt(episode.stillPath);
    row.canPlay = decided.canPlay;
    row.showsRestart = decided.showsRestart;
    row.downloadState = decided.downloadState ? toQt(rawValue(*decided.downloadState)) : QString();
    row.download = recordFor(records, episode.id);
    row.isDownloadBusy = decided.isDownloadBusy;
    row.canPlayOffline = decided.canPlayOffline;
    return row;
}

// Called from updateShow() alone, so a download or progress change does not rebuild this map. The
// heroVideo entry is missing here because it needs the trailer cards, which updateShow() fills
// afterwards.
QVariantMap showContent(const ShowDetailViewModel& model, const Show& show, const std::optional<std::string>& locale)
{
    const std::optional<std::string> logo = model.logoPath(show);
    const std::optional<std::string> overview = showDetailOverview(show, locale);
    const std::optional<std::string> backdrop =
        show.tmdb && show.tmdb->core ? show.tmdb->core->backdropPath : std::nullopt;
    return {
        {QStringLiteral("title"), toQt(show.title)},
        {QStringLiteral("backdropPath"), toQt(backdrop)},
        {QStringLiteral("logoPath"), logo ? QVariant(toQt(*logo)) : QVariant()},
        {QStringLiteral("tagline"), toQt(showDetailTagline(show, locale))},
        {QStringLiteral("overview"), overview ? QVariant(toQt(*overview)) : QVariant()},
        {QStringLiteral("chips"), metadataItemsForQml(model.metadataItems(show))},
        {QStringLiteral("sections"), detailSectionsForQml(model.infoSections(show))},
    };
}

} // namespace

// The initializers read inputs_ and not the moved-from parameter, so inputs_ has to stay declared
// ahead of the members built from it. Without a selection in the inputs the page makes its own,
// which lets pickSeason() and updateState() use selection_ unchecked.
ShowDetailScreen::ShowDetailScreen(std::shared_ptr<ShowDetailViewModel> model, ModelOwnership ownership, Inputs inputs,
                                   QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs)),
      selection_(inputs_.selection ? inputs_.selection : std::make_shared<MacShowDetailSelection>()),
      episodes_(new IdListModel<ShowEpisodeRow>(showEpisodeRoles(), this)),
      cast_(new IdListModel<DetailCastRow>(detailCastRoles(), this)), trailers_(new TrailerRailModel(this)),
      trailerPreview_(inputs_.trailerPreview.makeModel ? new TrailerPreviewContext(inputs_.trailerPreview, this) : nullptr),
      seasonTrailers_(new TrailerRailModel(this)), sheets_(*this, inputs_.downloadSheet)
{
    setWindowRefresh(ShowDetailAction::load());
    setPageRefresh(ShowDetailAction::load());
    // A trailer is handed on with an empty up-next list, unlike an episode, which brings its
    // queue. The handler is captured by value, so the rails do not refer back to inputs_.
    const auto playTrailer = [onPlay = inputs_.onPlay](const MacPlaybackRequest& request) {
        if (onPlay) {
            onPlay(request, {});
        }
    };
    trailers_->setOnPlay(playTrailer);
    seasonTrailers_->setOnPlay(playTrailer);
    // The parameter named model hides the member function and has been moved from, hence
    // this->model(). Without a model nothing is observed and the members keep their defaults: no
    // show, no seasons and a season index of -1.
    ShowDetailViewModel* shown = this->model();
    if (!shown) {
        return;
    }
    if (inputs_.onNavigate) {
        setNavigationHandler(*this, [onNavigate = inputs_.onNavigate](const DetailNavigationRoute& route) {
            onNavigate(MacContentRoute::detail(route));
        });
    }
    // Only a new show needs updateShow(); the other changes leave the cast, the content map and
    // the show's trailers alone. The callbacks capture this, and watches_ is declared last so that
    // it is destroyed before the members they write.
    const auto changed = [this](const auto&) { updateState(); };
    watches_.add(shown->show.observe([this](const auto&) { updateShow(); }));
    watches_.add(shown->isLoading.observe(changed));
    watches_.add(shown->isPlaybackUserStateLoading.observe(changed));
    watches_.add(shown->isContinueWatchingLoading.observe(changed));
    watches_.add(shown->continueWatchingEntry.observe(changed));
    watches_.add(shown->currentRatingEntry.observe(changed));
    watches_.add(shown->episodeDownloads.observe(changed));
    watches_.add(shown->seasonDownloads.observe(changed));
    watches_.add(shown->episodeDownloadStates.observe(changed));
    watches_.add(shown->episodeDownloadedFileURLs.observe(changed));
    watches_.add(shown->seasonDownloadStates.observe(changed));
    watches_.add(shown->activeDownloadRequestID.observe(changed));
    watches_.add(selection_->selectedSeason.observe(changed));
    // Fills the page from what the model already holds, so a show loaded before this screen was
    // made appears without waiting for a change.
    updateShow();
    sheets_.follow(watches_);
}

ShowDetailScreen::~ShowDetailScreen() = default;

QString ShowDetailScreen::pageTitle() const
{
    return show_ ? toQt(show_->title) : localizedText("Show");
}

int ShowDetailScreen::ratingValue() const
{
    // Read from the model at the time of the call, not from state_. The observer on
    // currentRatingEntry leads to stateChanged, which makes QML read the value again.
    const ShowDetailViewModel* shown = model();
    const std::optional<std::int64_t> value = shown ? shown->currentRatingValue() : std::nullopt;
    return value ? static_cast<int>(*value) : 0;
}

bool ShowDetailScreen::canEditRating() const
{
    return model() && model()->canEditRating();
}

bool ShowDetailScreen::canStart() const
{
    // The qualified name is needed because a plain canStart would find this member instead of the
    // rule.
    return show_ && ShowDetailPageRules::canStart(*show_, state_);
}

QString ShowDetailScreen::primaryTitle() const
{
    return localizedText(std::string(ShowDetailPageRules::primaryTitle(state_)));
}

QString ShowDetailScreen::resumeLine() const
{
    const std::optional<ResumeLine> line = ShowDetailPageRules::resumeLine(state_);
    if (!line) {
        return {};
    }
    // The placeholders are filled in order, so season, episode and title must keep this sequence:
    // season 2 and episode 5 would otherwise change places.
    return showPageFormat(resumeLineKey.data(), {showPageNumber(line->season), showPageNumber(line->episode), line->title});
}

QString ShowDetailScreen::seasonDownloadState() const
{
    return seasonControl_.downloadState ? toQt(rawValue(*seasonControl_.downloadState)) : QString();
}

QString ShowDetailScreen::seasonProgress() const
{
    const std::optional<SeasonProgress>& progress = seasonControl_.progress;
    if (!progress) {
        return {};
    }
    return showPageFormat(seasonProgressKey.data(), {showPageNumber(progress->downloaded), showPageNumber(progress->total)});
}

// The shared last step of play() and playEpisode(). True means that the request reached the
// handler, not that playback has begun; a missing play, a retired screen or a missing handler
// gives false.
bool ShowDetailScreen::handOn(const std::optional<EpisodePlay>& play)
{
    if (!play || isRetired() || !inputs_.onPlay) {
        return false;
    }
    inputs_.onPlay(play->request, play->upNext);
    return true;
}

bool ShowDetailScreen::play()
{
    if (!show_ || !ShowDetailPageRules::canStart(*show_, state_)) {
        return false;
    }
    // Both steps can still come back empty after the check above: there may be no primary episode,
    // or no play for it, which handOn() turns into false.
    const std::optional<ShowEpisodePublic> episode = primaryEpisode(*show_, state_);
    return episode && handOn(episodePlay(*show_, *episode, false, state_));
}

const ShowEpisodePublic* ShowDetailScreen::episodeForRow(const QString& itemId) const
{
    if (!show_) {
        return nullptr;
    }
    // The search covers the whole show, not just the shown season. Keys such as "#0" never match,
    // because the text of a UUID has no "#", so rows without an id give null. The returned pointer
    // refers into show_ and must not be kept past a show update.
    const std::string key = itemId.toStdString();
    const auto found = std::find_if(show_->episodes.begin(), show_->episodes.end(), [&key](const ShowEpisodePublic& episode) {
        return episode.id && boost::uuids::to_string(*episode.id) == key;
    });
    return found == show_->episodes.end() ? nullptr : &*found;
}

bool ShowDetailScreen::playEpisode(const QString& itemId, bool restart)
{
    const ShowEpisodePublic* episode = episodeForRow(itemId);
    return episode && handOn(episodePlay(*show_, *episode, restart, state_));
}

void ShowDetailScreen::downloadEpisode(const QString& itemId)
{
    const ShowEpisodePublic* episode = episodeForRow(itemId);
    // The lookup only returns episodes that have an id, so reading it below needs no further
    // check. The show needs an id too, and nothing is sent while another download request is in
    // flight.
    if (episode && show_->id && !state_.isDownloadRequestInFlight) {
        send(ShowDetailAction::downloadEpisodeTapped(*episode->id));
    }
}

void ShowDetailScreen::downloadSeason()
{
    if (shownSeason_ && !seasonControl_.isBusy) {
        send(ShowDetailAction::downloadSeasonTapped(*shownSeason_));
    }
}

void ShowDetailScreen::manageDownloads()
{
    // This route goes straight to the window instead of through the model, so the check for a
    // retired screen is made here.
    if (!isRetired() && inputs_.onNavigate) {
        inputs_.onNavigate(MacContentRoute::downloads());
    }
}

void ShowDetailScreen::pickSeason(int index)
{
    // The index counts picker entries and is not a season number: with seasons 1, 2 and 4, index 2
    // stores 4. Checking for a negative index first keeps the cast to size_t from turning -1 into
    // a huge value. The observer on the selection then refreshes the page.
    if (!isRetired() && index >= 0 && static_cast<std::size_t>(index) < seasonNumbers_.size()) {
        selection_->selectedSeason.set(seasonNumbers_[static_cast<std::size_t>(index)]);
    }
}

void ShowDetailScreen::openPerson(qint64 personID)
{
    if (personID >= 1) {
        send(ShowDetailAction::detailRouteSelected(DetailNavigationRoute{DetailNavigationRoute::Person{personID}}));
    }
}

void ShowDetailScreen::updateShow()
{
    const ShowDetailViewModel* shown = model();
    // Holding the shared pointer keeps the show alive for the cached state and for pointers from
    // episodeForRow(), even after the model moves on to another one.
    show_ = shown ? shown->show.get() : nullptr;
    // Sorted once per show, so that updateState(), which runs far more often, only has to pick out
    // one season.
    ordered_ = show_ ? orderedEpisodes(show_->episodes) : std::vector<ShowEpisodePublic>{};
    content_ = show_ ? showContent(*shown, *show_, inputs_.locale) : QVariantMap();
    cast_->setRows(show_ ? detailCastRows(MacCastMember::grouped(showCastMembers(*show_, std::numeric_limits<std::int64_t>::max())))
                         : std::vector<DetailCastRow>{});
    trailers_->setVideos(show_ ? showTrailerVideos(*show_, inputs_.locale) : std::vector<VideoItem>{});
    // Has to follow setVideos(), since the hero takes the first card of the rail that was just
    // filled.
    if (show_) {
        content_.insert(QStringLiteral("heroVideo"), trailers_->cards().isEmpty() ? QVariant() : trailers_->cards().front());
    }
    seasonNumbers_ = show_ ? ShowDetailPageRules::seasonNumbers(*show_) : std::vector<std::int64_t>{};
    seasons_.clear();
    for (const std::int64_t number : seasonNumbers_) {
        seasons_.append(QVariantMap{{QStringLiteral("number"), static_cast<qlonglong>(number)},
                                    {QStringLiteral("text"), showPageFormat("Season %d", {showPageNumber(number)})}});
    }
    // The seasons property notifies through stateChanged, not through this signal, so the picker
    // is told of its new entries only after updateState() has recomputed the matching index.
    Q_EMIT showChanged();
    updateState();
}

void ShowDetailScreen::updateState()
{
    const ShowDetailViewModel* shown = model();
    state_ = shown && show_ ? pageState(*shown, *show_) : PageState{};
    // The season is worked out anew on each update from the stored pick and the continue-watching
    // episode, so a change of either can move the page to another season.
    shownSeason_ = show_ ? initialSeason(*show_, selection_->selectedSeason.get(),
                                         state_.continueWatching ? std::optional(state_.continueWatching->episodeID)
                                                                 : std::nullopt)
                         : std::nullopt;
    // Turns the season number into its picker position: with seasons 1, 2 and 4, season 4 gives
    // index 2. No season, or one missing from the list, gives -1.
    const auto at = shownSeason_ ? std::find(seasonNumbers_.begin(), seasonNumbers_.end(), *shownSeason_)
                                 : seasonNumbers_.end();
    seasonIndex_ = at == seasonNumbers_.end() ? -1 : static_cast<int>(at - seasonNumbers_.begin());

    std::vector<ShowEpisodeRow> rows;
    // Cleared before the check below so that losing the show or the season leaves nothing of the
    // previous one on the page.
    seasonControl_ = {};
    seasonDownload_.clear();
    seasonTrailerTitle_.clear();
    showsNoEpisodes_ = false;
    if (shown && show_ && shownSeason_) {
        const std::vector<ShowEpisodePublic> episodes = seasonEpisodes(ordered_, *shownSeason_);
        rows.reserve(episodes.size());
        for (std::size_t position = 0; position < episodes.size(); ++position) {
            rows.push_back(showEpisodeRow(*show_, episodes[position], position, state_, shown->episodeDownloads.get()));
        }
        seasonControl_ = seasonControl(*show_, *shownSeason_, episodes, state_);
        seasonDownload_ = recordFor(shown->seasonDownloads.get(), shownSeason_);
        showsNoEpisodes_ = episodes.empty();
        if (hasSeasonEntry(*show_, *shownSeason_)) {
            seasonTrailerTitle_ = showPageFormat("Season %d Trailer", {showPageNumber(*shownSeason_)});
        }
    }
    // Another season's episodes share no id with the rows shown: the rows take them by position
    // rather than all being removed and built again.
    if (shownSeason_ != rowsSeason_) {
        // Recorded together with the rows, so the next update for the same season takes the other
        // branch and matches rows by id.
        rowsSeason_ = shownSeason_;
        episodes_->replaceRowsInPlace(std::move(rows));
    } else {
        episodes_->setRows(std::move(rows));
    }
    // Most updates, such as a download's progress, leave this pair equal, and the season's trailer
    // rail is then not filled again.
    const std::pair<const Show*, std::optional<std::int64_t>> trailersOf{show_.get(), shownSeason_};
    if (trailersOf != seasonTrailersOf_) {
        seasonTrailersOf_ = trailersOf;
        seasonTrailers_->setVideos(show_ && shownSeason_ ? ShowDetailPageRules::seasonTrailerVideos(*show_, *shownSeason_, inputs_.locale)
                                                         : std::vector<VideoItem>{});
    }
    // Sent last, once all the values it announces belong to the same show and season.
    Q_EMIT stateChanged();
}

} // namespace Vantrel::Desktop
