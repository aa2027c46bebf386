#include "desktop/screens/MovieDetailScreen.h"

#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/bridge/RoutedNavigationEvents.h"
#include "desktop/components/DetailValues.h"
#include "desktop/components/ShareSheetActions.h"
#include "desktop/components/TrailerRailModel.h"

#include <utility>

namespace Vantrel::Desktop {

namespace {

const QUrl movieShareSheetURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacShareView.qml")};

std::vector<IdListModel<MovieDetailCastRow>::Role> movieCastRoles()
{
    using Row = MovieDetailCastRow;
    return {
        {"memberId", [](const Row& row) { return QVariant(static_cast<qint64>(row.member.id)); }},
        {"name", [](const Row& row) { return QVariant(toQt(row.member.name)); }},
        {"profilePath", [](const Row& row) { return QVariant(toQt(row.member.profilePath)); }},
        {"roles",
         [](const Row& row) {
             QStringList roles;
             for (const std::string& role : row.member.roles) {
                 roles << toQt(role);
             }
             return QVariant(roles.join(QStringLiteral(" \u00B7 ")));
         }},
        {"selectable", [](const Row& row) { return QVariant(row.member.isSelectable()); }},
    };
}

/// The rail's cards: a person by id, someone without an id by position.
std::vector<MovieDetailCastRow> movieCastRows(std::vector<MacCastMember> members)
{
    std::vector<MovieDetailCastRow> rows;
    rows.reserve(members.size());
    for (std::size_t position = 0; position < members.size(); ++position) {
        std::string key = members[position].isSelectable() ? std::to_string(members[position].id)
                                                           : "#" + std::to_string(position);
        rows.push_back(MovieDetailCastRow{std::move(key), std::move(members[position])});
    }
    return rows;
}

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

MovieDetailScreen::MovieDetailScreen(std::shared_ptr<MovieDetailViewModel> model, ModelOwnership ownership, Inputs inputs,
                                     QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs)),
      cast_(new IdListModel<MovieDetailCastRow>(movieCastRoles(), this)), trailers_(new TrailerRailModel(this)),
      shareSheet_(new ModalHost(this)), downloadSheet_(new ModalHost(this))
{
    setWindowRefresh(MovieDetailAction::load());
    setPageRefresh(MovieDetailAction::load());
    trailers_->setOnPlay([onPlay = inputs_.onPlay](const MacPlaybackRequest& request) {
        if (onPlay) {
            onPlay(request, {});
        }
    });
    MovieDetailViewModel* shown = this->model();
    if (!shown) {
        return;
    }
    if (inputs_.onNavigate) {
        setNavigationHandler(*this, [onNavigate = inputs_.onNavigate](const DetailNavigationRoute& route) {
            onNavigate(MacContentRoute::detail(route));
        });
    }
    const std::weak_ptr<MovieDetailViewModel> weak = weakModel();
    // The page never writes the model's presentations itself; a closing it did not ask for is
    // reported as a dismissal.
    shareSheet_->configure(false, [] {}, [weak] {
        if (const auto target = weak.lock(); target && target->shareIntent.get()) {
            target->clearShareIntent();
        }
    });
    downloadSheet_->configure(false, [] {}, [this, weak] {
        const auto target = weak.lock();
        if (target && target->downloadSelectionPresentation.get() && !downloadAnswered_ && !isRetired()) {
            downloadAnswered_ = true;
            send(MovieDetailAction::downloadSelectionDismissed());
        }
    });

    const auto changed = [this](const auto&) { Q_EMIT stateChanged(); };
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
    watches_.add(shown->downloadState.observe(changed));
    watches_.add(shown->downloadedFileURL.observe(changed));
    watches_.add(shown->shareIntent.observe([this](const auto&) { followShareIntent(); }));
    watches_.add(shown->downloadSelectionPresentation.observe([this](const auto&) { followDownloadPresentation(); }));
    updateMovie();
    followShareIntent();
    followDownloadPresentation();
}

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

bool MovieDetailScreen::canPlayOffline() const
{
    const auto state = playbackState();
    return state && MovieDetailPageRules::offersOfflinePlay(*state);
}

bool MovieDetailScreen::play(bool restart)
{
    const auto state = playbackState();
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
    if (personID >= 1) {
        send(MovieDetailAction::detailRouteSelected(DetailNavigationRoute{DetailNavigationRoute::Person{personID}}));
    }
}

void MovieDetailScreen::updateMovie()
{
    const MovieDetailViewModel* shown = model();
    const std::shared_ptr<const Movie> movie = shown ? shown->movie.get() : nullptr;
    hasMovie_ = movie != nullptr;
    content_ = movie ? movieContent(*shown, *movie) : QVariantMap();
    cast_->setRows(movie ? movieCastRows(MacCastMember::grouped(shown->castMembers(*movie))) : std::vector<MovieDetailCastRow>{});
    trailers_->setVideos(movie ? shown->trailerVideos(*movie) : std::vector<VideoItem>{});
    if (movie) {
        content_.insert(QStringLiteral("heroVideo"), trailers_->cards().isEmpty() ? QVariant() : trailers_->cards().front());
    }
    Q_EMIT movieChanged();
}

void MovieDetailScreen::followShareIntent()
{
    const MovieDetailViewModel* shown = model();
    const std::optional<MovieDetailViewModel::ShareIntent> intent = shown ? shown->shareIntent.get() : std::nullopt;
    if (!intent) {
        shareSheet_->show(NavigationPage());
        return;
    }
    const std::weak_ptr<MovieDetailViewModel> weak = weakModel();
    auto actions = std::make_unique<ShareSheetActions>(
        [weak] {
            if (const auto target = weak.lock()) {
                target->clearShareIntent();
            }
        },
        [weak, shared = *intent](const QString& activity) {
            if (const auto target = weak.lock()) {
                target->recordShareCompleted(shared, activity.toStdString());
            }
        });
    shareSheet_->show(NavigationPage(movieShareSheetURL,
                                     {{QStringLiteral("title"), toQt(intent->title)},
                                      {QStringLiteral("message"), toQt(intent->message)},
                                      {QStringLiteral("url"), intent->url ? toQt(intent->url->absoluteString()) : QString()}},
                                     std::move(actions)));
}

void MovieDetailScreen::followDownloadPresentation()
{
    const MovieDetailViewModel* shown = model();
    const std::optional<DownloadSelectionPresentation> presentation =
        shown ? shown->downloadSelectionPresentation.get() : std::nullopt;
    ++*downloadPresentationTicket_;
    downloadAnswered_ = false;
    if (!presentation) {
        downloadSheet_->show(NavigationPage());
        return;
    }
    if (!inputs_.downloadSheet) {
        downloadAnswered_ = true;
        send(MovieDetailAction::downloadSelectionDismissed());
        return;
    }
    // Only the first answer to this presentation counts.
    const auto answer = [this, ticket = downloadPresentationTicket_, current = *downloadPresentationTicket_](MovieDetailAction action) {
        if (*ticket != current || downloadAnswered_ || isRetired()) {
            return;
        }
        downloadAnswered_ = true;
        send(std::move(action));
    };
    DownloadSheetAnswers answers{
        [answer](DownloadSelectionSubmission submission) {
            answer(MovieDetailAction::downloadSelectionSubmitted(std::move(submission)));
        },
        [answer] { answer(MovieDetailAction::downloadSelectionDismissed()); }};
    downloadSheet_->show(inputs_.downloadSheet(*presentation, std::move(answers)));
}

} // namespace Vantrel::Desktop
