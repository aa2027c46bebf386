/*
 * Drives the download list model through its actions and checks what it asks the server for, what
 * it lists and when it polls. A switchboard stands in for the server: it records the job-list
 * reads and answers them from a replaceable function, with an error, or only once the test
 * releases a held read. Tests advance a manual clock, so waits can be checked to the millisecond.
 * A model is made, then loaded, then shown, and polling needs it shown. Page loads carry failed=0
 * and polling reads failed=1, which is how the tests tell them apart.
 */
#include "client/admin/acquisition_test_world.h"

#include "client/presentation/admin/acquisition/DownloaderStatusViewModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Vantrel {
namespace AcquisitionListTests {

using namespace AcquisitionTesting;
using Action = DownloaderStatusAction;
using Model = DownloaderStatusViewModel;
using namespace std::chrono_literals;

// Adds job-list shorthands to the shared harness. Tests change `server` to change the next answer,
// act on the model, then compare the recorded reads before and after.
struct ListHarness : AcquisitionHarness<Model> {
    /// What the server answers for a job-list read, by its arguments.
    std::function<TorrentDownloadsPage(const std::string&)> server = [](const std::string&) { return jobPage({}); };

    ListHarness()
    {
        // The lambda looks up `server` at the time of the read, so a test can replace the function
        // between reads without registering it again. After hold or answerWithError has taken over
        // "jobs", an answer has to be registered again to get back to `server`.
        board->answer("jobs", [this](const std::string& arguments) { return Switchboard::Reply(std::any(server(arguments))); });
    }
    void makeList(std::optional<Status> status = std::nullopt, bool uiTest = false) { make(uiTest, status, sources()); }
    /// Made, loaded with `jobs` as the only page and shown.
    void shown(std::vector<Job> jobs)
    {
        // Copies the jobs into the function, since it goes on answering polls after this method
        // has returned.
        server = [jobs](const std::string&) { return jobPage(jobs); };
        makeList();
        // Load comes before appear, so the first page is already listed when polling starts and
        // the first poll is due 5 seconds later.
        send(Action::load());
        send(Action::appear());
    }
    // Counts recorded reads whose text contains `part`. An empty part is found at position 0 of
    // any text, so the default counts them all.
    std::size_t reads(const std::string& part = "") const
    {
        const auto all = board->calls("jobs");
        return static_cast<std::size_t>(
            std::ranges::count_if(all, [&](const std::string& call) { return call.find(part) != std::string::npos; }));
    }
    // Counts page reads made by polling, not passes: with three pages loaded, one pass adds three.
    std::size_t polls() const { return reads("failed=1"); }
    // Takes the last byte of each id in list order, so one comparison checks both which jobs are
    // listed and how they are sorted.
    std::vector<unsigned char> listed() const
    {
        std::vector<unsigned char> ids;
        for (const Job& listedJob : *model->downloads) {
            ids.push_back(listedJob.id.data[15]);
        }
        return ids;
    }
    /// The next poll comes exactly `wait` after now.
    void expectNextPollAfter(Architecture::Duration wait)
    {
        // Checks both sides of the deadline: for 5 s, nothing may be read by 4.999 s and exactly
        // one read must follow a millisecond later. It fits a list of one page, as a pass over
        // more would add more reads. The clock is left at the poll, so the next call measures the
        // following wait.
        const std::size_t before = polls();
        advance(wait - 1ms);
        EXPECT_EQ(polls(), before) << "too early, wait " << wait.count();
        advance(1ms);
        EXPECT_EQ(polls(), before + 1) << "not at " << wait.count();
    }
};

TEST(AcquisitionJobList, FilterActionsSendWhatTheySelect)
{
    ListHarness h;
    h.makeList();
    h.send(Action::load());
    EXPECT_EQ(h.board->calls("jobs"), std::vector<std::string>{"jobs page=1 statuses= media= failed=0"});

    // The rows run in order on one model, so each starts from the filters the row before left:
    // setStatusFilter(queued) still sends media=show, while applyFilters replaces both filters. A
    // row with no `sent` leaves the effective filters unchanged and must cause no read. Unknown
    // values are dropped first, so after queued, downloading and unknown were selected, selecting
    // queued and downloading alone reads nothing.
    const struct {
        Action action;
        std::optional<std::string> sent;
    } rows[] = {
        {Action::setMediaTypeFilter(MediaType::show), "statuses= media=show"},
        {Action::setMediaTypeFilter(MediaType::show), std::nullopt},
        {Action::setStatusFilter(Status::queued), "statuses=queued media=show"},
        {Action::setStatusFilter(std::nullopt), "statuses= media=show"},
        {Action::applyFilters(Status::failed, std::nullopt), "statuses=failed media="},
        {Action::applyFilterSelections({Status::queued, Status::downloading, Status::unknown}, {MediaType::unknown}),
         "statuses=queued,downloading media="},
        {Action::applyFilterSelections({Status::queued, Status::downloading}, {}), std::nullopt},
        {Action::applyFilterSelections({Status::unknown}, {MediaType::movie, MediaType::unknown}),
         "statuses= media=movie"},
        {Action::toggleHistoricalFailures(), "statuses=failed media=movie"},
        {Action::toggleHistoricalFailures(), "statuses= media=movie"},
        {Action::applyFilters(std::nullopt, std::nullopt), "statuses= media="},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.action.actionCase().name) + " " + row.sent.value_or("nothing"));
        const std::size_t before = h.reads();
        h.send(row.action);
        if (row.sent) {
            // Ends the test on a mismatch, because the later rows depend on the filters this one
            // should have set.
            ASSERT_EQ(h.reads(), before + 1);
            EXPECT_EQ(h.board->calls("jobs").back(), "jobs page=1 " + *row.sent + " failed=0");
        } else {
            EXPECT_EQ(h.reads(), before);
        }
    }
    // Toggling away from a wider selection selects failed alone.
    h.send(Action::applyFilterSelections({Status::failed, Status::queued}, {}));
    h.send(Action::toggleHistoricalFailures());
    EXPECT_TRUE(h.model->isShowingHistoricalFailures());
    EXPECT_EQ(h.model->selectedStatus(), Status::failed);
    EXPECT_TRUE(h.model->hasActiveFilters());
}

TEST(AcquisitionJobList, FirstPageRequestsDuringAnotherGiveOneReloadAndDropTheOlderAnswer)
{
    ListHarness h;
    h.board->hold("jobs");
    h.makeList();
    // Started without waiting, since the load can't finish while its read is held.
    const auto first = h.start(Action::load());
    ASSERT_TRUE(h.held("jobs"));
    h.send(Action::refresh());
    h.send(Action::refresh());
    // The refreshes are only noted while the first read is out. They share the one reload that
    // follows it, which makes two reads in total instead of three.
    EXPECT_EQ(h.reads(), 1u);
    h.release("jobs", jobPage({job(1, Status::queued)}));
    // The first answer is stale: the one reload carries it out.
    EXPECT_TRUE(h.model->downloads->empty());
    ASSERT_TRUE(h.held("jobs"));
    h.release("jobs", jobPage({job(2, Status::queued)}));
    EXPECT_EQ(h.listed(), std::vector<unsigned char>{2});
    EXPECT_EQ(h.reads(), 2u);
}

TEST(AcquisitionJobList, OnlyTheNextPageLoadsAndNotWhileAnErrorIsShown)
{
    ListHarness h;
    h.server = [](const std::string& arguments) {
        if (arguments.starts_with("page=2")) {
            // Page 2 repeats job 1 with another date and holds job 3 twice with different
            // statuses, so the checks below can tell which copy was kept.
            return jobPage({job(3, Status::queued, 100), job(1, Status::queued, 900), job(3, Status::failed, 100)}, 2, 45);
        }
        return jobPage({job(1, Status::queued, 500), job(2, Status::queued, 400)}, 1, 45);
    };
    h.makeList();
    h.send(Action::load());
    EXPECT_EQ(h.model->nextPageToLoad(), 2);
    // Page 1 is already loaded, page 3 would leave a gap and page 0 is no page, so none of them
    // causes a read.
    for (const std::int64_t page : {1, 3, 0}) {
        h.send(Action::loadNextPage(page));
    }
    EXPECT_EQ(h.reads(), 1u);
    h.send(Action::loadNextPage(2));
    EXPECT_EQ(h.reads(), 2u);
    // The listed copy of job 1 stays; job 3 is taken once.
    EXPECT_EQ(h.listed(), (std::vector<unsigned char>{1, 2, 3}));
    // A date of 900 would mean that page 2's copy had replaced the listed one. In the same way, a
    // failed status below would mean that the second copy of job 3 had won.
    EXPECT_EQ(h.model->downloads->front().createdAt, at(500));
    EXPECT_EQ(h.model->downloads->back().status, Status::queued);
    EXPECT_EQ(h.model->currentPage(), 2);

    h.board->answerWithError("jobs", serverDown());
    h.send(Action::loadNextPage(3));
    EXPECT_EQ(*h.model->paginationErrorMessage, "Network error: HTTP 503");
    EXPECT_EQ(h.model->nextPageToLoad(), std::nullopt);
    // Refused while the error is shown: the count stays at 3, which is pages 1 and 2 and the
    // failed try for page 3.
    h.send(Action::loadNextPage(3));
    EXPECT_EQ(h.reads(), 3u);
    h.send(Action::refresh());
    EXPECT_EQ(*h.model->errorMessage, "Network error: HTTP 503");
    // The shown list stays beside both texts.
    EXPECT_EQ(h.listed().size(), 3u);
    EXPECT_EQ(h.model->nextPageToLoad(), std::nullopt);
    // One entry is for page 3 and one for the refresh; the refused request logged nothing.
    EXPECT_EQ(h.errors(), (std::vector<std::string>{"Failed to load torrent downloads: Network error: HTTP 503",
                                                    "Failed to load torrent downloads: Network error: HTTP 503"}));
}

TEST(AcquisitionJobList, AServersPageNumberIsTakenOnlyUpToThePageAskedFor)
{
    // A page reporting the largest number must not make the next page overflow, nor one reporting
    // 100,000 make each poll read 100,000 pages.
    for (const std::int64_t reported : {std::numeric_limits<std::int64_t>::max(), std::int64_t{100000}}) {
        ListHarness h;
        // A total of 500 keeps further pages due, so the next page must still be 2, counted from
        // the page asked for and not from the reported one.
        h.server = [reported](const std::string&) { return jobPage({job(1, Status::downloading)}, reported, 500); };
        h.makeList();
        h.send(Action::load());
        h.send(Action::appear());
        EXPECT_EQ(h.model->currentPage(), 1);
        EXPECT_EQ(h.model->nextPageToLoad(), 2);
        h.advance(5s);
        // One page is loaded, so one pass makes one read, whatever number the server reported.
        EXPECT_EQ(h.polls(), 1u) << reported;
    }
    // A lower page than asked is kept.
    ListHarness h;
    h.server = [](const std::string& arguments) {
        return jobPage({job(arguments.starts_with("page=2") ? 2 : 1, Status::queued)}, 1, 50);
    };
    h.makeList();
    h.send(Action::load());
    h.send(Action::loadNextPage(2));
    // Page 2 was answered as page 1. The lower of the two numbers counts, so page 2 is the next
    // one to ask for again.
    EXPECT_EQ(h.model->currentPage(), 1);
    EXPECT_EQ(h.model->nextPageToLoad(), 2);
}

TEST(AcquisitionJobList, MorePagesFollowThePageCountThenTheTotalThenAFullPage)
{
    // The metadata holds page, page size, total and page count. A page count above zero decides
    // alone: page 3 of 3 ends the list despite a total of 500, and page 2 of 3 goes on despite a
    // total of 0. Without a count, the total is compared with the jobs listed: 40 of 45 leaves
    // more, 45 of 45 doesn't. With neither, the size of the last page decides: 20 items give more,
    // 19 and 21 don't.
    const struct {
        TorrentDownloadsMetadata metadata;
        std::int64_t items;
        std::int64_t listed;
        bool more;
    } rows[] = {
        {{3, 20, 500, 3}, 20, 60, false}, {{2, 20, 0, 3}, 20, 40, true},   {{1, 20, 45, 0}, 20, 40, true},
        {{1, 20, 45, 0}, 5, 45, false},   {{1, 20, 0, 0}, 20, 20, true},   {{1, 20, 0, 0}, 19, 19, false},
        {{1, 20, 0, std::nullopt}, 21, 21, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Model::computeHasMore(row.metadata, row.items, row.listed), row.more)
            << row.metadata.page << "/" << row.metadata.pageCount.value_or(-1) << " total " << row.metadata.total;
    }
}

TEST(AcquisitionJobList, SortIsStableLatestFirstWithUndatedJobsLast)
{
    Job undatedA{.id = idOf(1)};
    Job old = job(2, Status::queued, 100);
    old.updatedAt = at(150);
    Job seen = job(3, Status::queued, 100);
    seen.transferLastSeenAt = at(300);
    Job tie = job(4, Status::queued, 150);
    Job undatedB{.id = idOf(5)};
    // A job sorts by the latest of its dates: job 3 by 300, when its transfer was last seen, and
    // job 2 by 150, its update. Job 4 was created at 150 and ties with job 2, so their input order
    // decides, as it does for jobs 1 and 5, which have no date.
    const auto sorted = Model::sortDownloads({undatedA, old, seen, tie, undatedB});
    std::vector<unsigned char> order;
    for (const Job& sortedJob : sorted) {
        order.push_back(sortedJob.id.data[15]);
    }
    EXPECT_EQ(order, (std::vector<unsigned char>{3, 2, 4, 1, 5}));
}

TEST(AcquisitionJobList, SingleJobChangesFollowTheFilters)
{
    ListHarness h;
    h.shown({job(1, Status::completed, 100), job(2, Status::completed, 200)});
    // Moves the clock past the load, so the check of lastUpdatedAt below can't pass with the time
    // of the load.
    h.advance(1min);
    // No such job is listed: the list stays as it is, yet the time of the last update is still
    // set.
    h.send(Action::removeDownload(idOf(99)));
    EXPECT_EQ(h.listed(), (std::vector<unsigned char>{2, 1}));
    EXPECT_EQ(*h.model->lastUpdatedAt, h.clock->currentDate());

    Job moved = job(1, Status::completed, 100);
    // 900 is later than job 2's 200, so job 1 goes to the top.
    moved.updatedAt = at(900);
    h.send(Action::updateDownload(moved));
    EXPECT_EQ(h.listed(), (std::vector<unsigned char>{1, 2}));
    // With no filter chosen, a cancelled job doesn't belong in the list, so the update removes it,
    // while completed jobs stay.
    h.send(Action::updateDownload(job(2, Status::cancelled, 200)));
    EXPECT_EQ(h.listed(), std::vector<unsigned char>{1});
    // An update for an unlisted job adds it when it passes the filters. At 50 it sorts last, and
    // as a queued job it gives polling something to follow.
    h.send(Action::updateDownload(job(7, Status::queued, 50)));
    EXPECT_EQ(h.listed(), (std::vector<unsigned char>{1, 7}));
    EXPECT_TRUE(h.model->isPolling());
}

TEST(AcquisitionJobList, AFailedFirstLoadShowsItsTextAndKeepsNothing)
{
    ListHarness h;
    h.board->answerWithError("jobs", serverDown());
    h.makeList();
    h.send(Action::load());
    EXPECT_EQ(*h.model->errorMessage, "Network error: HTTP 503");
    EXPECT_FALSE(h.model->metadata->has_value());
    EXPECT_FALSE(h.model->hasLoadedOnce());
    EXPECT_FALSE(*h.model->isLoading);
    h.server = [](const std::string&) { return jobPage({job(1, Status::queued)}); };
    // The error answer had replaced the one registered by the harness, so that one is registered
    // again before the retry.
    h.board->answer("jobs", [&h](const std::string& a) { return Switchboard::Reply(std::any(h.server(a))); });
    h.send(Action::retry());
    EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
    EXPECT_EQ(h.listed(), std::vector<unsigned char>{1});
}

TEST(AcquisitionJobList, UITestModeServesTheBuiltInJob)
{
    ListHarness h;
    // The second argument turns on UI test mode, in which the model lists one job of its own,
    // dated by the manual clock, and the switchboard isn't asked.
    h.makeList(std::nullopt, true);
    h.send(Action::load());
    ASSERT_EQ(h.model->downloads->size(), 1u);
    const Job& builtIn = h.model->downloads->front();
    EXPECT_EQ(builtIn.id, Model::uiTestDownloadID());
    EXPECT_EQ(builtIn.status, Status::processing);
    EXPECT_EQ(builtIn.hlsStatus, TorrentDownload::HLSStatus::packaging);
    EXPECT_EQ(builtIn.createdAt, h.clock->currentDate());
    EXPECT_EQ(*h.model->metadata, (TorrentDownloadsMetadata{1, 20, 1, 1}));
    EXPECT_EQ(h.model->nextPageToLoad(), std::nullopt);
    EXPECT_EQ(h.reads(), 0u);
}

// Polling.

TEST(AcquisitionJobListPolling, AHiddenPageNeverPollsAndTheFirstPollComesFiveSecondsAfterAppear)
{
    ListHarness h;
    h.server = [](const std::string&) { return jobPage({job(1, Status::downloading)}); };
    h.makeList();
    h.send(Action::load());
    // The page is loaded but not shown: an active job alone doesn't start polling.
    h.advance(10min);
    EXPECT_EQ(h.polls(), 0u);
    h.send(Action::appear());
    h.expectNextPollAfter(5s);
    EXPECT_EQ(h.board->calls("jobs").back(), "jobs page=1 statuses= media= failed=1");
    // A second updatePolling while running starts no second run.
    h.send(Action::updateDownload(job(1, Status::downloading)));
    h.send(Action::removeDownload(idOf(50)));
    EXPECT_EQ(h.runs, 1u);
    h.send(Action::disappear());
    EXPECT_FALSE(h.model->isPolling());
    h.advance(10min);
    EXPECT_EQ(h.polls(), 1u);
}

TEST(AcquisitionJobListPolling, UnchangedPollsBackOffAndAChangeBringsBackFiveSeconds)
{
    ListHarness h;
    // The server keeps returning this one job unchanged, so the waits double from 5 to 10, 20 and
    // 40 seconds.
    h.shown({job(1, Status::downloading)});
    h.expectNextPollAfter(5s);
    h.expectNextPollAfter(10s);
    h.expectNextPollAfter(20s);
    // Each wait is drawn as the poll before it ends.
    h.jitter = 0;
    // These 40 seconds were drawn at the poll before, under the earlier jitter. The 0 counts for
    // the wait drawn when this poll ends.
    h.expectNextPollAfter(40s);
    h.jitter = 1;
    // Doubling again would give 80 seconds, but the wait is held to 60, and jitter 0 takes 15
    // percent off: 60 * 0.85 = 51. The 1 set above counts for the next wait, which stays at 60 and
    // doesn't go beyond it.
    h.expectNextPollAfter(51s);
    h.jitter = 0.5;
    h.server = [](const std::string&) {
        Job moving = job(1, Status::downloading);
        moving.transferProgress = 0.4;
        return jobPage({moving});
    };
    // This poll is the first to bring the progress of 0.4, so the following wait is back at 5
    // seconds. The poll after that brings the same 0.4, and the wait grows to 10.
    h.expectNextPollAfter(60s);
    h.expectNextPollAfter(5s);
    // A poll skipped while a list load runs counts as unchanged.
    h.board->hold("jobs");
    const auto refresh = h.start(Action::refresh());
    ASSERT_TRUE(h.held("jobs"));
    const std::size_t before = h.reads();
    // The poll due after 10 seconds finds the refresh still running and is left out without a
    // read.
    h.advance(10s);
    EXPECT_EQ(h.reads(), before);
    h.release("jobs", jobPage({job(1, Status::downloading)}));
    h.board->answer("jobs", [&h](const std::string& a) { return Switchboard::Reply(std::any(h.server(a))); });
    // Doubled from 10, because the skipped poll took part in the backing off though it read
    // nothing.
    h.expectNextPollAfter(20s);
}

TEST(AcquisitionJobListPolling, OnlyActiveJobsAreAppliedAndLeaversAreRemoved)
{
    ListHarness h;
    h.shown({job(1, Status::downloading, 300), job(2, Status::completed, 200), job(3, Status::queued, 100)});
    // One answer covers four cases. Job 1 has failed and leaves the list. Job 2 was already
    // completed, so its new title is ignored. Job 3 is still active and is updated. Job 9 isn't
    // listed and isn't added, as polling only touches listed jobs.
    h.server = [](const std::string&) {
        Job finishedElsewhere = job(2, Status::completed, 200);
        finishedElsewhere.title = "changed on the server";
        return jobPage({job(1, Status::failed, 300), finishedElsewhere, job(3, Status::processing, 100),
                        job(9, Status::queued, 900)});
    };
    h.advance(5s);
    EXPECT_EQ(h.listed(), (std::vector<unsigned char>{2, 3}));
    EXPECT_EQ(h.model->downloads->front().title, std::nullopt);
    EXPECT_EQ(h.model->downloads->back().status, Status::processing);
    // The failed job went to discovery: a movie with a catalog id, on a visible default page.
    EXPECT_EQ(h.model->replacementDiscoverySourceCount(), 1u);
    EXPECT_TRUE(h.model->isDiscoveringReplacements());
}

TEST(AcquisitionJobListPolling, ASecondPageFailingKeepsTheFirstPagesUpdates)
{
    ListHarness h;
    std::vector<Job> first, second, third;
    for (unsigned char n = 1; n <= 20; ++n) {
        // Newer dates on earlier pages keep the sorted list in page order, so front() below is job
        // 1.
        first.push_back(job(n, Status::queued, 1000 - n));
        second.push_back(job(static_cast<unsigned char>(20 + n), Status::queued, 500 - n));
    }
    third.push_back(job(41, Status::queued, 10));
    // Reads the vectors by reference when asked, so a later change to them shows in the next
    // answer.
    h.server = [&](const std::string& arguments) {
        return arguments.starts_with("page=3") ? jobPage(third, 3, 41)
            : arguments.starts_with("page=2")   ? jobPage(second, 2, 41)
                                                : jobPage(first, 1, 41);
    };
    h.makeList();
    h.send(Action::load());
    h.send(Action::appear());
    h.send(Action::loadNextPage(2));
    h.send(Action::loadNextPage(3));
    ASSERT_EQ(h.model->currentPage(), 3);
    first[0].status = Status::downloading;
    h.server = [&](const std::string& arguments) {
        if (arguments.starts_with("page=2")) {
            // The answer registered below handles page 2 itself and doesn't reach this branch.
            throw std::runtime_error("unreachable");
        }
        return jobPage(first, 1, 41);
    };
    // Only page 2 fails. The pass reads the pages in order: page 1 brings the changed job 1, page
    // 2 ends the pass, and page 3 isn't asked for.
    h.board->answer("jobs", [&](const std::string& arguments) {
        if (arguments.starts_with("page=2")) {
            return Switchboard::Reply(serverDown());
        }
        return Switchboard::Reply(std::any(h.server(arguments)));
    });
    h.advance(5s);
    EXPECT_EQ(h.model->downloads->front().status, Status::downloading);
    EXPECT_EQ(*h.model->errorMessage, "Network error: HTTP 503");
    EXPECT_EQ(h.reads("page=3 statuses= media= failed=1"), 0u);
    EXPECT_EQ(h.calls("job").size(), 0u) << "no recovery after a failed refresh";
    EXPECT_EQ(h.errors().back(), "Failed batch polling torrent downloads: Network error: HTTP 503");
    // The jobs of the pages that weren't refreshed stay listed: 20 + 20 + 1.
    EXPECT_EQ(h.model->downloads->size(), 41u);
}

/// Made and shown with three pages: jobs 1-20, 21-40 and 41, newest first.
struct ThreePages {
    ListHarness h;
    std::vector<Job> first, second, third;

    ThreePages()
    {
        for (unsigned char n = 1; n <= 20; ++n) {
            first.push_back(job(n, Status::queued, 1000 - n));
            second.push_back(job(static_cast<unsigned char>(20 + n), Status::queued, 500 - n));
        }
        third.push_back(job(41, Status::queued, 10));
        serve();
        h.makeList();
        h.send(Action::load());
        h.send(Action::appear());
        // The pages have to be loaded in this order, as the model accepts nothing but the next
        // page.
        h.send(Action::loadNextPage(2));
        h.send(Action::loadNextPage(3));
    }
    /// The server answers with the pages as they stand.
    void serve()
    {
        // Keeps a pointer to this object, so it must stay where it was built. Tests edit the
        // vectors in place, and the next poll answers with them.
        h.server = [this](const std::string& arguments) {
            return arguments.starts_with("page=3") ? jobPage(third, 3, 41)
                : arguments.starts_with("page=2")   ? jobPage(second, 2, 41)
                                                    : jobPage(first, 1, 41);
        };
    }
    const Job& listedJob(unsigned char n) const
    {
        // The job must be listed, as the result of the search is used without a check. The
        // reference points into the model's list, so use it before the list changes.
        return *std::ranges::find_if(*h.model->downloads, [&](const Job& listed) { return listed.id == idOf(n); });
    }
};

TEST(AcquisitionJobListPolling, APollPassPublishesTheListOnceWithEveryPagesChanges)
{
    ThreePages p;
    ASSERT_EQ(p.h.model->downloads->size(), 41u);
    // One change on each page: progress for job 2, failure for job 25 (20 + 5) and a newer date
    // for job 41.
    p.first[1].transferProgress = 0.4;
    p.second[4].status = Status::failed;
    p.third[0].progressUpdatedAt = at(2000);
    std::size_t published = 0;
    // Registered after loading, so it counts only what polling publishes. A count of 3 would mean
    // one publication for each page.
    const auto watch = p.h.model->downloads.observe([&](const auto&) { ++published; });
    p.h.advance(5s);
    EXPECT_EQ(published, 1u);
    EXPECT_EQ(p.h.model->downloads->size(), 40u) << "job 25 failed and left";
    EXPECT_EQ(p.h.listed().front(), 41) << "moved to the top by its newer progress";
    EXPECT_EQ(p.listedJob(2).transferProgress, 0.4);
    EXPECT_EQ(p.h.model->replacementDiscoverySourceCount(), 1u);
    // The next pass changes nothing and publishes nothing.
    p.h.advance(5min);
    // The server still returns job 25 as failed, but it's no longer listed, so it doesn't count as
    // a difference.
    EXPECT_EQ(published, 1u);
}

TEST(AcquisitionJobListPolling, APassThatKeepsEveryJobInItsPlaceReplacesOnlyTheChangedRows)
{
    // Jobs 1-20 were created at 999…980, 21-40 at 499…480 and 41 at 10.
    struct Case {
        const char* name;
        std::function<void(ThreePages&)> change;
        std::optional<std::vector<std::size_t>> positions; // none: the whole list is published
    };
    // Positions count from 0 over the joined pages, so second[4] is 20 + 4 = 24. Job 21 dated 980
    // ties with job 20 above it, and the stable sort leaves it at 20. Job 6 dated 996 passes job 5
    // at 995 and rests below job 4, also at 996, so the order changes and the whole list is
    // published.
    const std::vector<Case> cases{
        {"progress on two pages", [](ThreePages& p) { p.first[1].transferProgress = 0.4; p.second[4].transferProgress = 0.2; },
         std::vector<std::size_t>{1, 24}},
        {"a newer date that keeps the top", [](ThreePages& p) { p.first[0].progressUpdatedAt = at(1500); },
         std::vector<std::size_t>{0}},
        {"a date equal to the job above", [](ThreePages& p) { p.second[0].progressUpdatedAt = at(980); },
         std::vector<std::size_t>{20}},
        {"a date that moves a job up", [](ThreePages& p) { p.third[0].progressUpdatedAt = at(990); }, std::nullopt},
        {"a date newer than the one above", [](ThreePages& p) { p.first[5].progressUpdatedAt = at(996); }, std::nullopt},
        {"a job that leaves the filters", [](ThreePages& p) { p.second[4].status = Status::cancelled; }, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case gets its own model, so its first wait is 5 seconds and its positions refer to
        // the unchanged list.
        ThreePages p;
        ASSERT_EQ(p.h.model->downloads->size(), 41u) << c.name;
        c.change(p);
        std::vector<Job> expected;
        for (const std::vector<Job>* page : {&p.first, &p.second, &p.third}) {
            // Builds the expected list from the server's pages. Cancelled is the only status used
            // here that the default filters leave out.
            std::ranges::copy_if(*page, std::back_inserter(expected), [](const Job& j) { return j.status != Status::cancelled; });
        }
        expected = Model::sortDownloads(std::move(expected));
        std::vector<std::optional<std::vector<std::size_t>>> heard;
        const auto watch = p.h.model->downloads.observe([&](const auto&) {
            // Null stands for a publication of the whole list. The positions are copied, so they
            // can be compared after the pass.
            const std::vector<std::size_t>* replaced = p.h.model->downloads.replacedAt();
            heard.push_back(replaced ? std::optional(*replaced) : std::nullopt);
        });
        p.h.advance(5s);
        ASSERT_EQ(heard.size(), 1u) << c.name;
        EXPECT_EQ(heard[0], c.positions) << c.name;
        EXPECT_EQ(*p.h.model->downloads, expected) << c.name;
        // The pass counts as a change: the next one, of the three pages, comes 5 seconds later.
        const std::size_t before = p.h.polls();
        p.h.advance(5s - 1ms);
        EXPECT_EQ(p.h.polls(), before) << c.name;
        p.h.advance(1ms);
        EXPECT_EQ(p.h.polls(), before + 3) << c.name;
    }
}

TEST(AcquisitionJobListPolling, AnUpdateArrivingMidPassIsNeitherLostNorOverwrittenByThePassesOlderCopy)
{
    ThreePages p;
    p.h.board->hold("jobs");
    // The pass begins and stops at its held read of page 1. The server's copy of job 1 is changed
    // before the release, so page 1 brings 0.4.
    p.h.advance(5s);
    p.first[0].transferProgress = 0.4;
    p.h.release("jobs", jobPage(p.first, 1, 41));
    // Page 2 is asked for only after page 1 was answered, which leaves a gap in the pass for the
    // update to land in.
    ASSERT_TRUE(p.h.held("jobs"));
    // The detail page's newer copy lands on top of what page 1 brought.
    Job newer = p.first[0];
    newer.transferProgress = 0.9;
    p.h.send(Action::updateDownload(newer));
    EXPECT_EQ(p.listedJob(1).transferProgress, 0.9);
    p.second[0].transferProgress = 0.2;
    p.h.release("jobs", jobPage(p.second, 2, 41));
    p.h.release("jobs", jobPage(p.third, 3, 41));
    // 0.4 here would mean that the pass had written its page 1 copy over the newer one. Job 21's
    // change on page 2 must still arrive.
    EXPECT_EQ(p.listedJob(1).transferProgress, 0.9);
    EXPECT_EQ(p.listedJob(21).transferProgress, 0.2);
    EXPECT_EQ(p.h.model->downloads->size(), 41u);
}

TEST(AcquisitionJobListPolling, LeavingOrFilteringMidRefreshIsQuietAndRecoversNothing)
{
    ListHarness h;
    h.shown({job(1, Status::downloading)});
    h.board->hold("jobs");
    h.advance(5s);
    ASSERT_TRUE(h.held("jobs"));
    // Leaving cancels the read that is still held. A cancelled poll is no failure, so it neither
    // shows a text nor logs one.
    h.send(Action::disappear());
    h.quiesce();
    EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
    EXPECT_TRUE(h.errors().empty());

    // Shown again (its reload held); this time the filter changes while the refresh's page is out.
    const auto appearing = h.start(Action::appear());
    ASSERT_TRUE(h.held("jobs"));
    h.release("jobs", jobPage({job(1, Status::downloading)}));
    h.advance(5s);
    ASSERT_TRUE(h.held("jobs"));
    // failed=1 shows that the held read is the poll and not the reload, which was released above.
    EXPECT_EQ(h.board->heldArguments("jobs").front(), "page=1 statuses= media= failed=1");
    // The filter change cancels the polling with its read; its first page follows that read.
    const auto filtering = h.start(Action::setMediaTypeFilter(MediaType::show));
    // The rows of the old filters go at once, before the new first page has come.
    EXPECT_TRUE(h.model->downloads->empty());
    ASSERT_TRUE(h.held("jobs"));
    EXPECT_EQ(h.board->heldCount("jobs"), 1u);
    EXPECT_EQ(h.board->heldArguments("jobs").front(), "page=1 statuses= media=show failed=0");
    h.release("jobs", jobPage({}));
    // Recovery would read single jobs under "job", and a cancelled refresh must not set it off.
    EXPECT_EQ(h.calls("job").size(), 0u);
    EXPECT_TRUE(h.errors().empty());
}

TEST(AcquisitionJobListPolling, AReleasedPollingModelIsDestroyedAndAsksNothingMore)
{
    ListHarness h;
    h.shown({job(1, Status::downloading)});
    h.expectNextPollAfter(5s);
    // The weak pointer sees the model's end without keeping it alive. Once the harness's pointer
    // is dropped, quiesce lets the pending work finish; a polling run that owned the model would
    // keep it from expiring.
    std::weak_ptr<Model> weak = h.model;
    h.model.reset();
    h.quiesce();
    EXPECT_TRUE(weak.expired());
    const std::size_t before = h.reads();
    // Twice the longest wait of 60 seconds, so a run left behind would have read by now.
    h.advance(120s);
    EXPECT_EQ(h.reads(), before);
}

} // namespace AcquisitionListTests
} // namespace Vantrel
