/*
 * Checks how prepareForTermination ends the model: it waits for running work such as the download
 * shutdown or a storage write, then shuts down, closes the windows and retires the services.
 * Concurrent requests join one preparation, and a manual clock lets the ten-second limit pass
 * without real waiting.
 */
#include "shell/model/model_test_support.h"

namespace Vantrel::ModelTesting {
namespace {

TEST(MacApplicationModelTerminationTest, TwoRequestsShareOnePreparationAndALaterShutdownDoesNothing)
{
    Harness h;
    h.startModel(session(1));
    auto window = h.attachWindow();
    // Keeps the download shutdown unfinished, so both requests are seen waiting while the model is
    // terminating but not yet shut down.
    h.downloads->shutdownLatch->close();

    TaskHandle<void> first = h.begin(h.model->prepareForTermination());
    TaskHandle<void> second = h.begin(h.model->prepareForTermination());
    EXPECT_TRUE(h.model->isTerminating().get());
    EXPECT_TRUE(h.model->isBusy().get());
    EXPECT_FALSE(h.model->isShutdown().get());
    EXPECT_FALSE(first.isFinished());
    EXPECT_FALSE(second.isFinished());
    EXPECT_EQ(h.downloads->shutdowns, 1);

    // Nothing new starts while terminating.
    h.run(h.model->signOut());
    h.run(h.model->selectEnvironment(EnvironmentOption::localProduction));
    EXPECT_TRUE(h.logouts.empty());
    EXPECT_EQ(h.made.size(), 1u);

    h.downloads->shutdownLatch->open();
    h.idle();
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(second.isFinished());
    EXPECT_TRUE(h.model->isShutdown().get());
    EXPECT_FALSE(h.model->isBusy().get());
    EXPECT_FALSE(h.model->isAuthenticated());
    EXPECT_TRUE(window->closed);
    EXPECT_EQ(h.retired[h.made[0].id], 1);
    // The time limit's wait ended with the preparation.
    EXPECT_EQ(h.clock->sleeperCount(), 0u);

    h.model->shutdown();
    h.run(h.model->prepareForTermination());
    EXPECT_EQ(h.retired[h.made[0].id], 1);
    EXPECT_EQ(window->count("close"), 1);
}

TEST(MacApplicationModelTerminationTest, AStorageWriteThatNeverEndsDelaysTheReplyByTenSecondsAtMost)
{
    Harness h;
    h.startModel();
    h.storageWriteLatch->close();
    TaskHandle<void> login = h.begin(h.model->login("me@example.com", "pw"));
    // Termination must begin only after the login's write is held at the latch. Earlier arrivals
    // do not disturb the count, since wait() counts only while the latch is closed.
    h.until([&] { return h.storageWriteLatch->waiting() == 1; });

    TaskHandle<void> termination = h.begin(h.model->prepareForTermination());
    // The limit runs from the request: 9,999 ms leaves it pending, and the next 1 ms, 10,000 in
    // total, ends it.
    h.advance(std::chrono::milliseconds(9'999));
    EXPECT_FALSE(termination.isFinished());
    EXPECT_FALSE(h.model->isShutdown().get());

    h.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(termination.isFinished());
    EXPECT_TRUE(h.model->isShutdown().get());
    // A later request gets its answer at once.
    EXPECT_TRUE(h.begin(h.model->prepareForTermination()).isFinished());
    // The services are retired only once the write has ended, never under it.
    EXPECT_EQ(h.retired[h.made[0].id], 0);
    h.storageWriteLatch->open();
    h.until([&] { return login.isFinished() && h.retired[h.made[0].id] == 1; });
}

} // namespace
} // namespace Vantrel::ModelTesting
