#include "presentation_models.h"
#include "presentation_support.h"

namespace vmtest {
namespace {

using PipelineTest = MainLoopTest;

// A handler that holds every action labelled "hold" at a gate and records when each
// action begins and ends.
struct Tracing {
    Gate gate;
    std::vector<std::string> events;

    ScriptedViewModel::Handler handler()
    {
        return [this](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            events.push_back("begin " + action.label());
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
        EXPECT_EQ(tracing.events, labels({"begin hold-a"}));
        auto waiting = model->resolvedViewModelRuntime().snapshot();
        EXPECT_EQ(waiting.inflightActionCount, 3);
        EXPECT_EQ(waiting.queuedActionCount, 2);
        EXPECT_EQ(waiting.runningActionCount, 1);

        tracing.gate.open();
        drain();
        EXPECT_EQ(tracing.events, labels({"begin hold-a", "end hold-a", "begin b", "end b", "begin c", "end c"}));
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot(), ViewModelRuntimeSnapshot{});
    });
}

TEST_F(PipelineTest, theNewestActionBeyondTheLimitIsDroppedAndLogged)
{
    extraDependencies = [](DependencyValues& values) {
        values.setActionPipelineConfiguration(ActionPipelineConfiguration{.maxPendingActions = 1});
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
        EXPECT_EQ(records[0].metadata,
                  (LogMetadata{{"owner", LogMetadataValue::public_("ScriptedViewModel")},
                               {"policy", LogMetadataValue::public_("drop_newest")},
                               {"dropped_count", LogMetadataValue::public_("1")}}));

        // Once the waiting action has started, there is room again.
        tracing.gate.open();
        drain();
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

        model->shutdownActionRuntime();
        model->shutdownActionRuntime(); // a second shutdown changes nothing
        tracing.gate.open();
        drain();
        EXPECT_EQ(model->handled, labels({"hold-a"}));
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().inflightActionCount, 0);
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().queuedActionCount, 0);
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().runningActionCount, 0);

        model->submitAction(TestAction::step("late"));
        auto awaited = start(model->submitActionAndWait(TestAction::step("late-awaited")));
        drain();
        EXPECT_TRUE(awaited.isFinished());
        EXPECT_EQ(model->handled, labels({"hold-a"}));
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot().inflightActionCount, 0);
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
                co_return Effect::send(TestAction::step("follow-up"));
            }
            co_return Effect::none();
        });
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
                co_return Effect::task([&order]() -> Task<Effect> {
                    order.push_back("child effect");
                    co_return Effect::none();
                });
            }
            co_return Effect::none();
        });
        child->withParent(parent, [](const TestAction& action) -> std::optional<TestAction> {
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
                self.submitAction(TestAction::step("queued"));
                co_await self.submitActionAndWait(TestAction::step("nested"));
                order.push_back("outer resumed, inflight "
                                + std::to_string(self.resolvedViewModelRuntime().snapshot().inflightActionCount));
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
        TaskHandle<void> straggler;
        auto model = std::make_shared<ScriptedViewModel>();
        model->handler = [&](ScriptedViewModel& self, TestAction action) -> Task<Effect> {
            if (action.label() == "spawn") {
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
        EXPECT_EQ(model->handled, labels({"spawn", "late"}));
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot(), ViewModelRuntimeSnapshot{});
    });
}

TEST_F(PipelineTest, eachScreenModelHasItsOwnRuntimeNamedAfterItsType)
{
    auto first = std::make_shared<ScriptedViewModel>();
    auto second = std::make_shared<ScriptedViewModel>();
    EXPECT_NE(&first->resolvedViewModelRuntime(), &second->resolvedViewModelRuntime());
    EXPECT_EQ(&first->resolvedViewModelRuntime(), &first->resolvedViewModelRuntime());
    EXPECT_EQ(first->resolvedViewModelRuntime().ownerDescription(), "ScriptedViewModel");
    EXPECT_EQ(second->resolvedViewModelRuntime().ownerDescription(), "ScriptedViewModel");
}

TEST_F(PipelineTest, aReleasedModelLeavesItsQueuedActionsWithNothingToDo)
{
    withDependencies([&] {
        auto handled = std::make_shared<int>(0);
        auto model = std::make_shared<ScriptedViewModel>([handled](ScriptedViewModel&, TestAction) -> Task<Effect> {
            ++*handled;
            co_return Effect::none();
        });
        model->submitAction(TestAction::step("a"));
        model->submitAction(TestAction::step("b"));
        model.reset();
        drain();
        EXPECT_EQ(*handled, 0);
    });
}

} // namespace
} // namespace vmtest
