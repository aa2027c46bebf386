/*
 * Checks when the monitor reads the audio route and which results it keeps, with both the reader
 * and the change subscription replaced by a fake. The fake holds a read open until the test
 * supplies an answer, so notices, a stop or the monitor's destruction can be placed in the middle
 * of a read. Each test installs its own run loop as the main executor and pumps it, since results
 * reach the monitor through that loop.
 */
#include "client/playback/statistics/MacPlaybackAudioOutputMonitor.h"

#include "architecture/runtime/Executor.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace Vantrel {
namespace {

using Monitor = MacPlaybackAudioOutputMonitor;
using Snapshot = Monitor::Snapshot;
using RouteType = StreamPlayerStatsSnapshot::AudioRouteType;

Snapshot route(const char* name, std::uint32_t device)
{
    Snapshot snapshot;
    snapshot.outputRoute = name;
    snapshot.routeType = RouteType::speaker;
    snapshot.deviceID = device;
    return snapshot;
}

/// A reader whose reads the test answers one by one, and a subscription it fires by hand.
class FakeOutput {
public:
    // The count goes up before the wait, so started() tells how many reads have begun, not how
    // many have finished. The wait has no time limit: a read ends only once answer() has queued a
    // snapshot. The lambda holds a plain pointer to the fake, which must therefore outlive any
    // read still out.
    Monitor::Reader reader()
    {
        return [this] {
            std::unique_lock lock(mutex_);
            ++started_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !answers_.empty(); });
            Snapshot answer = answers_.front();
            answers_.pop_front();
            return answer;
        };
    }
    Monitor::Subscribe subscriber()
    {
        // Cancelling only counts; onChange_ stays in place. fire() can thus still deliver a notice
        // after the monitor has stopped or gone, which later tests need.
        return [this](std::function<void()> onChange) {
            std::lock_guard lock(mutex_);
            onChange_ = std::move(onChange);
            ++subscriptions_;
            return [this] {
                std::lock_guard lock(mutex_);
                ++cancels_;
            };
        };
    }
    // Answers are queued and taken in order, one per read, so an answer may be given before its
    // read has begun.
    void answer(Snapshot snapshot)
    {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(snapshot));
        changed_.notify_all();
    }
    void fire()
    {
        std::function<void()> onChange;
        {
            // The callback is copied under the lock and called outside it, because mutex_ is not
            // recursive and the callback may lead back into the fake. A fire() before a
            // subscription would call an empty function, which throws.
            std::lock_guard lock(mutex_);
            onChange = onChange_;
        }
        onChange();
    }
    int started()
    {
        std::lock_guard lock(mutex_);
        return started_;
    }
    int cancels()
    {
        std::lock_guard lock(mutex_);
        return cancels_;
    }
    int subscriptions()
    {
        std::lock_guard lock(mutex_);
        return subscriptions_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Snapshot> answers_;
    std::function<void()> onChange_;
    int started_ = 0;
    int cancels_ = 0;
    int subscriptions_ = 0;
};

TEST(MacPlaybackAudioOutputMonitor, ReadsNeverOverlapAndChangesDuringAReadCauseOneMore)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    FakeOutput output;
    Monitor monitor(output.reader(), output.subscriber());

    monitor.start();
    monitor.start(); // already following: nothing more
    ASSERT_TRUE(loop.runUntil([&] { return output.started() == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(output.subscriptions(), 1);
    // Three notices land while the first read is blocked. They must merge into one further read,
    // so the count ends at 2 and not at 4.
    output.fire();
    output.fire();
    output.fire();
    loop.runUntilIdle();
    EXPECT_EQ(output.started(), 1); // still the first read
    output.answer(route("Speakers", 1));
    ASSERT_TRUE(loop.runUntil([&] { return output.started() == 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(monitor.snapshot(), route("Speakers", 1));
    output.answer(route("Headphones", 2));
    ASSERT_TRUE(loop.runUntil([&] { return monitor.snapshot() == route("Headphones", 2); }, std::chrono::seconds(10)));
    loop.runUntilIdle();
    EXPECT_EQ(output.started(), 2); // exactly one more read
}

TEST(MacPlaybackAudioOutputMonitor, AReadOfAnEarlierRunIsDropped)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    FakeOutput output;
    Monitor monitor(output.reader(), output.subscriber());

    monitor.start();
    ASSERT_TRUE(loop.runUntil([&] { return output.started() == 1; }, std::chrono::seconds(10)));
    monitor.stop();
    EXPECT_EQ(output.cancels(), 1);
    output.fire(); // a notice of the stopped run
    output.answer(route("Old", 1));
    // The condition never holds, so this pumps the loop for the full 200 ms and gives a late
    // result time to show up before the checks that nothing changed.
    loop.runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(monitor.snapshot(), Snapshot{});
    EXPECT_EQ(output.started(), 1);

    // Started again while the old read was still out: the new run reads after it.
    monitor.start();
    output.answer(route("New", 2));
    ASSERT_TRUE(loop.runUntil([&] { return monitor.snapshot() == route("New", 2); }, std::chrono::seconds(10)));
    // One read belongs to the stopped run and one to the restart; the notice fired after the stop
    // added none.
    EXPECT_EQ(output.started(), 2);
    monitor.stop();
    EXPECT_EQ(monitor.snapshot(), Snapshot{});
}

TEST(MacPlaybackAudioOutputMonitor, AReadEndingAfterTheMonitorAndItsMainLoopAreGonePostsNothing)
{
    // Declared outside the inner block because the read goes on using the fake's mutex and queue
    // after the monitor is destroyed.
    FakeOutput output;
    // Held by the monitor and by the read's job on the pool; its last owner going (the job,
    // after its last post) tells the test.
    std::mutex mutex;
    std::condition_variable changed;
    bool readGone = false;
    {
        Architecture::RunLoop loop;
        Architecture::ScopedMainExecutor main(loop);
        std::shared_ptr<int> inRead(new int(0), [&](int* value) {
            delete value;
            const std::lock_guard lock(mutex);
            readGone = true;
            changed.notify_all();
        });
        Monitor monitor([reader = output.reader(), inRead] { return reader(); }, output.subscriber());
        // The test gives up its own reference, otherwise the deleter could not run when the job
        // ends and the wait below would time out.
        inRead.reset();
        monitor.start();
        ASSERT_TRUE(loop.runUntil([&] { return output.started() == 1; }, std::chrono::seconds(10)));
    } // as a test's harness ends: the monitor, then its loop, while the read is still out
    Architecture::RunLoop later;
    // A second main executor is in place before the read is answered, so a result posted to
    // whichever executor is current would show in its pending count.
    Architecture::ScopedMainExecutor main(later);
    output.answer(route("Late", 9));
    output.fire();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return readGone; })) << "the read never ended";
    }
    EXPECT_EQ(later.pendingCount(), 0U) << "the read reached a main executor after its monitor";
}

TEST(MacPlaybackAudioOutputMonitor, WithoutASoundServerTheSnapshotStaysEmptyAndIsReadOnce)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    int reads = 0;
    std::mutex mutex;
    Monitor monitor(
        [&] {
            std::lock_guard lock(mutex);
            ++reads;
            return Snapshot{};
        },
        [](std::function<void()>) { return [] {}; });
    monitor.start();
    // Pumping for 300 ms leaves room for a repeated read to appear: an empty answer must not cause
    // another try.
    loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
    std::lock_guard lock(mutex);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(monitor.snapshot(), Snapshot{});
}

} // namespace
} // namespace Vantrel
