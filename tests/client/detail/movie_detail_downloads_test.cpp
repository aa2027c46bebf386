// The movie page's downloads over the real downloads use case (catalog in a scratch folder,
// loopback server for the movie, options and jobs), on a run loop with a manual clock.

#include "client/presentation/detail/MovieDetailViewModel.h"
#include "client/detail/detail_downloads_support.h"
#include "client/detail/detail_remote_support.h"
#include "client/reporting/ErrorReporting.h"


#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace MovieDetailDownloadsTests {

using DownloadTesting::movieID;
using DownloadUseCaseTesting::accountA;
using DownloadUseCaseTesting::jobReply;
using DownloadUseCaseTesting::movieRecord;
using State = MediaDownloadState;
using Testing::ScriptedReply;

// The id as the request paths spell it. The movie's JSON body below writes it with boost's
// to_string instead.
const std::string movieText = AccountCoding::uuidText(movieID);
// One video option, one audio option and no subtitles. Tests that submit a download take the
// defaults of the option set decoded from this.
const std::string optionsJSON =
    R"({"videoOptions":[{"id":"v","label":"1080p","height":1080,"sourceTags":[]}],"audioOptions":[{"id":"a","label":"English"}],"subtitleOptions":[]})";

struct MovieDownloadWorld : DetailDownloadsTesting::DetailPageDownloadsWorld<MovieDetailViewModel> {
    MovieDownloadWorld()
    {
        // After a load the page knows the title "Heat". A tap without a load has to fall back to
        // "Movie", so the title of the sheet shows which path was taken.
        api.server.on("GET", "/api/movies/" + movieText,
                      ScriptedReply::json(R"({"id":")" + boost::uuids::to_string(movieID) +
                                          R"(","title":"Heat","hlsRoot":"r","videoVariants":[],"audioTracks":[],"subtitles":[]})"));
        // The page's other reads answer with as little as possible, a 404 for the user state and
        // empty lists for the rest, so the download state is all that varies between tests.
        api.server.on("GET", "/api/movies/" + movieText + "/user-state", ScriptedReply::withStatus(404));
        api.server.on("GET", "/api/movies/continue-watching", ScriptedReply::json("[]"));
        api.server.on("GET", "/api/movies/ratings", ScriptedReply::json("[]"));
        api.server.on("GET", "/api/downloads/options", ScriptedReply::json(optionsJSON));
        // Comes last, so the replies are in place before the model can ask for them.
        makeModel(movieID);
    }

    // Counts polling passes by their log line, since a pass leaves no request on the server to
    // count. The inherited linesStartingWith used here returns a number, unlike the DetailTesting
    // function of the same name, which returns the lines.
    std::size_t ticks() const { return linesStartingWith("INFO OFFDL movie_vm_poll_tick"); }
    std::size_t requests(const std::string& method, const std::string& path) const { return api.server.count(method, path); }
};

TEST(MovieDetailDownloadsTest, AStandingDownloadIsReusedAndAnyOtherOpensTheSheet)
{
    for (State state : {State::notDownloaded, State::selecting, State::queued, State::preparing, State::readyToDownload,
                        State::downloading, State::downloaded, State::failed, State::cancelled, State::expired,
                        State::deleting}) {
        SCOPED_TRACE(std::string(rawValue(state)));
        // A new world for each state keeps the request counts at zero and the catalog free of the
        // previous state's row.
        MovieDownloadWorld world;
        MediaDownload stored = movieRecord("old", state);
        stored.lastErrorMessage = "Earlier failure";
        world.store(stored);
        // Without a loaded movie: the route's id and the title "Movie".
        world.send(MovieDetailAction::downloadTapped());
        // The expectation comes from the same rule the application code provides. The test
        // therefore checks that the page follows the rule, not which states the rule names.
        const bool reused = preventsNewDownloadJob(state);
        EXPECT_EQ(world.requests("GET", "/api/downloads/options"), reused ? 0u : 1u);
        EXPECT_EQ(world.model->downloadSelectionPresentation->has_value(), !reused);
        EXPECT_FALSE(*world.model->isDownloadRequestInFlight);
        if (reused) {
            EXPECT_EQ(*world.model->downloadState, state);
            EXPECT_EQ(world.model->download->value().id, "old");
        } else {
            // A stored row that does not block a new download is not shown either: the state stays
            // empty while the sheet is open and after it is dismissed.
            EXPECT_EQ(*world.model->downloadState, std::nullopt);
            EXPECT_EQ(world.model->downloadSelectionPresentation->value().title, "Movie");
            EXPECT_EQ(world.model->downloadSelectionPresentation->value().asset, MediaDownloadAsset::movie(movieID));
            // A second tap while the sheet is open does nothing.
            world.send(MovieDetailAction::downloadTapped());
            EXPECT_EQ(world.requests("GET", "/api/downloads/options"), 1u);
            world.send(MovieDetailAction::downloadSelectionDismissed());
            EXPECT_FALSE(*world.model->downloadSelectionPresentation);
            EXPECT_EQ(*world.model->downloadState, std::nullopt);
        }
    }
}

/// The world's repository, noting the error-report operation each options fetch runs under.
class OperationNotingRepository final : public DownloadsRepository {
public:
    explicit OperationNotingRepository(std::shared_ptr<DownloadsRepository> inner) : inner_(std::move(inner)) {}
    // Holds one entry for each options fetch, in call order, and an empty one if no operation was
    // current.
    std::vector<std::optional<boost::uuids::uuid>> operations;

    Architecture::Task<DownloadOptionSet> fetchOptions(MediaDownloadAsset asset) override
    {
        // This method is no coroutine, so the id is read at the moment of the call, while the
        // caller's operation is still the current one.
        operations.push_back(ClientErrorOperation::currentID());
        return inner_->fetchOptions(std::move(asset));
    }
    Architecture::Task<DownloadPreparationJob> createMovieJob(boost::uuids::uuid movieID, DownloadSelection selection) override
    {
        // Like the other overrides below, this only passes the call on, so the page behaves as it
        // does with the wrapped repository.
        return inner_->createMovieJob(movieID, std::move(selection));
    }
    Architecture::Task<DownloadPreparationJob> createEpisodeJob(boost::uuids::uuid showID, boost::uuids::uuid episodeID,
                                                                DownloadSelection selection) override
    {
        return inner_->createEpisodeJob(showID, episodeID, std::move(selection));
    }
    Architecture::Task<DownloadBatch> createSeasonJobs(boost::uuids::uuid showID, std::int64_t seasonNumber,
                                                       std::vector<SeasonDownloadEpisodeSelection> selections) override
    {
        return inner_->createSeasonJobs(showID, seasonNumber, std::move(selections));
    }
    Architecture::Task<DownloadPreparationJob> fetchJob(std::string jobID) override { return inner_->fetchJob(std::move(jobID)); }
    Architecture::Task<MediaDownload> downloadFile(MediaDownload download, ProgressHandler progressHandler) override
    {
        return inner_->downloadFile(std::move(download), std::move(progressHandler));
    }
    Architecture::Task<void> cancelJob(std::string jobID) override { return inner_->cancelJob(std::move(jobID)); }

private:
    std::shared_ptr<DownloadsRepository> inner_;
};

TEST(MovieDetailDownloadsTest, EachOptionsFetchRunsUnderAnErrorReportOperationOfItsOwn)
{
    MovieDownloadWorld world;
    // Wraps the repository the world already uses, so the options still come from the loopback
    // server.
    auto noting = std::make_shared<OperationNotingRepository>(world.repository());
    DownloadsUseCase::Dependencies dependencies;
    dependencies.repository = noting;
    dependencies.catalogRepository = world.catalog;
    dependencies.logger = world.logger;
    // Replaces the world's model with one made inside scope, so that it finds the use cases set
    // here. The downloads use case keeps the world's catalog and logger, and only its repository
    // is exchanged.
    world.model = world.dependencies([&](Architecture::DependencyValues& values) {
                           DetailTesting::setRemoteDetailUseCases(values, world.api.authenticatedClient(), accountA, world.logger);
                           values.set<DownloadsUseCaseKey>(std::make_shared<DownloadsUseCase>(dependencies));
                       })
                      .scope([&] { return std::make_shared<MovieDetailViewModel>(movieID, false, std::string("en-US"), false, world.jitterSource()); });
    world.send(MovieDetailAction::downloadTapped());
    // The sheet has to be closed between the taps, because a tap while it is open makes no second
    // fetch and there would be nothing to compare.
    world.send(MovieDetailAction::downloadSelectionDismissed());
    world.send(MovieDetailAction::downloadTapped());
    // Both checks are assertions that stop the test, since the comparison below indexes the list
    // and unwraps its entries.
    ASSERT_EQ(noting->operations.size(), 2u);
    ASSERT_TRUE(noting->operations[0] && noting->operations[1]);
    EXPECT_NE(*noting->operations[0], *noting->operations[1]);
    // The operation ends with its fetch: none is left current on the test's thread.
    EXPECT_EQ(ClientErrorOperation::currentID(), std::nullopt);
}

TEST(MovieDetailDownloadsTest, ASubmissionMakesOneJobFollowedWhileVisibleAndOtherKindsAreIgnored)
{
    MovieDownloadWorld world;
    // The server answers the submission with a job that is already "ready", so the page skips the
    // preparing phase altogether.
    world.api.server.on("POST", "/api/downloads/jobs",
                        jobReply("j1", "ready", DownloadUseCaseTesting::readyMembers));
    world.send(MovieDetailAction::load());
    world.send(MovieDetailAction::appear());
    world.send(MovieDetailAction::downloadTapped());
    // The first star reads the model's property and the second unwraps the optional. This has to
    // be a copy, because the submission clears the presentation and the same sheet is submitted
    // once more at the end.
    const DownloadSelectionPresentation sheet = **world.model->downloadSelectionPresentation;
    EXPECT_EQ(sheet.title, "Heat");
    // An episode asset does not belong on a movie page, so no job request may go out, even though
    // a sheet is open at that moment.
    world.send(MovieDetailAction::downloadSelectionSubmitted({MediaDownloadAsset::episode(movieID, movieID), {}}));
    EXPECT_EQ(world.requests("POST", "/api/downloads/jobs"), 0u);
    world.send(MovieDetailAction::downloadSelectionSubmitted({sheet.asset, sheet.optionSet.defaults}));
    EXPECT_EQ(world.requests("POST", "/api/downloads/jobs"), 1u);
    EXPECT_FALSE(*world.model->downloadSelectionPresentation);
    // A job the server already has ready: no job to follow, a file transfer to wait for.
    EXPECT_EQ(*world.model->downloadState, State::readyToDownload);
    // Exactly one start line is expected. The dash shows that no job is followed, and j1 is the
    // transfer the polling waits for.
    EXPECT_EQ(DetailTesting::linesStartingWith(world.logger->lines(), "INFO OFFDL movie_vm_poll_start"),
              (std::vector<std::string>{"INFO OFFDL movie_vm_poll_start jobID=- localTransferID=j1"}));
    // Only a lower bound, since the test depends on polling having begun and not on the number of
    // passes so far.
    EXPECT_GE(world.ticks(), 1u);
    // The same submission again finds the row and makes no second job.
    world.send(MovieDetailAction::downloadSelectionSubmitted({sheet.asset, sheet.optionSet.defaults}));
    EXPECT_EQ(world.requests("POST", "/api/downloads/jobs"), 1u);
}

TEST(MovieDetailDownloadsTest, FailuresShowTheirTextOrAskToSignInAgain)
{
    // Each case sets the replies to the options and job requests and expects the text shown on the
    // page and the last error line logged. The two may differ: in the unauthorized case the page
    // asks for a new sign-in while the log keeps the server's reason.
    const struct {
        const char* name;
        ScriptedReply options;
        ScriptedReply job;
        std::string message;
        std::string line;
    } cases[] = {
        {"options refused", ScriptedReply::withStatus(500), ScriptedReply::withStatus(500), "Network error: HTTP 500",
         "ERROR Failed fetching movie download options: Network error: HTTP 500"},
        {"options unauthorized", ScriptedReply::withStatus(403, R"({"error":true,"reason":"Unauthorized"})"),
         ScriptedReply::withStatus(500), "Sign in again to update downloads.",
         "ERROR Failed fetching movie download options: Network error: Unauthorized"},
        {"job refused", ScriptedReply::json(optionsJSON), ScriptedReply::withStatus(500), "Network error: HTTP 500",
         "ERROR Failed creating movie download: Network error: HTTP 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieDownloadWorld world;
        // Set after the world's constructor has run, so it takes the place of the working options
        // reply given there.
        world.api.server.on("GET", "/api/downloads/options", c.options);
        world.api.server.on("POST", "/api/downloads/jobs", c.job);
        world.send(MovieDetailAction::downloadTapped());
        // A sheet exists only if the options arrived. In the first two cases there is none, so
        // nothing is submitted and their job reply goes unused.
        if (const auto sheet = *world.model->downloadSelectionPresentation) {
            world.send(MovieDetailAction::downloadSelectionSubmitted({sheet->asset, sheet->optionSet.defaults}));
        }
        EXPECT_EQ(*world.model->downloadState, State::failed);
        EXPECT_EQ(*world.model->downloadErrorMessage, c.message);
        EXPECT_EQ(DetailTesting::linesStartingWith(world.logger->lines(), "ERROR Failed").back(), c.line);
        // A failure must also end the request in flight, not only set the state and the message.
        EXPECT_FALSE(*world.model->isDownloadRequestInFlight);
    }
}

TEST(MovieDetailDownloadsTest, TheRowIsAppliedWithItsSummaryAndNoRowClearsEverything)
{
    MediaDownload queued = DownloadTesting::record("r1", MediaDownloadAsset::movie(movieID), State::queued,
                                                   DownloadTesting::at(1'700'000'000));
    // The summary is checked on a plain record, without a model. Absent values such as the stage
    // and the file size print as a dash.
    queued.progress = 0.25;
    EXPECT_EQ(MovieDetailViewModel::downloadDiagnosticSummary(queued),
              "id=r1 state=queued stage=- progress=0.25 hasURL=false localPathSet=false localExists=false fileSize=-");
    // A whole number keeps its decimal, so 1 prints as "1.0".
    queued.progress = 1;
    // An empty path still counts as set, because the optional has a value. The summary then reads
    // localPathSet=true together with localExists=false.
    queued.localFilePath = "";
    queued.fileSize = 12;
    EXPECT_EQ(MovieDetailViewModel::downloadDiagnosticSummary(queued),
              "id=r1 state=queued stage=- progress=1.0 hasURL=false localPathSet=true localExists=false fileSize=12");

    MovieDownloadWorld world;
    MediaDownload failed = movieRecord("f1", State::failed);
    failed.lastErrorMessage = "Disk full";
    world.store(failed);
    world.send(MovieDetailAction::load());
    EXPECT_EQ(*world.model->downloadState, State::failed);
    EXPECT_EQ(*world.model->downloadErrorMessage, "Disk full");
    // Deletes the row behind the model's back, so it is the second load that has to discover that
    // nothing is left.
    world.run(world.catalog->deleteDownload("f1"));
    world.send(MovieDetailAction::load());
    // The download, its state and its message must all go together. A leftover "Disk full" would
    // describe a row that no longer exists.
    EXPECT_FALSE(*world.model->download);
    EXPECT_FALSE(*world.model->downloadState);
    EXPECT_FALSE(*world.model->downloadErrorMessage);
    EXPECT_EQ(DetailTesting::linesStartingWith(world.logger->lines(), "INFO OFFDL movie_vm_apply_download").back(),
              "INFO OFFDL movie_vm_apply_download none activeJobID=- activeLocalTransferID=-");
}

TEST(MovieDetailDownloadsTest, PollingFollowsTheRowBacksOffAndRestartsFromTheFastPause)
{
    MovieDownloadWorld world;
    MediaDownload row = movieRecord("j1", State::preparing);
    world.store(row);
    world.send(MovieDetailAction::load());
    // Set before the page appears, because appearing starts the polling and with it the first
    // pause. The waits below fit a 15% spread: jitter 0 turns 10 s into 8.5 s, and jitter 1 turns
    // 20 s into 23 s.
    world.jitters = {0, 1};
    world.send(MovieDetailAction::appear());
    // The first pass runs as soon as the page appears, without a pause before it.
    ASSERT_EQ(world.ticks(), 1u);
    const std::size_t requestsBefore = world.api.server.requests().size();
    // One millisecond short of 8.5 s must not be enough. Together with the next step this pins the
    // pause exactly.
    world.advance(std::chrono::milliseconds(8'499));
    EXPECT_EQ(world.ticks(), 1u);
    world.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(world.ticks(), 2u);
    // The change is stored during the pause and does not wake the loop. The pass at the end of the
    // 23 s finds it and goes back to the short pause.
    row.progress = 0.5;
    world.store(row);
    world.advance(std::chrono::milliseconds(23'000));
    EXPECT_EQ(world.ticks(), 3u);
    // The pause after a change is pinned to the millisecond as well: nothing at 4.999 s, a pass at
    // 5 s.
    world.advance(std::chrono::milliseconds(4'999));
    EXPECT_EQ(world.ticks(), 3u);
    world.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(world.ticks(), 4u) << "exactly 5 s after a change";
    EXPECT_EQ(world.api.server.requests().size(), requestsBefore) << "a pass reads the catalog only";

    // Hidden mid-pause: the loop ends at once; shown again: a pass at once and the count at 0.
    world.send(MovieDetailAction::disappear());
    // No sleeper on the manual clock means that the pause itself was ended, not merely left to run
    // out unnoticed.
    EXPECT_EQ(world.clock.sleeperCount(), 0u);
    world.send(MovieDetailAction::appear());
    EXPECT_EQ(world.ticks(), 5u);
    // With the count back at 0 and no jitter values of the test's own left, 10 s is enough for the
    // first pause. Had the count carried on, the longer pause would still be running.
    world.advance(std::chrono::seconds(10));
    EXPECT_EQ(world.ticks(), 6u);

    // A row that is done stops the polling after the pass that read it.
    row.state = State::downloaded;
    row.localFilePath = "/nonexistent/j1.mp4";
    world.store(row);
    // The second pause after the restart is the longer one, so 20 s is needed to reach the pass
    // that reads the finished row.
    world.advance(std::chrono::seconds(20));
    EXPECT_EQ(world.ticks(), 7u);
    EXPECT_EQ(world.clock.sleeperCount(), 0u);
    EXPECT_EQ(world.model->downloadedFileURL->value().absoluteString(), "file:///nonexistent/j1.mp4");
}

} // namespace MovieDetailDownloadsTests
} // namespace Vantrel
