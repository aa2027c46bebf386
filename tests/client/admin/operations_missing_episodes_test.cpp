/*
 * Checks how the model turns a report of missing episodes and a set of unfinished download jobs
 * into one status line per episode. The fixture's harness scripts the two fetches behind the
 * model: the report comes first, and a report that is still current then starts one paged job
 * query for each of three statuses. Tests leave a fetch held to look at the state in between, then
 * release it and read the model's fields and log lines. The source, stage, paging and merging
 * rules are also called directly as static functions, with no fetch involved.
 */
#include "client/admin/operations_test_world.h"

#include "client/presentation/admin/operations/MissingReleasedEpisodes/AdminMissingReleasedEpisodesViewModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::OperationsTesting {
namespace {

using MissingModel = AdminMissingReleasedEpisodesViewModel;
using MissingAction = AdminMissingReleasedEpisodesAction;
using LookupState = MissingModel::RecoveryLookupState;
using Source = MissingModel::RecoverySource;
using Stage = MissingModel::RecoveryStage;
using Tone = MissingModel::RecoveryPresentation::Tone;
using Job = TorrentDownload;
using AdminTesting::idOf;
using AdminTesting::seconds;

// The id is built from season and number, so equal arguments give equal episodes: season 2, number
// 3 gives 2 * 16 + 3 = 35, and number 5 gives 37. Keep both numbers below 16, or ids can collide
// or be cut by the cast to one byte.
AdminMissingReleasedEpisode missingEpisode(std::int64_t season, std::int64_t number)
{
    return AdminMissingReleasedEpisode{.episodeID = idOf(static_cast<unsigned char>(season * 16 + number)),
                                       .seasonNumber = season,
                                       .episodeNumber = number};
}

// The show has the same id, title and two episodes whatever the TMDB id is, so a test that passes
// nullopt or another number changes just the key by which jobs are matched.
AdminMissingReleasedEpisodesShow missingShow(std::optional<std::int64_t> tmdbID)
{
    return AdminMissingReleasedEpisodesShow{.showID = idOf(0xA1), .tmdbID = tmdbID, .title = "Winter",
                                            .missingEpisodes = {missingEpisode(2, 3), missingEpisode(2, 5)}};
}

// The argument sets the reported total and leaves the show list alone, which still has two
// episodes. Tests use it as a label: a total of 11 or 22 tells which of two overlapping fetches
// the model kept.
AdminMissingReleasedEpisodesReport missingReport(std::int64_t episodes = 2)
{
    return AdminMissingReleasedEpisodesReport{seconds(1'700'000'000), 1, episodes, {missingShow(1399)}};
}

/// An unfinished show job of show 1399.
Job showJob(unsigned char id, Job::Status status = Job::Status::queued, std::optional<std::int64_t> season = 2,
            std::optional<std::vector<std::int64_t>> episodes = std::nullopt)
{
    // With the defaults the job covers the whole of season 2, because no episode list means no
    // limit to certain episodes. Passing nullopt for the season gives a job whose scope is
    // unknown.
    return Job{.id = idOf(id), .status = status, .mediaType = Job::MediaType::show, .showTMDBID = 1399,
               .seasonNumber = season, .episodeNumbers = std::move(episodes)};
}

/// The status a "fetchTorrentDownloads" call asks for.
std::string statusOfCall(const std::string& arguments)
{
    // Skips the seven characters of "status=" and reads up to the next space. The key must be
    // present: a failed find plus 7 would wrap round to index 6 and return unrelated text.
    const std::size_t at = arguments.find("status=") + 7;
    return arguments.substr(at, arguments.find(' ', at) - at);
}

// Drops a five-character prefix and lets stoll stop at the first character after the digits, so
// the page number has to come first in the recorded arguments.
std::int64_t pageOfCall(const std::string& arguments) { return std::stoll(arguments.substr(5)); }

struct MissingEpisodesTest : ::testing::Test {
    OperationsHarness<MissingModel> h;
    MissingEpisodesTest() { h.make(); }

    /// Answers each status query with one page of its jobs, or with a failure.
    void answerJobs(std::map<std::string, std::vector<Job>> jobs, std::set<std::string> failing = {})
    {
        // The maps are captured by value because the handler runs later, after the arguments of
        // answerJobs are gone. Each call copies its job list, so a second lookup gets the same
        // jobs again.
        h.board->answer("fetchTorrentDownloads", [jobs, failing](const std::string& arguments) -> Switchboard::Reply {
            const std::string status = statusOfCall(arguments);
            if (failing.contains(status)) {
                return Switchboard::Reply(offline());
            }
            const auto found = jobs.find(status);
            std::vector<Job> items = found == jobs.end() ? std::vector<Job>{} : found->second;
            const auto total = static_cast<std::int64_t>(items.size());
            // The closing 1 is the page count, which makes the first page also the last. Each
            // status therefore costs one call here, whatever the number of jobs.
            return Switchboard::Reply(std::any(TorrentDownloadsPage{std::move(items), {1, 100, total, 1}}));
        });
    }
    // Both answers are in place before the refresh is sent, so the report and the lookup behind it
    // run through without being held. Repeated calls replace the earlier answers, which lets one
    // test step through several outcomes.
    void loadWith(std::map<std::string, std::vector<Job>> jobs, std::set<std::string> failing = {})
    {
        answerJobs(std::move(jobs), std::move(failing));
        h.board->answerWith("fetchMissingReleasedEpisodes", missingReport());
        h.send(MissingAction::refresh());
    }
    std::string line(const AdminMissingReleasedEpisodesShow& show, const AdminMissingReleasedEpisode& episode) const
    {
        return h.model->recoveryPresentation(show, episode).text;
    }
};

TEST_F(MissingEpisodesTest, TheLookupStateFollowsTheFetchAndTheThreeStatusQueries)
{
    EXPECT_EQ(*h.model->recoveryLookupState, LookupState::idle);
    // Before anything is fetched the episode already reads as being checked, not as having no
    // download. A missing answer must not look like a negative one.
    EXPECT_EQ(line(missingShow(1399), missingEpisode(2, 3)), "Checking recovery status…");

    // Just the job queries get an answer here. The report fetch has none, so it stays held and the
    // loading state can be observed until the release below.
    answerJobs({});
    auto loading = h.start(MissingAction::load());
    ASSERT_TRUE(h.held("fetchMissingReleasedEpisodes"));
    EXPECT_EQ(*h.model->recoveryLookupState, LookupState::loading);
    EXPECT_TRUE(*h.model->isLoading);
    h.send(MissingAction::load());
    EXPECT_EQ(h.callCount("fetchMissingReleasedEpisodes"), 1u) << "a load while a load runs is dropped";
    h.release("fetchMissingReleasedEpisodes", missingReport());
    ASSERT_TRUE(h.until([&] { return !*h.model->isLoading; }));
    EXPECT_EQ(*h.model->recoveryLookupState, LookupState::complete);
    EXPECT_EQ(line(missingShow(1399), missingEpisode(2, 3)), "No active download found");
    // One call each for queued, downloading and processing, since every answer declares a single
    // page.
    EXPECT_EQ(h.board->calls("fetchTorrentDownloads").size(), 3u);
    for (const std::string& call : h.board->calls("fetchTorrentDownloads")) {
        EXPECT_NE(call.find("per=100"), std::string::npos) << call;
        EXPECT_NE(call.find("mediaType=show failed=0"), std::string::npos) << call;
    }

    struct Case {
        std::set<std::string> failing;
        LookupState state;
        std::string text;
    };
    // One answered status out of three is enough for partial, and failed needs all three to fail.
    // The text is the same in both cases, because a job could be hidden behind any status that did
    // not answer.
    for (const Case& c : std::vector<Case>{{{"downloading"}, LookupState::partial, "Recovery status unavailable"},
                                           {{"queued", "processing"}, LookupState::partial, "Recovery status unavailable"},
                                           {{"queued", "downloading", "processing"}, LookupState::failed,
                                            "Recovery status unavailable"}}) {
        const std::size_t before = h.lines().size();
        loadWith({}, c.failing);
        EXPECT_EQ(*h.model->recoveryLookupState, c.state);
        EXPECT_FALSE(h.model->errorMessage->has_value()) << "a lookup failure sets no text";
        EXPECT_EQ(line(missingShow(1399), missingEpisode(2, 3)), c.text);
        // Each failing status writes its own line: with queued and processing failing, the log
        // grows by two.
        EXPECT_EQ(h.lines().size(), before + c.failing.size());
        EXPECT_EQ(h.lines().back(), "ERROR Missing episode recovery status fetch failed: offline");
    }
}

TEST_F(MissingEpisodesTest, ARefreshDuringALoadWinsAndTheLoadStillEnds)
{
    answerJobs({{"queued", {showJob(1)}}});
    auto loading = h.start(MissingAction::load());
    ASSERT_TRUE(h.held("fetchMissingReleasedEpisodes"));
    // The refresh is let in while the load is still held, unlike a second load, which is dropped.
    // From here on two report fetches are open and the newer one owns the result.
    auto refreshing = h.start(MissingAction::refresh());
    ASSERT_TRUE(h.held("fetchMissingReleasedEpisodes", 2));
    EXPECT_TRUE(*h.model->isLoading);
    EXPECT_TRUE(*h.model->isRefreshing);
    // The older fetch is released first. Its answer must end isLoading, or the flag would stay set
    // for good, but it must not store its report or touch the lookup state, which now belongs to
    // the refresh.
    h.release("fetchMissingReleasedEpisodes", missingReport(11));  // the load's, now stale
    EXPECT_FALSE(*h.model->isLoading);
    EXPECT_FALSE(h.model->report->has_value());
    EXPECT_EQ(*h.model->recoveryLookupState, LookupState::loading);
    EXPECT_TRUE(h.board->calls("fetchTorrentDownloads").empty()) << "a stale report runs no lookup";
    h.release("fetchMissingReleasedEpisodes", missingReport(22));
    ASSERT_TRUE(h.until([&] { return !*h.model->isRefreshing; }));
    EXPECT_EQ(h.model->report->value().totalEpisodes, 22);
    EXPECT_EQ(*h.model->recoveryLookupState, LookupState::complete);
    EXPECT_EQ(h.model->recoveryDownloads().size(), 1u);
}

TEST_F(MissingEpisodesTest, AFailedReportKeepsTheLastOneEmptiesTheJobsAndFails)
{
    loadWith({{"queued", {showJob(1)}}});
    ASSERT_EQ(*h.model->recoveryLookupState, LookupState::complete);
    // The report and the jobs are treated differently on failure. An old report is still useful to
    // show, while old jobs could claim a recovery that has ended, so they go and the lookup counts
    // as failed although no status query ran.
    for (const std::exception_ptr& failure : {offline(), refused()}) {
        h.board->answerWithError("fetchMissingReleasedEpisodes", failure);
        h.send(MissingAction::refresh());
        EXPECT_EQ(h.model->report->value(), missingReport());
        EXPECT_TRUE(h.model->recoveryDownloads().empty());
        EXPECT_EQ(*h.model->recoveryLookupState, LookupState::failed);
    }
    // Each failure replaces the text of the one before, so after the loop the second error is the
    // one left.
    EXPECT_EQ(*h.model->errorMessage, "Network error: Admin access required");
    EXPECT_EQ(h.lines().back(), "ERROR Missing released episodes fetch failed: Network error: Admin access required");
    EXPECT_EQ(line(missingShow(1399), missingEpisode(2, 3)), "Recovery status unavailable");

    // The next report clears the error before its lookup runs.
    h.board->hold("fetchTorrentDownloads");
    h.board->answerWith("fetchMissingReleasedEpisodes", missingReport());
    auto again = h.start(MissingAction::refresh());
    ASSERT_TRUE(h.held("fetchTorrentDownloads"));
    EXPECT_FALSE(h.model->errorMessage->has_value());
    EXPECT_EQ(*h.model->recoveryLookupState, LookupState::loading);
}

TEST_F(MissingEpisodesTest, EachEpisodeIsMatchedByItsShowSeasonAndEpisodes)
{
    // Eight jobs, each differing in one respect. Job 1 covers season 2, job 2 only its episodes 3
    // and 4, and job 3 has no season. Jobs 5, 6 and 7 sit in the queued answer but are completed,
    // a movie, or without a media type, so they must be filtered by their own fields and not by
    // the query that returned them.
    Job wholeSeason = showJob(1, Job::Status::queued, 2);
    wholeSeason.rorAravFeedItemID = idOf(0xF0);
    wholeSeason.hlsStatus = Job::HLSStatus::packaging;
    Job episodeThree = showJob(2, Job::Status::downloading, 2, std::vector<std::int64_t>{3, 4});
    Job unscoped = showJob(3, Job::Status::processing, std::nullopt);
    Job otherSeason = showJob(4, Job::Status::queued, 3);
    Job finished = showJob(5, Job::Status::completed, 2);
    Job movie = showJob(6, Job::Status::queued, 2);
    movie.mediaType = Job::MediaType::movie;
    Job noType = showJob(7, Job::Status::queued, 2);
    noType.mediaType = std::nullopt;
    Job byTMDBID = showJob(8, Job::Status::queued, 5);
    // With showTMDBID empty, the job's plain tmdbID takes its place, so job 8 still belongs to
    // show 1399 and is found for season 5.
    byTMDBID.showTMDBID = std::nullopt;
    byTMDBID.tmdbID = 1399;
    loadWith({{"queued", {wholeSeason, otherSeason, finished, movie, noType, byTMDBID}},
              {"downloading", {episodeThree}},
              {"processing", {unscoped}}});
    const auto show = missingShow(1399);

    const auto ids = [](const std::vector<Job>& jobs) {
        std::vector<boost::uuids::uuid> result;
        for (const Job& job : jobs) {
            result.push_back(job.id);
        }
        return result;
    };
    // Episode 3 is covered by the whole-season job and by the list {3, 4}; episode 5 is outside
    // that list, so only job 1 is left. Job 3 matches no episode and is offered as a possible
    // download for the show instead.
    EXPECT_EQ(ids(h.model->matchingRecoveryDownloads(show, missingEpisode(2, 3))),
              (std::vector<boost::uuids::uuid>{idOf(1), idOf(2)}));
    EXPECT_EQ(ids(h.model->matchingRecoveryDownloads(show, missingEpisode(2, 5))), std::vector<boost::uuids::uuid>{idOf(1)});
    EXPECT_EQ(ids(h.model->matchingRecoveryDownloads(show, missingEpisode(5, 1))), std::vector<boost::uuids::uuid>{idOf(8)});
    EXPECT_EQ(ids(h.model->possibleRecoveryDownloads(show)), std::vector<boost::uuids::uuid>{idOf(3)});

    struct Case {
        AdminMissingReleasedEpisodesShow show;
        AdminMissingReleasedEpisode episode;
        std::string text;
        std::string symbol;
        Tone tone;
    };
    // An exact match comes before a possible one. Season 4 has no job of its own, so the unscoped
    // job 3 supplies the cautious line. Show 77 has neither kind and reads as not found, while a
    // show without a TMDB id cannot be compared with jobs at all and reads as unavailable.
    const std::vector<Case> cases{
        {show, missingEpisode(2, 3), "2 active recoveries", "arrow.down.circle.fill", Tone::active},
        {show, missingEpisode(2, 5), "LAT-TEAM · Packaging", "arrow.down.circle.fill", Tone::active},
        {show, missingEpisode(4, 1), "Torrent · Scope unavailable", "questionmark.circle", Tone::caution},
        {missingShow(std::nullopt), missingEpisode(2, 3), "Recovery status unavailable", "exclamationmark.triangle",
         Tone::caution},
        {missingShow(77), missingEpisode(2, 3), "No active download found", "minus.circle", Tone::neutral},
    };
    for (const Case& c : cases) {
        const auto line = h.model->recoveryPresentation(c.show, c.episode);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.systemImage, c.symbol) << c.text;
        EXPECT_EQ(line.tone, c.tone) << c.text;
    }
    // Job 1 comes from a feed and is packaging, job 2 is a torrent that is downloading. Differing
    // sources collapse into multiple, and packaging outranks downloading.
    const auto matched = h.model->recoveryState(show, missingEpisode(2, 3));
    EXPECT_EQ(matched.source, Source::multiple) << "a feed job and a torrent job";
    EXPECT_EQ(matched.stage, Stage::packaging) << "the most advanced stage";
    // With a count above one the text gives the number, and the single source and stage passed in
    // are left out.
    EXPECT_EQ(MissingModel::presentation({MissingModel::RecoveryState::Kind::scopeUnavailable, Source::vod, Stage::queued, 3})
                  .text,
              "3 active recoveries · Scope unavailable");
    EXPECT_EQ(MissingModel::presentation({MissingModel::RecoveryState::Kind::checking}).systemImage, "hourglass");
}

TEST(MissingEpisodesRecoverySource, TransportFeedItemAndManualImportDecideTheSourceAndStatusAndPackagingTheStage)
{
    struct Case {
        std::optional<Job::TransportKind> transport;
        bool feedItem;
        std::optional<std::string> url;
        Source source;
    };
    // The order of the checks shows in the rows with several hints. A VOD or unknown transport
    // wins over a feed item, and a feed item wins over a local path. A torrent transport does not
    // settle it: a URL that is a local path after trimming, or a file URL, still means a local
    // import. A VOD-like URL without a transport stays a torrent, as do blank and absent URLs.
    const std::vector<Case> sources{
        {Job::TransportKind::xtreamVOD, true, std::nullopt, Source::vod},
        {Job::TransportKind::unknown, true, std::nullopt, Source::unknown},
        {std::nullopt, true, "/srv/import/a.mkv", Source::rorArav},
        {Job::TransportKind::torrent, false, "  /srv/import/a.mkv \n", Source::localImport},
        {std::nullopt, false, "file:///srv/import/a.mkv", Source::localImport},
        {std::nullopt, false, "XTREAM-VOD://42", Source::torrent},
        {std::nullopt, false, "xtream-vod", Source::torrent},
        {std::nullopt, false, "   ", Source::torrent},
        {std::nullopt, false, "magnet:?xt=urn:btih:abc", Source::torrent},
        {std::nullopt, false, std::nullopt, Source::torrent},
    };
    for (const Case& c : sources) {
        Job job = showJob(1);
        job.transportKind = c.transport;
        job.rorAravFeedItemID = c.feedItem ? std::optional(idOf(2)) : std::nullopt;
        job.torrentURL = c.url;
        EXPECT_EQ(MissingModel::recoverySource(job), c.source) << c.url.value_or("-");
    }
    struct StageCase {
        Job::Status status;
        std::optional<Job::HLSStatus> hls;
        Stage stage;
    };
    // Preparing, packaging and finalizing override the job status, so a queued job that is
    // packaging shows as packaging. Pending and completed say nothing more and leave the status in
    // charge; an unknown status falls back to processing.
    for (const StageCase& c : std::vector<StageCase>{{Job::Status::queued, std::nullopt, Stage::queued},
                                                     {Job::Status::downloading, Job::HLSStatus::pending, Stage::downloading},
                                                     {Job::Status::processing, Job::HLSStatus::completed, Stage::processing},
                                                     {Job::Status::unknown, std::nullopt, Stage::processing},
                                                     {Job::Status::queued, Job::HLSStatus::preparing, Stage::preparing},
                                                     {Job::Status::queued, Job::HLSStatus::packaging, Stage::packaging},
                                                     {Job::Status::queued, Job::HLSStatus::finalizing, Stage::finalizing}}) {
        Job job = showJob(1, c.status);
        job.hlsStatus = c.hls;
        EXPECT_EQ(MissingModel::recoveryStage(job), c.stage);
    }
}

TEST(MissingEpisodesPaging, APageCountATotalOrAFullPageDecideWhetherAnotherPageFollows)
{
    // The jobs are default-constructed because the decision depends on how many there are, not on
    // their content. The two numbers passed beside the page below are the page just read and the
    // items seen so far.
    const auto page = [](std::size_t items, std::int64_t per, std::int64_t total, std::optional<std::int64_t> count) {
        return TorrentDownloadsPage{std::vector<Job>(items), {1, per, total, count}};
    };
    // A page count decides first: 99 of 100 goes on, 100 of 100 stops, and the total of 0 is
    // ignored. Without a count a positive total is compared with the items seen, so 200 of 250
    // goes on and 250 of 250 stops. With neither, a full page suggests another: 20 items at 20 per
    // page go on, 19 do not. A page size of 0 is raised to 1, which makes a single item a full
    // page.
    EXPECT_TRUE(MissingModel::hasMoreRecoveryPages(page(100, 100, 0, 100), 99, 9900));
    EXPECT_FALSE(MissingModel::hasMoreRecoveryPages(page(100, 100, 0, 100), 100, 10000));
    EXPECT_TRUE(MissingModel::hasMoreRecoveryPages(page(100, 100, 250, std::nullopt), 2, 200));
    EXPECT_FALSE(MissingModel::hasMoreRecoveryPages(page(50, 100, 250, std::nullopt), 3, 250));
    EXPECT_FALSE(MissingModel::hasMoreRecoveryPages(page(0, 100, 250, std::nullopt), 3, 200)) << "an empty page ends";
    EXPECT_TRUE(MissingModel::hasMoreRecoveryPages(page(20, 20, 0, std::nullopt), 1, 20)) << "the reported per";
    EXPECT_FALSE(MissingModel::hasMoreRecoveryPages(page(19, 20, 0, std::nullopt), 1, 19));
    EXPECT_TRUE(MissingModel::hasMoreRecoveryPages(page(1, 0, 0, std::nullopt), 1, 1)) << "per at least 1";
}

TEST_F(MissingEpisodesTest, AStatusQueryEndsAtItsHundredthPageAndBeyondThatContributesNothing)
{
    // Queued reports exactly 100 pages; downloading reports no count and no total and always a
    // full page; processing answers at once.
    h.board->answer("fetchTorrentDownloads", [](const std::string& arguments) -> Switchboard::Reply {
        const std::string status = statusOfCall(arguments);
        const std::int64_t page = pageOfCall(arguments);
        if (status == "queued") {
            std::vector<Job> items{showJob(static_cast<unsigned char>(page % 200), Job::Status::queued, 2)};
            // Each page's job needs an id of its own. Jobs with equal ids are merged into one, so
            // repeated ids would bring the expected 100 jobs down.
            items.front().id.data[1] = static_cast<unsigned char>(page);
            return Switchboard::Reply(std::any(TorrentDownloadsPage{items, {page, 100, 0, 100}}));
        }
        if (status == "downloading") {
            // No count, no total and 100 items per page satisfy the full-page rule every time, so
            // nothing but the page limit can end this query.
            return Switchboard::Reply(std::any(TorrentDownloadsPage{std::vector<Job>(100), {page, 100, 0, std::nullopt}}));
        }
        return Switchboard::Reply(std::any(TorrentDownloadsPage{{}, {1, 100, 0, std::nullopt}}));
    });
    h.board->answerWith("fetchMissingReleasedEpisodes", missingReport());
    h.send(MissingAction::load());
    ASSERT_TRUE(h.until([&] { return !*h.model->isLoading; }));
    std::size_t queued = 0;
    std::size_t downloading = 0;
    for (const std::string& call : h.board->calls("fetchTorrentDownloads")) {
        queued += call.find("status=queued") != std::string::npos ? 1 : 0;
        downloading += call.find("status=downloading") != std::string::npos ? 1 : 0;
    }
    // Both queries stop after 100 calls, for different reasons: queued has reached its declared
    // last page and succeeds, while downloading still wants page 101 and fails. The jobs from its
    // 100 pages are discarded as a whole, and the lookup is partial because the other two statuses
    // answered.
    EXPECT_EQ(queued, 100u);
    EXPECT_EQ(downloading, 100u);
    EXPECT_EQ(*h.model->recoveryLookupState, LookupState::partial);
    EXPECT_EQ(h.model->recoveryDownloads().size(), 100u) << "only the queued jobs";
    EXPECT_EQ(h.lines().back(),
              "ERROR Missing episode recovery status fetch failed: RecoveryLookupError.paginationLimitReached");
}

TEST_F(MissingEpisodesTest, AJobSeenUnderTwoStatusesKeepsTheEarlierCopyUnlessALaterOneIsStrictlyNewer)
{
    for (const bool laterIsNewer : {false, true}) {
        Job queuedCopy = showJob(1, Job::Status::queued);
        queuedCopy.updatedAt = seconds(100);
        Job downloadingCopy = showJob(1, Job::Status::downloading);
        downloadingCopy.createdAt = seconds(50);
        // A copy is as new as the latest of its dates. The downloading copy has 50 and 100 in the
        // first round, which ties with the queued copy's 100 and loses; in the second round 101
        // beats 100.
        downloadingCopy.transferLastSeenAt = seconds(laterIsNewer ? 101 : 100);
        loadWith({{"queued", {queuedCopy}}, {"downloading", {downloadingCopy}}});
        ASSERT_EQ(h.model->recoveryDownloads().size(), 1u);
        EXPECT_EQ(h.model->recoveryDownloads().front().status, laterIsNewer ? Job::Status::downloading : Job::Status::queued);
    }
    // With no dates at all the first copy stays.
    EXPECT_EQ(MissingModel::newer(showJob(1, Job::Status::processing), showJob(1)).status, Job::Status::queued);
}

} // namespace
} // namespace Vantrel::OperationsTesting
