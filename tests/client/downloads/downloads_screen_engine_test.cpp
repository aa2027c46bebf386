// The downloads screen model over the real downloads use case, its catalog in a scratch folder
// and a loopback server, and the online retry over the real status check.

#include "client/data/remote/RemoteStatusRepository.h"
#include "client/downloads/downloads_use_case_support.h"
#include "client/presentation/downloads/DownloadsViewModel.h"
#include "client/usecases/StatusUseCase.h"
#include "platform/CurlURLSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace DownloadsScreenEngineTests {

using namespace DownloadUseCaseTesting;
using Action = DownloadsAction;

// Joins the screen model to the world's real use case. The world is declared first and so
// destroyed last, which keeps the catalog, server and main loop alive while the model goes away.
struct EngineScreen {
    UseCaseWorld world;
    // Moves through advance alone, so polling waits on the test and not on real time.
    std::shared_ptr<Architecture::ManualClock> screenClock = std::make_shared<Architecture::ManualClock>(at(1'800'000'000));
    // Shared by the model and, in these tests, the status use case; ticks and the error checks
    // read it.
    std::shared_ptr<AccountTesting::RecordingLogger> screenLogger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<DownloadsViewModel> model;

    // Drops the model first, then gives the loop 20 ms to finish work already queued, while the
    // objects that work may use still exist.
    ~EngineScreen()
    {
        model.reset();
        world.main.loop.runUntil([] { return false; }, std::chrono::milliseconds(20));
    }

    // The model is constructed inside the scope, so the overridden use cases, clock and logger are
    // the ones it resolves. The constant 0.5 stands in for a varying number source and keeps runs
    // repeatable. This must run before send, which dereferences the model.
    void make(const StatusUseCase& status, bool offline = false)
    {
        const auto useCase = std::make_shared<DownloadsUseCase>(world.useCase());
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setDownloadsUseCase(values, useCase);
                        setStatusUseCase(values, status);
                        values.set<Architecture::ClockKey>(screenClock);
                        values.set<Architecture::LoggerKey>(screenLogger);
                    })
                    .scope([&] { return std::make_shared<DownloadsViewModel>(offline, [] { return 0.5; }); });
    }
    // The usual setup: an online screen whose status check asks the world's loopback server for
    // /health.
    void make() { make(StatusUseCase(std::make_shared<RemoteStatusRepository>(world.api.unauthenticatedClient(),
                                                                              AccountTesting::snakeCaseDecoder(),
                                                                              std::vector<std::string>{"/health"}),
                                     screenLogger)); }
    void send(Action action) { world.run(model->submitActionAndWait(std::move(action))); }
    // Moving the clock just makes a waiting poll due. The loop then runs for 50 ms of real time,
    // its condition never being true, so that the tick can read the catalog and publish the
    // result.
    void advance(std::chrono::seconds duration)
    {
        screenClock->advance(duration);
        world.main.loop.runUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    // Counts polls by their log line, since the model is not asked for a number.
    std::size_t ticks() const
    {
        std::size_t count = 0;
        for (const std::string& line : screenLogger->lines()) {
            count += line.find("downloads_vm_poll_tick") != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

TEST(DownloadsScreenOverTheEngine, TheListFollowsTheCatalogWithoutAskingTheServer)
{
    EngineScreen screen;
    // A real file on disk, because playing checks for one and deleting is meant to take it away.
    const std::string file = screen.world.folder.write("Files/Movie.mp4", "video").string();
    MediaDownload downloaded = movieRecord("done", MediaDownloadState::downloaded);
    downloaded.localFilePath = file;
    MediaDownload queued = movieRecord("job", MediaDownloadState::queued);
    queued.asset = MediaDownloadAsset::movie(DownloadTesting::uuid("12345678-1234-4234-8234-123456789012"));
    screen.world.store(downloaded);
    screen.world.store(queued);
    screen.make();
    // Loads both records from the catalog and, with one job still queued, leaves the screen
    // polling.
    screen.send(Action::appear());
    ASSERT_EQ(screen.model->downloads->size(), 2u);
    EXPECT_TRUE(screen.model->isPolling());

    // The coordinator's progress reaches the screen at the next tick.
    queued.state = MediaDownloadState::preparing;
    queued.progress = 0.5;
    // Written straight to the catalog, behind the model's back; the screen can learn of it just by
    // reading again.
    screen.world.store(queued);
    screen.advance(std::chrono::seconds(10));
    const auto shown = std::find_if(screen.model->downloads->begin(), screen.model->downloads->end(),
                                    [](const MediaDownload& download) { return download.id == "job"; });
    // Must stop the test here, because the next line dereferences the iterator.
    ASSERT_NE(shown, screen.model->downloads->end());
    EXPECT_EQ(shown->state, MediaDownloadState::preparing);
    // A lower bound, so the test does not depend on the exact polling interval.
    EXPECT_GE(screen.ticks(), 2u);
    // Even with a job in preparation, the screen's polls read the catalog and send nothing to the
    // server.
    EXPECT_TRUE(screen.world.api.server.requests().empty());

    screen.send(Action::playDownload("done"));
    ASSERT_TRUE(screen.model->activePlaybackRequest->has_value());
    // The path must survive the trip through a file URL unchanged.
    EXPECT_EQ((*screen.model->activePlaybackRequest)->fileURL.path(), file);

    // A downloaded record is removed with its file; the server is not asked about it.
    screen.send(Action::deleteDownload("done"));
    EXPECT_EQ(screen.model->downloads->size(), 1u);
    EXPECT_EQ(screen.world.stored("done"), std::nullopt);
    EXPECT_TRUE(screen.world.api.server.requests().empty());
    EXPECT_EQ(*screen.model->errorMessage, std::nullopt);
}

TEST(DownloadsScreenOverTheEngine, TheOnlineRetryAsksTheServerItsHealth)
{
    EngineScreen screen;
    screen.world.api.server.on("GET", "/health", Testing::ScriptedReply::withStatus(200));
    screen.make();
    screen.send(Action::retryOnlineMode());
    EXPECT_TRUE(*screen.model->didRestoreOnlineMode);
    EXPECT_EQ(*screen.model->reloadMessage, "Connection restored. Reloading app content...");
    // One request in all: a successful retry checks health once, and no downloads call slips in
    // beside it.
    EXPECT_EQ(screen.world.api.server.requests().size(), 1u);

    // A client aimed at a closed port fails to connect, which gives a real transport error without
    // scripting a reply.
    const auto client = AccountTesting::closedPortClient();
    EngineScreen offline;
    // Just the status client is swapped; the second screen keeps its own world. Passing its logger
    // puts the use case's and the model's lines in one log.
    offline.make(StatusUseCase(std::make_shared<RemoteStatusRepository>(client, AccountTesting::snakeCaseDecoder(),
                                                                        std::vector<std::string>{"/health"}),
                               offline.screenLogger),
                 true);
    offline.send(Action::retryOnlineMode());
    EXPECT_FALSE(*offline.model->didRestoreOnlineMode);
    // The retry flag has to be cleared on the failure path as well, or the screen would stay busy.
    EXPECT_FALSE(*offline.model->isRetryingOnlineMode);
    EXPECT_EQ(*offline.model->reloadMessage, "Still offline. Your downloads remain available here.");
    // Compared by prefix, because the rest of the line is the transport's own error text.
    EXPECT_TRUE(offline.screenLogger->lines().back().starts_with("ERROR Retry online mode failed: "));
}

} // namespace DownloadsScreenEngineTests
} // namespace Vantrel
