/*
 * Checks how an action value becomes a telemetry observation: which name is reported, when a
 * description replaces it, and which screen name goes with it. The small action and screen types
 * each offer a different set of hooks, and they pass through makeActionObservation so that the
 * outcome of each set can be compared. The later tests follow delivery: one hands a finished
 * observation to the telemetry observer and compares the event that reaches a sink, the other
 * drives a ScriptedViewModel on the main loop and compares what a registered and a bound observer
 * receive.
 */
#include "presentation_models.h"
#include "presentation_support.h"

#include "architecture/presentation/ActionObservation.h"

#include <boost/uuid/string_generator.hpp>

#include <cmath>

namespace vmtest {
namespace {

// Action types with the different ways of naming themselves.

struct PlainAction {
    struct Load {};
    struct Select {
        int id;
    };
    struct BadName {};
    struct LongName {};
    struct SixtyFourName {};
    std::variant<Load, Select, BadName, LongName, SixtyFourName> value;
    // Entries pair with the variant's alternatives by position, so the two lists have to be
    // reordered together.
    static constexpr std::array<std::string_view, 5> caseNames{
        "load", "select", "bad-name", std::string_view("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"),
        std::string_view("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")};
    ActionCase actionCase() const { return caseOf(value, caseNames); }
};
// Pins the two long names to either side of the 64-character limit. A miscounted literal would
// otherwise move a case across the limit without anyone noticing.
static_assert(PlainAction::caseNames[3].size() == 65 && PlainAction::caseNames[4].size() == 64);

struct SelfPrintingAction {
    // Load and Select carry the same names as in PlainAction, so this flag accounts for Load being
    // reported as "Action" here and as "load" there.
    static constexpr bool hasCustomDescription = true;
    struct Load {};
    struct Select {
        int id;
    };
    std::variant<Load, Select> value;
    static constexpr std::array<std::string_view, 2> caseNames{"load", "select"};
    ActionCase actionCase() const { return caseOf(value, caseNames); }
};

// Has neither a variant nor actionCase, which leaves typeName as the source of the reported name.
struct NotAnEnumeration {
    static constexpr std::string_view typeName = "NotAnEnumeration";
    std::string payload;
};

struct DescribedAction {
    // Each test row stores its own value here. With nullopt the name falls back to the case table,
    // giving "play".
    std::optional<ActionTelemetryDescription> description;
    struct Play {
        std::string secret;
    };
    std::variant<Play> value;
    static constexpr std::array<std::string_view, 1> caseNames{"play"};
    ActionCase actionCase() const { return caseOf(value, caseNames); }
    std::optional<ActionTelemetryDescription> telemetryDescription() const { return description; }
};

struct PlainScreen {
    static constexpr std::string_view typeName = "MovieDetailViewModel";
};
// Carries both names to show that telemetryScreenIdentifier wins over typeName. Nothing has to
// read typeName, hence maybe_unused.
struct DescribedScreen {
    [[maybe_unused]] static constexpr std::string_view typeName = "DescribedScreen";
    static constexpr std::string_view telemetryScreenIdentifier = "movie_detail";
};

// Screen and origin are fixed because the tests using this helper compare the action name alone.
template <class Action>
std::string nameOf(const Action& action)
{
    return makeActionObservation<PlainScreen>(action, TelemetryActionOrigin::submitted).actionName();
}

TEST(ActionNamingTest, namesComeFromTheNameTableAndNeverFromAPayload)
{
    EXPECT_EQ(nameOf(PlainAction{PlainAction::Load{}}), "load");
    EXPECT_EQ(nameOf(PlainAction{PlainAction::Select{42}}), "select");
    // The hyphen disqualifies "bad-name", and the 65-character name below is one too long, so both
    // fall back to the generic "Action". The 64-character name is still reported unchanged.
    EXPECT_EQ(nameOf(PlainAction{PlainAction::BadName{}}), "Action");
    EXPECT_EQ(nameOf(PlainAction{PlainAction::LongName{}}), "Action");
    EXPECT_EQ(nameOf(PlainAction{PlainAction::SixtyFourName{}}), PlainAction::caseNames[4]);
    // A type that prints itself keeps payload case names but not payload-free ones.
    EXPECT_EQ(nameOf(SelfPrintingAction{SelfPrintingAction::Select{42}}), "select");
    EXPECT_EQ(nameOf(SelfPrintingAction{SelfPrintingAction::Load{}}), "Action");
    // The payload text must not show up in the result, even for a type that has no cases to name.
    EXPECT_EQ(nameOf(NotAnEnumeration{"private"}), "NotAnEnumeration");
}

TEST(ActionNamingTest, safeIdentifiers)
{
    // The rows agree on one rule: an ASCII letter or underscore first, then letters, digits or
    // underscores. A digit passes at the end of "_private9" but not at the start of "1load", and
    // the accented letter fails because its two UTF-8 bytes lie outside ASCII.
    struct Case {
        std::string_view text;
        bool safe;
    };
    for (const Case& testCase : std::vector<Case>{
             {"", false},
             {"1load", false},
             {"has space", false},
             {"has-hyphen", false},
             {"has.dot", false},
             {"call()", false},
             {"caf\xC3\xA9", false},
             {"_private9", true},
             {"Load", true},
             {"a", true},
         }) {
        EXPECT_EQ(isSafeIdentifier(testCase.text), testCase.safe) << testCase.text;
    }
}

TEST(ActionObservationTest, aDescriptionGivesTheNameTargetAndMetadata)
{
    // Parsed from upper-case digits on purpose: the expected target text is lower case, so it has
    // to come from formatting the parsed id and not from the original spelling.
    const auto id = boost::uuids::string_generator()("8E2B1C4D-0000-4000-8000-00000000ABCD");
    struct Case {
        const char* name;
        std::optional<ActionTelemetryDescription> description;
        std::string actionName;
        // typedTarget keeps the value with its privacy kind, while target is plain text. A
        // redacted value therefore appears in the first and leaves the second empty.
        std::optional<TelemetryMetadataValue> typedTarget;
        std::optional<std::string> target;
        TelemetryMetadata metadata;
    };
    const std::vector<Case> cases = {
        {"no description", std::nullopt, "play", std::nullopt, std::nullopt, {}},
        {"redacted target",
         ActionTelemetryDescription{"play_trailer", TelemetryMetadataValue::redacted(), {{"n", TelemetryMetadataValue::publicInteger(3)}}},
         "play_trailer", TelemetryMetadataValue::redacted(), std::nullopt, {{"n", TelemetryMetadataValue::publicInteger(3)}}},
        {"identifier target", ActionTelemetryDescription{"open", TelemetryMetadataValue::publicIdentifier(id), {}}, "open",
         TelemetryMetadataValue::publicIdentifier(id), "8e2b1c4d-0000-4000-8000-00000000abcd", {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The payload is the same in each row and no expected value contains it, so a leak into
        // the name, target or metadata would fail the comparison.
        DescribedAction action{testCase.description, DescribedAction::Play{"secret"}};
        auto observation = makeActionObservation<PlainScreen>(action, TelemetryActionOrigin::system);
        EXPECT_EQ(observation.viewModelName(), "MovieDetailViewModel");
        EXPECT_EQ(observation.actionName(), testCase.actionName);
        EXPECT_EQ(observation.typedTarget(), testCase.typedTarget);
        EXPECT_EQ(observation.target(), testCase.target);
        EXPECT_EQ(observation.metadata(), testCase.metadata);
        EXPECT_EQ(observation.origin(), TelemetryActionOrigin::system);
    }
    // The screen identifier replaces the type name, so "DescribedScreen" does not appear.
    EXPECT_EQ((makeActionObservation<DescribedScreen>(PlainAction{PlainAction::Load{}}, TelemetryActionOrigin::submitted)
                   .viewModelName()),
              "movie_detail");
}

class RecordingSink final : public TelemetrySink {
public:
    // The event arrives by reference, so a copy is stored to stay readable after the call.
    void submit(const TelemetryEvent& event) override { events.push_back(event); }
    std::vector<TelemetryEvent> events;
};

TEST(ActionObservationTest, theTelemetryObserverPassesTheTypedTarget)
{
    auto sink = std::make_shared<RecordingSink>();
    TelemetryViewModelActionObserver observer(sink);
    // The plain target is nullopt and the typed one is 7. The event is expected to hold 7, which
    // shows that the observer reads the typed target.
    observer.submit(ViewModelActionObservation("Home", "select", std::nullopt, TelemetryMetadataValue::publicInteger(7),
                                               {}, TelemetryActionOrigin::sideEffect));
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0], TelemetryEvent::action(ActionTelemetry{
                                   .screenIdentifier = "Home",
                                   .actionIdentifier = "select",
                                   .target = TelemetryMetadataValue::publicInteger(7),
                                   .metadata = {},
                                   .origin = TelemetryActionOrigin::sideEffect,
                               }));
}

using ObserverBindingTest = MainLoopTest;

TEST_F(ObserverBindingTest, theBoundObserverWinsOverTheRegisteredOneAndOriginsAreReported)
{
    auto registered = std::make_shared<RecordingObserver>();
    extraDependencies = [&](DependencyValues& values) { values.setViewModelActionObserver(registered); };
    withDependencies([&] {
        // One submission leads to two steps: "tap" returns an effect that sends load, and load
        // returns no further effect. The reported names are "step" and "load", since the label
        // "tap" is payload and stays out of the name.
        auto model = std::make_shared<ScriptedViewModel>([](ScriptedViewModel&, TestAction action) -> Task<Effect> {
            if (action.label() == "tap") {
                co_return Effect::send(TestAction::load());
            }
            co_return Effect::none();
        });
        model->submitAction(TestAction::step("tap"));
        drain();
        ASSERT_EQ(registered->observations.size(), 2u);
        EXPECT_EQ(registered->observations[0].viewModelName(), "ScriptedViewModel");
        EXPECT_EQ(registered->observations[0].actionName(), "step");
        EXPECT_EQ(registered->observations[0].origin(), TelemetryActionOrigin::submitted);
        EXPECT_EQ(registered->observations[1].actionName(), "load");
        EXPECT_EQ(registered->observations[1].origin(), TelemetryActionOrigin::sideEffect);

        auto bound = std::make_shared<RecordingObserver>();
        // The model has already reported to the registered observer by now, so this also shows
        // that a later binding takes effect for the next action.
        model->bindActionObserver(bound);
        model->submitAction(TestAction::appear());
        drain();
        EXPECT_EQ(bound->actionNames(), labels({"appear"}));
        EXPECT_EQ(registered->observations.size(), 2u);

        // Binding the no-op observer silences the model although one is registered.
        model->bindActionObserver(std::make_shared<NoopViewModelActionObserver>());
        model->submitAction(TestAction::appear());
        drain();
        // The earlier bound observer stays at one entry as well, so a new binding replaces the
        // previous one instead of adding to it.
        EXPECT_EQ(bound->observations.size(), 1u);
        EXPECT_EQ(registered->observations.size(), 2u);
    });
}

} // namespace
} // namespace vmtest
