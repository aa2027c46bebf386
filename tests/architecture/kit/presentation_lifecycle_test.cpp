/*
 * Drives a view lifecycle binding over a scripted screen model and checks which actions arrive and
 * in what order. Callbacks start tasks on the main loop, and nothing is handled until the test
 * drains it, so the place of each drain decides whether two callbacks count as quick or as
 * settled. The model's list of handled actions is the main evidence; observers, a test clock and
 * the logger cover the rest.
 */
#include "presentation_models.h"
#include "presentation_support.h"

#include "architecture/presentation/ViewLifecycle.h"

namespace vmtest {
namespace {

using LifecycleTest = MainLoopTest;

TEST_F(LifecycleTest, theFirstAppearBindsTheObserverThenSendsLoadAndAppear)
{
    withDependencies([&] {
        auto model = std::make_shared<ScriptedViewModel>();
        auto environment = std::make_shared<RecordingObserver>();
        ViewLifecycleBinding view = ViewLifecycleBinding::forViewModel(model);

        view.appear(environment);
        drain();
        EXPECT_EQ(model->handled, labels({"load", "appear"}));
        // The observer has seen load too, so it must be bound before the first action is sent, not
        // after.
        EXPECT_EQ(environment->actionNames(), labels({"load", "appear"}));

        view.disappear();
        drain();
        view.appear(environment);
        drain();
        // The second appear of the same binding sends no load, because the first one was already
        // delivered.
        EXPECT_EQ(model->handled, labels({"load", "appear", "disappear", "appear"}));
        // Equal to a default snapshot, so the handled actions have left nothing behind in the
        // runtime.
        EXPECT_EQ(model->resolvedViewModelRuntime().snapshot(), ViewModelRuntimeSnapshot{});

        // A new view of the same screen model loads it again.
        ViewLifecycleBinding secondView = ViewLifecycleBinding::forViewModel(model);
        secondView.appear(environment);
        drain();
        EXPECT_EQ(model->handled.back(), "appear");
        // Loading is remembered by the binding and not by the model, so the last two actions are
        // load and appear again.
        EXPECT_EQ(model->handled[model->handled.size() - 2], "load");
    });
}

TEST_F(LifecycleTest, onlyTheLaterOfTwoQuickCallbacksIsSentAndLoadIsNotRetried)
{
    struct Case {
        const char* name;
        std::vector<std::string> callbacks;
        std::vector<std::string> sent;
    };
    // In the first row disappear comes before the loop turns, so load and appear are both dropped.
    // The second row goes on from there: the later appear does not make up for the lost load. In
    // the third row load has been delivered, and the quick disappear gives way to the appear after
    // it.
    const std::vector<Case> cases = {
        {"appear, disappear", labels({"appear", "disappear"}), labels({"disappear"})},
        {"appear, disappear, then appear", labels({"appear", "disappear", "|", "appear"}), labels({"disappear", "appear"})},
        {"appear | disappear, appear", labels({"appear", "|", "disappear", "appear"}), labels({"load", "appear", "appear"})},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        withDependencies([&] {
            auto model = std::make_shared<ScriptedViewModel>();
            ViewLifecycleBinding view = ViewLifecycleBinding::forViewModel(model);
            for (const std::string& callback : testCase.callbacks) {
                if (callback == "appear") {
                    view.appear();
                } else if (callback == "disappear") {
                    view.disappear();
                } else {
                    drain(); // "|": the tasks started so far run
                }
            }
            drain();
            EXPECT_EQ(model->handled, testCase.sent);
        });
    }
}

TEST_F(LifecycleTest, aDisappearCancelsTheWorkOfARunningLoad)
{
    withDependencies([&] {
        bool loaded = false;
        // The closure is kept in the model's handler, so its captures stay valid while a load is
        // suspended, as long as the model lives.
        auto model = std::make_shared<ScriptedViewModel>([&](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            if (action.label() == "load") {
                co_await clock->sleep(std::chrono::nanoseconds(5s)); // cancellable
                loaded = true;
            }
            co_return Effect::none();
        });
        ViewLifecycleBinding view = ViewLifecycleBinding::forViewModel(model);
        view.appear();
        drain();
        view.disappear();
        drain();
        // Moves the clock past the five seconds. A load that was merely still sleeping would
        // finish here and set the flag, so an unset flag proves the cancellation.
        advance(5s);
        EXPECT_FALSE(loaded);
        // Appear is handled while load is still asleep, so a suspended action does not hold up the
        // next one.
        EXPECT_EQ(model->handled, labels({"load", "appear", "disappear"}));
        // A cancelled load counts as a normal end and leaves no log record.
        EXPECT_TRUE(logger->records().empty());
    });
}

TEST_F(LifecycleTest, withoutAnEnvironmentObserverTheNoopObserverSilencesTheModel)
{
    auto registered = std::make_shared<RecordingObserver>();
    // Set before withDependencies runs, so that the model is made with a registered observer that
    // would hear its actions if the binding did not replace it.
    extraDependencies = [&](DependencyValues& values) { values.setViewModelActionObserver(registered); };
    withDependencies([&] {
        auto model = std::make_shared<ScriptedViewModel>();
        ViewLifecycleBinding view = ViewLifecycleBinding::forViewModel(model);
        view.appear(nullptr);
        drain();
        EXPECT_EQ(model->handled, labels({"load", "appear"}));
        EXPECT_TRUE(registered->observations.empty());
    });
}

// Offers both the three plain factories and its own event mapping, so the test can see which one
// is used: appear gives refresh, so the mapping wins.
struct RemappedAction {
    std::string name;
    static RemappedAction load() { return {"load"}; }
    static RemappedAction appear() { return {"appear"}; }
    static RemappedAction disappear() { return {"disappear"}; }
    static RemappedAction lifecycleAction(LifecycleEvent event)
    {
        return {event == LifecycleEvent::appear ? "refresh" : event == LifecycleEvent::load ? "start" : "stop"};
    }
};

TEST(LifecycleActionTest, anActionTypeMayMapTheEventsItsOwnWay)
{
    EXPECT_EQ(lifecycleAction<RemappedAction>(LifecycleEvent::appear).name, "refresh");
    // TestAction has no mapping of its own, so the events fall back to its factories.
    EXPECT_EQ(lifecycleAction<TestAction>(LifecycleEvent::appear), TestAction::appear());
    EXPECT_EQ(lifecycleAction<TestAction>(LifecycleEvent::disappear), TestAction::disappear());
}

TEST_F(LifecycleTest, didLoadRunsItsClosureOncePerBinding)
{
    int loads = 0;
    ViewLifecycleBinding view = ViewLifecycleBinding::didLoad([&] { ++loads; });
    view.appear();
    drain();
    view.disappear();
    // Both callbacks come in one turn after the closure has already run, and the count must stay
    // at 1.
    view.appear();
    drain();
    EXPECT_EQ(loads, 1);
}

TEST_F(LifecycleTest, aBindingWriteSubmitsOneActionAndChangesNothingItself)
{
    withDependencies([&] {
        auto model = std::make_shared<ScriptedViewModel>();
        // The handler and the binding's getter share this string, so a read shows a write only
        // after the handler has processed the action.
        auto query = std::make_shared<std::string>("old");
        model->handler = [query](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            *query = action.label();
            co_return Effect::none();
        };
        Binding<std::string> binding = model->binding<std::string>(
            [query](const ScriptedViewModel&) { return *query; }, [](std::string text) { return TestAction::step(text); });

        binding.set("new");
        // The write has only submitted an action so far; the getter still reads the old text until
        // the loop runs the handler.
        EXPECT_EQ(binding.get(), "old");
        drain();
        EXPECT_EQ(binding.get(), "new");
        EXPECT_EQ(model->handled, labels({"new"}));
    });
}

} // namespace
} // namespace vmtest
