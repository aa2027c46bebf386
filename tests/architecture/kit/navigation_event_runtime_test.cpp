/*
 * Checks the runtime that stands between a model emitting navigation events and the stream a view
 * reads them from. An event is appended under a queue policy, handed out to a consumer with a
 * delivery receipt, and stays pending until it is consumed; meanwhile the claim on it holds back
 * the next event. Requests run as tasks on the main executor, so tests call drain before looking
 * at an answer. Further tests cover what ends a claim or a wait, what the queue bound drops and
 * logs, and how a model uses its own runtime.
 */
#include "presentation_support.h"

#include "architecture/navigation/NavigationEventHandling.h"

#include <thread>

namespace vmtest {
namespace {

using Event = NavigationEvent<std::string>;
using Runtime = NavigationEventRuntime<std::string>;
using Stream = NavigationEventStream<std::string>;

/// One pending `next()` of a consumer, run as a task of its own.
class Request {
public:
    explicit Request(Stream& stream)
        : result_(std::make_shared<std::optional<std::optional<Event>>>()),
          task_(spawn(ask(stream, result_), &mainExecutor()))
    {
    }
    // The outer optional tells whether next() has returned, the inner one whether it returned an
    // event. A request that ended without an event is therefore answered too.
    bool answered() const { return result_->has_value(); }
    /// The event received (none: the stream ended). Only once answered.
    const std::optional<Event>& event() const { return **result_; }
    void cancel() const { task_.cancel(); }

private:
    // Static, so the coroutine does not depend on the Request object. It holds the stream by
    // reference, which means the stream has to live until the request is answered or cancelled.
    static Task<void> ask(Stream& stream, std::shared_ptr<std::optional<std::optional<Event>>> result)
    {
        *result = co_await stream.next();
    }

    // Declared before task_, because members are initialised in that order and the task's
    // initialiser passes this pointer on. Sharing it keeps the slot alive for as long as the task
    // needs it.
    std::shared_ptr<std::optional<std::optional<Event>>> result_;
    TaskHandle<void> task_;
};

class NavigationEventRuntimeTest : public MainLoopTest {
protected:
    // Some tests replace this pointer; emit and pendingRoutes then work on the new runtime.
    std::shared_ptr<Runtime> runtime = std::make_shared<Runtime>("HomeViewModel");

    // Returns the event as it was before queuing: without a receipt, and also when the policy
    // refused it.
    Event emit(const std::string& route, NavigationEventQueuePolicy policy = NavigationEventQueuePolicy::enqueue)
    {
        Event event(route);
        runtime->append(event, policy);
        return event;
    }
    std::vector<std::string> pendingRoutes()
    {
        std::vector<std::string> routes;
        for (const Event& event : runtime->pendingEvents()) {
            routes.push_back(event.route());
        }
        return routes;
    }
    /// Takes the next event of `stream`, which must be available now.
    Event take(Stream& stream)
    {
        Request request(stream);
        drain();
        EXPECT_TRUE(request.answered());
        EXPECT_TRUE(request.answered() && request.event().has_value());
        return *request.event();
    }
};

TEST_F(NavigationEventRuntimeTest, eventsWaitForAConsumerAndAreHandedOutOneAtATime)
{
    Event first = emit("movie");
    emit("person");
    Stream stream = runtime->stream();

    Event received = take(stream);
    EXPECT_EQ(received, first);
    ASSERT_TRUE(received.deliveryReceiptID().has_value());

    Request second(stream);
    drain();
    EXPECT_FALSE(second.answered()); // the first is not confirmed yet
    // Handing an event out does not remove it: "movie" is still counted beside "person" until it
    // is confirmed.
    EXPECT_EQ(runtime->snapshot().pendingEventCount, 2);

    runtime->consume(received);
    drain();
    ASSERT_TRUE(second.answered());
    EXPECT_EQ(second.event()->route(), "person");
    EXPECT_EQ(pendingRoutes(), (std::vector<std::string>{"person"}));
}

TEST_F(NavigationEventRuntimeTest, routePoliciesLookAtThePendingEventsIncludingTheHandedOutOne)
{
    Stream stream = runtime->stream();
    emit("a");
    Event handedOut = take(stream);

    // The handed-out "a" is still the tail of the queue, so this second "a" is refused.
    emit("a", NavigationEventQueuePolicy::dropIfRouteMatchesTail);
    EXPECT_EQ(pendingRoutes(), (std::vector<std::string>{"a"}));
    emit("b");
    // Here the whole queue is compared, so "a" is found although "b" is the newest.
    emit("a", NavigationEventQueuePolicy::dropIfRouteAlreadyPending);
    EXPECT_EQ(pendingRoutes(), (std::vector<std::string>{"a", "b"}));
    emit("a", NavigationEventQueuePolicy::dropIfRouteMatchesTail); // only the newest is compared
    EXPECT_EQ(pendingRoutes(), (std::vector<std::string>{"a", "b", "a"}));

    // keepLatest removes everything, the handed-out event too: its confirmation is ignored
    // and the consumer's next request gets the new event.
    emit("c", NavigationEventQueuePolicy::keepLatest);
    EXPECT_EQ(pendingRoutes(), (std::vector<std::string>{"c"}));
    runtime->consume(handedOut);
    EXPECT_EQ(pendingRoutes(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(take(stream).route(), "c");
    // Events refused or replaced by a route policy do not count as dropped; that number belongs to
    // the queue bound.
    EXPECT_EQ(runtime->snapshot().droppedEventCount, 0u);
}

TEST_F(NavigationEventRuntimeTest, aCancelledConsumerReleasesItsEventAndItsReceiptGoesStale)
{
    Stream firstStream = runtime->stream();
    Event event = emit("movie");
    Event firstDelivery = take(firstStream);

    // The view disappears while waiting for its next event: its claim is released.
    Request waiting(firstStream);
    // Lets the request start waiting first, so that the cancellation hits a consumer in the middle
    // of its wait.
    drain();
    waiting.cancel();
    drain();
    EXPECT_TRUE(waiting.answered());
    EXPECT_FALSE(waiting.event().has_value());
    EXPECT_FALSE(runtime->snapshot().hasActiveConsumer);

    Stream secondStream = runtime->stream();
    Event secondDelivery = take(secondStream);
    EXPECT_EQ(secondDelivery, event);
    // It is the same event by id, but each handing out gets a fresh receipt, which is how a late
    // confirmation from the first consumer is told apart from a valid one.
    EXPECT_NE(secondDelivery.deliveryReceiptID(), firstDelivery.deliveryReceiptID());

    // If the stale receipt were honoured, the second consumer's event would vanish before it was
    // dealt with. The count therefore has to stay 1.
    runtime->consume(firstDelivery); // stale receipt
    EXPECT_EQ(runtime->snapshot().pendingEventCount, 1);
    runtime->consume(secondDelivery);
    EXPECT_EQ(runtime->snapshot().pendingEventCount, 0);
}

TEST_F(NavigationEventRuntimeTest, aNewConsumerEndsTheWaitOfThePreviousOneButNotItsClaim)
{
    Stream first = runtime->stream();
    Request firstWaiting(first);
    drain();
    // Asking for a new stream ends the older one's wait with no event, so two consumers never
    // compete for the next one here.
    Stream second = runtime->stream();
    drain();
    ASSERT_TRUE(firstWaiting.answered());
    EXPECT_FALSE(firstWaiting.event().has_value());

    // While a superseded consumer holds the claim, the new one waits for it to be confirmed.
    emit("held");
    Event held = take(second);
    // The second stream is superseded while "held" is unconfirmed. Its claim survives, so "next"
    // stays back until that confirmation arrives, even though it comes from the older consumer.
    Stream third = runtime->stream();
    emit("next");
    Request thirdWaiting(third);
    drain();
    EXPECT_FALSE(thirdWaiting.answered());
    runtime->consume(held);
    drain();
    ASSERT_TRUE(thirdWaiting.answered());
    EXPECT_EQ(thirdWaiting.event()->route(), "next");
}

TEST_F(NavigationEventRuntimeTest, aConsumerDestroyedWhileHoldingAnEventReleasesIt)
{
    emit("movie");
    std::optional<Event> delivered;
    {
        Stream stream = runtime->stream();
        // The event is never confirmed. Leaving this scope destroys the stream, which must free
        // the claim, or the next stream would wait forever.
        delivered = take(stream);
    }
    drain();
    Stream next = runtime->stream();
    EXPECT_EQ(take(next), *delivered);
}

TEST_F(NavigationEventRuntimeTest, confirmingWithoutAReceiptRemovesByIdAndDropsAMatchingClaim)
{
    Stream stream = runtime->stream();
    Event a = emit("a");
    Event b = emit("b");
    Event handedOut = take(stream);
    // This is the copy returned by emit, which has no receipt. The claim on "a" is untouched, so
    // "a" remains pending.
    runtime->consume(b); // not the claimed one, no receipt: removed by id
    EXPECT_EQ(pendingRoutes(), (std::vector<std::string>{"a"}));
    emit("c");
    runtime->consume(a); // the claimed one: claim dropped, "c" can go out
    EXPECT_EQ(take(stream).route(), "c");
    (void)handedOut;
}

TEST_F(NavigationEventRuntimeTest, theQueueBoundDropsAndLogsByPolicy)
{
    struct Case {
        const char* name;
        int bound;
        NavigationEventQueueOverflowPolicy policy;
        // Whether the first event is taken, and so claimed, before the others are emitted.
        bool handOutFirst;
        std::vector<std::string> emitted;
        std::vector<std::string> pending;
        const char* loggedPolicy;
    };
    // Each case overflows its bound by one. With bound 2 and "a" claimed, adding "c" drops "b" and
    // leaves a, c. With bound 1 the claimed "a" is all there is, so the arriving "b" is dropped
    // instead and the log names a policy of its own. Dropping the newest refuses "c" and leaves a,
    // b.
    const std::vector<Case> cases = {
        {"drop oldest spares the handed-out event", 2, NavigationEventQueueOverflowPolicy::dropOldest, true,
         {"a", "b", "c"}, {"a", "c"}, "drop_oldest"},
        {"drop oldest with only the handed-out event", 1, NavigationEventQueueOverflowPolicy::dropOldest, true,
         {"a", "b"}, {"a"}, "drop_newest_while_oldest_is_in_flight"},
        {"drop newest", 2, NavigationEventQueueOverflowPolicy::dropNewest, false, {"a", "b", "c"}, {"a", "b"}, "drop_newest"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto localLogger = std::make_shared<RecordingLogger>();
        auto local = std::make_shared<Runtime>("HomeViewModel");
        // The runtime was built before these values were set and still obeys them, so it looks up
        // the logger and the bound when it is used. The emits must therefore happen inside this
        // scope.
        Dependencies::withValues(
            [&](DependencyValues& values) {
                values.setLogger(localLogger);
                values.setNavigationEventQueueConfiguration({testCase.bound, testCase.policy});
            },
            [&] {
                runtime = local;
                Stream stream = runtime->stream();
                emit(testCase.emitted[0]);
                if (testCase.handOutFirst) {
                    take(stream);
                }
                // Starts at 1 because the first event was emitted above, ahead of the optional
                // hand-out.
                for (std::size_t index = 1; index < testCase.emitted.size(); ++index) {
                    emit(testCase.emitted[index]);
                }
            });
        EXPECT_EQ(pendingRoutes(), testCase.pending);
        EXPECT_EQ(runtime->snapshot().droppedEventCount, 1u);
        auto records = localLogger->withMessage("navigation_event_queue_overflow");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].category, "navigation");
        EXPECT_EQ(records[0].metadata,
                  (LogMetadata{{"owner", LogMetadataValue::public_("HomeViewModel")},
                               {"policy", LogMetadataValue::public_(testCase.loggedPolicy)},
                               {"dropped_count", LogMetadataValue::public_("1")}}));
    }
}

TEST_F(NavigationEventRuntimeTest, replacingBeyondTheBoundKeepsTheFirstOrTheLastEvents)
{
    for (auto policy : {NavigationEventQueueOverflowPolicy::dropOldest, NavigationEventQueueOverflowPolicy::dropNewest}) {
        auto localLogger = std::make_shared<RecordingLogger>();
        runtime = std::make_shared<Runtime>("HomeViewModel");
        Dependencies::withValues(
            [&](DependencyValues& values) {
                values.setLogger(localLogger);
                values.setNavigationEventQueueConfiguration({3, policy});
            },
            [&] {
                Stream stream = runtime->stream();
                emit("first");
                Event claimed = take(stream);
                // The claimed event goes first in the new list, so the overflow policy decides
                // whether it survives: five events against a bound of 3 leave either the first
                // three or the last three.
                std::vector<Event> events{claimed};
                for (const char* route : {"2", "3", "4", "5"}) {
                    events.emplace_back(route);
                }
                runtime->setPendingEvents(events);
                const bool keptClaimed = policy == NavigationEventQueueOverflowPolicy::dropNewest;
                EXPECT_EQ(pendingRoutes(), keptClaimed ? (std::vector<std::string>{"first", "2", "3"})
                                                       : (std::vector<std::string>{"3", "4", "5"}));
                // A claim on an event that was not kept is dropped, so the next one goes out.
                Request next(stream);
                drain();
                // When "first" was kept it is still claimed and the request has to wait. When it
                // was dropped, "3" is free to go out at once.
                EXPECT_EQ(next.answered(), !keptClaimed);
                next.cancel(); // the stream must outlive its pending request
                drain();
            });
        EXPECT_EQ(runtime->snapshot().droppedEventCount, 2u);
        // The two dropped events are reported in one record, not one each.
        EXPECT_EQ(localLogger->withMessage("navigation_event_queue_overflow").size(), 1u);
    }
}

TEST_F(NavigationEventRuntimeTest, afterShutdownNothingIsAcceptedAndStreamsEnd)
{
    Stream stream = runtime->stream();
    Request waiting(stream);
    emit("a");
    drain();
    // The first request took "a", which is not confirmed, so this one is still waiting when the
    // runtime shuts down.
    Request second(stream);
    drain();
    runtime->shutdown();
    drain();
    ASSERT_TRUE(second.answered());
    EXPECT_FALSE(second.event().has_value());

    emit("b");
    runtime->setPendingEvents({Event("c")});
    // Equality with a default snapshot shows that the claimed "a" is gone as well and that neither
    // "b" nor "c" got in.
    EXPECT_EQ(runtime->snapshot(), NavigationEventRuntimeSnapshot{});
    // A stream requested after shutdown can still be asked for an event; it ends at once instead
    // of waiting.
    Stream late = runtime->stream();
    Request lateRequest(late);
    drain();
    ASSERT_TRUE(lateRequest.answered());
    EXPECT_FALSE(lateRequest.event().has_value());
    // A second shutdown must be accepted without failing.
    runtime->shutdown();
}

TEST_F(NavigationEventRuntimeTest, aConsumerWaitingWhenTheRuntimeGoesAwayReceivesNone)
{
    Stream stream = runtime->stream();
    Request waiting(stream);
    drain();
    // The stream is still alive here, so it must not keep the runtime alive itself, or the request
    // would never be answered.
    runtime.reset();
    drain();
    ASSERT_TRUE(waiting.answered());
    EXPECT_FALSE(waiting.event().has_value());
}

struct HomeModel final : NavigationEventHandling<HomeModel, std::string> {
    // This text becomes the runtime's owner description and the prefix of the message for a call
    // from the wrong thread.
    static constexpr std::string_view typeName = "HomeModel";
};

TEST_F(NavigationEventRuntimeTest, aScreenModelEmitsThroughItsOwnRuntime)
{
    HomeModel model;
    model.emitNavigationEvent("movie", NavigationEventQueuePolicy::dropIfRouteMatchesTail);
    // The tail is already "movie", so this one is refused and a single event stays pending.
    model.emitNavigationEvent("movie", NavigationEventQueuePolicy::dropIfRouteMatchesTail);
    EXPECT_EQ(model.pendingNavigationEvents().size(), 1u);
    EXPECT_EQ(model.navigationEventRuntime().ownerDescription(), "HomeModel");

    Stream stream = model.navigationEvents();
    Event event = take(stream);
    // Confirming through the model is a task, so it takes effect once the loop has run.
    auto confirmed = start(model.consumeNavigationEvent(event));
    drain();
    EXPECT_TRUE(confirmed.isFinished());
    EXPECT_EQ(model.pendingNavigationEvent(), std::nullopt);

    // Setting one event replaces the pending list with it, and setting none empties the list.
    model.setPendingNavigationEvent(Event("person"));
    EXPECT_EQ(model.pendingNavigationEvent()->route(), "person");
    model.setPendingNavigationEvent(std::nullopt);
    EXPECT_TRUE(model.pendingNavigationEvents().empty());

    // A repeated id keeps its last place only, and the count agrees with the list.
    Event repeated("b");
    // "b" and "d" share an id, so "b" gives up its place and a, c, d remain.
    model.setPendingNavigationEvents({Event("a"), repeated, Event("c"), Event("d", repeated.id())});
    std::vector<std::string> pending;
    for (const Event& event : model.pendingNavigationEvents()) {
        pending.push_back(event.route());
    }
    EXPECT_EQ(pending, labels({"a", "c", "d"}));
    EXPECT_EQ(model.navigationEventRuntime().snapshot().pendingEventCount, 3);
}

TEST(NavigationEventRuntimeDeathTest, emittingOffTheMainThreadStopsTheProgram)
{
    // In this style the child process runs the test binary again from the start instead of
    // carrying on from a fork, which suits a test that deals with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HomeModel model;
    // The thread is created inside the statement, so it exists in the child process, and its end
    // does not take the test program with it.
    EXPECT_DEATH(std::thread([&] { model.emitNavigationEvent("movie", NavigationEventQueuePolicy::enqueue); }).join(),
                 "HomeModel.emitNavigationEvent must be called on the main thread");
}

} // namespace
} // namespace vmtest
