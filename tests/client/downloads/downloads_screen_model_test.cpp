// The downloads screen model's actions over scripted use cases: loading, the end of a context,
// playing, retrying, deleting and collapsing groups.

#include "client/downloads/downloads_screen_world.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Vantrel {
namespace DownloadsScreenModelTests {

using namespace DownloadsScreenTesting;
using Action = DownloadsAction;

// Keeps the log's order and returns an empty list when nothing matches, so callers that take front
// or back rely on a match being there.
std::vector<std::string> linesContaining(const std::vector<std::string>& lines, const std::string& text)
{
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// Sets the path without creating anything on disk. The play test uses this to point records at a
// missing file and at a folder.
MediaDownload downloadedAt(std::string id, MediaDownloadAsset asset, std::string path)
{
    MediaDownload download = downloadRecord(std::move(id), std::move(asset), MediaDownloadState::downloaded);
    download.localFilePath = std::move(path);
    return download;
}

// The show's id is derived from its name, so episodes given the same show and season land in one
// group. For example "e1", "Show", 1, 2 yields the title "Episode 2" in season 1 of "Show". The
// record id also names the episode's asset id.
MediaDownload episodeOf(std::string id, const std::string& show, std::int64_t season, std::int64_t episode)
{
    MediaDownload download = downloadRecord(id, MediaDownloadAsset::episode(namedID(show), namedID(id)),
                                            MediaDownloadState::failed);
    download.metadata = DownloadTesting::metadata(MediaDownloadAssetType::episode, "Episode " + std::to_string(episode));
    download.metadata->showTitle = show;
    download.metadata->seasonNumber = season;
    download.metadata->episodeNumber = episode;
    return download;
}

// In this harness start leaves an action waiting at a scripted call, release or fail answers that
// call, and send runs an action through to its end. This lets the test look at the model in the
// middle of a load.
TEST(DownloadsViewModel, OnlyAnEmptyListShowsLoadingAndALoadInFlightStandsForTheNextOnes)
{
    ScreenHarness world;
    world.make();
    std::vector<bool> loading;
    // Observing after make records changes from here on: true when the load starts and false when
    // it ends, with no entry for the initial value.
    auto observation = world.model->isLoading.observe([&](bool value) { loading.push_back(value); });
    world.start(Action::appear());
    EXPECT_TRUE(*world.model->isLoading);
    world.start(Action::refresh()); // returns at once: the load in flight stands for it
    // Two actions, one catalog read: the refresh joined the load that appear had started.
    EXPECT_EQ(world.reads(), 1u);
    const MediaDownload failed = movieDownload("a", MediaDownloadState::failed);
    world.release("downloads", std::vector{failed});
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_TRUE(world.model->hasLoaded());
    EXPECT_FALSE(world.model->isFetching());
    EXPECT_EQ(*world.model->downloads, std::vector{failed});

    world.start(Action::refresh()); // a shown list reloads without the loading state
    // Checked while the second read is still held, when an empty list would have shown loading.
    EXPECT_FALSE(*world.model->isLoading);
    world.release("downloads", std::vector{failed});
    world.send(Action::appear()); // loaded already: no read
    // The first appear and the later refresh make two; neither the joined refresh nor the last
    // appear adds one.
    EXPECT_EQ(world.reads(), 2u);
    EXPECT_EQ(loading.size(), 2u);
    // A dash marks a value the record does not have. The line is expected twice, once for each
    // load that completed.
    const std::string line = "INFO OFFDL downloads_vm_load count=1 downloads=\"id=a state=failed stage=- progress=- "
                             "hasURL=false localPathSet=false localExists=false fileSize=-\"";
    EXPECT_EQ(world.lines(), (std::vector<std::string>{line, line}));
}

// Cancellation says nothing about the catalog, so the next appear must try again. A failure counts
// as an answer: it is shown, and merely appearing does not repeat it.
TEST(DownloadsViewModel, ACancelledLoadLeavesTheListUnloadedAndAFailedOneLoaded)
{
    ScreenHarness world;
    world.make();
    world.start(Action::appear());
    // Leaves no result behind: the loading state ends, and the log has an INFO line where a
    // failure has an ERROR line.
    world.fail("downloads", downloadsCancelled());
    EXPECT_FALSE(world.model->hasLoaded());
    EXPECT_FALSE(*world.model->isLoading);

    world.start(Action::appear()); // not loaded: reads again
    world.fail("downloads", downloadsOffline());
    EXPECT_TRUE(world.model->hasLoaded());
    EXPECT_EQ(*world.model->errorMessage, "offline");
    world.send(Action::appear()); // loaded (with an error): only load, refresh or activity read again
    EXPECT_EQ(world.reads(), 2u);

    // Becoming active reloads even when the list counts as loaded, which appear would not do.
    world.start(Action::appBecameActive());
    // Tested before the read is answered, so it is the start of the load that clears the message
    // and not its success.
    EXPECT_EQ(*world.model->errorMessage, std::nullopt); // cleared as the load starts
    world.release("downloads", std::vector<MediaDownload>{});
    EXPECT_EQ(world.lines(), (std::vector<std::string>{"INFO Downloads load cancelled",
                                                       "ERROR Failed loading downloads: offline",
                                                       "INFO OFFDL downloads_vm_load count=0 downloads=\"\""}));
}

TEST(DownloadsViewModel, AResultAfterTheContextEndedIsDroppedAndEveryFieldStartsAgain)
{
    ScreenHarness world;
    world.make();
    world.start(Action::appear());
    // Ends the context while the read is still held, so the answer released next belongs to a
    // context that is gone.
    world.model->invalidateContext();
    world.release("downloads", std::vector{movieDownload("a", MediaDownloadState::failed)});
    EXPECT_TRUE(world.model->downloads->empty());
    EXPECT_FALSE(world.model->isFetching());
    EXPECT_FALSE(world.model->hasLoaded());
    // The late answer is not even logged, since the load line is written for results that are
    // accepted.
    EXPECT_TRUE(world.lines().empty());

    // A context with content and messages, ended twice.
    world.board->answerWith("downloads", std::vector{movieDownload("a", MediaDownloadState::failed)});
    world.send(Action::appear());
    world.send(Action::toggleEpisodeGroup("g"));
    // No such row exists, so this leaves an error message for the reset to clear.
    world.send(Action::playDownload("missing"));
    ASSERT_TRUE(world.model->errorMessage->has_value());
    const std::uint64_t generation = world.model->contextGeneration();
    world.model->invalidateContext();
    world.model->invalidateContext();
    // Each call raises the generation, even the second one that finds nothing left to reset, so
    // work begun between two endings could still be told apart.
    EXPECT_EQ(world.model->contextGeneration(), generation + 2);
    EXPECT_TRUE(world.model->downloads->empty());
    EXPECT_TRUE(world.model->collapsedEpisodeGroupIDs->empty());
    EXPECT_EQ(*world.model->errorMessage, std::nullopt);
    EXPECT_FALSE(world.model->hasLoaded() || world.model->isViewVisible() || world.model->isPolling());
    world.send(Action::appear()); // the next visit loads again
    // The dropped read counts too: one abandoned, one for the filled context and one for the new
    // visit.
    EXPECT_EQ(world.reads(), 3u);
}

// Playing is checked in two stages. canPlay looks at the record's state and kind, and the file on
// disk is examined when the play action runs.
TEST(DownloadsViewModel, PlayNeedsADownloadedMovieOrEpisodeWithARegularFile)
{
    Testing::ScratchFolder folder;
    const std::string file = folder.write("Movie.mp4", "video").string();
    // A folder with a video's name: it exists at the path, so a bare existence check would accept
    // it.
    std::filesystem::create_directories(folder.path() / "Folder.mp4");
    const std::string directory = (folder.path() / "Folder.mp4").string();
    const std::string missing = (folder.path() / "Gone.mp4").string();
    MediaDownload movie = downloadedAt("m", MediaDownloadAsset::movie(namedID("m")), file);
    movie.metadata = DownloadTesting::metadata(MediaDownloadAssetType::movie, "The Movie");
    // One playable movie, then one row for each refusal: "e" has no file, "s" is a season, "d"
    // points at a folder and "p" is not downloaded yet.
    const std::vector<MediaDownload> rows{
        movie,
        downloadedAt("e", MediaDownloadAsset::episode(namedID("show"), namedID("e")), missing),
        downloadedAt("s", MediaDownloadAsset::season(namedID("show"), 1), file),
        downloadedAt("d", MediaDownloadAsset::movie(namedID("d")), directory),
        movieDownload("p", MediaDownloadState::downloading),
    };
    ScreenHarness world;
    world.shown(rows);
    ASSERT_TRUE(world.model->canPlay(rows[1])); // a missing file is found only when played
    EXPECT_FALSE(world.model->canPlay(rows[2]) || world.model->canPlay(rows[4]));

    // Every refusal gives the same message on screen; the log lines below tell the reasons apart.
    for (const char* id : {"unknown", "s", "p", "e", "d"}) {
        world.send(Action::playDownload(id));
        EXPECT_EQ(*world.model->errorMessage, "Downloaded file is unavailable.") << id;
    }
    EXPECT_EQ(*world.model->activePlaybackRequest, std::nullopt);
    // Rows refused by their record, or not found, are logged as unavailable. "e" and "d" pass that
    // stage and fail at the disk, so their lines carry the path.
    EXPECT_EQ(linesContaining(world.lines(), "ERROR OFFDL downloads_vm_play"),
              (std::vector<std::string>{
                  "ERROR OFFDL downloads_vm_play_unavailable id=unknown",
                  "ERROR OFFDL downloads_vm_play_unavailable id=s",
                  "ERROR OFFDL downloads_vm_play_unavailable id=p",
                  "ERROR OFFDL downloads_vm_play_missing_file id=e path=\"" + missing + "\"",
                  "ERROR OFFDL downloads_vm_play_missing_file id=d path=\"" + directory + "\"",
              }));

    int announced = 0;
    auto observation = world.model->activePlaybackRequest.observe([&](const auto&) { ++announced; });
    world.send(Action::playDownload("m"));
    // A successful play also clears the message left by the refusals above.
    EXPECT_EQ(*world.model->errorMessage, std::nullopt);
    // The title comes from the metadata, and the third field is the record id behind a "download:"
    // prefix.
    const DownloadsPlaybackRequest expected{"m", "The Movie", "download:m", StreamPlayerContentKind::movie,
                                            *movie.playableLocalFileURL()};
    EXPECT_EQ(*world.model->activePlaybackRequest, expected);
    EXPECT_EQ(expected.fileURL.path(), file);
    world.send(Action::playDownload("m")); // the same request while it is active: nothing new
    // Clears the request as a closed player would, so that playing the same movie counts as a
    // change again.
    world.model->activePlaybackRequest.set(std::nullopt);
    world.send(Action::playDownload("m"));
    // The first play, the clearing and the last play each announce. The repeated play sets an
    // equal request and stays silent.
    EXPECT_EQ(announced, 3);
    EXPECT_EQ(linesContaining(world.lines(), "play_ready").back(),
              "INFO OFFDL downloads_vm_play_ready id=m path=\"" + file + "\"");
}

// A retry marks the row as downloading before the use case has answered. If it then fails, the
// reload brings back the catalog's row and the failure goes to the log, not to the screen's
// message.
TEST(DownloadsViewModel, ARetryShowsATransferAtOnceAndAFailureOnlyLogsAndReloads)
{
    MediaDownload retryable = movieDownload("f", MediaDownloadState::failed);
    retryable.stage = DownloadJobStage::ready;
    retryable.downloadURL = VantrelNetwork::URL("https://files.example/f.mp4");
    retryable.lastErrorMessage = "The connection was lost.";
    retryable.progress = 0.4;
    // Failed and ready like "f" but without a downloadURL, so there is nothing to transfer and the
    // retry is ignored.
    MediaDownload withoutAddress = movieDownload("g", MediaDownloadState::failed);
    withoutAddress.stage = DownloadJobStage::ready;
    ScreenHarness world;
    world.shown({retryable, withoutAddress});
    // Showing the rows already logs, so the check compares against this count and not against
    // zero.
    const std::size_t linesBefore = world.lines().size();

    world.send(Action::retryDownload("g")); // not retryable: nothing at all
    world.send(Action::retryDownload("unknown"));
    EXPECT_EQ(world.lines().size(), linesBefore);
    EXPECT_EQ(world.callCount("download"), 0u);

    int announced = 0;
    auto observation = world.model->downloads.observe([&](const auto&) { ++announced; });
    world.board->hold("downloads"); // the poll that a transfer under way starts, and the reload
    // Started, not sent: the use case's record lookup is held, which keeps the retry under way for
    // the checks below.
    world.start(Action::retryDownload("f"));
    ASSERT_TRUE(world.held("download"));
    EXPECT_TRUE(world.model->isPolling());
    // A reference into the list, so it is read before the held answers are released and the rows
    // replaced.
    const MediaDownload& shown = world.model->downloads->front();
    EXPECT_EQ(shown.state, MediaDownloadState::downloading);
    // The old progress of 0.4 and the old error are wiped, so the row looks like a fresh transfer.
    EXPECT_EQ(shown.progress, 0.0);
    EXPECT_EQ(shown.lastErrorMessage, std::nullopt);
    EXPECT_EQ(announced, 3);
    world.fail("download", downloadsOffline());
    // Two reads are waiting, the poll's and the reload's, and each needs its own answer.
    world.release("downloads", std::vector{retryable, withoutAddress});
    world.release("downloads", std::vector{retryable, withoutAddress});
    EXPECT_EQ(world.model->downloads->front(), retryable); // the catalog's row again
    EXPECT_EQ(*world.model->errorMessage, std::nullopt);
    // The initial load, the poll and the reload after the failure.
    EXPECT_EQ(world.reads(), 3u);
    const std::vector<std::string> errors = linesContaining(world.lines(), "ERROR");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().starts_with("ERROR Retry download failed id=f: ")) << errors.front();
}

TEST(DownloadsViewModel, DeletesAskTheUseCaseAndAFailedGroupDeletionIsClearedByItsReload)
{
    const MediaDownload first = episodeOf("e1", "Show", 1, 1);
    const MediaDownload second = episodeOf("e2", "Show", 1, 2);
    const MediaDownload movie = movieDownload("m", MediaDownloadState::failed);
    // The group id is built from the show's id and the season number, so season 1 of "Show" ends
    // in ":1".
    const std::string group = "episodes:" + boost::uuids::to_string(namedID("Show")) + ":1";
    ScreenHarness world;
    // The episodes are listed in reverse on purpose; the call order checked below shows that
    // deletion does not follow the list.
    world.shown({movie, second, first});
    world.send(Action::toggleEpisodeGroup(group));

    // A failed group deletion shows its error until the reload that follows succeeds.
    world.board->answerWithError("download", downloadsOffline());
    // Holding the reload keeps the error visible long enough to check; otherwise the reload would
    // clear it before start returned.
    world.board->hold("downloads");
    world.start(Action::deleteEpisodeGroup(group));
    EXPECT_EQ(*world.model->errorMessage, "offline");
    world.release("downloads", std::vector{movie, second, first});
    EXPECT_EQ(*world.model->errorMessage, std::nullopt);
    // "e2" is tried although "e1" failed, and episode 1 goes first although it is listed last.
    EXPECT_EQ(world.board->calls("download"), (std::vector<std::string>{"download e1", "download e2"}));
    // Two lookups failed, but the group is logged once.
    EXPECT_EQ(linesContaining(world.lines(), "ERROR"),
              std::vector<std::string>{"ERROR Delete season downloads failed groupID=" + group + ": offline"});

    // A successful one removes the episodes and forgets that the group was collapsed. The use case
    // finds no record, so it writes nothing.
    world.board->answerWith("download", std::optional<MediaDownload>());
    world.send(Action::deleteEpisodeGroup("episodes:nobody:1")); // no such group: not a call
    EXPECT_EQ(world.callCount("download"), 2u);
    world.send(Action::deleteEpisodeGroup(group));
    EXPECT_EQ(*world.model->downloads, std::vector{movie});
    // Were the id kept, the same season downloaded again later would appear already collapsed.
    EXPECT_TRUE(world.model->collapsedEpisodeGroupIDs->empty());

    // One download: the id goes to the use case as it is, listed or not.
    world.send(Action::deleteDownload("unknown"));
    // The use case finds no record and reports no error, and the list has no such row to drop.
    EXPECT_EQ(*world.model->downloads, std::vector{movie});
    world.board->answerWithError("download", downloadsOffline());
    world.send(Action::deleteDownload("m"));
    // The row leaves the list after the use case succeeds, so a failure keeps it.
    EXPECT_EQ(*world.model->downloads, std::vector{movie});
    // Unlike the group deletion, a failed single deletion leaves its message standing.
    EXPECT_EQ(*world.model->errorMessage, "offline");
    EXPECT_EQ(linesContaining(world.lines(), "ERROR").back(), "ERROR Delete download failed id=m: offline");
    world.board->answerWith("download", std::optional<MediaDownload>());
    world.send(Action::deleteDownload("m"));
    EXPECT_TRUE(world.model->downloads->empty());
}

TEST(DownloadsViewModel, TogglingAGroupTwiceRestoresTheSetAndAnnouncesTwice)
{
    ScreenHarness world;
    world.shown({});
    int announced = 0;
    // Observed after the empty list is shown, so the count covers the two toggles and nothing from
    // the setup.
    auto observation = world.model->collapsedEpisodeGroupIDs.observe([&](const auto&) { ++announced; });
    world.send(Action::toggleEpisodeGroup("g"));
    // The set takes any id, even one that matches no group in the empty list.
    EXPECT_EQ(*world.model->collapsedEpisodeGroupIDs, std::set<std::string>{"g"});
    world.send(Action::toggleEpisodeGroup("g"));
    EXPECT_TRUE(world.model->collapsedEpisodeGroupIDs->empty());
    EXPECT_EQ(announced, 2);
}

} // namespace DownloadsScreenModelTests
} // namespace Vantrel
