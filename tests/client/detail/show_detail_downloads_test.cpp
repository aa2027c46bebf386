// The show page's downloads over the real downloads use case: the catalog in a scratch folder,
// the loopback server for the show, options, jobs and batches, on a run loop with a manual
// clock and a scripted jitter source.

#include "client/presentation/detail/ShowDetailViewModel.h"
#include "client/detail/detail_downloads_support.h"
#include "client/detail/detail_remote_support.h"

#include "network/support/Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace Vantrel {
namespace ShowDetailDownloadsTests {

using DownloadTesting::at;
using DownloadTesting::showID;
using DownloadUseCaseTesting::accountA;
using State = MediaDownloadState;
using Testing::ScriptedReply;

// The last three digits follow the place in showJSON: 101 is S1E1, 102 is S1E2 and 201 is S2E1. A
// season 1 request must therefore leave the third one alone.
const boost::uuids::uuid firstEpisode = DownloadTesting::uuid("E0000000-0000-4000-8000-000000000101");
const boost::uuids::uuid secondEpisode = DownloadTesting::uuid("E0000000-0000-4000-8000-000000000102");
const boost::uuids::uuid otherSeasonEpisode = DownloadTesting::uuid("E0000000-0000-4000-8000-000000000201");
// The spelling used in request paths and in the expected log line. JSON bodies use lower()
// instead, so keep the two apart when adding a route.
const std::string showText = AccountCoding::uuidText(showID);

// Boost writes the hex digits in lower case, which is the form EpisodeOptionsServer looks its
// replies up by.
std::string lower(const boost::uuids::uuid& id) { return boost::uuids::to_string(id); }

// Without an id the whole member is left out, comma included, rather than sent as null. That is
// the episode the season flow cannot identify.
std::string episodeJSON(const std::optional<boost::uuids::uuid>& id, int season, int number)
{
    return std::string("{") + (id ? R"("id":")" + lower(*id) + R"(",)" : "") + R"("seasonNumber":)" +
           std::to_string(season) + R"(,"episodeNumber":)" + std::to_string(number) +
           R"(,"title":"Episode","hlsRoot":"r","videoVariants":[],"audioTracks":[],"subtitles":[]})";
}

/// "Lost": S1E1, S1E2 and S2E1, or the episodes given.
std::string showJSON(std::vector<std::string> episodes = {})
{
    // An empty list means the standard three episodes, so this helper cannot produce a show
    // without episodes.
    if (episodes.empty()) {
        episodes = {episodeJSON(firstEpisode, 1, 1), episodeJSON(secondEpisode, 1, 2),
                    episodeJSON(otherSeasonEpisode, 2, 1)};
    }
    std::string list;
    for (const std::string& episode : episodes) {
        list += (list.empty() ? "" : ",") + episode;
    }
    // The "seasons" list stays empty, so the page can learn of a season only through the
    // seasonNumber of the episodes.
    return R"({"id":")" + lower(showID) + R"(","title":"Lost","seasons":[],"episodes":[)" + list + "]}";
}

std::string optionsJSON(const std::string& prefix, const std::string& videos = R"([{"id":"v","label":"1080p","height":1080,"sourceTags":[]}])")
{
    std::string json = R"({"videoOptions":)" + videos + R"(,"audioOptions":[{"id":"a","label":"English","languageCode":"en"}],"subtitleOptions":[]})";
    // Distinct ids per episode: the season flow must map the merged ids back.
    for (std::size_t at = json.find(R"("id":")"); at != std::string::npos; at = json.find(R"("id":")", at + 1)) {
        // The searched text is six characters long, so the prefix lands just inside the opening
        // quote of the value: "v" becomes "e-v". The next search starts one character further on
        // and cannot find the same place again.
        json.insert(at + 6, prefix);
    }
    return json;
}

// Serves both as the whole answer to a single job request and as one entry in the "jobs" list of a
// season batch.
std::string episodeJobJSON(const std::string& jobID, const std::string& status, const boost::uuids::uuid& episodeID)
{
    return R"({"jobID":")" + jobID + R"(","status":")" + status + R"(","type":"episode","showID":")" + lower(showID) +
           R"(","episodeID":")" + lower(episodeID) + "\"}";
}

/// A catalog row of account A for one episode (or the season) of the show.
MediaDownload showRow(std::string id, MediaDownloadAsset asset, State state, std::int64_t updated = 1'700'000'000)
{
    MediaDownload row = DownloadTesting::record(id, std::move(asset), state, at(updated));
    // The job id equals the row id, so the ids in the poll tick's log line can be read as the rows
    // a test stored.
    row.jobID = id;
    row.ownerID = accountA;
    if (state == State::downloaded) {
        // A file outside the folders the catalog manages stays where the row says.
        row.localFilePath = "/nonexistent/" + row.id + ".mp4";
    }
    return row;
}

MediaDownload episodeRow(std::string id, const boost::uuids::uuid& episodeID, State state,
                         std::int64_t updated = 1'700'000'000)
{
    return showRow(std::move(id), MediaDownloadAsset::episode(showID, episodeID), state, updated);
}

// Sets up the routes a load of the page asks for and makes the model, but does not load it. A test
// sends load() itself, which lets it store rows first or act before there is a show.
struct ShowDownloadWorld : DetailDownloadsTesting::DetailPageDownloadsWorld<ShowDetailViewModel> {
    ShowDownloadWorld()
    {
        api.server.on("GET", "/api/shows/" + showText, ScriptedReply::json(showJSON()));
        // A 404 here does not keep the show from loading; the tests go on to use its title and
        // episodes.
        api.server.on("GET", "/api/shows/" + showText + "/user-state", ScriptedReply::withStatus(404));
        api.server.on("GET", "/api/shows/continue-watching", ScriptedReply::json("[]"));
        api.server.on("GET", "/api/shows/ratings", ScriptedReply::json("[]"));
        makeModel(showID);
    }

    // Polling is measured by its log line, written once per tick. Changing that text in the model
    // would make these counts read 0.
    std::size_t ticks() const { return linesStartingWith("INFO OFFDL show_vm_poll_tick"); }
    // No value means that the map has no entry for the episode, which is not the same as an entry
    // saying notDownloaded.
    std::optional<State> episodeState(const boost::uuids::uuid& episodeID) const
    {
        const auto found = model->episodeDownloadStates->find(episodeID);
        return found != model->episodeDownloadStates->end() ? std::optional(found->second) : std::nullopt;
    }
    std::optional<State> seasonState(std::int64_t season) const
    {
        const auto found = model->seasonDownloadStates->find(season);
        return found != model->seasonDownloadStates->end() ? std::optional(found->second) : std::nullopt;
    }
    std::size_t requests(const std::string& method, const std::string& path) const { return api.server.count(method, path); }
};

// The season rule.

TEST(ShowDetailDownloadsTest, TheSeasonStateFollowsItsEpisodes)
{
    // One failed episode outranks a queued one, and cancelled outranks expired. Selecting beside
    // downloaded gives preparing, a state neither episode has. The stored state decides when there
    // are no episodes or when they say no more than notDownloaded.
    const struct {
        std::vector<State> episodes;
        std::optional<State> stored;
        State expected;
    } cases[] = {
        {{State::downloaded, State::downloaded}, std::nullopt, State::downloaded},
        {{State::readyToDownload, State::downloaded}, std::nullopt, State::readyToDownload},
        {{State::failed, State::queued}, std::nullopt, State::failed},
        {{State::selecting, State::downloaded}, std::nullopt, State::preparing},
        {{State::cancelled, State::expired}, std::nullopt, State::cancelled},
        {{State::expired, State::notDownloaded}, std::nullopt, State::expired},
        // A season whose files are on their way shows it, whatever was stored.
        {{State::downloading, State::downloaded}, std::nullopt, State::downloading},
        {{State::downloading, State::deleting}, State::failed, State::downloading},
        {{State::notDownloaded, State::deleting}, std::nullopt, State::notDownloaded},
        {{State::notDownloaded}, State::cancelled, State::cancelled},
        {{}, State::readyToDownload, State::readyToDownload},
        {{}, std::nullopt, State::notDownloaded},
    };
    for (const auto& c : cases) {
        // The table has no names, so the trace is built from the input states and identifies the
        // failing row.
        std::string name;
        for (State state : c.episodes) {
            name += std::string(rawValue(state)) + " ";
        }
        SCOPED_TRACE(name + "stored " + (c.stored ? std::string(rawValue(*c.stored)) : "none"));
        EXPECT_EQ(ShowDetailViewModel::aggregateSeasonDownloadState(c.episodes, c.stored), c.expected);
    }
}

// Loading and polling.

TEST(ShowDetailDownloadsTest, ALoadShowsThisShowsRowsOnlyAndPollingReadsTheCatalogOnly)
{
    ShowDownloadWorld world;
    // An episode id that showJSON does not list, so the loaded show cannot say which season it
    // belongs to.
    const boost::uuids::uuid unknownEpisode = DownloadTesting::uuid("E0000000-0000-4000-8000-000000000999");
    MediaDownload downloaded = episodeRow("e1", firstEpisode, State::downloaded);
    MediaDownload latestFailure = episodeRow("e2", secondEpisode, State::failed, 1'700'000'100);
    latestFailure.lastErrorMessage = "Disk full";
    // A failure 50 seconds older than the one before it. Its message must lose, although its state
    // still counts for the episode and for season 2.
    MediaDownload olderFailure = episodeRow("e3", otherSeasonEpisode, State::failed, 1'700'000'050);
    olderFailure.lastErrorMessage = "Older";
    // Shares the episode id of the downloaded row but belongs to another show, and it is the
    // newest failure of all. If rows were matched by episode id alone, it would replace both the
    // state of S1E1 and the error message.
    MediaDownload otherShow = showRow("x1", MediaDownloadAsset::episode(DownloadTesting::movieID, firstEpisode),
                                      State::failed, 1'700'000'200);
    otherShow.lastErrorMessage = "Not this show";
    // Its season comes from the row's metadata: the loaded show does not list the episode.
    MediaDownload fromMetadata = episodeRow("u1", unknownEpisode, State::queued);
    fromMetadata.metadata = DownloadTesting::metadata(MediaDownloadAssetType::episode, "Lost");
    fromMetadata.metadata->seasonNumber = 3;
    for (MediaDownload row : {downloaded, latestFailure, olderFailure, otherShow, fromMetadata,
                              showRow("s2", MediaDownloadAsset::season(showID, 2), State::preparing),
                              DownloadUseCaseTesting::movieRecord("m1", State::queued)}) {
        // The rows are written straight to the catalog before the load, so the model can know them
        // only by reading it.
        world.store(std::move(row));
    }
    world.send(ShowDetailAction::load());

    EXPECT_EQ(*world.model->episodeDownloadStates,
              (std::map<boost::uuids::uuid, State>{{firstEpisode, State::downloaded},
                                                   {secondEpisode, State::failed},
                                                   {otherSeasonEpisode, State::failed},
                                                   {unknownEpisode, State::queued}}));
    // The single entry is the row "s2", the one row whose asset is a whole season.
    EXPECT_EQ(world.model->seasonDownloads->size(), 1u);
    // Season 1 from its episodes; season 2's own row gives way to its episode's failure.
    EXPECT_EQ(world.seasonState(1), State::failed);
    EXPECT_EQ(world.seasonState(2), State::failed);
    // The queued episode names season 3 in its metadata and has a state of its own, yet no season
    // state appears for it.
    EXPECT_EQ(world.seasonState(3), std::nullopt);
    // The message belongs to the newest failure of this show: second 100 beats 50, and the row at
    // 200 is another show's.
    EXPECT_EQ(*world.model->downloadErrorMessage, "Disk full");
    ASSERT_EQ(world.model->episodeDownloadedFileURLs->size(), 1u);
    // The row's path lies outside the managed folders and names no real file. The URL comes from
    // the row as stored.
    EXPECT_EQ(world.model->episodeDownloadedFileURLs->at(firstEpisode).absoluteString(), "file:///nonexistent/e1.mp4");
    EXPECT_EQ(world.ticks(), 0u) << "nothing polls while the page is hidden";

    // Taken before the page appears, so the comparison below covers both ticks.
    const std::size_t requestsBefore = world.api.server.requests().size();
    world.send(ShowDetailAction::appear());
    world.settle();
    // Lists the queued and preparing rows. The downloaded and failed ones need no following, and
    // the queued movie "m1" is not this show's.
    EXPECT_EQ(DetailTesting::linesStartingWith(world.logger->lines(), "INFO OFFDL show_vm_poll_tick"),
              (std::vector<std::string>{
                  R"(INFO OFFDL show_vm_poll_tick activeJobIDs="s2,u1" activeLocalTransferIDs="")"}));
    // 61 seconds outlast even the longest pause of 60. One jump of the clock ends just the pause
    // that is waiting, so the count goes from 1 to 2 and no further.
    world.advance(std::chrono::seconds(61));
    EXPECT_EQ(world.ticks(), 2u);
    EXPECT_EQ(world.api.server.requests().size(), requestsBefore) << "a tick reads the catalog only";

    // A load without rows for the show empties everything and stops the polling.
    for (const char* id : {"e1", "e2", "e3", "u1", "s2"}) {
        // The other show's row and the movie stay in the catalog, so the page must become empty
        // while the catalog does not.
        world.run(world.catalog->deleteDownload(id));
    }
    world.send(ShowDetailAction::load());
    EXPECT_TRUE(world.model->episodeDownloads->empty());
    EXPECT_TRUE(world.model->episodeDownloadStates->empty());
    EXPECT_TRUE(world.model->seasonDownloadStates->empty());
    EXPECT_FALSE(*world.model->downloadErrorMessage);
    // No pause is left waiting on the clock, so the poller has ended and is not merely asleep.
    EXPECT_EQ(world.clock.sleeperCount(), 0u);
}

TEST(ShowDetailDownloadsTest, ThePauseBacksOffWhileNothingChangesAndHidingEndsItAtOnce)
{
    ShowDownloadWorld world;
    // Preparing is a state that polling follows, and no step here moves it on. Unless the test
    // rewrites the row, one tick reads the same as the last.
    MediaDownload row = episodeRow("e1", firstEpisode, State::preparing);
    row.progress = 0.1;
    world.store(row);
    world.send(ShowDetailAction::load());
    // Jitter units 0 and 1 scale a pause by 0.85 and 1.15; the default here is 0.5 (× 1).
    world.jitters = {0, 1, 1, 0, 1, 0, 1};
    world.send(ShowDetailAction::appear());
    // A tick reads the catalog on other threads and then pauses on the clock: each step waits
    // for that state, so a loaded machine cannot move the clock before the pause began.
    const auto within = [&](const std::function<bool()>& condition) {
        // The 20 seconds are real time and only bound the wait. The pauses being tested run on the
        // manual clock.
        return world.main.loop.runUntil(condition, std::chrono::seconds(20));
    };
    ASSERT_TRUE(within([&] { return world.ticks() == 1u; })) << "the first tick runs at once";
    // Brackets a pause to the millisecond: one short of it must bring no tick, and the last one
    // must. A failed ASSERT in here leaves the lambda but not the test, so later steps still run
    // and may fail as a result.
    const auto expectNextTickAfter = [&](Architecture::Duration pause) {
        ASSERT_TRUE(within([&] { return world.clock.sleeperCount() == 1u; })) << "the pause began";
        // Read once the pause has begun, when the tick before it has been counted. Read earlier,
        // it could take that tick for one that came too early.
        const std::size_t before = world.ticks();
        world.advance(pause - std::chrono::milliseconds(1));
        EXPECT_EQ(world.ticks(), before) << "too early";
        world.advance(std::chrono::milliseconds(1));
        EXPECT_TRUE(within([&] { return world.ticks() == before + 1; })) << "not on time";
    };
    expectNextTickAfter(std::chrono::milliseconds(8'500));  // 10 s × 0.85
    // Written while the second pause is about to run. That pause keeps its length of 23 seconds,
    // and the tick at its end is the first to see the new progress.
    row.progress = 0.5;
    world.store(row);
    expectNextTickAfter(std::chrono::milliseconds(23'000)); // 20 s × 1.15; this tick sees the change
    // The change resets the back-off. This pause still uses up the third scripted unit, a 1,
    // without being scaled by it; the fourth unit, 0, then gives the 8.5 seconds that follow.
    expectNextTickAfter(std::chrono::seconds(5));           // exactly 5 s after a change, whatever the unit
    expectNextTickAfter(std::chrono::milliseconds(8'500));  // 10 s × 0.85
    expectNextTickAfter(std::chrono::milliseconds(23'000)); // 20 s × 1.15
    // The base doubles from 10 to 20 to 40 seconds and then stops at 60. The limit also holds
    // after scaling, since 60 × 1.15 would be 69.
    expectNextTickAfter(std::chrono::milliseconds(34'000)); // 40 s × 0.85
    expectNextTickAfter(std::chrono::seconds(60));          // 60 s × 1.15, held at 60 s
    expectNextTickAfter(std::chrono::seconds(60));          // 60 s × 1

    // Hiding ends the pause at once; showing again starts over with a tick and the count at 0.
    EXPECT_EQ(world.clock.sleeperCount(), 1u);
    world.send(ShowDetailAction::disappear());
    EXPECT_EQ(world.clock.sleeperCount(), 0u);
    const std::size_t hidden = world.ticks();
    // Two minutes are twice the longest pause, so a poller that was still alive would show itself
    // here.
    world.advance(std::chrono::seconds(120));
    EXPECT_EQ(world.ticks(), hidden);
    world.send(ShowDetailAction::appear());
    world.settle();
    EXPECT_EQ(world.ticks(), hidden + 1);
    // The scripted units are used up and the default 0.5 scales by 1. Ten seconds after a wait
    // that had reached 60 show that the back-off began again.
    expectNextTickAfter(std::chrono::seconds(10));
    // Ticks read the catalog and do not ask the server about the job, even while its row is
    // preparing.
    EXPECT_EQ(world.api.server.count("GET", "/api/downloads/jobs/e1"), 0u);
}

// One episode.

TEST(ShowDetailDownloadsTest, AnEpisodeWhoseDownloadStandsIsReusedAndAnyOtherOpensTheSheet)
{
    // Names the states one by one so that each gets a case. A state added to the enum must be
    // added here by hand.
    for (State state : {State::notDownloaded, State::selecting, State::queued, State::preparing, State::readyToDownload,
                        State::downloading, State::downloaded, State::failed, State::cancelled, State::expired,
                        State::deleting}) {
        SCOPED_TRACE(std::string(rawValue(state)));
        ShowDownloadWorld world;
        world.api.server.on("GET", "/api/downloads/options", ScriptedReply::json(optionsJSON("e-")));
        // The load comes before the row is stored, so the model has not seen the row when the tap
        // arrives. The tap has to read the catalog itself to find it.
        world.send(ShowDetailAction::load());
        world.store(episodeRow("old", secondEpisode, state));
        world.send(ShowDetailAction::downloadEpisodeTapped(secondEpisode));
        // Takes the expectation from the same predicate that says which states stand in the way of
        // a new job. The test checks that the page agrees with it, not which states it names.
        const bool reused = preventsNewDownloadJob(state);
        EXPECT_EQ(world.requests("GET", "/api/downloads/options"), reused ? 0u : 1u);
        EXPECT_EQ(world.model->downloadSelectionPresentation->has_value(), !reused);
        // A reused row brings its state onto the page. When the sheet opens instead, the old row's
        // state is not shown, so a failed row leaves no entry at all.
        EXPECT_EQ(world.episodeState(secondEpisode), reused ? std::optional(state) : std::nullopt);
        EXPECT_FALSE(*world.model->activeDownloadRequestID);
        if (!reused) {
            const DownloadSelectionPresentation& sheet = **world.model->downloadSelectionPresentation;
            EXPECT_EQ(sheet.title, "Lost - S01E02");
            EXPECT_EQ(sheet.asset, MediaDownloadAsset::episode(showID, secondEpisode));
        }
    }
}

TEST(ShowDetailDownloadsTest, TheSheetLeadsToOneJobAndTapsWhileBusyDoNothing)
{
    ShowDownloadWorld world;
    world.api.server.on("GET", "/api/downloads/options", ScriptedReply::json(optionsJSON("e-")));
    world.api.server.on("POST", "/api/downloads/jobs", ScriptedReply::json(episodeJobJSON("j1", "queued", firstEpisode)));
    // Without a show the sheet says "Episode".
    world.send(ShowDetailAction::downloadEpisodeTapped(firstEpisode));
    ASSERT_TRUE(*world.model->downloadSelectionPresentation);
    EXPECT_EQ(world.model->downloadSelectionPresentation->value().title, "Episode");
    // A sheet is open: another episode or a season changes nothing.
    world.send(ShowDetailAction::downloadEpisodeTapped(secondEpisode));
    world.send(ShowDetailAction::downloadSeasonTapped(1));
    // Still the one request from the first tap: the open sheet stops the others before any options
    // are fetched.
    EXPECT_EQ(world.requests("GET", "/api/downloads/options"), 1u);
    EXPECT_EQ(world.episodeState(secondEpisode), std::nullopt);
    world.send(ShowDetailAction::downloadSelectionDismissed());
    EXPECT_FALSE(*world.model->downloadSelectionPresentation);

    world.send(ShowDetailAction::load());
    world.send(ShowDetailAction::appear());
    world.send(ShowDetailAction::downloadEpisodeTapped(firstEpisode));
    // A copy, because the submission empties the presentation and the test submits the same sheet
    // again further down.
    const DownloadSelectionPresentation sheet = **world.model->downloadSelectionPresentation;
    EXPECT_EQ(sheet.title, "Lost - S01E01");
    // Submits the defaults unchanged. The asset travels with the selection, which lets the model
    // tell an episode, a season and a movie apart.
    world.send(ShowDetailAction::downloadSelectionSubmitted({sheet.asset, sheet.optionSet.defaults}));
    EXPECT_FALSE(*world.model->downloadSelectionPresentation);
    EXPECT_EQ(world.requests("POST", "/api/downloads/jobs"), 1u);
    EXPECT_EQ(world.episodeState(firstEpisode), State::queued);
    world.settle();
    EXPECT_GE(world.ticks(), 1u) << "a queued job is followed while the page is visible";

    // A second submission finds the row the first one stored and makes no job.
    world.send(ShowDetailAction::downloadSelectionSubmitted({sheet.asset, sheet.optionSet.defaults}));
    // The stored row is queued, a state that stands in the way of a new job, so the count stays at
    // 1.
    EXPECT_EQ(world.requests("POST", "/api/downloads/jobs"), 1u);
    // Submissions of other kinds are not this page's.
    world.send(ShowDetailAction::downloadSelectionSubmitted({MediaDownloadAsset::movie(showID), {}}));
    EXPECT_EQ(world.requests("POST", "/api/downloads/jobs"), 1u);
}

// A failure must leave the page ready for another attempt, with no active request and no open
// sheet, and must mark the episode failed. An Unauthorized answer is shown as advice to sign in
// again, and the HTTP 500 answers keep their own text.
TEST(ShowDetailDownloadsTest, FailuresMarkTheEpisodeAndSayWhetherToSignInAgain)
{
    const struct {
        const char* name;
        ScriptedReply options;
        ScriptedReply job;
        std::string message;
        std::string line;
    } cases[] = {
        {"options refused", ScriptedReply::withStatus(500), ScriptedReply::withStatus(500), "Network error: HTTP 500",
         "ERROR Failed fetching episode download options: Network error: HTTP 500"},
        {"options unauthorized", ScriptedReply::withStatus(403, R"({"error":true,"reason":"Unauthorized"})"),
         ScriptedReply::withStatus(500), "Sign in again to update downloads.",
         "ERROR Failed fetching episode download options: "},
        {"job refused", ScriptedReply::json(optionsJSON("e-")), ScriptedReply::withStatus(500),
         "Network error: HTTP 500", "ERROR Failed creating episode download: Network error: HTTP 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowDownloadWorld world;
        world.api.server.on("GET", "/api/downloads/options", c.options);
        world.api.server.on("POST", "/api/downloads/jobs", c.job);
        world.send(ShowDetailAction::load());
        world.send(ShowDetailAction::downloadEpisodeTapped(firstEpisode));
        // Just the "job refused" case gets this far. In the other two the options request fails,
        // no sheet opens and the job route is not reached.
        if (const auto sheet = *world.model->downloadSelectionPresentation) {
            world.send(ShowDetailAction::downloadSelectionSubmitted({sheet->asset, sheet->optionSet.defaults}));
        }
        EXPECT_EQ(world.episodeState(firstEpisode), State::failed);
        EXPECT_EQ(*world.model->downloadErrorMessage, c.message);
        const auto lines = DetailTesting::linesStartingWith(world.logger->lines(), "ERROR Failed");
        ASSERT_FALSE(lines.empty());
        // Compares the beginning only, because the unauthorized case gives the line without the
        // error text that ends it.
        EXPECT_EQ(lines.back().rfind(c.line, 0), 0u) << lines.back();
        EXPECT_FALSE(*world.model->activeDownloadRequestID);
        EXPECT_FALSE(*world.model->downloadSelectionPresentation);
    }
}

// Whole seasons.

/// Answers option requests by episode, one at a time as far as it can tell, counting the most
/// requests it ever had open at once.
struct EpisodeOptionsServer {
    // Keyed by the lower-case episode id. Fill it before install, which copies it into the
    // handler; a reply added later would not be served.
    std::map<std::string, ScriptedReply> replies;
    // Shared between this struct and the handler, so the test reads the same counters that the
    // server's requests change.
    std::shared_ptr<std::atomic<int>> open = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> mostOpen = std::make_shared<std::atomic<int>>(0);

    void install(Testing::FakeServer& server)
    {
        server.onHandler("GET", "/api/downloads/options", [replies = replies, open = open, mostOpen = mostOpen](
                                                              const Testing::RecordedRequest& request) {
            // Counts this request as open before the sleep below, so one that arrives meanwhile
            // sees 2 and raises the maximum.
            const int now = ++*open;
            *mostOpen = std::max(mostOpen->load(), now);
            // Holds the request open for a moment. Without it two overlapping requests could pass
            // one after the other and the maximum would stay at 1.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            --*open;
            for (const auto& [key, value] : request.query) {
                if (key == "episodeID") {
                    // The query may spell the id in capitals, while the replies are keyed in lower
                    // case.
                    const std::string id = VantrelNetwork::Text::asciiLowercased(value);
                    if (const auto found = replies.find(id); found != replies.end()) {
                        return found->second;
                    }
                }
            }
            // An episode without a scripted reply counts as unavailable, which the season tests
            // use by leaving the map empty.
            return ScriptedReply::withStatus(404);
        });
    }
};

TEST(ShowDetailDownloadsTest, ASeasonSheetMergesTheEpisodesOptionsAskedOneAtATime)
{
    ShowDownloadWorld world;
    EpisodeOptionsServer options;
    // Both 1080 options carry the label "HD", as do the others, so height alone keeps the keys
    // apart. They differ in size, 900 against 950, which shows whose value the merged option
    // keeps.
    options.replies[lower(firstEpisode)] = ScriptedReply::json(optionsJSON(
        "e1-", R"([{"id":"1080","label":"HD","height":1080,"sourceTags":[],"estimatedBytes":900},{"id":"720","label":"HD","height":720,"sourceTags":[]}])"));
    options.replies[lower(secondEpisode)] = ScriptedReply::json(optionsJSON(
        "e2-", R"([{"id":"1080","label":"HD","height":1080,"sourceTags":[],"estimatedBytes":950},{"id":"2160","label":"HD","height":2160,"sourceTags":[]}])"));
    // Comes after the replies are filled in, because the handler works on its own copy.
    options.install(world.api.server);
    world.api.server.on("POST", "/api/downloads/season-jobs",
                        ScriptedReply::json(R"({"batchID":"b1","jobs":[)" + episodeJobJSON("j1", "ready", firstEpisode) +
                                            "," + episodeJobJSON("j2", "ready", secondEpisode) + "]}"));
    world.send(ShowDetailAction::load());
    world.send(ShowDetailAction::downloadSeasonTapped(1));

    // Season 1 has two episodes, and the one in season 2 is not asked about.
    EXPECT_EQ(world.requests("GET", "/api/downloads/options"), 2u);
    EXPECT_EQ(options.mostOpen->load(), 1);
    ASSERT_TRUE(*world.model->downloadSelectionPresentation);
    const DownloadSelectionPresentation sheet = **world.model->downloadSelectionPresentation;
    EXPECT_EQ(sheet.title, "Season 1");
    EXPECT_EQ(sheet.asset, MediaDownloadAsset::season(showID, 1));
    std::vector<std::string> videos;
    for (const DownloadVideoOption& option : sheet.optionSet.videoOptions) {
        // A missing size is written as 0, so 720 and 2160 end in ":0", while 1080 keeps the first
        // episode's 900.
        videos.push_back(option.id + ":" + std::to_string(option.height.value_or(0)) + ":" +
                         std::to_string(option.estimatedBytes.value_or(0)));
    }
    EXPECT_EQ(videos, (std::vector<std::string>{"season-video-0:1080:900", "season-video-1:720:0",
                                                "season-video-2:2160:0"}));
    EXPECT_EQ(world.seasonState(1), std::nullopt) << "a season shows no state while its sheet is open";

    // A submission for another season closes the sheet and keeps season 1's choice.
    world.send(ShowDetailAction::downloadSelectionSubmitted({MediaDownloadAsset::season(showID, 2), {}}));
    // The sheet closes even though its season was not the one submitted. The merged options must
    // outlive it, or the submission below would have nothing to map back.
    EXPECT_FALSE(*world.model->downloadSelectionPresentation);
    EXPECT_EQ(*world.model->downloadErrorMessage,
              "Season availability changed. Refresh the show and try the download again.");
    DownloadSelection choice = sheet.optionSet.defaults;
    // An id of the merged set which just the second episode can match exactly, so the mapping has
    // to differ between the two.
    choice.videoOptionID = "season-video-2";
    world.send(ShowDetailAction::downloadSelectionSubmitted({sheet.asset, choice}));
    const std::vector<Testing::RecordedRequest> all = world.api.server.requests();
    const auto batch = std::find_if(all.begin(), all.end(), [](const Testing::RecordedRequest& request) {
        return request.path == "/api/downloads/season-jobs";
    });
    // Stops the test before an end iterator would be read.
    ASSERT_NE(batch, all.end());
    // Each episode gets its own ids: the first has no 2160p and takes the nearest height.
    EXPECT_NE(batch->body.find(R"("e1-1080")"), std::string::npos) << batch->body;
    // The second episode has the wanted 2160. For the first, 1080 is 1080 away and 720 is 1440
    // away, which gives "e1-1080" above.
    EXPECT_NE(batch->body.find(R"("e2-2160")"), std::string::npos) << batch->body;
    EXPECT_EQ(world.episodeState(firstEpisode), State::readyToDownload);
    EXPECT_EQ(world.seasonState(1), State::readyToDownload);
    // The message left by the wrong season's submission is gone once a batch succeeds.
    EXPECT_FALSE(*world.model->downloadErrorMessage);
    EXPECT_FALSE(*world.model->activeDownloadRequestID);
}

TEST(ShowDetailDownloadsTest, ASeasonThatCannotOpenFailsWithItsEpisodesButNotTheirStandingDownloads)
{
    // Also serves as the mark of the third case: the checks below compare the message with it to
    // expect no requests and one log line.
    const std::string missingIDs = "Validation error: Season download is unavailable because some episodes are missing "
                                   "download metadata. Refresh the show and try again.";
    // No replies means a 404 for each episode, which leaves no episodes at all. A 500 is an error
    // instead, and fails the season although the other episode answered. An episode without id
    // ends the attempt before any request.
    const struct {
        const char* name;
        std::vector<std::string> episodes;
        std::map<std::string, ScriptedReply> replies;
        std::string message;
    } cases[] = {
        {"every episode unavailable", {}, {}, "Validation error: No episodes available."},
        {"one episode failing fails the season after all were asked", {},
         {{lower(firstEpisode), ScriptedReply::withStatus(500)}, {lower(secondEpisode), ScriptedReply::json(optionsJSON("e2-"))}},
         "Network error: HTTP 500"},
        {"an episode without id",
         {episodeJSON(firstEpisode, 1, 1), episodeJSON(std::nullopt, 1, 4), episodeJSON(secondEpisode, 1, 2)}, {},
         missingIDs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowDownloadWorld world;
        if (!c.episodes.empty()) {
            // Replaces the route the world's constructor set, and must do so before the load asks
            // for the show.
            world.api.server.on("GET", "/api/shows/" + showText, ScriptedReply::json(showJSON(c.episodes)));
        }
        EpisodeOptionsServer options;
        options.replies = c.replies;
        options.install(world.api.server);
        // Gives the second episode a finished download before the season is tried. The failure
        // marks the season and the first episode, but must not overwrite this one.
        world.store(episodeRow("done", secondEpisode, State::downloaded));
        world.send(ShowDetailAction::load());
        world.send(ShowDetailAction::downloadSeasonTapped(1));
        EXPECT_FALSE(*world.model->downloadSelectionPresentation);
        EXPECT_EQ(world.seasonState(1), State::failed);
        EXPECT_EQ(world.episodeState(firstEpisode), State::failed);
        EXPECT_EQ(world.episodeState(secondEpisode), State::downloaded) << "a standing download keeps its state";
        EXPECT_EQ(*world.model->downloadErrorMessage, c.message);
        // In the 500 case both episodes are asked, although the first has already failed.
        EXPECT_EQ(world.requests("GET", "/api/downloads/options"), c.message == missingIDs ? 0u : 2u);
        if (c.message == missingIDs) {
            // The log lists the episode numbers in rising order, "1,2,4", while the show gives
            // them as 1, 4, 2. Of the 3 loaded episodes 2 have an id.
            EXPECT_EQ(DetailTesting::linesStartingWith(world.logger->lines(), "ERROR OFFDL"),
                      (std::vector<std::string>{"ERROR OFFDL show_vm_season_missing_episode_ids showID=" + showText +
                                                " season=1 loaded=3 identifiable=2 episodeNumbers=\"1,2,4\""}));
        }
    }
}

TEST(ShowDetailDownloadsTest, ABatchTheServerRefusesAsInvalidReloadsTheShowAndSaysTheSeasonChanged)
{
    ShowDownloadWorld world;
    EpisodeOptionsServer options;
    options.replies[lower(firstEpisode)] = ScriptedReply::json(optionsJSON("e1-"));
    options.replies[lower(secondEpisode)] = ScriptedReply::json(optionsJSON("e2-"));
    options.install(world.api.server);
    // A 400 is taken to mean that the season no longer matches the server's, unlike the 500
    // answers in the other tests, which are shown as they are.
    world.api.server.on("POST", "/api/downloads/season-jobs",
                        ScriptedReply::withStatus(400, R"({"error":true,"reason":"Episode no longer available"})"));
    world.send(ShowDetailAction::load());
    world.send(ShowDetailAction::downloadSeasonTapped(1));
    const DownloadSelectionPresentation sheet = **world.model->downloadSelectionPresentation;
    // Holding the pointer keeps the old show alive, so the reloaded one cannot land at the same
    // address and pass for it.
    const std::shared_ptr<const Show> before = *world.model->show;
    world.send(ShowDetailAction::downloadSelectionSubmitted({sheet.asset, sheet.optionSet.defaults}));
    // One request from the load and one from the reload that the refusal sets off.
    EXPECT_EQ(world.requests("GET", "/api/shows/" + showText), 2u);
    EXPECT_NE(*world.model->show, before);
    EXPECT_EQ(*world.model->downloadErrorMessage,
              "Season availability changed. Refresh the show and try the download again.");
    // The reload gave the catalog's view: no rows, no states.
    EXPECT_TRUE(world.model->episodeDownloadStates->empty());
    // The request must end after the reload as well, or the page would stay busy and ignore later
    // taps.
    EXPECT_FALSE(*world.model->activeDownloadRequestID);
}

// The poller's handle.

/// Catalog reads held until the test lets them go; a cancelled reader still waits.
struct HeldReads {
    // Guards the list, since readers may arrive on other threads while the test counts or releases
    // them.
    std::mutex mutex;
    std::vector<Architecture::Continuation<void>> held;

    // Parks the caller by storing its continuation. Nothing here reacts to cancellation, so a
    // cancelled reader comes back only through releaseAll.
    Architecture::Task<void> wait()
    {
        co_await Architecture::withContinuation<void>([this](Architecture::Continuation<void> continuation) {
            std::lock_guard lock(mutex);
            held.push_back(std::move(continuation));
        });
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return held.size();
    }
    void releaseAll()
    {
        // The list is swapped out under the lock and resumed after it is released. A resumed
        // reader can then call wait() again without meeting a mutex this thread still holds.
        std::vector<Architecture::Continuation<void>> taken;
        {
            std::lock_guard lock(mutex);
            taken.swap(held);
        }
        for (const auto& continuation : taken) {
            continuation.resume();
        }
    }
};

// Covers the overlap of two pollers. If the old one cleared the shared handle when its late read
// returned, the model would believe nothing is polling, and the next load would start a second
// poller beside the one that runs.
TEST(ShowDetailDownloadsTest, APollerCancelledDuringItsReadLeavesTheNewOnesHandleAlone)
{
    ShowDownloadWorld world;
    world.store(episodeRow("e1", firstEpisode, State::queued));
    world.send(ShowDetailAction::load());
    world.send(ShowDetailAction::appear());
    world.settle();
    ASSERT_EQ(world.ticks(), 1u);
    // The next tick's catalog read waits, deaf to cancellation, until the test lets it go.
    auto gate = std::make_shared<HeldReads>();
    // The hook holds the gate by shared pointer, so the gate lives at least as long as the hook
    // does.
    world.catalog->beforeList = [gate] { return gate->wait(); };
    // The first pause lasts 10 seconds, because without scripted units it is scaled by 1.
    world.advance(std::chrono::seconds(10));
    ASSERT_EQ(world.ticks(), 2u);
    // The tick is already logged while its read is still held, so the old poller is now caught in
    // the middle of a tick.
    ASSERT_EQ(gate->count(), 1u);
    // Cancels the old poller, which cannot notice it yet; appear() then starts a new one while the
    // old is still waiting.
    world.send(ShowDetailAction::disappear());
    world.send(ShowDetailAction::appear());
    ASSERT_EQ(world.ticks(), 3u) << "the new poller ticks at once";
    // The hook goes before the held reads are released. In the other order a read that starts in
    // between would be parked with nothing left to release it.
    world.catalog->beforeList = nullptr;
    gate->releaseAll();
    world.settle();
    // A load asks for polling again; the one poller that runs keeps it.
    world.send(ShowDetailAction::load());
    // Two sleepers here would mean that the load had started a second poller.
    EXPECT_EQ(world.clock.sleeperCount(), 1u);
    const std::size_t before = world.ticks();
    // Just past the new poller's first pause of 10 seconds, so a second poller on the same rhythm
    // would raise the count by 2.
    world.advance(std::chrono::seconds(11));
    EXPECT_EQ(world.ticks(), before + 1) << "exactly one poller ticks";
}

} // namespace ShowDetailDownloadsTests
} // namespace Vantrel
