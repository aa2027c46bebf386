/*
 * Checks that identical reads in flight share one transfer, and that sharing never mixes up
 * answers, errors or cancellations. The key tests compare requests directly, without running
 * anything. The fixture tests put callers and coalescer on one RunLoop and finish the transfers by
 * hand, so every interleaving is chosen by the test: spawn callers, run the loop until idle, then
 * finish, fail or cancel, and run the loop again before looking at results. The last test gives up
 * that control and races real threads and timers on the pool.
 */
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "network/client/ConditionalResponsePolicy.h"
#include "network/client/InFlightRequestCoalescer.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <algorithm>
#include <mutex>
#include <random>
#include <set>
#include <thread>

using namespace VantrelNetwork;
using namespace Architecture;

namespace {

// Serves only as an identity for the key. The answers come from the operation passed along with
// it, so a coalescer that called the session itself would fail the test with this exception.
class NoSession final : public URLSession {
public:
    Task<TransportResponse> data(const URLRequest&) override { throw std::logic_error("not used"); }
};

/// Transfers that the test finishes by hand. A cancelled transfer only records the fact: like
/// a real transport, it may still finish later.
class FakeTransfers {
public:
    // One record per started transfer, shared by the list and the cancellation handler. The
    // continuation is optional because the record is made before the transfer suspends; the flag
    // is atomic because the handler sets it without taking the mutex.
    struct Pending {
        std::optional<Continuation<TransportResponse>> continuation;
        std::atomic<bool> cancelled{false};
    };

    // The operation keeps a plain pointer to this object, which must therefore outlive it. Each
    // call of the operation makes a separate transfer with a record of its own.
    InFlightRequestCoalescer::Operation operation()
    {
        return [this] { return run(this); };
    }

    // Counts transfers that have reached their suspension point, not calls of the operation, so
    // run the loop before asking.
    std::size_t started() const
    {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }
    bool cancelled(std::size_t index) const
    {
        std::lock_guard lock(mutex_);
        return pending_.at(index)->cancelled;
    }
    // The index is the order in which transfers started; one not started yet makes `at` throw.
    // Finish or fail each index once at most, since a continuation can be resumed only once.
    void finish(std::size_t index, TransportResponse response)
    {
        std::lock_guard lock(mutex_);
        pending_.at(index)->continuation->resume(std::move(response));
    }
    void fail(std::size_t index, std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        pending_.at(index)->continuation->resumeThrowing(std::move(error));
    }

private:
    // Static, with its arguments by value, so the coroutine frame holds its own reference to the
    // record while it is suspended.
    static Task<TransportResponse> wait(std::shared_ptr<Pending> pending, FakeTransfers* self)
    {
        co_return co_await withContinuation<TransportResponse>([&](Continuation<TransportResponse> continuation) {
            std::lock_guard lock(self->mutex_);
            // The continuation is in place before the record joins the list, both under the lock,
            // so any index below started() can be finished.
            pending->continuation.emplace(std::move(continuation));
            self->pending_.push_back(pending);
        });
    }
    static Task<TransportResponse> run(FakeTransfers* self)
    {
        auto pending = std::make_shared<Pending>();
        // The handler only sets the flag and leaves the continuation alone. A cancelled transfer
        // thus stays suspended until the test finishes it, which lets the tests below deliver late
        // answers.
        co_return co_await withTaskCancellationHandler(wait(pending, self), [pending] { pending->cancelled = true; });
    }

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Pending>> pending_;
};

URLRequest request(std::string url, std::string method = "GET", HTTPHeaders headers = {})
{
    URLRequest request{URL(url)};
    request.setHTTPMethod(std::move(method));
    if (!headers.empty()) {
        request.setAllHTTPHeaderFields(std::move(headers));
    }
    return request;
}

// Every call makes a new response object, so comparing the `response` pointers tells whether two
// callers got the same answer or merely equal ones.
TransportResponse answer(std::string body, int status = 200)
{
    return TransportResponse{Data(std::move(body)), std::make_shared<HTTPURLResponse>(std::nullopt, status)};
}

// Checks for completion first, so a caller that is still waiting is reported as a failure here.
// The wait then hands out the value or rethrows the task's error.
template <class T>
T resultOf(const TaskHandle<T>& handle)
{
    EXPECT_TRUE(handle.isFinished());
    return blockingWait(handle.value());
}

class InFlightRequestCoalescerTest : public testing::Test {
protected:
    // Only queues the caller on the loop: nothing of it runs until the test runs the loop. That is
    // what lets a test line up several callers, or cancel one before its first step.
    TaskHandle<TransportResponse> call(URLRequest request, std::string contractVersion = "v1")
    {
        return spawnDetached(coalescer->response(std::move(request), std::move(contractVersion), session,
                                                 transfers.operation()),
                             &loop);
    }

    // Stays ahead of the coalescer, whose initializer takes its address: members are built in this
    // order and destroyed in reverse.
    RunLoop loop;
    std::shared_ptr<InFlightRequestCoalescer> coalescer = InFlightRequestCoalescer::make(&loop);
    std::shared_ptr<URLSession> session = std::make_shared<NoSession>();
    FakeTransfers transfers;
};

} // namespace

TEST(InFlightRequestCoalescerKey, SharesOnlyWhatCouldNotDiffer)
{
    const auto session = std::make_shared<NoSession>();
    const auto other = std::make_shared<NoSession>();
    // A null session stands for the default one here, so a key that really has no session must be
    // asked for directly, as is done further down.
    const auto key = [&](const URLRequest& r, const char* contract = "v1", const URLSession* s = nullptr) {
        return InFlightRequestCoalescer::requestKey(r, contract, s ? s : session.get());
    };
    const URLRequest base = request("https://host/api/items?a=1&b=2", "GET", {{"Accept", "application/json"}, {"X-A", "1"}});

    // These two carry the same If-None-Match header and differ only in the response policy, so
    // unequal keys can come only from the policy.
    URLRequest marked = base;
    marked.setHeaderValue("If-None-Match", "\"r1\"");
    URLRequest markedAndHandled = marked;
    ConditionalResponsePolicy::configure(markedAndHandled, true);
    URLRequest longer = base;
    longer.setTimeoutInterval(30);
    URLRequest reloading = base;
    reloading.setCachePolicy(URLRequestCachePolicy::reloadIgnoringLocalCacheData);
    URLRequest noMethod = base;
    noMethod.setHTTPMethod(std::nullopt);

    struct Case {
        const char* label;
        std::optional<InFlightRequestCoalescer::RequestKey> other;
        bool shared;
    };
    // The first row differs from `base` in three ways at once: the case of the method, the case of
    // the header names and the order of the headers. Each row marked false changes a single thing,
    // so a failure points at the part of the key that was ignored.
    const Case cases[] = {
        {"same request", key(request("https://host/api/items?a=1&b=2", "get", {{"x-a", "1"}, {"ACCEPT", "application/json"}})), true},
        {"scheme and host case, default port, fragment",
         key(request("HTTPS://HOST:443/api/items?a=1&b=2#top", "GET", {{"Accept", "application/json"}, {"X-A", "1"}})), true},
        {"no method means GET", key(noMethod), true},
        {"query order", key(request("https://host/api/items?b=2&a=1", "GET", {{"Accept", "application/json"}, {"X-A", "1"}})), false},
        {"path case", key(request("https://host/API/items?a=1&b=2", "GET", {{"Accept", "application/json"}, {"X-A", "1"}})), false},
        {"other port", key(request("https://host:8443/api/items?a=1&b=2", "GET", {{"Accept", "application/json"}, {"X-A", "1"}})), false},
        {"header value", key(request("https://host/api/items?a=1&b=2", "GET", {{"Accept", "application/json"}, {"X-A", "2"}})), false},
        {"HEAD", key(request("https://host/api/items?a=1&b=2", "HEAD", {{"Accept", "application/json"}, {"X-A", "1"}})), false},
        {"contract version", key(base, "v2"), false},
        {"session", key(base, "v1", other.get()), false},
        {"time-out", key(longer), false},
        {"cache policy", key(reloading), false},
    };
    const auto reference = key(base);
    ASSERT_TRUE(reference.has_value());
    for (const Case& c : cases) {
        ASSERT_TRUE(c.other.has_value()) << c.label;
        EXPECT_EQ(*c.other == *reference, c.shared) << c.label;
        // Equal keys must hash alike or a hash table would miss the running transfer. Unequal keys
        // are not checked, since their hashes may collide.
        if (c.shared) {
            EXPECT_EQ(InFlightRequestCoalescer::RequestKeyHash()(*c.other), InFlightRequestCoalescer::RequestKeyHash()(*reference));
        }
    }
    EXPECT_FALSE(*key(marked) == *key(markedAndHandled)); // handles 304 or not
    EXPECT_EQ(InFlightRequestCoalescer::requestKey(base, "v1", nullptr)->sessionID, nullptr);

    // Ineligible requests.
    URLRequest withEmptyBody = base;
    // A body without bytes is still a body: having one set is enough to rule out sharing.
    withEmptyBody.setHTTPBody(Data());
    URLRequest noURL;
    for (const URLRequest& r : {request("https://host/x", "POST"), request("https://host/x", "DELETE"), withEmptyBody, noURL}) {
        EXPECT_FALSE(key(r).has_value());
    }
    // NaN does not even equal itself, so a key holding it could never be found again. Infinite and
    // negative time-outs get no key either, while zero, tested next, does.
    for (double timeout : {std::nan(""), std::numeric_limits<double>::infinity(), -1.0}) {
        URLRequest r = base;
        r.setTimeoutInterval(timeout);
        EXPECT_FALSE(key(r).has_value()) << timeout;
    }
    URLRequest zero = base;
    zero.setTimeoutInterval(0);
    EXPECT_TRUE(key(zero).has_value());
}

TEST(InFlightRequestCoalescerKey, NormalizationAndFingerprints)
{
    // Scheme and host become lower case, and the default port and the fragment go, but the path
    // keeps its capital P. In the next line port 80 stays, because the default for https is 443.
    EXPECT_EQ(InFlightRequestCoalescer::normalizedURL(URL("HTTP://Host.Example:80/P?q=1#f")), "http://host.example/P?q=1");
    EXPECT_EQ(InFlightRequestCoalescer::normalizedURL(URL("https://u@host:80/p")), "https://u@host:80/p");
    EXPECT_FALSE(InFlightRequestCoalescer::normalizedURL(std::nullopt).has_value());
    const std::pair<const char*, const char*> forms[] = {
        {"http://127.0.0.1:8080/api/Titles/42?Q=A", "http://127.0.0.1:8080/api/Titles/42?Q=A"}, // normal already
        {"https://host", "https://host"},
        {"http://host:443/p", "http://host:443/p"}, // not http's default port
        {"https://host:443/p", "https://host/p"},
        {"http://[::1]:80/p", "http://[::1]/p"},
        {"http://host/p#f", "http://host/p"},
        {"http://User@host/p", "http://User@host/p"},
        {"http://host:8080/p?q=A#F", "http://host:8080/p?q=A"},
    };
    for (const auto& [text, normal] : forms) {
        EXPECT_EQ(InFlightRequestCoalescer::normalizedURL(URL(text)), normal) << text;
    }

    // The same text must give the same fingerprint each time, and a change in its last letter a
    // different one. The form is lower-case hex digits, without a leading zero for this text.
    const std::string fingerprint = InFlightRequestCoalescer::fingerprint("Bearer abc");
    EXPECT_EQ(fingerprint, InFlightRequestCoalescer::fingerprint("Bearer abc"));
    EXPECT_NE(fingerprint, InFlightRequestCoalescer::fingerprint("Bearer abd"));
    EXPECT_EQ(fingerprint.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(fingerprint.front(), '0');
}

TEST_F(InFlightRequestCoalescerTest, IdenticalReadsShareOneTransfer)
{
    auto first = call(request("https://host/a"));
    auto second = call(request("HTTPS://HOST/a"));
    // Both callers must get as far as waiting before the transfer ends; one arriving afterwards
    // would start a transfer of its own, as the third does below.
    loop.runUntilIdle();
    ASSERT_EQ(transfers.started(), 1u);

    const TransportResponse sent = answer("body");
    transfers.finish(0, sent);
    loop.runUntilIdle();

    const TransportResponse a = resultOf(first);
    const TransportResponse b = resultOf(second);
    EXPECT_EQ(a.response, sent.response); // the same answer object for everyone
    EXPECT_EQ(b.response, sent.response);
    EXPECT_EQ(a.data.bytes(), "body");
    // One body for all: the same bytes in memory, not a copy each.
    EXPECT_EQ(a.data.bytes().data(), sent.data.bytes().data());
    EXPECT_EQ(b.data.bytes().data(), sent.data.bytes().data());

    // No caching: the next identical read makes a new transfer.
    auto third = call(request("https://host/a"));
    loop.runUntilIdle();
    EXPECT_EQ(transfers.started(), 2u);
    transfers.finish(1, answer("again"));
    loop.runUntilIdle();
    EXPECT_EQ(resultOf(third).data.bytes(), "again");
}

TEST_F(InFlightRequestCoalescerTest, DifferentKeysAndIneligibleRequestsTransferAlone)
{
    auto get = call(request("https://host/a"));
    auto otherContract = call(request("https://host/a"), "v2");
    auto head = call(request("https://host/a", "HEAD"));
    auto post1 = call(request("https://host/a", "POST"));
    auto post2 = call(request("https://host/a", "POST"));
    loop.runUntilIdle();
    // Three different keys make three transfers, and the two POSTs have no key, so they make two
    // more even though they are identical.
    ASSERT_EQ(transfers.started(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        transfers.finish(i, answer(std::to_string(i)));
    }
    loop.runUntilIdle();
    std::set<std::string> bodies;
    for (const auto* handle : {&get, &otherContract, &head, &post1, &post2}) {
        bodies.insert(resultOf(*handle).data.bytes());
    }
    // Each transfer answered with its own index, so five different bodies mean that no caller
    // received another's answer.
    EXPECT_EQ(bodies.size(), 5u);
}

TEST_F(InFlightRequestCoalescerTest, AFailedTransferFailsEveryWaiterWithTheSameError)
{
    auto first = call(request("https://host/a"));
    auto second = call(request("https://host/a"));
    loop.runUntilIdle();
    // One exception object goes in; each waiter must get it rethrown from its own handle, not just
    // the caller that started the transfer.
    const auto error = std::make_exception_ptr(URLError(URLError::Code::timedOut));
    transfers.fail(0, error);
    loop.runUntilIdle();
    for (const auto* handle : {&first, &second}) {
        try {
            (void)resultOf(*handle);
            ADD_FAILURE() << "no error";
        } catch (const URLError& e) {
            EXPECT_EQ(e.errorCode(), URLError::Code::timedOut);
        }
    }
}

TEST_F(InFlightRequestCoalescerTest, ACancelledWaiterLeavesAloneAndTheTransferGoesOn)
{
    auto starter = call(request("https://host/a"));
    auto second = call(request("https://host/a"));
    auto third = call(request("https://host/a"));
    loop.runUntilIdle();
    ASSERT_EQ(transfers.started(), 1u);

    // Cancels the very caller that started the transfer, which shows that the transfer does not
    // depend on that caller's task.
    starter.cancel();
    loop.runUntilIdle();
    EXPECT_THROW((void)resultOf(starter), CancellationError); // answered at once
    EXPECT_FALSE(second.isFinished());
    EXPECT_FALSE(transfers.cancelled(0));

    const TransportResponse sent = answer("shared");
    transfers.finish(0, sent);
    loop.runUntilIdle();
    EXPECT_EQ(resultOf(second).response, sent.response);
    EXPECT_EQ(resultOf(third).response, sent.response);
}

TEST_F(InFlightRequestCoalescerTest, WhenEveryWaiterLeavesTheTransferIsCancelledAndItsLateOutcomeDropped)
{
    auto first = call(request("https://host/a"));
    auto second = call(request("https://host/a"));
    loop.runUntilIdle();
    first.cancel();
    second.cancel();
    loop.runUntilIdle();
    EXPECT_THROW((void)resultOf(first), CancellationError);
    EXPECT_THROW((void)resultOf(second), CancellationError);
    EXPECT_TRUE(transfers.cancelled(0));

    // A new identical read starts a new transfer; the old one's late answer reaches nobody.
    auto later = call(request("https://host/a"));
    loop.runUntilIdle();
    ASSERT_EQ(transfers.started(), 2u);
    // By now the same key belongs to transfer 1. An outcome matched by key alone would hand this
    // stale body to `later`.
    transfers.finish(0, answer("stale"));
    loop.runUntilIdle();
    EXPECT_FALSE(later.isFinished());
    transfers.finish(1, answer("fresh"));
    loop.runUntilIdle();
    EXPECT_EQ(resultOf(later).data.bytes(), "fresh");
}

TEST_F(InFlightRequestCoalescerTest, ACallerLeavingWhileItsTransferStartsStopsIt)
{
    // The shared transfer starts at once on the caller's thread; here the sole caller is
    // cancelled during that first step, before the transfer's task is on record. Nobody is left
    // to wait, so the transfer must not run on.
    TaskHandle<TransportResponse> caller;
    // Refers to `caller`, which is assigned only after this. That works because the spawned task
    // waits for the loop, so the handle is filled in by the time the operation runs.
    const InFlightRequestCoalescer::Operation operation = [&] {
        caller.cancel();
        return transfers.operation()();
    };
    caller = spawnDetached(coalescer->response(request("https://host/a"), "v1", session, operation), &loop);
    loop.runUntilIdle();
    EXPECT_THROW((void)resultOf(caller), CancellationError);
    // The transfer did start, as the fake goes on to suspend despite the cancellation. What counts
    // is that the cancellation reached it once its task was known.
    ASSERT_EQ(transfers.started(), 1u);
    EXPECT_TRUE(transfers.cancelled(0));
    transfers.finish(0, answer("late")); // reaches nobody
    loop.runUntilIdle();
}

TEST_F(InFlightRequestCoalescerTest, ACallerCancelledBeforehandNeverStartsATransfer)
{
    auto handle = call(request("https://host/a"));
    handle.cancel(); // before it ever runs
    loop.runUntilIdle();
    EXPECT_THROW((void)resultOf(handle), CancellationError);
    EXPECT_EQ(transfers.started(), 0u);
}

namespace {
// Takes the body by value, because the coroutine still needs it after the sleep, when the caller's
// string may be gone.
Task<TransportResponse> pooledAnswer(std::chrono::microseconds delay, std::string body)
{
    co_await sleepFor(delay);
    co_return answer(std::move(body));
}
} // namespace

TEST(InFlightRequestCoalescerThreads, ManyConcurrentReadersOnThePool)
{
    // Readers of a few keys arrive together on the pool and some leave at random moments while
    // the shared transfers complete. Every reader must be answered exactly once (a second
    // resume of a waiter aborts the process; a missing one hangs the wait below), with the
    // answer of a transfer of its own key, shared with the other readers of that transfer, or,
    // only if it was cancelled, with CancellationError.
    auto coalescer = InFlightRequestCoalescer::make();
    std::atomic<int> transfers = 0;
    // Each transfer answers "<key>#<transfer number>", after long enough for the readers of a
    // round to arrive while it runs.
    const auto operationFor = [&transfers](const std::string& key) -> InFlightRequestCoalescer::Operation {
        // Copies the key, since the string passed in lives only for one turn of the reader loop.
        // The number is drawn when the transfer starts, so each transfer has a different body.
        return [&transfers, key] {
            const int n = ++transfers;
            // Spreads the ends of the transfers between 2000 and 3650 microseconds: number 5
            // sleeps for 2750, number 12 for 2000 again.
            return pooledAnswer(std::chrono::microseconds(2'000 + 150 * (n % 12)), key + "#" + std::to_string(n));
        };
    };
    // The fixed seed repeats which readers leave and the pauses asked for; the thread scheduling
    // still varies from run to run.
    std::mt19937 random(20240501);
    constexpr int rounds = 25;
    constexpr int readers = 32;
    int answered = 0;
    int cancelled = 0;
    // The transfers that answered someone, and how many readers each answered.
    std::map<std::string, int> readersOfTransfer;
    for (int round = 0; round < rounds; ++round) {
        std::vector<TaskHandle<TransportResponse>> handles;
        std::vector<bool> leaves(readers);
        for (int i = 0; i < readers; ++i) {
            leaves[i] = random() % 3 == 0;
            // Four keys for 32 readers, so eight readers of each key arrive in a round.
            const std::string key = "/" + std::to_string(i % 4);
            handles.push_back(spawnDetached(coalescer->response(request("https://host" + key), "v1", operationFor(key))));
        }
        for (int i = 0; i < readers; ++i) {
            if (leaves[i]) {
                // The pauses add up: about a third of 32 readers leave, each after some 200
                // microseconds on average, so the last cancellations come roughly when the first
                // transfers end.
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
                handles[i].cancel();
            }
        }
        for (int i = 0; i < readers; ++i) {
            try {
                const std::string body = blockingWait(handles[i].value()).data.bytes();
                // Reader 5 asked for "/1", so its body must start with "/1#".
                EXPECT_TRUE(body.starts_with("/" + std::to_string(i % 4) + "#")) << body << ", reader " << i;
                // The body contains the transfer number, so it identifies the transfer: two
                // readers holding the same body shared it.
                ++readersOfTransfer[body];
                ++answered;
            } catch (const CancellationError&) {
                // Checked in this direction only: a reader that was told to leave may still be
                // answered if its transfer finished first.
                EXPECT_TRUE(leaves[i]) << "round " << round << ", reader " << i;
                ++cancelled;
            }
        }
    }
    EXPECT_EQ(answered + cancelled, rounds * readers);
    // Without a single cancellation that took effect, the race this test is about would not have
    // happened.
    EXPECT_GT(cancelled, 0);
    // Readers that arrive together share: fewer transfers than readers, and some transfer
    // answered several of them.
    EXPECT_LT(transfers.load(), rounds * readers);
    EXPECT_GT(std::max_element(readersOfTransfer.begin(), readersOfTransfer.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; })->second,
              1);
}
