/*
 * Exercises the queue that runs a view model's actions, as seen through ScriptedViewModel: step
 * order and counters, the overflow limit, shutdown, forwarding to a parent, nested and
 * cross-thread submission, and error logging. A typical test submits actions, lets the main loop
 * run with drain, and then compares handled labels, snapshots or log records. Where a step has to
 * be caught halfway, its handler suspends on a Gate that the test opens later. The death tests at
 * the end cover the checks that stop the program on a wrong thread or an invalid limit.
 */
#include "presentation_models.h"
#include "presentation_support.h"

#include "architecture/core/AppError.h"

#include <thread>

namespace vmtest {
namespace {

using PipelineTest = MainLoopTest;

// A handler that holds every action labelled "hold" at a gate and records when each
// action begins and ends.
struct Tracing {
    Gate gate;
    std::vector<std::string> events;

    // The returned lambda captures this, so the Tracing object has to outlive the steps it serves.
    // The tests declare it before the model for that reason.
    ScriptedViewModel::Handler handler()
    {
        return [this](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            events.push_back("begin " + action.label());
            // Matching the prefix lets one test hold several actions, such as "hold-a" and
            // "hold-c", and still tell them apart in the results.
            if (action.label().starts_with("hold")) {
                co_await gate.wait();
            }
            events.push_back("end " + action.label());
            co_return Effect::none();
        };
    }
};

TEST_F(PipelineTest, actionsRunOneAtATimeInSubmissionOrderWithTheirCounters)
{
    withDependencies([&] {
        Tracing tracing;
        auto model = std::make_shared<ScriptedViewModel>(tracing.handler());

        model->submitAction(TestAction::step("hold-a"));
        // The first action on an idle runtime counts as running before it starts.
        auto first = model->resolvedViewModelRuntime().snapshot();
        EXPECT_EQ(first.runningActionCount, 1);
        EXPECT_EQ(first.queuedActionCount, 0);

        model->submitAction(TestAction::step("b"));
        model->submitAction(TestAction::step("c"));
        drain();
        // "b" and "c" have not begun although the loop has run, because a suspended step still
        // occupies the model.
        EXPECT_EQ(tracing.events, labels({"begin hold-a"}));
        auto waiting = model->resolvedViewModelRuntime().snapshot();
        // In flight is the sum of the other two: one running plus two queued makes 3.
        EXPECT_EQ(waiting.inflightActionCount, 3);
        EXPECT_EQ(waiting.queuedActionCount, 2);
        EXPECT_EQ(waiting.runningActionCount, 1);

        tracing.gate.open();
        drain();
        EXPECT_EQ(tracing.events, labels({"begin hold-a", "end hold-a", "begin b", "end b", "begin c", "end c"}));
        // Equal to a default snapshot, so each count that went up during the run has come down
        // again.
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot(), ViewModelRuntimeSnapshot{});
    });
}

TEST_F(PipelineTest, theNewestActionBeyondTheLimitIsDroppedAndLogged)
{
    extraDependencies = [](DependencyValues& values) {
        // The limit covers waiting actions and leaves out the running one. With a limit of 1,
        // "hold-a" runs, "b" takes the single waiting place and the third action is dropped, which
        // leaves 2 in flight. This works without a drain between the submissions because "hold-a"
        // counts as running at once.
        values.setActionPipelineConfiguration(ActionPipelineConfiguration(1));
    };
    withDependencies([&] {
        Tracing tracing;
        auto model = std::make_shared<ScriptedViewModel>(tracing.handler());
        model->submitAction(TestAction::step("hold-a"));
        model->submitAction(TestAction::step("b"));
        model->submitAction(TestAction::step("dropped"));
        drain();

        auto snapshot = model->resolvedViewModelRuntime().snapshot();
        EXPECT_EQ(snapshot.droppedActionCount, 1u);
        EXPECT_EQ(snapshot.inflightActionCount, 2);
        auto records = logger->withMessage("action_pipeline_overflow");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, LogLevel::error);
        EXPECT_EQ(records[0].subsystem, std::nullopt);
        EXPECT_EQ(records[0].category, "view_model");
        // The record names the owner, the policy and the number dropped, but not the label of the
        // lost action.
        EXPECT_EQ(records[0].metadata,
                  (LogMetadata{{"owner", LogMetadataValue::public_("ScriptedViewModel")},
                               {"policy", LogMetadataValue::public_("drop_newest")},
                               {"dropped_count", LogMetadataValue::public_("1")}}));

        // Once the waiting action has started, there is room again.
        tracing.gate.open();
        drain();
        // The same load as before minus one: "hold-c" runs and "d" fills the waiting place, so no
        // second overflow record may appear.
        model->submitAction(TestAction::step("hold-c"));
        model->submitAction(TestAction::step("d"));
        drain();
        tracing.gate.open();
        drain();
        EXPECT_EQ(model->handled, labels({"hold-a", "b", "hold-c", "d"}));
        EXPECT_EQ(logger->withMessage("action_pipeline_overflow").size(), 1u);
    });
}

TEST_F(PipelineTest, aRetiredModelCancelsWaitingActionsAndIgnoresLaterOnes)
{
    withDependencies([&] {
        Tracing tracing;
        auto model = std::make_shared<ScriptedViewModel>(tracing.handler());
        auto observer = std::make_shared<RecordingObserver>();
        model->bindActionObserver(observer);
        model->submitAction(TestAction::step("hold-a"));
        model->submitAction(TestAction::step("b"));
        model->submitAction(TestAction::step("c"));
        drain();

        // At this point "hold-a" is suspended inside its handler while "b" and "c" are waiting.
        // The first may finish its handler, the other two must never reach it.
        model->shutdownActionRuntime();
        model->shutdownActionRuntime(); // a second shutdown changes nothing
        tracing.gate.open();
        drain();
        EXPECT_EQ(model->handled, labels({"hold-a"}));
        // Cancelled actions have to give back their counts, or a retired model would look busy for
        // good.
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().inflightActionCount, 0);
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().queuedActionCount, 0);
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().runningActionCount, 0);

        model->submitAction(TestAction::step("late"));
        // The awaited form must still complete when its action is ignored. Otherwise a caller
        // waiting on a retired model would hang.
        auto awaited = start(model->submitActionAndWait(TestAction::step("late-awaited")));
        drain();
        EXPECT_TRUE(awaited.isFinished());
        EXPECT_EQ(model->handled, labels({"hold-a"}));
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().inflightActionCount, 0);
        // Five actions were submitted and one was observed: the observer hears of an action when
        // its step runs, not when it is submitted.
        EXPECT_EQ(observer->actionNames(), labels({"step"}));
    });
}

TEST_F(PipelineTest, aShutdownWhileTheHandlerIsSuspendedDiscardsItsEffectAndSkipsTheParent)
{
    withDependencies([&] {
        Gate gate;
        auto parent = std::make_shared<ScriptedViewModel>();
        auto child = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            if (action.label() == "hold") {
                co_await gate.wait();
                // Reached only after the shutdown, so the follow-up is neither sent to the child
                // nor is "hold" passed on to the parent.
                co_return Effect::send(TestAction::step("follow-up"));
            }
            co_return Effect::none();
        });
        // Maps each action to itself, so an empty parent cannot be explained by the mapping
        // filtering something out.
        child->withParent(parent, [](const TestAction& action) { return std::optional(action); });
        child->submitAction(TestAction::step("hold"));
        drain();
        child->shutdownActionRuntime();
        gate.open();
        drain();
        EXPECT_EQ(child->handled, labels({"hold"}));
        EXPECT_TRUE(parent->handled.empty());
    });
}

TEST_F(PipelineTest, aChildForwardsEachHandledActionToItsParentBeforeItsEffectsRun)
{
    withDependencies([&] {
        std::vector<std::string> order;
        auto parent = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            order.push_back("parent " + action.label());
            co_return Effect::none();
        });
        auto child = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            order.push_back("child " + action.label());
            if (action.label() == "tap") {
                // The effect belongs to the step that returned it: "child effect" is expected
                // before "child private", so the next queued action waits until the effect is
                // done.
                co_return Effect::task([&order]() -> Task<Effect> {
                    order.push_back("child effect");
                    co_return Effect::none();
                });
            }
            co_return Effect::none();
        });
        child->withParent(parent, [](const TestAction& action) -> std::optional<TestAction> {
            // Returning nullopt keeps the action inside the child. The expected order has no
            // parent entry for "private".
            if (action.label() == "private") {
                return std::nullopt;
            }
            return TestAction::step("child-" + action.label());
        });

        child->submitAction(TestAction::step("tap"));
        child->submitAction(TestAction::step("private"));
        drain();
        EXPECT_EQ(order, labels({"child tap", "parent child-tap", "child effect", "child private"}));

        // The parent is held weakly: once it is gone the child keeps working alone.
        parent.reset();
        child->submitAction(TestAction::step("after"));
        drain();
        EXPECT_EQ(order.back(), "child after");
    });
}

TEST_F(PipelineTest, anAwaitedSubmissionFromInsideAStepRunsInlineAndTheSyncFormQueues)
{
    withDependencies([&] {
        std::vector<std::string> order;
        auto model = std::make_shared<ScriptedViewModel>();
        model->handler = [&](ScriptedViewModel& self, TestAction action) -> Task<Effect> {
            const std::string label = action.label();
            if (label == "outer") {
                // Submitted before the nested action yet handled after it, because this form puts
                // the action behind the running step.
                self.submitAction(TestAction::step("queued"));
                // Going through the queue here could never end: the nested action would wait for
                // "outer" to finish while "outer" waits for the nested action. Running it inline
                // avoids that circle.
                co_await self.submitActionAndWait(TestAction::step("nested"));
                order.push_back("outer resumed, inflight "
                                + std::to_string(self.resolvedViewModelRuntime().snapshot().inflightActionCount));
                // Runs after the handler returns but still ahead of "queued", as effects finish
                // before the next action is taken.
                co_return Effect::task([&order]() -> Task<Effect> {
                    order.push_back("outer effect");
                    co_return Effect::none();
                });
            }
            order.push_back(label);
            co_return Effect::none();
        };
        model->submitAction(TestAction::step("outer"));
        drain();
        // "outer" and "queued" are in flight: the nested action did not go through the queue.
        EXPECT_EQ(order, labels({"nested", "outer resumed, inflight 2", "outer effect", "queued"}));
    });
}

TEST_F(PipelineTest, aTaskOutlivingItsStepSubmitsThroughTheQueue)
{
    withDependencies([&] {
        Gate gate;
        // Declared outside the handler so that the test can wait for the spawned task after the
        // step that started it has ended.
        TaskHandle<void> straggler;
        auto model = std::make_shared<ScriptedViewModel>();
        model->handler = [&](ScriptedViewModel& self, TestAction action) -> Task<Effect> {
            if (action.label() == "spawn") {
                // The lambda object is a temporary that is gone before the gate opens. The
                // coroutine therefore takes the gate and the model as parameters, which are kept
                // in its frame, where captures would dangle. The shared pointer also keeps the
                // model alive until the task ends.
                straggler = spawn(
                    [](Gate& gate, std::shared_ptr<ScriptedViewModel> model) -> Task<void> {
                        co_await gate.wait();
                        co_await model->submitActionAndWait(TestAction::step("late"));
                    }(gate, std::static_pointer_cast<ScriptedViewModel>(self.shared_from_this())),
                    &mainExecutor());
            }
            co_return Effect::none();
        };
        model->submitAction(TestAction::step("spawn"));
        drain();
        gate.open();
        loop.runUntil([&] { return straggler.isFinished(); });
        // The task was started inside a step but submits after that step is over. It must be
        // treated as an outside caller, so "late" gets a queued step of its own.
        EXPECT_EQ(model->handled, labels({"spawn", "late"}));
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot(), ViewModelRuntimeSnapshot{});
    });
}

TEST_F(PipelineTest, eachScreenModelHasItsOwnRuntimeNamedAfterItsType)
{
    auto first = std::make_shared<ScriptedViewModel>();
    auto second = std::make_shared<ScriptedViewModel>();
    // The type name is shared but the runtime is not: two models differ, while asking one model
    // twice gives the same object.
    EXPECT_NE(&first->resolvedViewModelRuntime(), &second->resolvedViewModelRuntime());
    EXPECT_EQ(&first->resolvedViewModelRuntime(), &first->resolvedViewModelRuntime());
    EXPECT_EQ(first->resolvedViewModelRuntime().ownerDescription(), "ScriptedViewModel");
    EXPECT_EQ(second->resolvedViewModelRuntime().ownerDescription(), "ScriptedViewModel");
}

TEST_F(PipelineTest, aReleasedModelLeavesItsQueuedActionsWithNothingToDo)
{
    withDependencies([&] {
        // Shared with the handler by value, so the count can still be read after the model and its
        // handler are gone.
        auto handled = std::make_shared<int>(0);
        auto model = std::make_shared<ScriptedViewModel>([handled](ScriptedViewModel&, TestAction) -> Task<Effect> {
            ++*handled;
            co_return Effect::none();
        });
        model->submitAction(TestAction::step("a"));
        model->submitAction(TestAction::step("b"));
        // Released before the loop has run, so neither action has begun. A count of 0 shows that
        // queued work does not bring the handler to life on behalf of a released model.
        model.reset();
        drain();
        EXPECT_EQ(*handled, 0);
    });
}

/// Runs `operation` and records how it ended: "done", "cancelled" or "failed".
Task<void> recordOutcome(Task<void> operation, std::shared_ptr<std::string> outcome)
{
    // CancellationError has to be caught ahead of the catch-all, or a cancelled wait would be
    // recorded as "failed".
    try {
        co_await std::move(operation);
        *outcome = "done";
    } catch (const CancellationError&) {
        *outcome = "cancelled";
    } catch (...) {
        *outcome = "failed";
    }
}

TEST_F(PipelineTest, retiringEitherOfAParentAndChildWaitingOnEachOtherAnswersItsWaitersAndFreesBoth)
{
    // Both models are stuck in the same circle in each round, and retiring either one has to be
    // enough to break it.
    for (const bool retireParent : {true, false}) {
        SCOPED_TRACE(retireParent ? "parent retired" : "child retired");
        withDependencies([&] {
            auto parent = std::make_shared<ScriptedViewModel>();
            auto child = std::make_shared<ScriptedViewModel>();
            std::weak_ptr<ScriptedViewModel> weakChild = child;
            // Breaks the rule: the parent's step awaits its child's queue.
            parent->handler = [weakChild](ScriptedViewModel&, TestAction action) -> Task<Effect> {
                if (action.label() == "ask-child") {
                    // The locked pointer lives in the suspended step, so the child cannot be freed
                    // while this wait lasts. The expiry checks at the end depend on the wait being
                    // answered.
                    if (auto child = weakChild.lock()) {
                        co_await child->submitActionAndWait(TestAction::step("answer"));
                    }
                }
                co_return Effect::none();
            };
            child->withParent(parent, [](const TestAction& action) { return std::optional(action); });

            // The child's step forwards "news" to the parent, which is busy awaiting the child.
            child->submitAction(TestAction::step("news"));
            // This closes the circle. The parent waits for "answer", which sits behind "news" in
            // the child's queue, and "news" cannot finish until the parent takes the forwarded
            // action.
            parent->submitAction(TestAction::step("ask-child"));
            auto outcome = std::make_shared<std::string>("waiting");
            ScriptedViewModel& waitedOn = retireParent ? *parent : *child;
            // Adds an outside caller whose action is stuck behind the blocked step of the model
            // about to be retired. Its outcome shows whether the shutdown answers waiters.
            start(recordOutcome(waitedOn.submitActionAndWait(TestAction::step("late")), outcome));
            drain();
            ASSERT_EQ(parent->handled, labels({"ask-child"}));
            ASSERT_EQ(child->handled, labels({"news"}));
            ASSERT_EQ(*outcome, "waiting");

            waitedOn.shutdownActionRuntime();
            drain();
            EXPECT_EQ(*outcome, "cancelled");
            // The model left running finishes what it had.
            if (retireParent) {
                // With the parent gone the forward of "news" ends, so the child moves on to
                // "answer", which was already queued.
                EXPECT_EQ(child->handled, labels({"news", "answer"}));
            } else {
                // "news" had reached the parent's queue before the child was retired, so it is
                // still handled once the wait for "answer" has ended.
                EXPECT_EQ(parent->handled, labels({"ask-child", "news"}));
            }

            std::weak_ptr<ScriptedViewModel> weakParent = parent;
            parent.reset();
            child.reset();
            drain();
            // A step left suspended would still hold a strong pointer in its frame, so expiry of
            // both shows that no such step remains.
            EXPECT_TRUE(weakParent.expired());
            EXPECT_TRUE(weakChild.expired());
        });
    }
}

TEST_F(PipelineTest, anErrorEscapingAStepIsLoggedAndTheModelGoesOn)
{
    struct Case {
        const char* name;
        std::function<Task<Effect>()> step;
    };
    // The throwing lambdas contain no coroutine keyword, so each is an ordinary function that
    // throws as it is called, before any Task exists. The first does so inside the handler, the
    // second only when the effect is run.
    const std::vector<Case> cases = {
        {"from the handler", []() -> Task<Effect> { throw AppError::validation("no title"); }},
        {"from a task effect", []() -> Task<Effect> {
             co_return Effect::task([]() -> Task<Effect> { throw AppError::validation("no title"); });
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new logger for each row keeps the record of the previous row out of the count of
        // exactly one.
        logger = std::make_shared<RecordingLogger>();
        withDependencies([&] {
            auto model = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel&, TestAction action) -> Task<Effect> {
                if (action.label() == "fail") {
                    co_return co_await testCase.step();
                }
                co_return Effect::none();
            });
            model->submitAction(TestAction::step("fail"));
            model->submitAction(TestAction::step("next"));
            drain();
            EXPECT_EQ(model->handled, labels({"fail", "next"}));
            EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().inflightActionCount, 0);
            const std::vector<LogRecord> records = logger->withMessage("view_model_step_failed");
            ASSERT_EQ(records.size(), 1u);
            // A failed step is logged as fault, whereas a dropped action in the overflow test is
            // logged as error.
            EXPECT_EQ(records[0].level, LogLevel::fault);
            EXPECT_EQ(records[0].metadata.at("owner").rawValue(), "ScriptedViewModel");
            EXPECT_EQ(records[0].metadata.at("action").rawValue(), "step");
            // Compared with an error built from an empty message, so the domain depends on the
            // kind of error and not on its text.
            EXPECT_EQ(records[0].metadata.at("error_domain").rawValue(), AppError::validation("").domain());
        });
    }
}

TEST_F(PipelineTest, anAwaitedSubmissionFromAnotherThreadMovesToTheMainExecutor)
{
    withDependencies([&] {
        auto model = std::make_shared<ScriptedViewModel>();
        // Starts the submission on the pool, while the step itself belongs to the main thread.
        // That is why the test keeps running the loop below: blocking this thread instead would
        // leave the step with nowhere to run.
        auto submitted = spawn(model->submitActionAndWait(TestAction::step("from-pool")), &globalExecutor());
        // The time limit turns a lost wake-up into a failed assertion instead of a test that
        // hangs.
        ASSERT_TRUE(loop.runUntil([&] { return submitted.isFinished(); }, 10s));
        EXPECT_EQ(model->handled, labels({"from-pool"}));
    });
}

TEST(PipelineDeathTest, touchingAScreenModelOffTheMainThreadStopsTheProgramNamingTheOperation)
{
    // This style runs the test binary afresh for each death check instead of continuing in a plain
    // fork, which suits statements that start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Joining keeps the statement from ending before the other thread has made its call.
    auto offMainThread = [](const std::function<void()>& body) {
        std::thread thread(body);
        thread.join();
    };
    // Created on the main thread so that the operation under test is the sole step taken on the
    // wrong one.
    auto model = std::make_shared<ScriptedViewModel>();
    EXPECT_DEATH(offMainThread([&] { model->submitAction(TestAction::step("x")); }),
                 "ScriptedViewModel.submitAction must be called on the main thread");
    EXPECT_DEATH(offMainThread([&] { model->shutdownActionRuntime(); }), "ScriptedViewModel.shutdownActionRuntime");
    Observable<int> field{0};
    EXPECT_DEATH(offMainThread([&] { field.set(1); }), "Observable.set must be called on the main thread");
    ViewLifecycleBinding lifecycle = ViewLifecycleBinding::didLoad([] {});
    EXPECT_DEATH(offMainThread([&] { lifecycle.appear(); }), "ViewLifecycleBinding.appear must be called on the main thread");
}

TEST(PipelineDeathTest, queueLimitsOfZeroOrLessStopTheProgram)
{
    for (const int limit : {0, -1}) {
        EXPECT_DEATH(ActionPipelineConfiguration{limit}, "maxPendingActions must be absent or at least 1");
        EXPECT_DEATH(NavigationEventQueueConfiguration{limit}, "maxPendingEvents must be absent or at least 1");
        // Starts from a valid default so that the setter's own check is tested separately from the
        // constructor's.
        NavigationEventQueueConfiguration configuration;
        EXPECT_DEATH(configuration.setMaxPendingEvents(limit), "maxPendingEvents");
    }
    // The smallest accepted limit, one above the rejected 0.
    EXPECT_EQ(ActionPipelineConfiguration{1}.maxPendingActions(), 1);
}

} // namespace
} // namespace vmtest
