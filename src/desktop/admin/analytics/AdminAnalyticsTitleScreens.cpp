/*
 * Puts the insights of a movie, a show and an episode on three QML pages, each over its own view
 * model. Values flow outward: free functions turn model values into text, numbers and rows, and
 * the header's field declarations name them as converters. Page calls flow back either as actions
 * sent to the model or as callbacks handed in at construction, so navigation itself is left to the
 * creator of the screen. The callbacks may be empty and the model may be gone, so each call checks
 * what it needs and otherwise does nothing.
 */
#include "AdminAnalyticsTitleScreens.h"

#include "AdminAnalyticsPageRules.h"

#include "client/text/LocalizedText.h"
#include "desktop/bridge/QtValues.h"

#include <QtCore/QVariantMap>

namespace Vantrel::Desktop {

namespace {

QString titleScreenText(const char* key) { return analyticsText(LocalizedText::resolved(key)); }

// Shared by the movie and episode pages. Both conditions matter: text that does not parse as a
// UUID has no route, and calling an empty std::function would throw.
void openTitleViewer(const AnalyticsNavigate& navigate, const QString& userId)
{
    if (const auto id = detail::uuidFrom(userId); id && navigate) {
        navigate(AdminNavigationRoute::analyticsUserDetail(*id));
    }
}

// The key stays a fixed identifier for the page, while the label is looked up as localized text.
// The value must arrive already formatted.
QVariantMap titleSummaryRow(const char* key, const char* label, const std::string& value)
{
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("label"), titleScreenText(label)},
            {QStringLiteral("value"), analyticsText(value)}};
}

} // namespace

bool movieInsightsHasMovie(const std::optional<AdminContentMovieListItem>& movie) { return movie.has_value(); }

QString movieInsightsTitleText(const std::optional<AdminContentMovieListItem>& movie)
{
    if (!movie) {
        return {};
    }
    return movie->title ? analyticsText(*movie->title) : titleScreenText("Untitled");
}

QString movieInsightsMovieId(const std::optional<AdminContentMovieListItem>& movie)
{
    return movie ? toQt(movie->id) : QString();
}

bool analyticsHasStats(const std::optional<AdminContentAggregateStats>& stats) { return stats.has_value(); }

AdminAnalyticsMovieScreen::AdminAnalyticsMovieScreen(std::shared_ptr<AdminAnalyticsMovieDetailViewModel> model,
                                                     ModelOwnership ownership, AnalyticsNavigate onNavigate,
                                                     AnalyticsOpenContent onOpenContent, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onNavigate_(std::move(onNavigate)),
      onOpenContent_(std::move(onOpenContent))
{
}

void AdminAnalyticsMovieScreen::loadMore()
{
    // The emptiness test has to come first, because back() on an empty list is undefined.
    if (const auto* model = this->model(); model && !model->list.items->empty()) {
        send(AdminAnalyticsListAction<>::loadNextPageIfNeeded(model->list.items->back().id));
    }
}

void AdminAnalyticsMovieScreen::openContent()
{
    const auto* model = this->model();
    // The id comes from the loaded movie, so nothing opens until the model holds one. The show
    // page differs: it takes the id from the model itself.
    if (model && *model->title && onOpenContent_) {
        onOpenContent_(MacAdminContentDestination::movie(model->title->value().id));
    }
}

void AdminAnalyticsMovieScreen::openViewer(const QString& userId) { openTitleViewer(onNavigate_, userId); }

QString showInsightsTitleText(const std::optional<AdminContentShowListItem>& show)
{
    return show && show->title ? analyticsText(*show->title) : titleScreenText("Show");
}

int showInsightsEpisodeCount(const std::vector<AdminContentEpisodeListItem>& episodes)
{
    return static_cast<int>(episodes.size());
}

// The rules see only number pairs and answer with positions, which are then used to index the
// episodes. With S2E1, S1E2 and S1E1 received in that order, season 1 holds positions 2 and 1 and
// season 2 holds position 0. The rows become S1E1 with the season title, S1E2 with an empty one,
// and S2E1 with the next season's title.
std::vector<ShowInsightsEpisodeRow> showInsightsEpisodeRows(const std::vector<AdminContentEpisodeListItem>& episodes)
{
    std::vector<AdminAnalyticsPageRules::EpisodeNumbers> numbers;
    numbers.reserve(episodes.size());
    for (const AdminContentEpisodeListItem& episode : episodes) {
        // Every episode adds one entry, even without numbers; skipping one would shift the
        // positions and pair rows with the wrong episodes.
        numbers.push_back({episode.seasonNumber, episode.episodeNumber});
    }
    std::vector<ShowInsightsEpisodeRow> rows;
    rows.reserve(episodes.size());
    for (const AdminAnalyticsPageRules::Season& season : AdminAnalyticsPageRules::seasons(numbers)) {
        bool first = true;
        for (const std::size_t position : season.episodes) {
            const AdminContentEpisodeListItem& episode = episodes[position];
            // The id leaves as text and returns through openEpisode(), which parses it into a UUID
            // again.
            rows.push_back({toQt(episode.id).toStdString(),
                            first ? analyticsText(AdminAnalyticsPageRules::seasonTitle(season.number)) : QString(),
                            episode.episodeTitle ? analyticsText(*episode.episodeTitle) : titleScreenText("Episode"),
                            analyticsText(AdminAnalyticsPageRules::episodeCode(episode.seasonNumber, episode.episodeNumber))});
            first = false;
        }
    }
    return rows;
}

/// The show's episodes in season order, following the model's list.
class AdminAnalyticsShowScreen::EpisodeRowsLink final : public FieldLinkBase {
public:
    // Reads the model through the adapter, so the adapter's base must already be constructed.
    // Without a model the list simply stays empty.
    explicit EpisodeRowsLink(AdminAnalyticsShowScreen* adapter)
        : list_({{"seasonTitle", [](const ShowInsightsEpisodeRow& row) -> QVariant { return row.seasonTitle; }},
                 {"title", [](const ShowInsightsEpisodeRow& row) -> QVariant { return row.title; }},
                 {"subtitle", [](const ShowInsightsEpisodeRow& row) -> QVariant { return row.subtitle; }}},
                adapter)
    {
        adapter->track(this);
        if (const auto* model = adapter->model()) {
            // Fills the rows from the current list at once, so the page need not wait for the
            // first change.
            list_.setRows(showInsightsEpisodeRows(model->list.items.get()));
            // Each change rebuilds all rows, since a newly loaded episode may belong in the middle
            // of the season order. The callback captures this link, so the observation must not
            // outlive it.
            subscription_ = model->list.items.observe(
                [this](const std::vector<AdminContentEpisodeListItem>& episodes) { list_.setRows(showInsightsEpisodeRows(episodes)); });
        }
    }
    IdListModelBase* model() noexcept { return &list_; }
    void cancel() noexcept override { subscription_.cancel(); }

private:
    IdListModel<ShowInsightsEpisodeRow> list_;
    // Declared after the list so that it is destroyed first; the observer writes into the list.
    Architecture::Subscription subscription_;
};

// The base is initialized before episodeRows_, which lets the link find the model there. The model
// parameter has been moved from by then and must not be used for it.
AdminAnalyticsShowScreen::AdminAnalyticsShowScreen(std::shared_ptr<AdminAnalyticsShowDetailViewModel> model,
                                                   ModelOwnership ownership, SelectEpisode onSelectEpisode,
                                                   AnalyticsOpenContent onOpenContent, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), episodeRows_(std::make_unique<EpisodeRowsLink>(this)),
      onSelectEpisode_(std::move(onSelectEpisode)), onOpenContent_(std::move(onOpenContent))
{
}

// The link (a member) ends its observation before the base lets the model go.
AdminAnalyticsShowScreen::~AdminAnalyticsShowScreen() = default;

QString AdminAnalyticsShowScreen::showId() const
{
    const auto* model = this->model();
    return model ? toQt(model->titleID()) : QString();
}

// The link is created once and never replaced, so the pointer stays the same for the screen's
// lifetime and only the rows behind it change.
IdListModelBase* AdminAnalyticsShowScreen::episodes() { return episodeRows_->model(); }

void AdminAnalyticsShowScreen::loadMore()
{
    if (const auto* model = this->model(); model && !model->list.items->empty()) {
        // Uses the last episode in the model's order, not the last row shown. If S2E1, S1E2 and
        // S1E1 were received, the rows end with S2E1 but the id sent is that of S1E1.
        send(AdminAnalyticsListAction<>::loadNextPageIfNeeded(model->list.items->back().id));
    }
}

void AdminAnalyticsShowScreen::openContent()
{
    if (const auto* model = this->model(); model && onOpenContent_) {
        onOpenContent_(MacAdminContentDestination::show(model->titleID()));
    }
}

// Looks the id up in the model's current list because the callback needs the whole episode, not
// just its id. An id that is malformed or no longer listed does nothing.
void AdminAnalyticsShowScreen::openEpisode(const QString& itemId)
{
    const auto* model = this->model();
    const auto id = detail::uuidFrom(itemId);
    if (!model || !id || !onSelectEpisode_) {
        return;
    }
    for (const AdminContentEpisodeListItem& episode : model->list.items.get()) {
        if (episode.id == *id) {
            // The callback receives a reference into the model's list, so a receiver that keeps
            // the episode needs its own copy. Returning right away also means the loop does not
            // touch the list again after the call.
            onSelectEpisode_(episode);
            return;
        }
    }
}

QString episodeInsightsTitleText(const AdminContentEpisodeListItem& episode)
{
    return episode.episodeTitle ? analyticsText(*episode.episodeTitle) : titleScreenText("Episode");
}

QVariantList episodeInsightsSummary(const AdminContentEpisodeListItem& episode)
{
    namespace Rules = AdminAnalyticsPageRules;
    QVariantList rows;
    const std::string code = Rules::episodeCode(episode.seasonNumber, episode.episodeNumber);
    // Without a code the row is left out, giving three rows instead of four, so a row is
    // identified by its key and not by its position.
    if (!code.empty()) {
        rows.append(titleSummaryRow("episode", "Episode", code));
    }
    rows.append(titleSummaryRow("viewers", "Viewers", Rules::count(episode.viewerCount)));
    // Tests whether a runtime is present, not its size: a recorded 0 is still formatted as
    // minutes.
    rows.append(titleSummaryRow("runtime", "Recorded runtime",
                                episode.runtimeMinute ? Rules::minutes(*episode.runtimeMinute)
                                                      : LocalizedText::resolved("Not recorded")));
    rows.append(titleSummaryRow("lastPlayed", "Last Played",
                                episode.lastPlayedAt ? Rules::dateTime(*episode.lastPlayedAt)
                                                     : LocalizedText::resolved("Not recorded")));
    return rows;
}

QVariant episodeInsightsRecord(const AdminContentEpisodeListItem& episode) { return analyticsRecord(episode); }

AdminAnalyticsEpisodeScreen::AdminAnalyticsEpisodeScreen(std::shared_ptr<AdminAnalyticsEpisodeDetailViewModel> model,
                                                         ModelOwnership ownership, std::optional<EpisodeInsightsShow> show,
                                                         AnalyticsNavigate onNavigate, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), show_(std::move(show)), onNavigate_(std::move(onNavigate))
{
    // heading() reads the season and episode numbers that the summary also uses, so the summary's
    // signal serves as its change notice.
    connect(this, &AdminAnalyticsEpisodeScreen::summaryChanged, this, &AdminAnalyticsEpisodeScreen::headingChanged);
    // The rule reads the paging state, whose parts settle with the flags; it is read again on
    // the next turn too, once the model has finished the page.
    for (auto changed : {&AdminAnalyticsEpisodeScreen::isLoadingChanged, &AdminAnalyticsEpisodeScreen::isLoadingMoreChanged,
                         &AdminAnalyticsEpisodeScreen::metadataChanged, &AdminAnalyticsEpisodeScreen::viewersRecordChanged}) {
        connect(this, changed, this, &AdminAnalyticsEpisodeScreen::canLoadMoreChanged);
        // One change therefore notifies twice, directly and from the event loop. canLoadMore()
        // stores nothing and asks the model on each read, so the second notice picks up the
        // settled state.
        connect(this, changed, this, &AdminAnalyticsEpisodeScreen::canLoadMoreChanged, Qt::QueuedConnection);
    }
}

// Set at construction and not changed afterwards, which is what allows the property to be
// constant. Empty when the page was not opened from a show.
QString AdminAnalyticsEpisodeScreen::showId() const { return show_ ? toQt(show_->showID) : QString(); }

QString AdminAnalyticsEpisodeScreen::heading() const
{
    const auto* model = this->model();
    if (!model) {
        return {};
    }
    const AdminContentEpisodeListItem& episode = model->episode.get();
    // Whether there is a show is passed apart from its title, because a show may lack one: true
    // without a title still means a show, false means none.
    return analyticsText(AdminAnalyticsPageRules::headingContext(show_.has_value(), show_ ? show_->title : std::nullopt,
                                                                 episode.seasonNumber, episode.episodeNumber));
}

bool AdminAnalyticsEpisodeScreen::canLoadMore() const
{
    const auto* model = this->model();
    return model && model->canLoadMore();
}

void AdminAnalyticsEpisodeScreen::openShow()
{
    if (show_ && onNavigate_) {
        onNavigate_(AdminNavigationRoute::analyticsShowDetail(show_->showID));
    }
}

void AdminAnalyticsEpisodeScreen::openViewer(const QString& userId) { openTitleViewer(onNavigate_, userId); }

} // namespace Vantrel::Desktop
