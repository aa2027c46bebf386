/*
 * Backs three pages that lead from the missing-episodes report to one show and on to one episode.
 * The report screen rebuilds its rows from the shared model and passes a chosen show to a
 * callback; the show screen works without a model, on the show it was given; the episode screen
 * combines its fixed show and episode with recovery details asked of the model on each read.
 * Selections travel as id texts and are looked up again before a callback runs. Loading is an
 * awaited task that the page starts and stops.
 */
#include "desktop/admin/requests/AdminMissingEpisodesScreens.h"

#include "client/text/DateText.h"
#include "desktop/admin/AdminDiagnosticsFormat.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/requests/AdminRequestsPageRules.h"
#include "desktop/bridge/QtValues.h"
#include "shell/admin/MacAdminContentDestination.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <utility>

namespace Vantrel::Desktop {

namespace {

using MissingModel = AdminMissingReleasedEpisodesViewModel;

std::vector<IdListModel<AdminMissingShowRow>::Role> missingShowRoles()
{
    using Row = AdminMissingShowRow;
    return {
        {"title", [](const Row& row) -> QVariant { return optionalText(row.title); }},
        {"missingCount", [](const Row& row) -> QVariant { return toQt(row.missingCount); }},
        {"showID", [](const Row& row) -> QVariant { return toQt(row.showID); }},
        {"preview", [](const Row& row) -> QVariant { return optionalText(row.preview); }},
    };
}

// Shared by the matching and possible lists, so both give the page the same map shape; the id text
// is what openDownload later compares with.
QVariantList missingJobRows(const std::vector<TorrentDownload>& jobs)
{
    QVariantList rows;
    for (const TorrentDownload& job : jobs) {
        rows << QVariantMap{{QStringLiteral("id"), toQt(job.id)}, {QStringLiteral("title"), optionalText(job.title)}};
    }
    return rows;
}

} // namespace

AdminMissingEpisodesScreen::AdminMissingEpisodesScreen(std::shared_ptr<AdminMissingReleasedEpisodesViewModel> model,
                                                       ModelOwnership ownership,
                                                       std::function<void(const AdminMissingReleasedEpisodesShow&)> onSelect,
                                                       QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onSelect_(std::move(onSelect)), rows_(missingShowRoles(), this)
{
    setWindowRefresh(AdminMissingReleasedEpisodesAction::refresh());
    setPageRefresh(AdminMissingReleasedEpisodesAction::refresh());
    if (MissingModel* shown = this->model()) {
        watches_.add(shown->report.observe([this](const auto&) {
            updateRows();
            Q_EMIT reportChanged();
        }));
        // The preview contains recovery text, so the rows go stale when the lookup state changes
        // even though the report has not; the report's own properties need no signal here.
        watches_.add(shown->recoveryLookupState.observe([this](const auto&) { updateRows(); }));
    }
    // Fills the rows from a report the long-lived model may already hold, without waiting for its
    // next change.
    updateRows();
}

// Cancels a load still being awaited when the page is destroyed without stopLoading having been
// called.
AdminMissingEpisodesScreen::~AdminMissingEpisodesScreen() { loading_.cancel(); }

bool AdminMissingEpisodesScreen::hasReport() const { return model() && model()->report.get().has_value(); }

// hasReport() must come first: it covers both a missing model and an empty optional, which the
// dereference after it relies on. Without a report this is false, so "not loaded yet" is not shown
// as "nothing missing".
bool AdminMissingEpisodesScreen::isEmpty() const { return hasReport() && model()->report.get()->items.empty(); }

QString AdminMissingEpisodesScreen::reportDate() const
{
    return hasReport() ? toQt(AdminAnalyticsPageRules::dateTime(model()->report.get()->asOf)) : QString();
}

QString AdminMissingEpisodesScreen::totalShows() const
{
    return hasReport() ? toQt(AdminAnalyticsPageRules::count(model()->report.get()->totalShows)) : QString();
}

QString AdminMissingEpisodesScreen::totalEpisodes() const
{
    return hasReport() ? toQt(AdminAnalyticsPageRules::count(model()->report.get()->totalEpisodes)) : QString();
}

// Rebuilds the whole list from the report and hands it to the row model in one go. With no model
// or no report the list is empty, which also clears rows left from an earlier report.
void AdminMissingEpisodesScreen::updateRows()
{
    std::vector<AdminMissingShowRow> rows;
    const MissingModel* shown = model();
    if (shown && shown->report.get()) {
        // Lets the preview rule ask the model for an episode's recovery line without knowing the
        // model. The captured pointer is used only within this call.
        const auto recoveryText = [shown](const AdminMissingReleasedEpisodesShow& show,
                                          const AdminMissingReleasedEpisode& episode) {
            return shown->recoveryPresentation(show, episode).text;
        };
        for (const AdminMissingReleasedEpisodesShow& show : shown->report.get()->items) {
            const std::string id = toQt(show.showID).toStdString();
            // The show's id text serves both as the row's identity and as its "showID" role. The
            // count is the number of listed episodes, so a show with three of them gets the text
            // for 3.
            rows.push_back({id, show.title,
                            AdminAnalyticsPageRules::count(static_cast<std::int64_t>(show.missingEpisodes.size())), id,
                            AdminRequestsRules::recoveryPreview(show, recoveryText)});
        }
    }
    rows_.setRows(std::move(rows));
}

// Finds the show in the current report, not in the rows, so the callback receives the full show
// with its episodes. An id the report no longer has does nothing.
void AdminMissingEpisodesScreen::select(const QString& showID)
{
    const MissingModel* shown = model();
    if (!shown || isRetired() || !onSelect_ || !shown->report.get()) {
        return;
    }
    const auto& items = shown->report.get()->items;
    const auto found = std::ranges::find_if(items, [&](const auto& show) { return toQt(show.showID) == showID; });
    if (found != items.end()) {
        onSelect_(*found);
    }
}

void AdminMissingEpisodesScreen::startLoading()
{
    // Cancelled before the checks, so a repeated call replaces the earlier wait instead of leaving
    // two running, and a retired screen ends up with none.
    loading_.cancel();
    const std::shared_ptr<MissingModel> shown = weakModel().lock();
    if (!shown || isRetired()) {
        return;
    }
    // The model is passed as a strong parameter, stored in the coroutine's frame, so it stays
    // alive until the task ends, even if its other owners let go.
    loading_ = Architecture::spawn(
        [](std::shared_ptr<MissingModel> loaded) -> Architecture::Task<void> {
            co_await loaded->submitActionAndWait(AdminMissingReleasedEpisodesAction::load());
        }(shown),
        &Architecture::mainExecutor());
}

void AdminMissingEpisodesScreen::stopLoading()
{
    loading_.cancel();
    // Drops the finished handle as well, so the screen keeps nothing of the cancelled task.
    loading_ = {};
}

// Passes a null model to the base, so everything this screen shows must come from inputs_; its
// properties are constant for the same reason.
AdminMissingShowScreen::AdminMissingShowScreen(Inputs inputs, QObject* parent)
    : ScreenAdapter(nullptr, ModelOwnership::shared, parent), inputs_(std::move(inputs))
{
}

AdminMissingShowScreen::~AdminMissingShowScreen() = default;

QVariant AdminMissingShowScreen::showTitle() const { return optionalText(inputs_.show.title); }

QString AdminMissingShowScreen::showID() const { return toQt(inputs_.show.showID); }

// Builds nested lists in two passes: first the season numbers, then the episodes of each. A show
// missing S1 E1, S1 E2 and S2 E1 gives two maps, with two episodes and one.
QVariantList AdminMissingShowScreen::seasons() const
{
    QVariantList sections;
    for (const std::int64_t season : AdminRequestsRules::seasons(inputs_.show)) {
        QVariantList episodes;
        for (const AdminMissingReleasedEpisode& episode : AdminRequestsRules::episodes(inputs_.show, season)) {
            episodes << QVariantMap{
                {QStringLiteral("id"), toQt(episode.episodeID)},
                {QStringLiteral("label"),
                 toQt(AdminRequestsRules::episodeLabel(episode.seasonNumber, episode.episodeNumber))},
                {QStringLiteral("subtitle"), optionalText(episode.title)}};
        }
        // The cast fixes the type the variant stores: std::int64_t is long on some platforms,
        // while qint64 is long long.
        sections << QVariantMap{{QStringLiteral("season"), QVariant::fromValue(static_cast<qint64>(season))},
                                {QStringLiteral("episodes"), episodes}};
    }
    return sections;
}

// Searches the show's own flat episode list, not the season maps, so the callback gets the
// original episode with all its fields.
void AdminMissingShowScreen::select(const QString& episodeID)
{
    if (!inputs_.onSelect || isRetired()) {
        return;
    }
    const auto& episodes = inputs_.show.missingEpisodes;
    const auto found =
        std::ranges::find_if(episodes, [&](const auto& episode) { return toQt(episode.episodeID) == episodeID; });
    if (found != episodes.end()) {
        inputs_.onSelect(*found);
    }
}

void AdminMissingShowScreen::openTitle()
{
    if (inputs_.openContent && !isRetired()) {
        inputs_.openContent(MacAdminContentDestination::show(inputs_.show.showID));
    }
}

AdminMissingEpisodeScreen::AdminMissingEpisodeScreen(std::shared_ptr<AdminMissingReleasedEpisodesViewModel> model,
                                                     ModelOwnership ownership, Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    if (MissingModel* shown = this->model()) {
        // One handler serves all three sources because the recovery properties share a single
        // notify signal; a change in any source makes the page read them all again.
        auto changed = [this](const auto&) { Q_EMIT recoveryChanged(); };
        watches_.add(shown->report.observe(changed));
        watches_.add(shown->recoveryLookupState.observe(changed));
        watches_.add(shown->isRefreshing.observe(changed));
    }
}

AdminMissingEpisodeScreen::~AdminMissingEpisodeScreen() = default;

QVariant AdminMissingEpisodeScreen::episodeTitle() const { return optionalText(inputs_.episode.title); }

QVariant AdminMissingEpisodeScreen::showTitle() const { return optionalText(inputs_.show.title); }

QVariant AdminMissingEpisodeScreen::airDate() const
{
    return inputs_.episode.airDate ? QVariant(toQt(DateText::abbreviatedDate(*inputs_.episode.airDate))) : QVariant();
}

// Upper-cased for display, unlike the id texts used for lookups elsewhere here, so this value
// should not be passed back to a select method.
QString AdminMissingEpisodeScreen::episodeID() const { return toQt(inputs_.episode.episodeID).toUpper(); }

QVariant AdminMissingEpisodeScreen::tmdbEpisodeID() const
{
    // QString::number gives plain digits without group separators: 1234567 stays "1234567".
    return inputs_.episode.tmdbEpisodeID ? QVariant(QString::number(*inputs_.episode.tmdbEpisodeID)) : QVariant();
}

QString AdminMissingEpisodeScreen::videoVariants() const
{
    return toQt(AdminAnalyticsPageRules::count(inputs_.episode.videoVariantCount));
}

QString AdminMissingEpisodeScreen::audioTracks() const
{
    return toQt(AdminAnalyticsPageRules::count(inputs_.episode.audioTrackCount));
}

QString AdminMissingEpisodeScreen::diagnostics() const
{
    const auto text = AdminDiagnosticsFormat::formatted(inputs_.episode);
    return text ? toQt(*text) : QString();
}

// Compares the fixed show and episode ids with the model's current report. Without a model there
// is nothing to compare with, and no notice is shown.
bool AdminMissingEpisodeScreen::noLongerReported() const
{
    return model() && AdminRequestsRules::showsNoLongerReported(model()->report.get(), inputs_.show.showID,
                                                                inputs_.episode.episodeID);
}

// Asks the model afresh on each read, as the symbol and colour do, so the three agree as long as
// the model does not change between reads.
QString AdminMissingEpisodeScreen::recoveryText() const
{
    return model() ? toQt(model()->recoveryPresentation(inputs_.show, inputs_.episode).text) : QString();
}

QString AdminMissingEpisodeScreen::recoverySymbol() const
{
    return model() ? toQt(model()->recoveryPresentation(inputs_.show, inputs_.episode).systemImage) : QString();
}

QString AdminMissingEpisodeScreen::recoveryColor() const
{
    if (!model()) {
        return QStringLiteral("secondary");
    }
    switch (AdminRequestsRules::recoveryColor(model()->recoveryPresentation(inputs_.show, inputs_.episode).tone)) {
    case AdminRequestsRules::RecoveryColor::blue:
        return QStringLiteral("blue");
    case AdminRequestsRules::RecoveryColor::orange:
        return QStringLiteral("orange");
    case AdminRequestsRules::RecoveryColor::secondary:
        // Leaves the switch for the shared return below, which also covers a value outside the
        // listed cases.
        break;
    }
    return QStringLiteral("secondary");
}

bool AdminMissingEpisodeScreen::lookupIncomplete() const
{
    using State = MissingModel::RecoveryLookupState;
    // Without a model the state counts as idle, so the page shows no notice about an incomplete
    // lookup.
    const auto state = model() ? model()->recoveryLookupState.get() : State::idle;
    return state == State::partial || state == State::failed;
}

QVariantList AdminMissingEpisodeScreen::matchingDownloads() const
{
    return model() ? missingJobRows(model()->matchingRecoveryDownloads(inputs_.show, inputs_.episode)) : QVariantList();
}

QVariantList AdminMissingEpisodeScreen::possibleDownloads() const
{
    return model() ? missingJobRows(model()->possibleRecoveryDownloads(inputs_.show)) : QVariantList();
}

// Asks the model for both job lists again at the time of the click, so a job that has left them
// since the page was drawn is not opened.
void AdminMissingEpisodeScreen::openDownload(const QString& id)
{
    const MissingModel* shown = model();
    if (!shown || isRetired() || !inputs_.onSelectDownload) {
        return;
    }
    auto jobs = shown->matchingRecoveryDownloads(inputs_.show, inputs_.episode);
    auto possible = shown->possibleRecoveryDownloads(inputs_.show);
    // Both lists are searched as one, matching jobs first: two matching and three possible jobs
    // make five entries. A job in both lists is therefore found at its matching entry.
    jobs.insert(jobs.end(), possible.begin(), possible.end());
    const auto found = std::ranges::find_if(jobs, [&](const TorrentDownload& job) { return toQt(job.id) == id; });
    if (found != jobs.end()) {
        // The job is an element of the local list, so the reference is valid only during this
        // call; a callback that needs it longer must copy it.
        inputs_.onSelectDownload(*found);
    }
}

} // namespace Vantrel::Desktop
