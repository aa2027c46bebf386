#include "client/playback/statistics/StreamPlayerNetworkContextMonitor.h"

#include "architecture/runtime/Executor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Vantrel {
namespace NetworkContextMonitorTests {

using Context = StreamPlayerNetworkContext;
using Monitor = StreamPlayerNetworkContextMonitor;

/// A watch the test drives: it keeps the handler of every start and counts cancels.
struct FakeWatch {
    std::vector<Monitor::UpdateHandler> handlers;
    std::vector<int> cancelledBeforeStart; // per start: how many cancels had run before it
    int cancels = 0;

    Monitor::StartMonitoring starter()
    {
        return [this](Monitor::UpdateHandler handler) {
            cancelledBeforeStart.push_back(cancels);
            handlers.push_back(std::move(handler));
            return [this] { ++cancels; };
        };
    }
};

TEST(StreamPlayerNetworkContextMonitor, ReportsChangesOfTheCurrentWatchOnly)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    FakeWatch watch;
    std::vector<Context> told;
    Monitor monitor(watch.starter());
    monitor.onChange = [&](Context context) { told.push_back(context); };
    EXPECT_EQ(monitor.context(), Context::unknown);

    monitor.start();
    watch.handlers[0](Context::unknown); // unchanged right after the start
    loop.runUntilIdle();
    EXPECT_TRUE(told.empty());

    watch.handlers[0](Context::wifi);
    watch.handlers[0](Context::wifi);
    EXPECT_EQ(monitor.context(), Context::unknown); // nothing before the main executor runs
    loop.runUntilIdle();
    EXPECT_EQ(told, std::vector<Context>{Context::wifi});
    EXPECT_EQ(monitor.context(), Context::wifi);

    // A restart cancels the first watch before the second begins; a report of the first that
    // was already queued, or arrives later, changes nothing.
    watch.handlers[0](Context::ethernet);
    monitor.start();
    EXPECT_EQ(watch.cancelledBeforeStart, (std::vector<int>{0, 1}));
    EXPECT_EQ(monitor.context(), Context::unknown);
    watch.handlers[0](Context::cellular);
    loop.runUntilIdle();
    EXPECT_EQ(told, std::vector<Context>{Context::wifi});
    watch.handlers[1](Context::multiple);
    loop.runUntilIdle();
    EXPECT_EQ(told, (std::vector<Context>{Context::wifi, Context::multiple}));

    // Stopping resets silently; a report queued before or sent after the stop is dropped.
    watch.handlers[1](Context::other);
    monitor.stop();
    watch.handlers[1](Context::ethernet);
    loop.runUntilIdle();
    EXPECT_EQ(monitor.context(), Context::unknown);
    EXPECT_EQ(told, (std::vector<Context>{Context::wifi, Context::multiple}));
    EXPECT_EQ(watch.cancels, 2);
    monitor.stop();
    EXPECT_EQ(watch.cancels, 2);
}

TEST(StreamPlayerNetworkContextMonitor, DestroyingTheMonitorEndsItsWatch)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    FakeWatch watch;
    int changes = 0;
    {
        Monitor monitor(watch.starter());
        monitor.onChange = [&](Context) { ++changes; };
        monitor.start();
        watch.handlers[0](Context::wifi);
    }
    EXPECT_EQ(watch.cancels, 1);
    watch.handlers[0](Context::ethernet);
    loop.runUntilIdle(); // both reports find no monitor
    EXPECT_EQ(changes, 0);
}

TEST(StreamPlayerNetworkContextMonitor, MakeTable)
{
    using Type = StreamPlayerNetworkInterfaceType;
    struct Case {
        bool satisfied;
        std::vector<Type> types;
        Context context;
    } const cases[] = {
        {false, {Type::wifi}, Context::unknown},
        {true, {}, Context::unknown},
        {true, {Type::wifi}, Context::wifi},
        {true, {Type::wifi, Type::cellular}, Context::multiple},
        {true, {Type::wifi, Type::loopback}, Context::multiple},
        {true, {Type::loopback, Type::other}, Context::other},
        {true, {Type::wiredEthernet, Type::wiredEthernet}, Context::ethernet},
        {true, {Type::cellular}, Context::cellular},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StreamPlayerNetworkContexts::make(c.satisfied, c.types), c.context);
    }
}

} // namespace NetworkContextMonitorTests
} // namespace Vantrel
