// The download transfer lifecycle over recording coordinators whose calls can be held at
// latches: one coordinator at a time, the latest wanted state applied, stops and shutdown.

#include "shell/model/MacDownloadTransferLifecycle.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/downloads/DownloadTransferCoordinating.h"
#include "client/support/RandomUUID.h"
#include "shell/model/MacApplicationCollaborators.h"
#include "shell/model/model_test_support.h"

#include <gtest/gtest.h>

namespace Vantrel::DownloadTransferLifecycleTests {

using Architecture::Task;
using Architecture::TaskHandle;
using ModelTesting::Latch;
using UUID = boost::uuids::uuid;

/// Writes "<name>.start", "<name>.stop", "<name>.resume" as each call begins and the same with
/// ".end" as it ends; each kind of call waits at its latch (open until the test closes it).
class RecordingCoordinator final : public DownloadTransferCoordinating {
public:
    RecordingCoordinator(std::string name, ModelTesting::Log log) : name_(std::move(name)), log_(std::move(log))
    {
        for (Latch* latch : {&startLatch, &stopLatch, &resumeLatch}) {
            latch->open();
        }
    }
    // The three latched calls share `call` and differ only in the word they log and the latch they
    // wait at, so a test can hold a stop while a start runs through.
    Task<void> start() override { return call("start", startLatch); }
    Task<void> stop() override { return call("stop", stopLatch); }
    Task<void> resumePendingDownloads() override { return call("resume", resumeLatch); }
    // Logs a single entry and waits at no latch, so this call cannot be held and leaves no ".end".
    Task<void> workDidBecomeAvailable() override
    {
        log_->push_back(name_ + ".work");
        co_return;
    }

    Latch startLatch;
    Latch stopLatch;
    Latch resumeLatch;

private:
    // `kind` is taken by value because the coroutine still needs it after the wait; `latch` is a
    // reference to a member, so the coordinator has to outlive the call. With the start latch
    // closed, "k" logs "k.start" and adds "k.start.end" once the latch opens.
    Task<void> call(std::string kind, Latch& latch)
    {
        log_->push_back(name_ + "." + kind);
        co_await latch.wait();
        log_->push_back(name_ + "." + kind + ".end");
    }

    std::string name_;
    // A shared pointer to one list: coordinators given the same log write into a single sequence,
    // which lets a test compare the order of calls across two of them.
    ModelTesting::Log log_;
};

// The order of the members matters: the executor takes a reference to `loop`, and as members are
// destroyed in reverse, the lifecycle goes before the executor and the loop.
struct LifecycleWorld {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    ModelTesting::Log log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<MacDownloadTransferLifecycle> lifecycle = MacDownloadTransferLifecycle::make();
    // The identity the tests activate by default; where a test needs another account or context,
    // it draws a fresh random one.
    const UUID context = randomUUID();
    const UUID owner = randomUUID();

    std::shared_ptr<RecordingCoordinator> coordinator(std::string name)
    {
        return std::make_shared<RecordingCoordinator>(std::move(name), log);
    }
    // Use `settle` while a call is held at a latch: it returns with that call still pending, so a
    // task can be checked as unfinished. `await` is for tasks that nothing holds back.
    void settle() { loop.runUntilIdle(); }
    void await(const TaskHandle<void>& task) { Architecture::runUntilComplete(loop, task.value()); }
    std::vector<std::string> calls() const { return *log; }
};

using Calls = std::vector<std::string>;

// What makes an activation a repeat is its context and owner. The second one brings coordinator
// "x", and no entry of "x" ever reaches the log.
TEST(DownloadTransferLifecycle, ARepeatedActivationStartsAndResumesNothingMoreEvenWithAnotherCoordinator)
{
    LifecycleWorld world;
    const auto first = world.coordinator("k");
    // The activation's task covers the start but not the resume that follows it, so the loop has
    // to settle before the log holds all four entries.
    world.await(world.lifecycle->scheduleActivation(world.context, world.owner, first));
    world.settle();
    EXPECT_EQ(world.calls(), (Calls{"k.start", "k.start.end", "k.resume", "k.resume.end"}));
    const TaskHandle<void> again = world.lifecycle->scheduleActivation(world.context, world.owner, world.coordinator("x"));
    world.settle();
    EXPECT_TRUE(again.isFinished());
    // A resume while one runs adds no second call; one for a context no longer wanted none.
    first->resumeLatch.close();
    // These tasks end although the coordinator's resume is held at its latch, so asking for a
    // resume does not wait for the resume itself. The first request adds "k.resume", the second
    // finds it running.
    world.await(Architecture::spawn(world.lifecycle->resumePendingDownloads(world.context, world.owner), &world.loop));
    world.await(Architecture::spawn(world.lifecycle->resumePendingDownloads(world.context, world.owner), &world.loop));
    world.await(Architecture::spawn(world.lifecycle->resumePendingDownloads(randomUUID(), world.owner), &world.loop));
    world.await(Architecture::spawn(world.lifecycle->resumePendingDownloads(world.context, randomUUID()), &world.loop));
    world.settle();
    EXPECT_EQ(world.calls(), (Calls{"k.start", "k.start.end", "k.resume", "k.resume.end", "k.resume"}));
    // Lets the held resume reach its end before the world is torn down.
    first->resumeLatch.open();
    world.settle();
}

// No turn of the loop lies between the two activations, so the transition finds just the second
// wish. "k" is missing from the log altogether: it was not started and therefore needs no stop.
TEST(DownloadTransferLifecycle, OfTwoActivationsBeforeTheTransitionRunsOnlyTheSecondStarts)
{
    LifecycleWorld world;
    world.lifecycle->scheduleActivation(world.context, world.owner, world.coordinator("k"));
    const TaskHandle<void> second =
        world.lifecycle->scheduleActivation(randomUUID(), world.owner, world.coordinator("l"));
    world.await(second);
    world.settle();
    EXPECT_EQ(world.calls(), (Calls{"l.start", "l.start.end", "l.resume", "l.resume.end"}));
}

// The start is not interrupted: the stop waits until it has ended. No "k.resume" appears either,
// because the context is no longer wanted by the time the start returns.
TEST(DownloadTransferLifecycle, AStopDuringAStartIsAppliedRightAfterItAndBothTasksEndAfterTheStop)
{
    LifecycleWorld world;
    const auto k = world.coordinator("k");
    k->startLatch.close();
    const TaskHandle<void> activation = world.lifecycle->scheduleActivation(world.context, world.owner, k);
    // Brings the start to its closed latch; without this the stop would replace the activation
    // before anything ran, as in the test above.
    world.settle();
    // No owner given: every owner of the context.
    const TaskHandle<void> stop = world.lifecycle->scheduleStop(world.context, std::nullopt);
    world.settle();
    EXPECT_FALSE(activation.isFinished());
    EXPECT_FALSE(stop.isFinished());
    // Closed before the start is let go, so that the log can be read with the stop begun but not
    // ended. The activation is still unfinished there, although its own start has returned.
    k->stopLatch.close();
    k->startLatch.open();
    world.settle();
    EXPECT_EQ(world.calls(), (Calls{"k.start", "k.start.end", "k.stop"}));
    EXPECT_FALSE(activation.isFinished());
    EXPECT_FALSE(stop.isFinished());
    k->stopLatch.open();
    world.await(activation);
    world.await(stop);
    EXPECT_EQ(world.calls(), (Calls{"k.start", "k.start.end", "k.stop", "k.stop.end"}));
}

// A stop applies when its context matches and its owner is either left out or equal to the active
// one. The two that miss, one by context and one by owner, still give tasks that finish.
TEST(DownloadTransferLifecycle, StopsOfOtherContextsOrOwnersCallNothing)
{
    LifecycleWorld world;
    world.await(world.lifecycle->scheduleActivation(world.context, world.owner, world.coordinator("k")));
    world.settle();
    // Drops the entries of the start and resume, so that the checks below see what the stops add.
    world.log->clear();
    world.await(world.lifecycle->scheduleStop(randomUUID(), std::nullopt));
    world.await(world.lifecycle->scheduleStop(world.context, randomUUID()));
    world.settle();
    EXPECT_TRUE(world.calls().empty());
    world.await(world.lifecycle->scheduleStop(world.context, world.owner));
    EXPECT_EQ(world.calls(), (Calls{"k.stop", "k.stop.end"}));
}

// Two things must end before "l" may start: the stop of "k", and the resume of "k" that was still
// running when the switch came.
TEST(DownloadTransferLifecycle, ASwitchOfAccountAwaitsTheOldStopAndItsCancelledResumeBeforeTheNewStart)
{
    LifecycleWorld world;
    const auto k = world.coordinator("k");
    k->resumeLatch.close();
    // Returns with the resume latch closed, which shows that an activation is finished once its
    // start is, whatever its resume does.
    world.await(world.lifecycle->scheduleActivation(world.context, world.owner, k));
    world.settle();
    EXPECT_EQ(world.calls(), (Calls{"k.start", "k.start.end", "k.resume"}));
    const TaskHandle<void> switched =
        world.lifecycle->scheduleActivation(randomUUID(), randomUUID(), world.coordinator("l"));
    world.settle();
    EXPECT_EQ(world.calls(), (Calls{"k.start", "k.start.end", "k.resume", "k.stop", "k.stop.end"}));
    EXPECT_FALSE(switched.isFinished());
    // The stop has already ended here, so the held resume is the one thing the new start waits
    // for; "k.resume.end" therefore comes before "l.start".
    k->resumeLatch.open();
    world.await(switched);
    world.settle();
    EXPECT_EQ(world.calls(), (Calls{"k.start", "k.start.end", "k.resume", "k.stop", "k.stop.end", "k.resume.end",
                                    "l.start", "l.start.end", "l.resume", "l.resume.end"}));
}

// A shutdown lets a running start end and then stops that coordinator, and it is final: neither a
// new activation nor a resume for the old identity reaches a coordinator afterwards.
TEST(DownloadTransferLifecycle, AShutdownDuringAStartStopsAfterItAndLaterActivationsStartNothing)
{
    LifecycleWorld world;
    // Nothing active: already finished.
    {
        LifecycleWorld idle;
        const TaskHandle<void> done = idle.lifecycle->shutdown();
        idle.settle();
        EXPECT_TRUE(done.isFinished());
    }
    const auto k = world.coordinator("k");
    k->startLatch.close();
    world.lifecycle->scheduleActivation(world.context, world.owner, k);
    world.settle();
    const TaskHandle<void> shutdown = world.lifecycle->shutdown();
    world.settle();
    EXPECT_FALSE(shutdown.isFinished());
    k->startLatch.open();
    world.await(shutdown);
    EXPECT_EQ(world.calls(), (Calls{"k.start", "k.start.end", "k.stop", "k.stop.end"}));
    // The refused activation still hands back a task that finishes, so a caller awaiting it does
    // not hang.
    const TaskHandle<void> later = world.lifecycle->scheduleActivation(randomUUID(), world.owner, world.coordinator("l"));
    world.await(Architecture::spawn(world.lifecycle->resumePendingDownloads(world.context, world.owner), &world.loop));
    world.settle();
    EXPECT_TRUE(later.isFinished());
    // The four entries are the start and stop from before the shutdown; a fifth would come from
    // "l" or from a resume of "k".
    EXPECT_EQ(world.calls().size(), 4u);
}

// The cast looks at the type of the object actually made, so a different implementation behind the
// same interface would fail here.
TEST(DownloadTransferLifecycle, TheApplicationsCollaboratorsMakeIt)
{
    LifecycleWorld world;
    const auto lifecycle = MacApplicationCollaborators::standard().makeDownloadLifecycle();
    EXPECT_NE(std::dynamic_pointer_cast<MacDownloadTransferLifecycle>(lifecycle), nullptr);
}

/// The application model over compositions that each register a recording coordinator
/// ("c0", "c1", … in the order made), driving the real lifecycle.
struct ModelWithLifecycle : ModelTesting::Harness {
    std::vector<std::shared_ptr<RecordingCoordinator>> coordinators;

    ModelWithLifecycle()
    {
        // Both the flag and the factory have to be in place before `startModel`; the real
        // lifecycle takes the place of the harness's recording one.
        composed = true;
        downloadLifecycle = MacDownloadTransferLifecycle::make();
        // The name is built before the new coordinator is added, so the first sees a size of 0 and
        // becomes "c0". The closure holds `this`, so the object must stay where it is while the
        // model can call it.
        makeCoordinator = [this] {
            coordinators.push_back(
                std::make_shared<RecordingCoordinator>("c" + std::to_string(coordinators.size()), log));
            return coordinators.back();
        };
    }
    /// Where `entry` stands in the log (its `occurrence`-th appearance); the log's size when absent.
    std::size_t position(const std::string& entry, int occurrence = 1) const
    {
        int seen = 0;
        for (std::size_t index = 0; index < log->size(); ++index) {
            // The count moves on a match alone, because `&&` skips the increment otherwise. Asked
            // for the second "c0.start" in a log with one, `seen` ends at 1 and the loop runs out.
            if ((*log)[index] == entry && ++seen == occurrence) {
                return index;
            }
        }
        // An index equal to the size is past every entry, so `position(x) < log->size()` reads as
        // "x has been logged".
        return log->size();
    }
};

TEST(DownloadTransferLifecycle, TheApplicationModelRunsOneCoordinatorForTheSignedInAccountAndStopsItInTime)
{
    ModelWithLifecycle h;
    h.startModel(ModelTesting::session(1));
    h.until([&] { return h.position("c0.resume.end") < h.log->size(); });
    EXPECT_LT(h.position("c0.start.end"), h.position("c0.resume"));

    // Signing out stops the coordinator while the storage still holds the account.
    h.storageWriteLatch->close();
    TaskHandle<void> signOut = h.begin(h.model->signOut());
    // One waiter means the sign-out has reached its storage write and is held there; a stop found
    // in the log now cannot have waited for that write.
    h.until([&] { return h.storageWriteLatch->waiting() == 1; });
    h.idle();
    EXPECT_LT(h.position("c0.stop.end"), h.log->size());
    h.storageWriteLatch->open();
    h.until([&] { return signOut.isFinished(); });

    // A change of server: the old composition's coordinator has stopped before the new one
    // starts for the account signed in there.
    h.run(h.model->selectEnvironment(EnvironmentOption::localProduction));
    h.run(h.model->login("me@example.com", "pw"));
    h.until([&] { return h.position("c1.resume.end") < h.log->size(); });
    // Sign-in on the new server made no third coordinator. It is an assertion because the second
    // one is indexed below.
    ASSERT_EQ(h.coordinators.size(), 2u);
    EXPECT_LT(h.position("c0.stop.end", 1), h.position("c1.start"));
    EXPECT_EQ(h.position("c0.start", 2), h.log->size()) << "the old server's coordinator started only once";

    // Quitting while the coordinator's stop stalls still ends within ten seconds.
    h.coordinators[1]->stopLatch.close();
    TaskHandle<void> termination = h.begin(h.model->prepareForTermination());
    h.until([&] { return h.position("c1.stop") < h.log->size(); });
    // 9,999 ms leaves the termination waiting and one more reaches 10,000 ms, so the bound is
    // tested from both sides while "c1.stop" hangs.
    h.advance(std::chrono::milliseconds(9'999));
    EXPECT_FALSE(termination.isFinished());
    h.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(termination.isFinished());
    // The termination gave up waiting, but the stop is still at its latch; it is released so that
    // it can end before the harness goes.
    h.coordinators[1]->stopLatch.open();
    h.idle();
}

} // namespace Vantrel::DownloadTransferLifecycleTests
