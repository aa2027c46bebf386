/*
 * Drives a lease store with scripted join, heartbeat and leave calls on a manual clock and
 * compares the log of those calls with the expected one. A LeaseRig hands the store callbacks that
 * lead back into the rig; a script then acquires leases, moves the clock and calls the releases it
 * got. Sleeps end when the clock is moved and their continuations run when the loop is run, so a
 * script has to do both before it looks at a result. When a script is over, the store must hold no
 * entry and no retiring one, and nothing may still sleep on the clock.
 */
#include "client/playback/MacLivePlaybackLeaseStore.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"

#include <boost/uuid/uuid.hpp>
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace std::chrono_literals;
using Architecture::Task;
using Architecture::TaskHandle;
using Release = MacLivePlaybackLeaseStore::Release;
using UUID = boost::uuids::uuid;

// The id is zero except for its last byte, so equal numbers give equal owners and different
// numbers give different ones.
UUID leaseOwner(unsigned char n)
{
    UUID id{};
    id.data[15] = n;
    return id;
}

/// A lease store whose membership calls are recorded ("join 7 @0": the operation, the slot
/// and the second it began) and take as long as scripted on a manual clock; the pause between
/// heartbeats is 10 s on that clock. A lease told that its membership was lost logs "lost: "
/// and the error.
struct LeaseRig {
    // The loop comes first because `main` is built from it. Members are destroyed in reverse
    // order, so the rig lets go of the store before the log, the maps and the loop that the
    // store's callbacks use.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    // The signed-in owner as the store sees it. A script acts out a change of account by assigning
    // another one.
    std::optional<UUID> active = leaseOwner(1);
    // One sequence for calls, losses and the scripts' own markers, so a comparison checks the
    // order between them as well.
    std::vector<std::string> log;
    /// Seconds a call takes, by "<operation>#<n>" (the n-th call of it, from 1) or "<operation>".
    std::map<std::string, int> durations;
    /// Calls that fail, by "<operation>#<n>".
    std::set<std::string> failing;
    /// Heartbeats that find the membership gone, by "heartbeat#<n>".
    std::set<std::string> lost;
    // Calls begun so far, by operation. The count supplies the n in the "<operation>#<n>" keys
    // above.
    std::map<std::string, int> calls;
    std::shared_ptr<MacLivePlaybackLeaseStore> store;

    LeaseRig()
    {
        MacLivePlaybackLeaseStore::Operations operations;
        // Reads `active` through the rig each time it is asked, so a later assignment is seen
        // without rebuilding the store.
        operations.activeOwner = [this] { return active; };
        operations.join = membership("join");
        // The lambda is no coroutine itself: it passes the rig on as a parameter, which the
        // coroutine's frame keeps across its suspensions.
        operations.heartbeat = [this](std::int64_t slot, UUID owner) { return beat(this, slot, owner); };
        operations.leave = membership("leave");
        // Captures the clock alone and shares its ownership, so a pause does not depend on the
        // rig's own pointer.
        operations.sleep = [clock = clock] { return pause(clock); };
        store = MacLivePlaybackLeaseStore::make(std::move(operations));
    }

    // The pointer is taken by value because a coroutine copies its parameters into its frame. A
    // reference, or a lambda capture, could be gone by the time the sleep resumes.
    static Task<void> pause(std::shared_ptr<Architecture::ManualClock> clock) { co_await clock->sleep(10s); }

    // Counts and logs the call first, then sleeps for the scripted time, then fails if scripted
    // to. The log therefore shows when a call began, even if it ends later or throws. The name is
    // taken by value so that it outlives the caller's string while the call sleeps.
    static Task<void> call(LeaseRig* rig, std::string name, std::int64_t slot, UUID owner)
    {
        // Counted before the first suspension, so calls that overlap still get different numbers.
        const int n = ++rig->calls[name];
        const std::string numbered = name + "#" + std::to_string(n);
        // The expected logs start at "@0", which relies on a new manual clock standing at the
        // epoch.
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(rig->clock->currentDate().time_since_epoch()).count();
        // Owner 1 is logged without a mark and any other owner as "(other)", for example "join 7
        // (other) @0".
        rig->log.push_back(name + " " + std::to_string(slot) + (owner == leaseOwner(1) ? "" : " (other)") + " @" +
                           std::to_string(seconds));
        // The numbered entry wins over the one for the whole operation. With neither, operator[]
        // yields 0 and the call does not sleep: with only "heartbeat#2" set to 3, the first
        // heartbeat ends at once and the second after 3 s.
        int duration = rig->durations.count(numbered) ? rig->durations[numbered] : rig->durations[name];
        if (duration > 0) {
            co_await rig->clock->sleep(std::chrono::seconds(duration));
        }
        // Checked after the sleep, so a slow call that fails does so at its end: a join of 2 s
        // begun at 0 throws at 2.
        if (rig->failing.count(numbered)) {
            throw std::runtime_error(numbered + " failed");
        }
    }

    static Task<MacLivePlaybackLeaseStore::HeartbeatOutcome> beat(LeaseRig* rig, std::int64_t slot, UUID owner)
    {
        // A heartbeat in `failing` throws out of this line, so `lost` is not consulted for it.
        co_await call(rig, "heartbeat", slot, owner);
        // The count is read after the call has ended, so it is this heartbeat's number as long as
        // no other one began meanwhile.
        co_return rig->lost.count("heartbeat#" + std::to_string(rig->calls["heartbeat"]))
            ? MacLivePlaybackLeaseStore::HeartbeatOutcome::membershipLost
            : MacLivePlaybackLeaseStore::HeartbeatOutcome::renewed;
    }

    // Join and leave differ only in the name they are logged and scripted under, so both come from
    // here. The name is copied into the callback, which outlives this function.
    MacLivePlaybackLeaseStore::Membership membership(std::string name)
    {
        return [this, name](std::int64_t slot, UUID owner) { return call(this, name, slot, owner); };
    }

    // Starts an acquire and lets the loop settle. With no scripted duration the join is over on
    // return; with one, the handle is still unfinished and the script has to advance the clock.
    TaskHandle<Release> acquire(std::int64_t slot = 7, UUID owner = leaseOwner(1))
    {
        auto handle = Architecture::spawn(store->acquire(slot, owner,
                                                         [this](std::exception_ptr error) {
                                                             // An exception_ptr cannot be read directly;
                                                             // rethrowing it is how the message gets into the
                                                             // log.
                                                             try {
                                                                 std::rethrow_exception(error);
                                                             } catch (const std::exception& what) {
                                                                 log.push_back(std::string("lost: ") + what.what());
                                                             }
                                                         }),
                                          &loop);
        loop.runUntilIdle();
        return handle;
    }
    /// The release, once the acquire finished; empty when it failed.
    Release lease(const TaskHandle<Release>& handle)
    {
        loop.runUntilIdle();
        EXPECT_TRUE(handle.isFinished());
        try {
            return Architecture::blockingWait(handle.value());
        } catch (...) {
            return {};
        }
    }
    // Turns the outcome of an acquire into text. Handlers are tried in order, so a cancellation is
    // reported by its fixed word before the general handler could use its message.
    std::string failure(const TaskHandle<Release>& handle)
    {
        loop.runUntilIdle();
        try {
            Architecture::blockingWait(handle.value());
            return "none";
        } catch (const Architecture::CancellationError&) {
            return "cancelled";
        } catch (const std::exception& error) {
            return error.what();
        }
    }
    /// Moves the clock one second at a time, letting the loop settle after each.
    void advance(int seconds)
    {
        // One jump of 40 s would wake the first pause with the clock already at 40, so its
        // heartbeat would be logged @40 instead of @10 and the next pause would count from there.
        for (int i = 0; i < seconds; ++i) {
            clock->advance(1s);
            loop.runUntilIdle();
        }
    }
};

TEST(MacLivePlaybackLeaseStore, KeepsOneMembershipPerOwnerAndSlot)
{
    // A case passes only if its script produces exactly the expected log, so an extra call fails
    // it just as a missing one does.
    struct Case {
        const char* name;
        std::function<void(LeaseRig&)> script;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"two acquires, one join, one leave after the last release",
         [](LeaseRig& rig) {
             const auto first = rig.acquire();
             const auto second = rig.acquire();
             const Release a = rig.lease(first);
             const Release b = rig.lease(second);
             a();
             rig.loop.runUntilIdle();
             // The marker proves that the first release sends nothing: a leave caused by it would
             // stand before this entry.
             rig.log.push_back("released one");
             b();
             rig.loop.runUntilIdle();
         },
         {"join 7 @0", "released one", "leave 7 @0"}},
        {"heartbeats one pause after each other; a slow one shifts the rest",
         [](LeaseRig& rig) {
             // The second heartbeat begins at 20 and ends at 23. The pause counts from its end, so
             // the third comes at 33 and a fourth would be due at 43, after the release at 40.
             rig.durations["heartbeat#2"] = 3;
             const Release release = rig.lease(rig.acquire());
             rig.advance(40);
             release();
             rig.loop.runUntilIdle();
         },
         {"join 7 @0", "heartbeat 7 @10", "heartbeat 7 @20", "heartbeat 7 @33", "leave 7 @40"}},
        {"a failing heartbeat is tried again after the next pause",
         [](LeaseRig& rig) {
             // The failure at 10 causes no join and no loss report; the next heartbeat simply
             // follows at 20.
             rig.failing.insert("heartbeat#1");
             const Release release = rig.lease(rig.acquire());
             rig.advance(20);
             release();
             rig.loop.runUntilIdle();
         },
         {"join 7 @0", "heartbeat 7 @10", "heartbeat 7 @20", "leave 7 @20"}},
        {"a heartbeat that finds the membership gone joins once, and the beats go on",
         [](LeaseRig& rig) {
             rig.lost.insert("heartbeat#1");
             // The join after the loss runs from 10 to 12, and the next pause starts when it is
             // done, hence the heartbeat at 22 and not at 20.
             rig.durations["join#2"] = 2;
             const Release release = rig.lease(rig.acquire());
             rig.advance(22);
             release();
             rig.loop.runUntilIdle();
         },
         {"join 7 @0", "heartbeat 7 @10", "join 7 @10", "heartbeat 7 @22", "leave 7 @22"}},
        {"a refused join after a lost membership tells each holder once and ends the beats",
         [](LeaseRig& rig) {
             rig.lost.insert("heartbeat#1");
             rig.failing.insert("join#2");
             const Release first = rig.lease(rig.acquire());
             const Release second = rig.lease(rig.acquire());
             // Had the beats gone on, more of them would show at 20 and 30. Both holders have been
             // told of the loss by then, yet the last of their releases still sends one leave.
             rig.advance(30);
             first();
             second();
             rig.loop.runUntilIdle();
         },
         {"join 7 @0", "heartbeat 7 @10", "join 7 @10", "lost: join#2 failed", "lost: join#2 failed", "leave 7 @30"}},
        {"a membership lost after the last release joins nothing",
         [](LeaseRig& rig) {
             rig.lost.insert("heartbeat#1");
             rig.durations["heartbeat#1"] = 3;
             const Release release = rig.lease(rig.acquire());
             // The heartbeat runs from 10 to 13 and the release falls at 11, while it is still
             // under way.
             rig.advance(11);
             release();
             rig.loop.runUntilIdle();
             // Moves on to 16, past the heartbeat's scripted end at 13, so a join caused by its
             // answer would appear in the log.
             rig.advance(5);
         },
         {"join 7 @0", "heartbeat 7 @10", "leave 7 @11"}},
        {"releasing twice leaves once",
         [](LeaseRig& rig) {
             const Release release = rig.lease(rig.acquire());
             release();
             release();
             rig.loop.runUntilIdle();
             rig.advance(2);
         },
         {"join 7 @0", "leave 7 @0"}},
        {"an acquire while the slot is being left waits for the leave, then joins",
         [](LeaseRig& rig) {
             rig.durations["leave"] = 5;
             rig.lease(rig.acquire())();
             rig.loop.runUntilIdle();
             const auto again = rig.acquire();
             // The leave runs from 0 to 5 and the new acquire must not overtake it. Otherwise the
             // old leave could end the membership that the new join had just made.
             EXPECT_FALSE(again.isFinished());
             rig.advance(5);
             rig.lease(again)();
             rig.loop.runUntilIdle();
             // The second leave takes 5 s as well, from 5 to 10. Without this step it would still
             // be retiring and sleeping when the final checks run.
             rig.advance(5);
         },
         {"join 7 @0", "leave 7 @0", "join 7 @5", "leave 7 @5"}},
        {"a failed join is shared: no heartbeat and no leave",
         [](LeaseRig& rig) {
             rig.durations["join"] = 2;
             rig.failing.insert("join#1");
             const auto first = rig.acquire();
             const auto second = rig.acquire();
             rig.advance(2);
             EXPECT_EQ(rig.failure(first), "join#1 failed");
             EXPECT_EQ(rig.failure(second), "join#1 failed");
             // Two pauses' worth of time, in which a heartbeat loop started by mistake would have
             // logged something.
             rig.advance(20);
         },
         {"join 7 @0"}},
        {"a caller cancelled during the join leaves once the join is done",
         [](LeaseRig& rig) {
             rig.durations["join"] = 2;
             const auto acquiring = rig.acquire();
             // Cancelling ends the caller's interest but not the join already sent. That join
             // completes at 2 and makes a membership nobody holds, so a leave has to follow.
             acquiring.cancel();
             rig.advance(2);
             EXPECT_EQ(rig.failure(acquiring), "cancelled");
         },
         {"join 7 @0", "leave 7 @2"}},
        {"an owner who is not signed in gets a cancellation and sends nothing",
         [](LeaseRig& rig) { EXPECT_EQ(rig.failure(rig.acquire(7, leaseOwner(2))), "cancelled"); }, {}},
        {"after a change of account the former owner beats no more and leaves nothing",
         [](LeaseRig& rig) {
             const Release former = rig.lease(rig.acquire());
             rig.active = leaseOwner(2);
             // The same slot under another owner is a separate membership, so it gets its own join
             // even though the former lease has not been released.
             const Release current = rig.lease(rig.acquire(7, leaseOwner(2)));
             rig.advance(10);
             // The former owner is no longer the active one, so this release only tidies up the
             // store and sends no leave.
             former();
             rig.loop.runUntilIdle();
             current();
             rig.loop.runUntilIdle();
         },
         {"join 7 @0", "join 7 (other) @0", "heartbeat 7 (other) @10", "leave 7 (other) @10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeaseRig rig;
        c.script(rig);
        EXPECT_EQ(rig.log, c.expected);
        // These checks hold for each case, so a script has to release what it acquired and let the
        // loop, and the clock if a leave takes time, finish the work.
        EXPECT_EQ(rig.store->entryCount(), 0U);
        EXPECT_EQ(rig.store->retiringCount(), 0U);
        // A sleeper left here would be a heartbeat pause that outlived its membership.
        EXPECT_EQ(rig.clock->sleeperCount(), 0U);
    }
}

// Acquires and releases overlap here in changing patterns. The clock never moves, so no heartbeat
// comes due and only joins and leaves are counted.
TEST(MacLivePlaybackLeaseStore, ManyLeasesOfOneSlotLeaveNothingBehind)
{
    LeaseRig rig;
    std::vector<Release> held;
    for (int i = 0; i < 1000; ++i) {
        const auto acquiring = Architecture::spawn(rig.store->acquire(7, leaseOwner(1)), &rig.loop);
        if (i % 3 == 0) {
            rig.loop.runUntilIdle();
        }
        held.push_back(rig.lease(acquiring));
        // Odd rounds add a lease; even rounds add one and release the oldest. The list is
        // therefore empty after round 0 and holds 500 leases when the loop ends.
        if (i % 2 == 0) {
            held.front()();
            held.erase(held.begin());
        }
    }
    for (const Release& release : held) {
        release();
    }
    rig.loop.runUntilIdle();
    EXPECT_EQ(rig.store->entryCount(), 0U);
    EXPECT_EQ(rig.store->retiringCount(), 0U);
    EXPECT_EQ(rig.clock->sleeperCount(), 0U);
    // How many joins there are depends on how often the slot falls free, so the test asks only
    // that each is matched by a leave.
    EXPECT_EQ(rig.calls["join"], rig.calls["leave"]);
    EXPECT_GE(rig.calls["join"], 1);
}

} // namespace
} // namespace Vantrel
