/*
 * Exercises how a view model runtime carries out the effects its handler returns: sends, runs,
 * merges, concatenations, debounces, throttles and cancellations. Each fixture test scripts a
 * handler that maps an action label to an effect, submits actions, and pumps the main loop with
 * drain() until nothing is left to run. Time moves through advance() and suspended operations are
 * held by a Gate, so the order of handling is the same on each run. Results are read from the
 * handled labels, the runtime snapshot counters and the recording logger. The last test checks the
 * hop budget on its own, without a loop or a model.
 */
#include "presentation_models.h"
#include "presentation_support.h"

#include "architecture/runtime/Cancellation.h"

#include <stdexcept>

namespace vmtest {
namespace {

using SideEffectTest = MainLoopTest;

// withMessage() compares whole strings, so this text has to match the logged message character for
// character, including the limit of 512.
const std::string hopLimitMessage =
    "Side effect hop limit exceeded (512). Discarding remaining effects to avoid infinite recursion.";

// Builds an operation that finishes without suspending and yields a step with the given label. The
// label is captured by value because the operation runs after this function has returned.
Effect::RunOperation produce(std::string label)
{
    return [label]() -> Task<std::optional<TestAction>> { co_return TestAction::step(label); };
}

TEST_F(SideEffectTest, aHandlerThatKeepsSendingItselfStopsAtTheHopLimitAndLogsOnce)
{
    // The model is created and driven inside the scope so that the recording logger and the manual
    // clock are the current dependencies throughout.
    withDependencies([&] {
        auto model = std::make_shared<ScriptedViewModel>([](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            co_return Effect::send(action);
        });
        // Waiting on the submission shows that a caller is released once the budget runs out. If
        // the dropped effect left the step open, isFinished() would still be false after the
        // drain.
        auto submitted = start(model->submitActionAndWait(TestAction::step("again")));
        drain();
        EXPECT_TRUE(submitted.isFinished());
        // The first handling plus one per consumed hop: the 513th effect is dropped.
        EXPECT_EQ(model->handled.size(), 513u);
        auto records = logger->withMessage(hopLimitMessage);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, LogLevel::error);
        EXPECT_EQ(records[0].category, std::nullopt);
        EXPECT_TRUE(records[0].metadata.empty());

        // A new action starts a new budget.
        model->submitAction(TestAction::step("again"));
        drain();
        // The second submission adds another 513 handlings to the first 513. A budget shared
        // between the two would have stopped it almost at once.
        EXPECT_EQ(model->handled.size(), 1026u);
        EXPECT_EQ(logger->withMessage(hopLimitMessage).size(), 2u);
    });
}

TEST_F(SideEffectTest, aMergeBeyondTheBudgetStartsOnlyTheGrantedChildren)
{
    withDependencies([&] {
        auto model = std::make_shared<ScriptedViewModel>([](ScriptedViewModel&, TestAction) -> Task<Effect> {
            // The children do nothing themselves, so the counters below reflect how many were
            // started and not what they did.
            co_return Effect::merge(std::vector<Effect>(600, Effect::none()));
        });
        model->submitAction(TestAction::step("fan-out"));
        drain();
        // The merge itself takes hop 1, so 511 children start and 89 are dropped.
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().peakActiveEffectCount, 511);
        // Each started child has to leave the active count again, even one that had no work to do.
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().activeEffectCount, 0);
        // One record covers all 89 dropped children; the report is made per budget, not per lost
        // effect.
        EXPECT_EQ(logger->withMessage(hopLimitMessage).size(), 1u);
    });
}

TEST_F(SideEffectTest, aConcatenationWaitsForItsRunAndHandlesItsResultInlineBeforeTheNextElement)
{
    withDependencies([&] {
        Gate gate;
        // The handler and the run hold the gate by reference, so the gate is declared before the
        // model and the loop is drained before the scope ends.
        auto model = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            if (action.label() == "start") {
                co_return Effect::concatenate({
                    Effect::run([&gate]() -> Task<std::optional<TestAction>> {
                        co_await gate.wait();
                        co_return TestAction::step("result");
                    }),
                    Effect::send(TestAction::step("after")),
                });
            }
            if (action.label() == "result") {
                co_return Effect::send(TestAction::step("result-follow-up"));
            }
            co_return Effect::none();
        });
        model->submitAction(TestAction::step("start"));
        // Submitted while the first step is still open. It marks the point where the runtime goes
        // back to its queue.
        model->submitAction(TestAction::step("queued"));
        drain();
        // With the gate closed, neither the second element of the concatenation nor the queued
        // action may overtake the suspended run.
        EXPECT_EQ(model->handled, labels({"start"}));
        gate.open();
        drain();
        // The result is handled as part of the open step, and so is the action it sends in turn.
        // That whole chain finishes before "after", and "queued" comes last although it was
        // submitted before the gate opened.
        EXPECT_EQ(model->handled, labels({"start", "result", "result-follow-up", "after", "queued"}));
    });
}

TEST_F(SideEffectTest, aRunReturnedByAnActionEndsTheStepAndItsResultJoinsTheQueue)
{
    withDependencies([&] {
        auto observer = std::make_shared<RecordingObserver>();
        auto model = std::make_shared<ScriptedViewModel>([](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            if (action.label() == "start") {
                co_return Effect::run(produce("result"));
            }
            co_return Effect::none();
        });
        // Bound before the first submission, so the observations line up with the handled labels
        // and index 2 belongs to "result".
        model->bindActionObserver(observer);
        model->submitAction(TestAction::step("start"));
        model->submitAction(TestAction::step("waiting"));
        drain();
        // Compare the concatenation test: a run returned directly does not hold the step open.
        // "waiting" is already in the queue when the result arrives, so it goes first.
        EXPECT_EQ(model->handled, labels({"start", "waiting", "result"}));
        ASSERT_EQ(observer->observations.size(), 3u);
        // The origin tells an action produced by an effect from one submitted by the test,
        // although both pass through the same queue.
        EXPECT_EQ(observer->observations[2].origin(), TelemetryActionOrigin::sideEffect);
    });
}

TEST_F(SideEffectTest, cancelInFlightCancelsTheEarlierRunAndDiscardsItsResult)
{
    withDependencies([&] {
        Gate gate;
        int started = 0;
        auto model = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            // Both searches share the effect identifier "search" but carry different result
            // labels, so the handled list shows whose result got through.
            if (action.label().starts_with("search")) {
                const std::string result = "found-" + action.label();
                co_return Effect::run(
                    [&gate, &started, result]() -> Task<std::optional<TestAction>> {
                        ++started;
                        co_await gate.wait(); // not cancellable: the first one still produces a result
                        co_return TestAction::step(result);
                    },
                    {.id = "search", .cancelInFlight = true});
            }
            co_return Effect::none();
        });
        model->submitAction(TestAction::step("search-1"));
        // Draining here lets the first run start and reach the gate. The second search then
        // replaces an operation that is really in flight, which the started count of 2 confirms
        // later.
        drain();
        model->submitAction(TestAction::step("search-2"));
        drain();
        auto snapshot = model->resolvedViewModelRuntime().snapshot();
        EXPECT_EQ(snapshot.cancelledEffectCount, 1u);
        // The cancelled run leaves the active count at once, although its coroutine is still
        // suspended at the gate.
        EXPECT_EQ(snapshot.activeEffectCount, 1);
        // Opening the gate resumes both runs. The first still returns "found-search-1", so its
        // absence from the handled labels shows that the runtime discards the result of a replaced
        // run.
        gate.open();
        drain();
        EXPECT_EQ(started, 2);
        EXPECT_EQ(model->handled, labels({"search-1", "search-2", "found-search-2"}));
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().activeEffectCount, 0);
    });
}

TEST_F(SideEffectTest, failuresOfBackgroundOperationsAreMappedOrLogged)
{
    // One row per way a thrown exception can end. A null mapError leaves the failure to the log,
    // while a mapping counts as handling it even when it yields no action, hence zero records for
    // "mapped to nothing".
    struct Case {
        const char* name;
        std::optional<ViewModelEffectID> id;
        Effect::ErrorMapping mapError;
        std::vector<std::string> expectedHandled;
        std::size_t expectedRecords;
    };
    const std::vector<Case> cases = {
        {"anonymous, unmapped", std::nullopt, nullptr, labels({"start"}), 1},
        {"named, unmapped", ViewModelEffectID("load"), nullptr, labels({"start"}), 1},
        {"mapped to nothing", std::nullopt, [](std::exception_ptr) { return std::optional<TestAction>(); }, labels({"start"}), 0},
        {"mapped to an action", std::nullopt,
         [](std::exception_ptr) { return std::optional(TestAction::step("failed")); }, labels({"start", "failed"}), 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh logger for each row keeps the record counts from adding up across the loop.
        auto localLogger = std::make_shared<RecordingLogger>();
        Dependencies::withValues([&](DependencyValues& values) { values.setLogger(localLogger); }, [&] {
            auto model = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel&, TestAction action) -> Task<Effect> {
                if (action.label() == "start") {
                    co_return Effect::run([]() -> Task<std::optional<TestAction>> {
                        throw std::runtime_error("offline");
                        // Never reached, but a co_return is what makes this lambda a coroutine.
                        // Without it the exception would leave the plain call instead of passing
                        // through the task.
                        co_return std::nullopt;
                    },
                                          {.id = testCase.id, .mapError = testCase.mapError});
                }
                co_return Effect::none();
            });
            model->submitAction(TestAction::step("start"));
            drain();
            EXPECT_EQ(model->handled, testCase.expectedHandled);
            auto records = localLogger->withMessage("managed_effect_failed");
            // A failed assertion returns from this lambda only, so the remaining rows still run.
            ASSERT_EQ(records.size(), testCase.expectedRecords);
            if (!records.empty()) {
                EXPECT_EQ(records[0].category, "view_model_effect");
                const LogMetadataValue& effectID = records[0].metadata.at("effect_id");
                // The identifier is marked private in both forms, whether the caller chose it or
                // it was generated.
                EXPECT_EQ(effectID.privacy(), LogPrivacy::private_);
                if (testCase.id) {
                    EXPECT_EQ(effectID.rawValue(), testCase.id->rawValue());
                } else {
                    // An effect without an identifier is logged under a generated one: the prefix
                    // followed by 36 characters.
                    EXPECT_TRUE(effectID.rawValue()->starts_with("anonymous."));
                    EXPECT_EQ(effectID.rawValue()->size(), std::string("anonymous.").size() + 36);
                    // Compares the identifier with a lower-cased copy of itself, which fails if it
                    // contains any upper-case letter.
                    EXPECT_EQ(*effectID.rawValue(), [&] {
                        std::string lower = *effectID.rawValue();
                        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
                        return lower;
                    }());
                }
            }
        });
    }
}

TEST_F(SideEffectTest, onlyTheLastDebounceOfABurstRunsOneFullDurationAfterItStarted)
{
    withDependencies([&] {
        std::vector<std::string> ran;
        auto model = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            if (action.label().starts_with("type")) {
                // Copied because the debounced operation runs long after the handler has returned.
                const std::string label = action.label();
                co_return Effect::debounce("query", 300ms, [&ran, label]() -> Task<std::optional<TestAction>> {
                    ran.push_back(label);
                    co_return std::nullopt;
                });
            }
            co_return Effect::none();
        });
        // The submissions happen at 0, 100 and 200 ms, and the loop leaves the clock at 300 ms.
        for (const char* label : {"type-1", "type-2", "type-3"}) {
            model->submitAction(TestAction::step(label));
            drain();
            advance(100ms);
        }
        // type-3 started at 200 ms: it runs at 500 ms, not earlier.
        advance(100ms);
        // The clock is at 400 ms. Left alone, type-1 would have run at 300 ms and type-2 at 400
        // ms, so an empty list shows that both were replaced.
        EXPECT_TRUE(ran.empty());
        advance(100ms);
        EXPECT_EQ(ran, labels({"type-3"}));
        // Each new submission cancels the one still waiting: type-2 cancels type-1, and type-3
        // cancels type-2.
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().cancelledEffectCount, 2u);
    });
}

TEST_F(SideEffectTest, aThrottleInsideItsWindowIsDroppedSilently)
{
    withDependencies([&] {
        std::vector<std::string> ran;
        auto model = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            const std::string label = action.label();
            co_return Effect::throttle("refresh", 1s, [&ran, label]() -> Task<std::optional<TestAction>> {
                ran.push_back(label);
                co_return std::nullopt;
            });
        });
        // Submits at the current time and moves the clock afterwards, so `then` is the gap before
        // the next tap.
        auto tap = [&](const char* label, std::chrono::nanoseconds then) {
            model->submitAction(TestAction::step(label));
            drain();
            advance(then);
        };
        tap("first", 999ms);
        tap("inside", 1ms);
        tap("exactly-at-the-end", 500ms); // elapsed equal to the interval admits
        tap("inside-again", 0ms);
        // The taps fall at 0, 999, 1000 and 1500 ms. The one at 1000 ms is admitted because the
        // window counts from the last admitted run; counted from the dropped tap at 999 ms, only 1
        // ms would have passed. It opens a new window, which drops the tap at 1500 ms.
        EXPECT_EQ(ran, labels({"first", "exactly-at-the-end"}));
        EXPECT_TRUE(logger->records().empty());
    });
}

TEST_F(SideEffectTest, cancelByIdentifierStopsTheRegisteredOperation)
{
    withDependencies([&] {
        bool finished = false;
        auto model = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel& self, TestAction action) -> Task<Effect> {
            if (action.label() == "poll") {
                co_return Effect::run(
                    [&]() -> Task<std::optional<TestAction>> {
                        // The manual clock moves only when the test advances it, so the poll stays
                        // asleep through the drains below.
                        co_await clock->sleep(std::chrono::nanoseconds(10s));
                        finished = true;
                        co_return TestAction::step("polled");
                    },
                    {.id = "poll"});
            }
            if (action.label() == "stop") {
                co_return Effect::cancel("poll");
            }
            if (action.label() == "stop-unknown") {
                co_return Effect::cancel("nothing-here");
            }
            co_return Effect::none();
        });
        model->submitAction(TestAction::step("poll"));
        model->submitAction(TestAction::step("stop-unknown"));
        drain();
        // Cancelling an identifier that nothing is registered under changes no counter and leaves
        // the poll running.
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().cancelledEffectCount, 0u);
        model->submitAction(TestAction::step("stop"));
        drain();
        // Moves to the moment the sleep would have ended, so a poll that had survived the
        // cancellation would set `finished` here.
        advance(10s);
        EXPECT_FALSE(finished);
        EXPECT_EQ(model->handled, labels({"poll", "stop-unknown", "stop"}));
        auto snapshot = model->resolvedViewModelRuntime().snapshot();
        EXPECT_EQ(snapshot.cancelledEffectCount, 1u);
        EXPECT_EQ(snapshot.activeEffectCount, 0);
        // A cancelled operation is not reported as a failed one.
        EXPECT_TRUE(logger->records().empty());
    });
}

TEST_F(SideEffectTest, shutdownCancelsARunningOperationAndDiscardsItsResult)
{
    withDependencies([&] {
        Gate gate;
        auto model = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            if (action.label() == "load") {
                co_return Effect::run([&gate]() -> Task<std::optional<TestAction>> {
                    co_await gate.wait();
                    co_return TestAction::step("loaded");
                });
            }
            co_return Effect::none();
        });
        model->submitAction(TestAction::step("load"));
        drain();
        model->shutdownActionRuntime();
        // Shutdown clears the active count immediately, without waiting for the operation to
        // return from the gate.
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().activeEffectCount, 0);
        // Lets the operation complete after the shutdown, so that there is a late "loaded" result
        // for the runtime to discard.
        gate.open();
        drain();
        EXPECT_EQ(model->handled, labels({"load"}));
    });
}

TEST_F(SideEffectTest, anAwaitedMergeHandlesItsChildrenInsideTheStep)
{
    withDependencies([&] {
        auto model = std::make_shared<ScriptedViewModel>([](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            if (action.label() == "start") {
                // Inside a concatenation the merge is awaited, and its sends are handled inline.
                co_return Effect::concatenate({
                    Effect::merge({Effect::send(TestAction::step("m1")), Effect::run(produce("m2"))}),
                    Effect::send(TestAction::step("after")),
                });
            }
            if (action.label() == "unawaited") {
                // Returned on its own, the merge does not keep the step open, so its send cannot
                // be handled inline as "m1" is.
                co_return Effect::merge({Effect::send(TestAction::step("u1"))});
            }
            co_return Effect::none();
        });
        model->submitAction(TestAction::step("start"));
        model->submitAction(TestAction::step("unawaited"));
        model->submitAction(TestAction::step("queued"));
        drain();
        // The unawaited merge's send comes back through the queue, behind "queued".
        EXPECT_EQ(model->handled, labels({"start", "m1", "m2", "after", "unawaited", "queued", "u1"}));
    });
}

TEST_F(SideEffectTest, emptyCombinationsUseOneHopAndNothingElse)
{
    withDependencies([&] {
        auto model = std::make_shared<ScriptedViewModel>([](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            if (action.label() == "empty") {
                // Nests both empty forms in a concatenation, which has to get past each of them
                // for the step to end.
                co_return Effect::concatenate({Effect::concatenate({}), Effect::merge({})});
            }
            co_return Effect::none();
        });
        model->submitAction(TestAction::step("empty"));
        drain();
        EXPECT_EQ(model->handled, labels({"empty"}));
        // The peak counts children that were started, and an empty merge has none.
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().peakActiveEffectCount, 0);
        EXPECT_TRUE(logger->records().empty());
    });
}

// Each call takes the limit as an argument, so a limit of 3 is enough here. One hop consumed
// leaves 2, and a request for 5 is granted those 2.
TEST(SideEffectBudgetTest, reservesGrantsAtMostTheRemainingHops)
{
    SideEffectHopBudget budget;
    EXPECT_TRUE(budget.consume(3));
    EXPECT_EQ(budget.reserve(5, 3), 2u);
    EXPECT_EQ(budget.remaining(3), 0u);
    EXPECT_FALSE(budget.consume(3));
    // A refused consume takes nothing, so the remainder stays at zero and does not wrap around.
    EXPECT_EQ(budget.remaining(3), 0u);
    // The first claim succeeds and later ones fail, which fits the single log record per budget
    // that the hop limit tests expect.
    EXPECT_TRUE(budget.claimLimitReport());
    EXPECT_FALSE(budget.claimLimitReport());
}

} // namespace
} // namespace vmtest
