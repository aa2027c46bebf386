/*
 * Covers DependencyValues as a plain value type: what an empty one answers, how entries are
 * written, copied and merged, and that a default is built once and shared across the process.
 * count() tells a stored entry from a default that was merely read. The last test checks how an
 * action observation derives its text target from its typed one.
 */
#include "architecture/di/DependencyKeys.h"
#include "architecture/di/DependencyValues.h"
#include "architecture/logging/ConsoleLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Architecture;

namespace DiValuesTests {

struct XKey {
    using Value = int;
    static Value defaultValue() { return 0; }
};
struct NameKey {
    using Value = std::string;
    static Value defaultValue() { return "default"; }
};

// Counts how often the default is built. It is atomic because a second build, the very failure
// looked for, could happen on another thread at the same time.
std::atomic<int> expensiveDefaultsBuilt{0};
struct ExpensiveKey {
    using Value = std::shared_ptr<int>;
    static Value defaultValue()
    {
        ++expensiveDefaultsBuilt;
        return std::make_shared<int>(42);
    }
};

TEST(DependencyValuesTest, EmptyValuesReadTheKitDefaults)
{
    const DependencyValues values;
    // The accessor returns a pointer to a base type, so the cast is what shows which default
    // implementation stands behind it.
    EXPECT_NE(std::dynamic_pointer_cast<SystemClock>(values.clock()), nullptr);
    auto console = std::dynamic_pointer_cast<ConsoleLogger>(values.logger());
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->minimumLevel(), LogLevel::info);
    EXPECT_NE(std::dynamic_pointer_cast<NoopSettingsNavigator>(values.settingsNavigator()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<NoopViewModelActionObserver>(values.viewModelActionObserver()), nullptr);
    EXPECT_EQ(values.navigationEventQueueConfiguration(),
              (NavigationEventQueueConfiguration{std::nullopt, NavigationEventQueueOverflowPolicy::dropOldest}));
    EXPECT_EQ(values.actionPipelineConfiguration(), ActionPipelineConfiguration{std::nullopt});
    EXPECT_EQ(values.count(), 0u); // defaults are not stored

    // One default instance for the process, whichever values read it.
    EXPECT_EQ(values.logger(), DependencyValues().logger());
    EXPECT_EQ(values.clock(), DependencyValues().clock());
}

TEST(DependencyValuesTest, DefaultIsBuiltOnceUnderConcurrentFirstReads)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes an element of its own and no lock is
    // needed. Growing the vector from the threads would be a data race.
    std::vector<std::shared_ptr<int>> seen(8);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] { seen[i] = DependencyValues().get<ExpensiveKey>(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(expensiveDefaultsBuilt.load(), 1);
    // Compares pointers, not the number 42: the threads must have received the same object.
    for (const auto& value : seen) {
        EXPECT_EQ(value, seen[0]);
    }
}

TEST(DependencyValuesTest, WriteReadModifyAndCopyIndependence)
{
    DependencyValues values;
    values.set<NameKey>("first");
    values.set<NameKey>("second");
    EXPECT_EQ(values.get<NameKey>(), "second");

    DependencyValues copy = values;
    // Writing to the copy must leave the original with "second" and without an X entry, so its
    // count stays 1 below.
    copy.set<NameKey>("copy");
    copy.set<XKey>(1);
    EXPECT_EQ(values.get<NameKey>(), "second");
    EXPECT_EQ(values.get<XKey>(), 0);

    // An in-place change of an absent key stores it, even when nothing changes.
    EXPECT_EQ(values.count(), 1u);
    values.modify<XKey>([](int&) {});
    EXPECT_EQ(values.count(), 2u);
    // The callback works on the stored entry, which began as the default 0, so adding 5 gives 5.
    values.modify<XKey>([](int& x) { x += 5; });
    EXPECT_EQ(values.get<XKey>(), 5);

    // The accessor and the key address the same entry.
    auto clock = std::make_shared<TestClock>(Date{});
    values.set<ClockKey>(clock);
    EXPECT_EQ(values.clock(), clock);
    // Writing through the accessor must replace what was set through the key, so the earlier clock
    // is gone.
    values.setClock(std::make_shared<SystemClock>());
    EXPECT_NE(values.get<ClockKey>(), clock);
}

TEST(DependencyValuesTest, MergeLetsTheArgumentWin)
{
    DependencyValues receiver;
    receiver.set<XKey>(1);
    receiver.set<NameKey>("receiver");
    DependencyValues argument;
    argument.set<NameKey>("argument");
    argument.setActionPipelineConfiguration(ActionPipelineConfiguration(3));

    // The receiver's X and name meet the argument's name and pipeline setting. The name is in both
    // and comes from the argument, so three entries remain, while the argument keeps its two.
    receiver.merge(argument);
    EXPECT_EQ(receiver.get<XKey>(), 1);
    EXPECT_EQ(receiver.get<NameKey>(), "argument");
    EXPECT_EQ(receiver.actionPipelineConfiguration().maxPendingActions(), 3);
    EXPECT_EQ(receiver.count(), 3u);
    EXPECT_EQ(argument.count(), 2u);

    DependencyValues empty;
    empty.merge(receiver);
    receiver.set<XKey>(9); // sharing the merged entries must not link the two values
    EXPECT_EQ(empty.get<XKey>(), 1);
}

TEST(ViewModelActionObservationTest, TargetIsAlwaysTheTextOfTheTypedTarget)
{
    // Without a typed target, the text is taken as a public text value.
    const ViewModelActionObservation fromText("M", "select", "poster", std::nullopt, {},
                                              TelemetryActionOrigin::submitted);
    EXPECT_EQ(fromText.typedTarget(), TelemetryMetadataValue::publicText("poster"));
    EXPECT_EQ(fromText.target(), "poster");

    // A typed target takes precedence over the text beside it: the integer 42 is given back as
    // "42" and "ignored" is dropped.
    const ViewModelActionObservation both("M", "select", "ignored", TelemetryMetadataValue::publicInteger(42), {},
                                          TelemetryActionOrigin::sideEffect);
    EXPECT_EQ(both.target(), "42");

    // A redacted target has no text to show. The plain text must not step in for it, as that would
    // reveal what was withheld, so target() is empty.
    const ViewModelActionObservation withheld("M", "select", "ignored", TelemetryMetadataValue::redacted(), {},
                                              TelemetryActionOrigin::system);
    EXPECT_EQ(withheld.typedTarget(), TelemetryMetadataValue::redacted());
    EXPECT_EQ(withheld.target(), std::nullopt);
    EXPECT_NE(both, withheld);
}

} // namespace DiValuesTests
