/*
 * Checks the event value type and the queue that keeps pending events in order. An event's
 * identity is its id, so two events with different routes can be the same event, and the queue
 * uses that to move or replace entries. Removal leaves dead entries in the ordered id list, which
 * is compacted later; the tests therefore compare the visible events and, separately, the internal
 * head index and list length. No main loop is needed, as the calls take effect at once.
 */
#include "architecture/navigation/NavigationEventQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Architecture;
using Event = NavigationEvent<std::string>;
using Queue = NavigationEventQueue<std::string>;

std::vector<std::string> routes(const std::vector<Event>& events)
{
    std::vector<std::string> result;
    for (const Event& event : events) {
        result.push_back(event.route());
    }
    return result;
}

// Routes are numbered from 1 while the vector is indexed from 0, so events[0] has route "r1".
std::vector<Event> makeEvents(int count)
{
    std::vector<Event> events;
    for (int index = 1; index <= count; ++index) {
        events.emplace_back("r" + std::to_string(index));
    }
    return events;
}

TEST(NavigationEventTest, eventsAreTheSameExactlyWhenTheirIdsAre)
{
    Event event("a");
    Event sameID("b", event.id());
    EXPECT_EQ(event, sameID);
    // Equal events must hash alike although their routes differ, or hashed containers would treat
    // them as two.
    EXPECT_EQ(std::hash<Event>{}(event), std::hash<Event>{}(sameID));
    EXPECT_NE(event, Event("a"));

    const auto receipt = presentation::newUUID();
    Event delivered = event.attachingDeliveryReceipt(receipt);
    EXPECT_EQ(delivered.deliveryReceiptID(), receipt);
    EXPECT_EQ(delivered.route(), "a");
    // Attaching a receipt returns a new event and leaves the original without one.
    EXPECT_EQ(event.deliveryReceiptID(), std::nullopt);

    std::optional<Event> held = event;
    // A fresh event has another id even with the same route, so the held one stays; the matching
    // id clears it.
    Event::consume(held, Event("a").id());
    EXPECT_TRUE(held.has_value());
    Event::consume(held, event.id());
    EXPECT_FALSE(held.has_value());
}

TEST(NavigationEventQueueTest, appendingAPendingIdMovesItToTheTailWithTheLaterContents)
{
    struct Case {
        std::size_t reappended; // position among the pending events a, b, c
        std::vector<std::string> expected;
    };
    // In the second case, b's id comes back with route "d": a, b, c becomes a, c, d. The count
    // stays 3 because the id was already pending.
    for (const Case& testCase : {Case{0, {"b", "c", "d"}}, Case{1, {"a", "c", "d"}}, Case{2, {"a", "b", "d"}}}) {
        SCOPED_TRACE(testCase.reappended);
        Queue queue;
        const std::vector<Event> pending{Event("a"), Event("b"), Event("c")};
        for (const Event& event : pending) {
            queue.append(event);
        }
        const Event reappended = pending[testCase.reappended];
        queue.append(Event("d", reappended.id()));
        EXPECT_EQ(routes(queue.allEvents()), testCase.expected);
        EXPECT_EQ(queue.count(), 3u);
        EXPECT_FALSE(queue.containsRoute(reappended.route()));
        EXPECT_TRUE(queue.containsRoute("d"));
        EXPECT_EQ(queue.lastRoute(), "d");

        // The event left its old place for good: removing it leaves the others in order.
        queue.remove(reappended.id());
        EXPECT_FALSE(queue.containsRoute("d")); // the last event of a route takes the route with it
        std::vector<std::string> others = testCase.expected;
        others.pop_back();
        EXPECT_EQ(routes(queue.allEvents()), others);
        EXPECT_EQ(queue.first()->route(), others.front());
        EXPECT_EQ(queue.lastRoute(), others.back());
    }
}

TEST(NavigationEventQueueTest, dropOldestSkipsTheExcludedEvent)
{
    Queue queue;
    std::vector<Event> events = makeEvents(3);
    queue.replace(events);
    // r1 is the oldest but excluded, so the next one, r2, is dropped and r1 keeps its place.
    EXPECT_EQ(queue.dropOldest(events[0].id())->route(), "r2");
    EXPECT_EQ(routes(queue.allEvents()), (std::vector<std::string>{"r1", "r3"}));
    EXPECT_EQ(queue.dropOldest(std::nullopt)->route(), "r1");
    // Just r3 is left and it is excluded, so nothing can be dropped and the count stays at 1.
    EXPECT_EQ(queue.dropOldest(events[2].id()), std::nullopt);
    EXPECT_EQ(queue.count(), 1u);
}

TEST(NavigationEventQueueTest, theDeadPrefixIsCutOnceItIsHalfTheOrderAndAtLeast64)
{
    // The two values sit on either side of the limit. After 63 removals the 128 ids are all still
    // stored and the head has moved to 63; the 64th makes the dead prefix half of the list, so it
    // is cut, leaving 64 ids and the head at 0.
    for (int removals : {63, 64}) {
        SCOPED_TRACE(removals);
        Queue queue;
        std::vector<Event> events = makeEvents(128);
        queue.replace(events);
        for (int index = 0; index < removals; ++index) {
            queue.remove(events[static_cast<std::size_t>(index)].id());
        }
        if (removals == 64) {
            EXPECT_EQ(queue.headIndex(), 0u);
            EXPECT_EQ(queue.orderedIDCount(), 64u);
        } else {
            EXPECT_EQ(queue.headIndex(), 63u);
            EXPECT_EQ(queue.orderedIDCount(), 128u);
        }
        EXPECT_EQ(queue.first()->route(), "r" + std::to_string(removals + 1));
    }
}

TEST(NavigationEventQueueTest, tombstonesAfterTheHeadAreSqueezedOutOnceTheyAreHalfAndAtLeast64)
{
    for (int removals : {63, 64}) {
        SCOPED_TRACE(removals);
        Queue queue;
        std::vector<Event> events = makeEvents(128);
        queue.replace(events);
        for (int index = 0; index < removals; ++index) {
            // The indexes run 1, 3, 5 and so on; with 64 removals the last is 1 + 2 * 63 = 127,
            // the end of the list. Since r1 stays alive the head cannot move, so the space has to
            // be regained behind it.
            queue.remove(events[static_cast<std::size_t>(1 + 2 * index)].id()); // every second event, never the oldest
        }
        EXPECT_EQ(queue.headIndex(), 0u);
        EXPECT_EQ(queue.orderedIDCount(), removals == 64 ? 64u : 128u);
        EXPECT_EQ(queue.count(), static_cast<std::size_t>(128 - removals));
        EXPECT_EQ(queue.first()->route(), "r1");
        EXPECT_EQ(queue.allEvents().size(), queue.count());
    }
}

TEST(NavigationEventQueueTest, lastRouteSkipsTombstonesAtTheTail)
{
    Queue queue;
    std::vector<Event> events = makeEvents(3);
    queue.replace(events);
    queue.remove(events[2].id());
    EXPECT_EQ(queue.lastRoute(), "r2");
    queue.remove(events[1].id());
    queue.remove(events[0].id());
    EXPECT_EQ(queue.lastRoute(), std::nullopt);
    EXPECT_EQ(queue.first(), std::nullopt);
}

TEST(NavigationEventQueueTest, replaceCollapsesDuplicateIdsAndAnEmptyArrayEmpties)
{
    Queue queue;
    Event event("a");
    // The first and third events share an id, so the later one wins both place and contents: b, c.
    queue.replace({event, Event("b"), Event("c", event.id())});
    EXPECT_EQ(routes(queue.allEvents()), (std::vector<std::string>{"b", "c"}));
    Event middle("y");
    queue.replace({Event("x"), middle, Event("z", middle.id())});
    EXPECT_EQ(routes(queue.allEvents()), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(queue.count(), 2u);
    queue.replace({});
    EXPECT_EQ(queue.count(), 0u);
    // Emptying must clear the route lookup as well as the list.
    EXPECT_FALSE(queue.containsRoute("b"));
}

} // namespace
