/*
 * Checks how the job list looks for automatic replacements of failed titles, and how it settles
 * moving jobs that its polls no longer return. A failed or cancelled job passed in as an update
 * becomes a source, and timed reads of the first page then look for a newer job that covers it,
 * until each source is resolved or the attempts run out. Recovery instead reads missing jobs one
 * by one and applies the outcomes together. The harness answers list reads through a replaceable
 * function, so a test can change what the server holds between two reads.
 */
#include "client/admin/acquisition_test_world.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/acquisition/DownloaderStatusViewModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel {
namespace AcquisitionDiscoveryTests {

using namespace AcquisitionTesting;
using Action = DownloaderStatusAction;
using Model = DownloaderStatusViewModel;
using namespace std::chrono_literals;

// The exact line the board records for an unfiltered read of page one. Reads with a status filter
// or with failed=1 give another line, so they are not counted as discovery reads.
constexpr const char* firstPageRead = "jobs page=1 statuses= media= failed=0";

struct DiscoveryHarness : AcquisitionHarness<Model> {
    // Decides the page for each list read from the recorded arguments. Until a test replaces it,
    // the server has no jobs.
    std::function<TorrentDownloadsPage(const std::string&)> server = [](const std::string&) { return jobPage({}); };

    DiscoveryHarness()
    {
        // Looks up the function at the time of each call, so assigning a new one takes effect from
        // the next read without a new answer being registered.
        board->answer("jobs", [this](const std::string& arguments) { return Switchboard::Reply(std::any(server(arguments))); });
    }
    // Loads before appearing, so the given jobs are already listed when the page becomes visible.
    // Those jobs are the baseline that discovery must not take for replacements.
    void shown(std::vector<Job> jobs, std::optional<Status> status = std::nullopt)
    {
        server = [jobs](const std::string&) { return jobPage(jobs); };
        make(false, status, sources());
        send(Action::load());
        send(Action::appear());
    }
    std::size_t firstPageReads() const
    {
        const auto all = board->calls("jobs");
        return static_cast<std::size_t>(std::ranges::count(all, std::string(firstPageRead)));
    }
    bool lists(unsigned char n) const
    {
        return std::ranges::any_of(*model->downloads, [&](const Job& listed) { return listed.id == idOf(n); });
    }
};

// Created at 1000 and failed at 2000 by default. The completion time serves as the moment of
// failure, which is what a replacement's creation time is compared with.
Job failedMovie(unsigned char n, std::int64_t failedAt = 2'000)
{
    Job failed = job(n, Status::failed, 1'000);
    failed.completedAt = at(failedAt);
    return failed;
}

// Carries the show's own id and no title id, and is created at 3000, later than the default
// failure time of a movie.
Job show(unsigned char n, std::optional<std::int64_t> season, std::optional<std::vector<std::int64_t>> episodes)
{
    return Job{.id = idOf(n), .status = Status::queued, .mediaType = MediaType::show, .showTMDBID = 1399,
               .seasonNumber = season, .episodeNumbers = std::move(episodes), .createdAt = at(3'000)};
}

// Discovery needs a failed or cancelled job with a usable title id, a visible page and no status
// filter. Even a filter that includes failed jobs blocks it. A show without its own id falls back
// on the title id, which gives "show:77".
TEST(AcquisitionReplacementDiscovery, StartsOnlyForAFailedTitleOnAVisibleDefaultPage)
{
    Job showWithTitleID{.id = idOf(5), .status = Status::cancelled, .mediaType = MediaType::show, .tmdbID = 77};
    Job movieWithoutID{.id = idOf(6), .status = Status::failed, .mediaType = MediaType::movie};
    Job unknownKind{.id = idOf(7), .status = Status::failed, .mediaType = MediaType::unknown, .tmdbID = 3};
    EXPECT_EQ(Model::replacementCatalogID(showWithTitleID), "show:77");
    EXPECT_EQ(Model::replacementCatalogID(failedMovie(1)), "movie:501");
    const struct {
        const char* name;
        Job update;
        std::optional<Status> filter;
        bool visible;
        bool starts;
    } rows[] = {
        {"failed movie", failedMovie(1), std::nullopt, true, true},
        {"cancelled show by its title id", showWithTitleID, std::nullopt, true, true},
        {"status filter with failed", failedMovie(1), Status::failed, true, false},
        {"status filter without failed", failedMovie(1), Status::queued, true, false},
        {"movie without an id", movieWithoutID, std::nullopt, true, false},
        {"unknown media type", unknownKind, std::nullopt, true, false},
        {"hidden page", failedMovie(1), std::nullopt, false, false},
        {"completed job", job(1, Status::completed), std::nullopt, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DiscoveryHarness h;
        // Job 9 is completed, so the list is not empty but holds nothing that could itself start
        // discovery.
        h.shown({job(9, Status::completed, 500)}, row.filter);
        if (!row.visible) {
            h.send(Action::disappear());
        }
        h.send(Action::updateDownload(row.update));
        EXPECT_EQ(h.model->isDiscoveringReplacements(), row.starts);
        EXPECT_EQ(h.model->replacementDiscoverySourceCount(), row.starts ? 1u : 0u);
    }
}

// The season must match and the candidate must hold every episode of the source. A candidate
// without episodes covers its whole season, and one with neither season nor episodes covers the
// whole show. For example, season 2 with episodes 3, 4 and 5 covers a source wanting 3 and 4, but
// season 2 with only episode 3 does not. A source without episodes needs a candidate without them
// too, and an empty list counts as none.
TEST(AcquisitionReplacementDiscovery, AReplacementCoversTheFailedJobsSeasonAndEpisodes)
{
    const struct {
        std::optional<std::int64_t> sourceSeason;
        std::optional<std::vector<std::int64_t>> sourceEpisodes;
        std::optional<std::int64_t> season;
        std::optional<std::vector<std::int64_t>> episodes;
        bool covers;
    } rows[] = {
        {2, std::vector<std::int64_t>{3, 4}, 2, std::vector<std::int64_t>{3, 4, 5}, true},
        {2, std::vector<std::int64_t>{3, 4}, 2, std::vector<std::int64_t>{3}, false},
        {2, std::vector<std::int64_t>{3, 4}, 2, std::nullopt, true},
        {2, std::vector<std::int64_t>{3, 4}, std::nullopt, std::nullopt, true},
        {2, std::vector<std::int64_t>{3, 4}, std::nullopt, std::vector<std::int64_t>{3, 4}, false},
        {2, std::vector<std::int64_t>{3, 4}, 3, std::vector<std::int64_t>{3, 4}, false},
        {2, std::nullopt, 2, std::vector<std::int64_t>{}, true},
        {2, std::nullopt, 2, std::vector<std::int64_t>{1}, false},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, true},
        {std::nullopt, std::nullopt, 1, std::nullopt, false},
        {std::nullopt, std::nullopt, std::nullopt, std::vector<std::int64_t>{1}, false},
        {std::nullopt, std::vector<std::int64_t>{1}, std::nullopt, std::vector<std::int64_t>{1, 2}, true},
    };
    for (const auto& row : rows) {
        Job source = show(1, row.sourceSeason, row.sourceEpisodes);
        source.status = Status::failed;
        // In the failure text, -1 stands for a missing season and 99 for a missing episode list;
        // no row has that many episodes.
        EXPECT_EQ(Model::replacementCandidate(show(2, row.season, row.episodes), source), row.covers)
            << row.sourceSeason.value_or(-1) << " " << row.season.value_or(-1) << " "
            << (row.episodes ? row.episodes->size() : 99);
    }
    // A movie is replaced by its title, whatever the episode fields say; another title never.
    Job replacement = job(2, Status::queued, 3'000);
    // Gives job 2 the title of failed job 1. Job 3 below keeps its own id and is therefore
    // refused.
    replacement.tmdbID = 501;
    replacement.seasonNumber = 4;
    replacement.episodeNumbers = std::vector<std::int64_t>{9};
    Job other = job(3, Status::queued, 3'000);
    EXPECT_TRUE(Model::replacementCandidate(replacement, failedMovie(1)));
    EXPECT_FALSE(Model::replacementCandidate(other, failedMovie(1)));
    // Created before the failure: no; at it or after: yes.
    EXPECT_FALSE(Model::replacementWasCreatedAfterFailure(job(2, Status::queued, 1'999), failedMovie(1)));
    EXPECT_TRUE(Model::replacementWasCreatedAfterFailure(job(2, Status::queued, 2'000), failedMovie(1)));
    // Without a completion time there is no moment of failure to compare with, so the answer is
    // no.
    EXPECT_FALSE(Model::replacementWasCreatedAfterFailure(job(2, Status::queued, 2'000), Job{.status = Status::failed}));
}

TEST(AcquisitionReplacementDiscovery, TheReplacementResolvesTheSourceButNotBaselineOrFailedCandidates)
{
    DiscoveryHarness h;
    // Job 2 is already listed (baseline); job 3 is of the same title but failed itself.
    Job listedSameTitle = job(2, Status::completed, 2'500);
    // Same title and created at 2500, after the failure at 2000: only its place in the baseline
    // keeps this job from resolving the source.
    listedSameTitle.tmdbID = 501;
    h.shown({listedSameTitle});
    h.send(Action::updateDownload(failedMovie(1)));
    ASSERT_EQ(h.model->replacementDiscoverySourceCount(), 1u);
    // Also the right title and late enough, but failed itself, so it must neither resolve the
    // source nor enter the list.
    Job failedCandidate = job(3, Status::failed, 2'600);
    failedCandidate.tmdbID = 501;
    Job unrelated = job(4, Status::queued, 2'700);
    h.server = [&](const std::string&) { return jobPage({listedSameTitle, failedCandidate, unrelated}); };
    const std::size_t before = h.firstPageReads();
    h.advance(5s);
    EXPECT_EQ(h.firstPageReads(), before + 1);
    EXPECT_EQ(h.model->replacementDiscoverySourceCount(), 1u);
    // The read merged what matches and removed nothing.
    EXPECT_TRUE(h.lists(2));
    EXPECT_TRUE(h.lists(4));
    EXPECT_FALSE(h.lists(3));

    // Created at 2000, exactly the moment of failure, which is the earliest time that still
    // counts.
    Job replacement = job(5, Status::queued, 2'000);
    replacement.tmdbID = 501;
    h.server = [&](const std::string&) { return jobPage({replacement, listedSameTitle}); };
    // The second wait is 10 seconds because the first read resolved nothing.
    h.advance(10s);
    EXPECT_EQ(h.model->replacementDiscoverySourceCount(), 0u);
    EXPECT_FALSE(h.model->isDiscoveringReplacements());
    EXPECT_TRUE(h.lists(5));
    const std::size_t after = h.firstPageReads();
    h.advance(30min);
    // With its last source gone discovery is over, so half an hour adds no further read of the
    // first page.
    EXPECT_EQ(h.firstPageReads(), after);
}

/// The waits of a discovery run in which nothing changes (jitter 0.5): 5, 10, 20 and 40 s,
/// then 60 s.
std::vector<std::chrono::seconds> unchangedDiscoveryWaits(std::size_t reads)
{
    std::vector<std::chrono::seconds> waits{5s, 10s, 20s, 40s};
    // Cuts the list when fewer than four reads are asked for, while the loop below fills it up
    // beyond four. Three reads give 5, 10 and 20 seconds; 24 give these four waits and twenty of
    // 60.
    waits.resize(std::min<std::size_t>(reads, 4));
    while (waits.size() < reads) {
        waits.push_back(60s);
    }
    return waits;
}

TEST(AcquisitionReplacementDiscovery, TwentyFourUnchangedReadsTakeAboutTwentyOneMinutes)
{
    DiscoveryHarness h;
    h.shown({job(9, Status::completed, 500)});
    h.send(Action::updateDownload(failedMovie(1)));
    const auto started = h.clock->currentDate();
    std::size_t reads = h.firstPageReads();
    for (const auto wait : unchangedDiscoveryWaits(24)) {
        // Stops one second short of each wait and then takes that second, so a read that comes
        // early fails the test just as a late one does.
        h.advance(wait - 1s);
        EXPECT_EQ(h.firstPageReads(), reads);
        h.advance(1s);
        EXPECT_EQ(h.firstPageReads(), ++reads);
    }
    // 5 + 10 + 20 + 40 + 20 × 60 s.
    EXPECT_EQ(h.clock->currentDate() - started, 1275s);
    EXPECT_FALSE(h.model->isDiscoveringReplacements());
    EXPECT_EQ(h.model->replacementDiscoverySourceCount(), 0u);
    // Once the attempts are used up the source is given up too, although no replacement was found.
    EXPECT_EQ(h.model->replacementDiscoveryAttemptsRemaining(), 0);
    h.advance(1h);
    EXPECT_EQ(h.firstPageReads(), reads);
}

// Hiding stops the reads but keeps the source and the count: three of 24 attempts are used, so 21
// remain for the next visit.
TEST(AcquisitionReplacementDiscovery, AHiddenPagePausesDiscoveryAndKeepsTheAttemptsLeft)
{
    DiscoveryHarness h;
    h.shown({job(9, Status::completed, 500)});
    h.send(Action::updateDownload(failedMovie(1)));
    const std::size_t before = h.firstPageReads();
    for (const auto wait : unchangedDiscoveryWaits(3)) {
        h.advance(wait);
    }
    ASSERT_EQ(h.firstPageReads(), before + 3);
    h.send(Action::disappear());
    EXPECT_FALSE(h.model->isDiscoveringReplacements());
    EXPECT_EQ(h.model->replacementDiscoveryAttemptsRemaining(), 21);
    EXPECT_EQ(h.model->replacementDiscoverySourceCount(), 1u);
    h.advance(1h);
    EXPECT_EQ(h.firstPageReads(), before + 3);
    h.send(Action::appear());
    // The visit's own reload of the first page, then discovery again after 5 s.
    const std::size_t resumed = h.firstPageReads();
    h.advance(5s);
    EXPECT_EQ(h.firstPageReads(), resumed + 1);
    EXPECT_EQ(h.model->replacementDiscoveryAttemptsRemaining(), 20);
}

TEST(AcquisitionReplacementDiscovery, EachFailedReadIsLoggedOnceAndUsesAnAttempt)
{
    DiscoveryHarness h;
    h.shown({job(9, Status::completed, 500)});
    h.send(Action::updateDownload(failedMovie(1)));
    // Set only after the page has loaded, so that just the discovery reads fail.
    h.board->answerWithError("jobs", serverDown());
    for (const auto wait : unchangedDiscoveryWaits(24)) {
        h.advance(wait);
    }
    EXPECT_FALSE(h.model->isDiscoveringReplacements());
    const auto errors = h.errors();
    // One line for each of the 24 attempts: a failed read costs as much as an unchanged one and
    // follows the same waits. The page itself shows no error, as discovery runs in the background.
    EXPECT_EQ(errors.size(), 24u);
    EXPECT_TRUE(std::ranges::all_of(errors, [](const std::string& line) {
        return line == "Failed to discover automatic replacement downloads: Network error: HTTP 503";
    }));
    EXPECT_EQ(h.model->replacementDiscoverySourceCount(), 0u);
    EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
}

// Recovery of moving jobs that no re-read page holds.

TEST(AcquisitionMissingJobRecovery, ReadsTheEightSmallestAndSettlesEachOutcome)
{
    DiscoveryHarness h;
    std::vector<Job> moving;
    // The ids are out of order on purpose: taking the first eight of the list would read the wrong
    // jobs. The two largest, 0xD8 and 0xF1, must be left out.
    const unsigned char ids[] = {0xF1, 0x10, 0xA2, 0x03, 0x9C, 0x44, 0xB5, 0x2E, 0x07, 0xD8};
    for (const unsigned char n : ids) {
        moving.push_back(job(n, Status::downloading, 1'000 + n));
    }
    h.shown(moving);
    // Every poll page is empty: all ten are missing.
    h.server = [](const std::string&) { return jobPage({}); };
    h.board->answer("job", [](const std::string& idText) {
        const auto id = *AccountCoding::parseUUID(idText);
        // The last byte holds the number given to idOf, so it selects the outcome: completed,
        // failed, unknown to the server, server error, or still downloading.
        switch (id.data[15]) {
        case 0x03: return Switchboard::Reply(std::any(job(0x03, Status::completed, 9'000)));
        case 0x07: return Switchboard::Reply(std::any(failedMovie(0x07)));
        case 0x10: return Switchboard::Reply(std::make_exception_ptr(Architecture::AppError::notFound()));
        case 0x2E: return Switchboard::Reply(serverDown());
        default: return Switchboard::Reply(std::any(job(id.data[15], Status::downloading, 1'000 + id.data[15])));
        }
    });
    h.advance(5s);
    // The eight reads run at once and their outcomes are applied together once all have come
    // back; the job the server no longer knows leaving the list marks that moment.
    ASSERT_TRUE(h.until([&] { return !h.lists(0x10); }));
    h.quiesce();
    std::vector<std::string> read;
    for (const std::string& call : h.calls("job")) {
        // Drops the leading "job " to leave the bare id.
        read.push_back(call.substr(4));
    }
    // The reads run at once, so their order is not fixed and only the set of ids is compared.
    std::ranges::sort(read);
    std::vector<std::string> expected;
    for (const unsigned char n : {0x03, 0x07, 0x10, 0x2E, 0x44, 0x9C, 0xA2, 0xB5}) {
        expected.push_back(idLine(n));
    }
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(h.lists(0x03));
    // The answer dates this job at 9000, while the others lie between 1007 and 1241; the newest
    // comes first.
    EXPECT_EQ(h.model->downloads->front().id, idOf(0x03)) << "sorted into place";
    EXPECT_FALSE(h.lists(0x07));
    // The job found to have failed leaves the list and becomes a discovery source, just as if an
    // update had reported it.
    EXPECT_EQ(h.model->replacementDiscoverySourceCount(), 1u);
    EXPECT_FALSE(h.lists(0x10));
    // A server error says nothing about the job, so it stays listed, as does 0xD8, which was not
    // read at all.
    EXPECT_TRUE(h.lists(0x2E));
    EXPECT_TRUE(h.lists(0xD8));
    EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
}

// A reload makes recovery reads that are still out obsolete: their results belong to the list as
// it was before and must be thrown away.
TEST(AcquisitionMissingJobRecovery, AReloadWhileReadsRunAppliesNothing)
{
    DiscoveryHarness h;
    h.shown({job(1, Status::downloading), job(2, Status::queued)});
    h.server = [](const std::string& arguments) {
        // The poll gets the empty page and so misses both jobs, while the reload below still finds
        // them.
        return arguments.ends_with("failed=1") ? jobPage({})
                                               : jobPage({job(1, Status::downloading), job(2, Status::queued)});
    };
    h.advance(5s);
    ASSERT_TRUE(h.held("job", 2));
    h.send(Action::refresh());
    h.release("job", job(1, Status::completed));
    h.release("job", job(2, Status::completed));
    h.quiesce();
    // Asserted first, because the check below would also pass on an empty list.
    ASSERT_EQ(h.model->downloads->size(), 2u);
    EXPECT_TRUE(std::ranges::none_of(*h.model->downloads, [](const Job& listed) { return listed.status == Status::completed; }));
}

} // namespace AcquisitionDiscoveryTests
} // namespace Vantrel
