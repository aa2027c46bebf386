/*
 * Checks how an alert held in an observable field is answered, closed and compared, and how
 * reducer blocks combine. The coordinator reads and clears the field through a binding and hands
 * the chosen action to a submit closure, which records the action and whether the field was
 * already empty. Reports from the view may come in either order, so the tests step the main loop
 * between them to fix which one wins. The death tests cover calls off the main thread and invalid
 * identifiers or intervals.
 */
#include "presentation_models.h"
#include "presentation_support.h"

#include "architecture/presentation/AlertState.h"
#include "architecture/presentation/ReducerBuilder.h"

#include <thread>

namespace vmtest {
namespace {

using Alert = AlertState<TestAction>;
using Button = AlertButtonState<TestAction>;

// Has one button with an action and one without, plus a dismissal action, so a test can tell a
// chosen button, a silent button and a plain close apart by what is sent. Each call builds a
// separate but equal alert.
Alert trailerFailure()
{
    return Alert("trailer-failed", "Trailer unavailable", LocalizedStringResource("The trailer could not be played."),
                 {Button("retry", "Retry", std::nullopt, TestAction::step("retry")),
                  Button("close", "Close", AlertButtonRole::cancel)},
                 TestAction::step("dismissed"));
}

/// A screen model field holding an alert, and the coordinator the view layer would build over it.
class AlertTest : public MainLoopTest {
protected:
    Observable<std::optional<Alert>> alert{trailerFailure()};
    std::vector<std::string> submitted;
    std::vector<std::string> alertAtSubmission;

    // Each call builds a new coordinator, so two reports about one alert go through different
    // objects and the outcome cannot rest on a member of either. The closures capture the fixture,
    // so a coordinator must not outlive the test.
    AlertPresentationCoordinator<TestAction> coordinator()
    {
        return AlertPresentationCoordinator<TestAction>(
            Binding<std::optional<Alert>>([this] { return alert.get(); }, [this](std::optional<Alert> value) { alert.set(std::move(value)); }),
            [this](TestAction action) {
                submitted.push_back(action.label());
                // Read at the moment of sending, because the tests require the field to be cleared
                // before the action goes out.
                alertAtSubmission.push_back(alert.get() ? "shown" : "empty");
            });
    }
};

// A plain close must hold back its dismissal until the loop turns, so that a button reported in
// the same turn can still take its place: closed, retry sends retry. Once a turn has passed the
// dismissal is out, and closed, turn, retry sends dismissed alone.
TEST_F(AlertTest, aChosenButtonSendsOnlyItsOwnActionWhicheverOrderTheViewReportsIn)
{
    struct Case {
        const char* name;
        std::vector<std::string> reports;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"button, then closed", labels({"retry", "closed"}), labels({"retry"})},
        {"closed, then button", labels({"closed", "retry"}), labels({"retry"})},
        {"button without action, then closed", labels({"close", "closed"}), labels({})},
        {"closed, then button without action", labels({"closed", "close"}), labels({})},
        {"closed alone", labels({"closed"}), labels({"dismissed"})},
        {"closed, a turn, then button", labels({"closed", "turn", "retry"}), labels({"dismissed"})},
        {"button, a turn, then closed", labels({"retry", "turn", "closed"}), labels({"retry"})},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        alert.set(trailerFailure());
        submitted.clear();
        alertAtSubmission.clear();
        // The buttons are looked up in a copy, since the field may already be empty when the
        // button report follows the close.
        const Alert shown = *alert.get();
        for (const std::string& report : testCase.reports) {
            if (report == "closed") {
                coordinator().setPresented(false);
            } else if (report == "turn") {
                drain();
            } else {
                for (const Button& button : shown.buttons()) {
                    if (button.id() == report) {
                        coordinator().select(button);
                    }
                }
            }
        }
        // Lets a dismissal that is still waiting for its turn go out before the results are
        // compared.
        drain();
        EXPECT_EQ(submitted, testCase.sent);
        EXPECT_FALSE(alert.get().has_value());
        for (const std::string& state : alertAtSubmission) {
            EXPECT_EQ(state, "empty"); // the handler never sees the alert it answers
        }
    }
}

// Here one report carries both the alert and the button, so the first report settles the answer
// and nothing has to wait for a second. An identifier the alert does not have counts as a close
// without a button and sends the dismissal action.
TEST_F(AlertTest, theOneCloseReportSendsExactlyOneAnswerHoweverLateTheOtherReportComes)
{
    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> closes; // the button of each report, none: closed without one
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"button first, close without a button turns later", {"retry", std::nullopt}, labels({"retry"})},
        {"close without a button first, button turns later", {std::nullopt, "retry"}, labels({"dismissed"})},
        {"the same button twice", {"retry", "retry"}, labels({"retry"})},
        {"button without action", {"close", std::nullopt}, labels({})},
        {"a button the alert does not have", {"missing"}, labels({"dismissed"})},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        alert.set(trailerFailure());
        submitted.clear();
        alertAtSubmission.clear();
        const Alert shown = *alert.get();
        for (const std::optional<std::string>& button : testCase.closes) {
            coordinator().close(shown, button);
            // Turning the loop twice puts the next report well after the first, and gives any
            // deferred second answer time to show up.
            drain();
            drain();
        }
        EXPECT_EQ(submitted, testCase.sent);
        EXPECT_FALSE(alert.get().has_value());
        for (const std::string& state : alertAtSubmission) {
            EXPECT_EQ(state, "empty");
        }
    }

    // A report about an alert that the owner has replaced leaves the new one alone.
    const Alert stale = trailerFailure();
    alert.set(Alert("other", "Other", std::nullopt, {}, TestAction::step("other-dismissed")));
    submitted.clear();
    coordinator().close(stale, "retry");
    EXPECT_EQ(alert.get()->id(), "other");
    EXPECT_TRUE(submitted.empty());
}

TEST_F(AlertTest, dismissingSendsTheDismissalActionOnceAndOnlyWhenAnAlertIsShown)
{
    // The result is checked before the loop turns: dismiss() clears the field and sends its action
    // directly, unlike setPresented(false).
    coordinator().dismiss();
    EXPECT_EQ(submitted, labels({"dismissed"}));
    EXPECT_FALSE(alert.get().has_value());
    // The field is empty by now, so neither call has an alert to answer and the count stays at
    // one.
    coordinator().dismiss();
    coordinator().setPresented(false);
    drain();
    EXPECT_EQ(submitted, labels({"dismissed"}));

    // Writing true shows nothing by itself.
    coordinator().setPresented(true);
    EXPECT_FALSE(coordinator().isPresented());

    // A close report for an alert that was replaced in the meantime leaves the new one alone.
    alert.set(trailerFailure());
    coordinator().setPresented(false);
    // The owner replaces the alert while the close is still waiting for its turn. The waiting
    // close must then neither clear the new alert nor send the dismissal action of the old one.
    alert.set(Alert("other", "Other"));
    drain();
    EXPECT_EQ(alert.get()->id(), "other");
    EXPECT_EQ(submitted, labels({"dismissed"}));
}

TEST_F(AlertTest, alertsCompareByEveryFieldWithButtonsInOrder)
{
    Alert alert = trailerFailure();
    // Holds the same two buttons in swapped order, so it differs from the original by order alone.
    Alert reordered("trailer-failed", "Trailer unavailable", LocalizedStringResource("The trailer could not be played."),
                    {alert.buttons()[1], alert.buttons()[0]}, TestAction::step("dismissed"));
    Alert withoutMessage("trailer-failed", "Trailer unavailable", std::nullopt, alert.buttons(), TestAction::step("dismissed"));
    EXPECT_EQ(alert, trailerFailure());
    EXPECT_NE(alert, reordered);
    EXPECT_NE(alert, withoutMessage);

    // An equal alert assigned to an observable field wakes nobody.
    Observable<std::optional<Alert>> field{alert};
    int changes = 0;
    Subscription subscription = field.observe([&](const auto&) { ++changes; });
    // This is a separately built alert, so the silence comes from comparing values and not from
    // object identity.
    field.set(trailerFailure());
    EXPECT_EQ(changes, 0);
    field.set(withoutMessage);
    EXPECT_EQ(changes, 1);
}

TEST(AlertDeathTest, theCoordinatorUsedOffTheMainThreadStopsTheProgram)
{
    // In this style the child process runs the test binary again from the start instead of going
    // on from a plain fork, which suits statements that start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Observable<std::optional<Alert>> alert{trailerFailure()};
    AlertPresentationCoordinator<TestAction> coordinator(
        Binding<std::optional<Alert>>([&] { return alert.get(); }, [&](std::optional<Alert> value) { alert.set(std::move(value)); }),
        [](TestAction) {});
    // The thread is started inside the statement, so it lives in the child process and the abort
    // does not end the test run.
    EXPECT_DEATH(std::thread([&] { coordinator.setPresented(false); }).join(),
                 "AlertPresentationCoordinator.setPresented must be called on the main thread");
    EXPECT_DEATH(std::thread([&] { coordinator.close(trailerFailure(), std::nullopt); }).join(),
                 "AlertPresentationCoordinator.close");
}

TEST(AlertDeathTest, invalidIdentifiersStopTheProgram)
{
    EXPECT_DEATH(Alert("", "Title"), "identifier must not be empty");
    EXPECT_DEATH(Button("", "Title"), "identifier must not be empty");
    // Both buttons are valid alone; it is the alert that refuses them for sharing x.
    EXPECT_DEATH(Alert("a", "Title", std::nullopt, {Button("x", "One"), Button("x", "Two")}), "share an identifier");
    EXPECT_DEATH(ViewModelEffectID(""), "must not be empty");
    EXPECT_DEATH(Effect::throttle("id", -1ms, nullptr), "must not be negative");
}

TEST(ReducerBuilderTest, blocksApplyInOrderAndAbsentOptionsChangeNothing)
{
    using Builder = ReducerBuilder<std::string>;
    // Building only combines the blocks; no text is touched until the mutation is called. The
    // absent option adds nothing, so the order is a, then b and c from the array, then d.
    auto mutation = Builder::buildBlock([](std::string& text) { text += "a"; },
                                        Builder::buildOptional(std::nullopt),
                                        Builder::buildArray({[](std::string& text) { text += "b"; }, [](std::string& text) { text += "c"; }}),
                                        Builder::buildEitherFirst([](std::string& text) { text += "d"; }));
    std::string text;
    mutation(text);
    EXPECT_EQ(text, "abcd");
}

} // namespace
} // namespace vmtest
