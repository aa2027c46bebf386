/*
 * Adapts a movie view model to the properties and calls of the movie page. Changes in the model
 * arrive through the watches: a new movie rebuilds the cached content, cast and trailers in
 * `updateMovie`, while the other watched fields just emit `stateChanged` and their getters read
 * the model again. Clicks go the other way, either as actions sent to the model or straight to the
 * handlers in `inputs_`. The getters and `updateMovie` allow for an absent model and then give
 * empty or default values.
 */
#include "desktop/screens/MovieDetailScreen.h"

#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/bridge/RoutedNavigationEvents.h"
#include "desktop/components/DetailValues.h"
#include "desktop/components/TrailerRailModel.h"
#include "desktop/downloads/DownloadActionControl.h"

#include <utility>

namespace Vantrel::Desktop {

namespace {

// `heroVideo` is not set here, because it comes from the trailer rail; `updateMovie` adds it once
// the rail has its videos.
QVariantMap movieContent(const MovieDetailViewModel& model, const Movie& movie)
{
    const std::optional<std::string> logo = model.logoPath(movie);
    const std::optional<std::string> overview = model.overviewText(movie);
    return {
        {QStringLiteral("title"), toQt(movie.title)},
        {QStringLiteral("backdropPath"), toQt(model.backdropPath(movie))},
        {QStringLiteral("logoPath"), logo ? QVariant(toQt(*logo)) : QVariant()},
        {QStringLiteral("tagline"), toQt(model.taglineText(movie))},
        {QStringLiteral("overview"), overview ? QVariant(toQt(*overview)) : QVariant()},
        {QStringLiteral("chips"), metadataItemsForQml(model.metadataItems(movie))},
        {QStringLiteral("sections"), detailSectionsForQml(model.infoSections(movie))},
    };
}

} // namespace

// `trailerPreview_` and `sheets_` are built from `inputs_`, not from the moved-from parameter, so
// `inputs_` must stay declared ahead of them in the class.
MovieDetailScreen::MovieDetailScreen(std::shared_ptr<MovieDetailViewModel> model, ModelOwnership ownership, Inputs inputs,
                                     QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs)),
      cast_(new IdListModel<DetailCastRow>(detailCastRoles(), this)), trailers_(new TrailerRailModel(this)),
      trailerPreview_(inputs_.trailerPreview.makeModel ? new TrailerPreviewContext(inputs_.trailerPreview, this) : nullptr),
      sheets_(*this, inputs_.downloadSheet)
{
    setWindowRefresh(MovieDetailAction::load());
    setPageRefresh(MovieDetailAction::load());
    // The handler is copied into the callback and may be empty, hence the test. The empty second
    // argument is the up-next list, which a trailer does not have.
    trailers_->setOnPlay([onPlay = inputs_.onPlay](const MacPlaybackRequest& request) {
        if (onPlay) {
            onPlay(request, {});
        }
    });
    MovieDetailViewModel* shown = this->model();
    // Without a model nothing is watched, and the page keeps its initial empty content.
    if (!shown) {
        return;
    }
    if (inputs_.onNavigate) {
        setNavigationHandler(*this, [onNavigate = inputs_.onNavigate](const DetailNavigationRoute& route) {
            onNavigate(MacContentRoute::detail(route));
        });
    }
    const auto changed = [this](const auto&) { Q_EMIT stateChanged(); };
    // The content is rebuilt before `stateChanged`, so that whoever reacts to the signal finds the
    // new movie's rows in place. Both signals are needed: `updateMovie` emits only `movieChanged`,
    // which the rating and playback properties do not listen to.
    watches_.add(shown->movie.observe([this](const auto&) {
        updateMovie();
        Q_EMIT stateChanged();
    }));
    watches_.add(shown->isLoading.observe([this](const bool&) {
        // The texts depend on nothing else; the playability and the rating's lock do.
        Q_EMIT stateChanged();
    }));
    watches_.add(shown->isPlaybackUserStateLoading.observe(changed));
    watches_.add(shown->continueWatchingEntry.observe(changed));
    watches_.add(shown->currentRatingEntry.observe(changed));
    watches_.add(shown->download.observe(changed));
    watches_.add(shown->downloadState.observe(changed));
    watches_.add(shown->downloadedFileURL.observe(changed));
    // A shared model may already hold a movie when this screen is made, so the page is filled now
    // and does not wait for the next change.
    updateMovie();
    sheets_.follow(watches_);
}

// Members go in reverse order of declaration, so `watches_`, declared last, is destroyed before
// the content and sheets. The cast and trailer models are child objects and are deleted later, by
// the `QObject` base.
MovieDetailScreen::~MovieDetailScreen() = default;

QString MovieDetailScreen::pageTitle() const
{
    const MovieDetailViewModel* shown = model();
    if (shown && shown->movie.get()) {
        return toQt(shown->movie.get()->title);
    }
    return localizedText("Movie");
}

int MovieDetailScreen::ratingValue() const
{
    const MovieDetailViewModel* shown = model();
    const std::optional<std::int64_t> value = shown ? shown->currentRatingValue() : std::nullopt;
    return value ? static_cast<int>(*value) : 0;
}

bool MovieDetailScreen::canEditRating() const
{
    return model() && model()->canEditRating();
}

// Worked out anew on each call, so the button properties and `play` judge the model's current
// state by the same rules.
std::optional<MovieDetailPageRules::PlaybackState> MovieDetailScreen::playbackState() const
{
    const MovieDetailViewModel* shown = model();
    return shown ? MovieDetailPageRules::playbackState(*shown) : std::nullopt;
}

bool MovieDetailScreen::canStartPlayback() const
{
    const auto state = playbackState();
    return state && state->canStartPlayback;
}

QString MovieDetailScreen::primaryTitle() const
{
    const auto state = playbackState();
    return localizedText(std::string(state ? MovieDetailPageRules::primaryTitle(*state) : "Play"));
}

bool MovieDetailScreen::showsRestart() const
{
    const auto state = playbackState();
    return state && MovieDetailPageRules::showsRestart(*state);
}

QString MovieDetailScreen::downloadState() const
{
    const MovieDetailViewModel* shown = model();
    const std::optional<MediaDownloadState> state = shown ? shown->downloadState.get() : std::nullopt;
    return state ? toQt(rawValue(*state)) : QString();
}

QVariantMap MovieDetailScreen::download() const
{
    const MovieDetailViewModel* shown = model();
    const std::optional<MediaDownload> record = shown ? shown->download.get() : std::nullopt;
    // A null pointer stands for no download. The pointer leads into the local `record`, so it is
    // good only for the length of this call.
    return downloadControlRecord(record ? &*record : nullptr);
}

bool MovieDetailScreen::canPlayOffline() const
{
    const auto state = playbackState();
    return state && MovieDetailPageRules::offersOfflinePlay(*state);
}

bool MovieDetailScreen::play(bool restart)
{
    const auto state = playbackState();
    // A retired screen makes no request, even if its model could still play. The result is false
    // as well when no play handler was given.
    const std::optional<MacPlaybackRequest> request =
        state && !isRetired() ? MovieDetailPageRules::playbackRequest(*state, restart) : std::nullopt;
    if (!request || !inputs_.onPlay) {
        return false;
    }
    inputs_.onPlay(*request, {});
    return true;
}

bool MovieDetailScreen::playOffline()
{
    return canPlayOffline() && play(false);
}

void MovieDetailScreen::manageDownloads()
{
    if (!isRetired() && inputs_.onNavigate) {
        inputs_.onNavigate(MacContentRoute::downloads());
    }
}

void MovieDetailScreen::openPerson(qint64 personID)
{
    // Ids start at 1, so 0 or a negative number is ignored. The route goes through the model as an
    // action, whereas `manageDownloads` calls the window's handler directly.
    if (personID >= 1) {
        send(MovieDetailAction::detailRouteSelected(DetailNavigationRoute{DetailNavigationRoute::Person{personID}}));
    }
}

// Rebuilds everything derived from the movie. With no movie, the content, cast and trailers are
// emptied, so nothing of an earlier movie remains.
void MovieDetailScreen::updateMovie()
{
    const MovieDetailViewModel* shown = model();
    const std::shared_ptr<const Movie> movie = shown ? shown->movie.get() : nullptr;
    hasMovie_ = movie != nullptr;
    content_ = movie ? movieContent(*shown, *movie) : QVariantMap();
    cast_->setRows(movie ? detailCastRows(MacCastMember::grouped(shown->castMembers(*movie))) : std::vector<DetailCastRow>{});
    trailers_->setVideos(movie ? shown->trailerVideos(*movie) : std::vector<VideoItem>{});
    // This must follow `setVideos`, because the hero takes the first of the cards the rail has
    // just been given.
    if (movie) {
        content_.insert(QStringLiteral("heroVideo"), trailers_->cards().isEmpty() ? QVariant() : trailers_->cards().front());
    }
    // Emitted last, so that readers of `movieChanged` see flag, content and rows of the same
    // movie.
    Q_EMIT movieChanged();
}

} // namespace Vantrel::Desktop
