/*
 * Drives a FallbackNetworkClient over two scripted sides, a primary and a fallback, and reads from
 * the returned name which side answered. A clock set by hand decides when the primary may be
 * probed again, and a gate can hold a probe in flight while other requests run. The activation
 * lives in a FallbackState that the fixture shares among its clients, so loops that build several
 * clients reset it first. Log lines are compared as text, which pins the activation, failed probe
 * and recovery messages.
 */
#include "client/networking/FallbackNetworkClient.h"

#include "architecture/core/single_flight_test_support.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Spawn.h"
#include "network/RecordingLogger.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"
#include "network/mock/MockNetworkClient.h"
#include "network/request/GetRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel {
namespace {

using namespace std::chrono_literals;
using Architecture::blockingWait;
using FailurePolicy = FallbackNetworkClient::FailurePolicy;
using Reason = FallbackState::ActivationReason;
using VantrelNetwork::Data;
using VantrelNetwork::JSONDecoder;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URL;
using VantrelNetwork::URLError;

// A fixed instant about fifty years after the epoch, so the test that sets the clock to -5 s still
// gets a date after the epoch.
const Architecture::Date start = Architecture::Date{} + std::chrono::hours(24 * 365 * 50);

struct Ping final : VantrelNetwork::GetRequest {
    explicit Ping(bool replayable = true) : replayable(replayable) {}
    std::string path() const override { return "/ping"; }
    // Decides whether the client may send this request to the other side; with false it stays with
    // the primary even during an activation.
    bool allowsAutomaticReplay() const override { return replayable; }
    bool replayable;
};

/// One side of the pair: answers its name, or fails as scripted; may hold its answers at a gate.
struct ScriptedSide {
    explicit ScriptedSide(std::string name) : name(std::move(name)) {}

    // Replaces the script for answers not yet decided. A null pointer means success, which is how
    // answer() clears an earlier failure.
    void failWith(std::exception_ptr error)
    {
        std::lock_guard lock(mutex);
        failure = std::move(error);
    }
    template <class E>
    void failWith(E error)
    {
        failWith(std::make_exception_ptr(std::move(error)));
    }
    void answer() { failWith(std::exception_ptr()); }
    // Arms a gate for the next call alone and returns it, so the test can wait for that call to
    // arrive and then let it go.
    std::shared_ptr<CoreTestSupport::Gate> hold()
    {
        std::lock_guard lock(mutex);
        gate = std::make_shared<CoreTestSupport::Gate>();
        return gate;
    }

    // The handler keeps a pointer to this side, so the side must outlive the client. In the
    // fixture the sides are members and the clients are locals of the test body, which go first.
    std::shared_ptr<VantrelNetwork::MockNetworkClient> client()
    {
        return std::make_shared<VantrelNetwork::MockNetworkClient>(
            URL("https://" + name + ".example"),
            [this](const VantrelNetwork::URLRequest&) -> Architecture::Task<VantrelNetwork::NetworkResponse> {
                // Counted on arrival, before the gate and before any failure, so held and failing
                // calls count too.
                ++calls;
                std::shared_ptr<CoreTestSupport::Gate> waitAt;
                {
                    std::lock_guard lock(mutex);
                    // Taking the gate out under the lock makes a single call wait at it; later
                    // calls find null and pass straight through. The lock ends before the
                    // co_await, so a held call does not block the script.
                    waitAt = std::exchange(gate, nullptr);
                }
                if (waitAt) {
                    co_await waitAt->wait();
                }
                std::exception_ptr error;
                {
                    // The failure is read after the gate opens, so a script changed while the call
                    // is held still decides its result.
                    std::lock_guard lock(mutex);
                    error = failure;
                }
                if (error) {
                    std::rethrow_exception(error);
                }
                co_return VantrelNetwork::NetworkResponse{
                    Data("\"" + name + "\""), std::make_shared<VantrelNetwork::HTTPURLResponse>(std::nullopt, 200)};
            });
    }

    std::string name;
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::exception_ptr failure;
    std::shared_ptr<CoreTestSupport::Gate> gate;
};

NetworkError transport(URLError::Code code) { return NetworkError::transport(URLError(code)); }

class FallbackNetworkClientTest : public ::testing::Test {
protected:
    ScriptedSide primary{"primary"};
    ScriptedSide fallback{"fallback"};
    std::shared_ptr<FallbackState> state = std::make_shared<FallbackState>();
    std::shared_ptr<VantrelNetwork::Testing::RecordingLogger> logger =
        std::make_shared<VantrelNetwork::Testing::RecordingLogger>();
    // Atomic so that the clock can be read on another thread while at() moves it.
    std::atomic<std::int64_t> elapsedMilliseconds{0};

    std::shared_ptr<FallbackNetworkClient> makeClient(FailurePolicy policy = FailurePolicy::standard)
    {
        // The client gets the sides, the shared state and a clock that reads elapsedMilliseconds
        // at each call. Tests move time with at() and never sleep for it.
        return std::make_shared<FallbackNetworkClient>("api", URL("https://fallback.example"), primary.client(),
                                                       fallback.client(), logger, 30s, 300s, 600s, policy, state,
                                                       [this] { return start + std::chrono::milliseconds(elapsedMilliseconds.load()); });
    }
    // Sets the time since start as an absolute value, not a step, so at(30s) followed by at(89s)
    // means 89 s. Negative values move the clock back before start.
    void at(std::chrono::milliseconds elapsed) { elapsedMilliseconds = elapsed.count(); }

    // Blocks until the request is done. A failure comes out as an exception, which the tests catch
    // or expect.
    static std::string send(FallbackNetworkClient& client, bool replayable = true)
    {
        return blockingWait(client.send<std::string>(Ping(replayable), JSONDecoder()));
    }
    static void waitUntilHeld(const CoreTestSupport::Gate& gate)
    {
        // The deadline keeps a request that never reaches the gate from hanging the run. A failed
        // ASSERT returns from this helper alone, so the test body goes on after it.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (gate.waiting() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_EQ(gate.waiting(), 1u);
    }
    // Leaves the primary scripted to fail, so a test that wants it to recover has to call answer()
    // or set another failure afterwards. The activation starts at the current clock value.
    void activate(FallbackNetworkClient& client)
    {
        primary.failWith(transport(URLError::Code::cannotFindHost));
        EXPECT_EQ(send(client), "fallback");
    }
};

TEST(FallbackReason, ClassifiesPrimaryFailuresUnderBothPolicies)
{
    const auto cancellation = std::make_exception_ptr(Architecture::CancellationError());
    const std::optional<Reason> none;
    // The timed-out row is the one where the two policies differ. A refused connection and a 503
    // both report retryLimitReached, while a 401 or 404 gives no reason, since the primary did
    // answer. The bare URLError row shows that a host failure counts when it is wrapped in a
    // NetworkError but not on its own.
    const struct {
        const char* name;
        std::exception_ptr error;
        std::optional<Reason> standard, includeTimeout;
    } cases[] = {
        {"retry limit", std::make_exception_ptr(NetworkError::retryLimitReached()), Reason::retryLimitReached,
         Reason::retryLimitReached},
        {"cannot find host", std::make_exception_ptr(transport(URLError::Code::cannotFindHost)), Reason::dnsFailure,
         Reason::dnsFailure},
        {"DNS lookup failed", std::make_exception_ptr(transport(URLError::Code::dnsLookupFailed)), Reason::dnsFailure,
         Reason::dnsFailure},
        {"timed out", std::make_exception_ptr(transport(URLError::Code::timedOut)), none, Reason::timeout},
        {"connection refused", std::make_exception_ptr(transport(URLError::Code::cannotConnectToHost)),
         Reason::retryLimitReached, Reason::retryLimitReached},
        {"503", std::make_exception_ptr(NetworkError::badStatus(503, std::nullopt)), Reason::retryLimitReached,
         Reason::retryLimitReached},
        {"404", std::make_exception_ptr(NetworkError::badStatus(404, std::nullopt)), none, none},
        {"401", std::make_exception_ptr(NetworkError::badStatus(401, std::nullopt)), none, none},
        {"cancelled transfer", std::make_exception_ptr(transport(URLError::Code::cancelled)), none, none},
        {"cancellation", cancellation, none, none},
        {"bare URL error", std::make_exception_ptr(URLError(URLError::Code::cannotFindHost)), none, none},
        {"decoding", std::make_exception_ptr(NetworkError::decoding(std::runtime_error("bad"))), none, none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FallbackNetworkClient::fallbackReason(c.error, FailurePolicy::standard), c.standard) << c.name;
        EXPECT_EQ(FallbackNetworkClient::fallbackReason(c.error, FailurePolicy::includeTimeout), c.includeTimeout)
            << c.name;
    }
    // Cancellation comes in two forms, a CancellationError and a transport error with the
    // cancelled code, and both must be recognised.
    EXPECT_TRUE(FallbackNetworkClient::isCancellation(cancellation));
    EXPECT_TRUE(FallbackNetworkClient::isCancellation(std::make_exception_ptr(transport(URLError::Code::cancelled))));
    EXPECT_FALSE(FallbackNetworkClient::isCancellation(std::make_exception_ptr(transport(URLError::Code::timedOut))));
}

TEST_F(FallbackNetworkClientTest, APrimaryThatCannotBeReachedHandsReplayableRequestsToTheFallback)
{
    auto client = makeClient();
    EXPECT_EQ(send(*client), "primary");

    // A request that may not be replayed fails on the primary and changes nothing.
    primary.failWith(transport(URLError::Code::cannotFindHost));
    EXPECT_THROW(send(*client, false), NetworkError);
    EXPECT_FALSE(state->fallbackURL("api"));

    EXPECT_EQ(send(*client), "fallback");
    EXPECT_EQ(state->fallbackURL("api"), URL("https://fallback.example"));
    EXPECT_EQ(logger->lines(), std::vector<std::string>{"Fallback activated for api reason=dns_failure"});

    // Active: replayable requests skip the primary, others still go there.
    primary.answer();
    // One second before the first probe is due at 30 s. The primary would answer by now, so
    // getting "fallback" shows that the replayable request did not go there.
    at(29s);
    const int primaryCalls = primary.calls;
    EXPECT_EQ(send(*client), "fallback");
    EXPECT_EQ(send(*client, false), "primary");
    // One more call, from the request that may not be replayed; the replayable one before it added
    // none.
    EXPECT_EQ(primary.calls, primaryCalls + 1);
}

TEST_F(FallbackNetworkClientTest, ProbesThePrimaryWithOneRequestWhileTheOthersStayOnTheFallback)
{
    auto client = makeClient();
    activate(*client);

    // At 30 s the next replayable request is the probe; it fails, replays on the fallback and
    // moves the next probe 60 s out.
    at(30s);
    primary.failWith(NetworkError::badStatus(503, std::nullopt));
    auto held = primary.hold();
    // The probe runs beside the test and stops at the gate. Waiting for it there matters: a
    // request sent earlier could become the probe itself.
    auto probe = Architecture::spawnDetached(client->send<std::string>(Ping(), JSONDecoder()));
    waitUntilHeld(*held);
    EXPECT_EQ(send(*client), "fallback") << "a request beside the probe";
    held->open();
    // The failed probe's caller does not see the 503, because the request is replayed on the
    // fallback.
    EXPECT_EQ(blockingWait(probe.value()), "fallback");
    EXPECT_EQ(logger->lines().back(), "Primary recovery probe failed for api");

    primary.answer();
    // The failed probe at 30 s put the next one at 30 + 60 = 90 s, so at 89 s a healthy primary is
    // still left alone.
    at(89s);
    EXPECT_EQ(send(*client), "fallback");
    // The activation began at 0, so it lasted 90.4 s, which the log line rounds to 90s.
    at(90s + 400ms);
    EXPECT_EQ(send(*client), "primary");
    EXPECT_EQ(logger->lines().back(), "Primary recovered for api after 90s");
    EXPECT_FALSE(state->fallbackURL("api"));
}

TEST_F(FallbackNetworkClientTest, RecoveryLineRoundsHalvesUpAndNeverGoesBelowZero)
{
    const struct {
        std::chrono::milliseconds probeAt;
        const char* line;
    } cases[] = {
        {30'400ms, "Primary recovered for api after 30s"},
        {30'500ms, "Primary recovered for api after 31s"},
    };
    for (const auto& c : cases) {
        // The state outlives the client of the previous round, so it is cleared and the clock set
        // back to 0 before activating. The activation then lasts exactly probeAt: 30.4 s gives 30s
        // and 30.5 s gives 31s.
        state->reset();
        auto client = makeClient();
        at(0ms);
        activate(*client);
        primary.answer();
        at(c.probeAt);
        EXPECT_EQ(send(*client), "primary");
        EXPECT_EQ(logger->lines().back(), c.line);
    }
    // The clock moves back while the probe is out: the activation lasted "0s", not less.
    state->reset();
    at(0s);
    auto client = makeClient();
    activate(*client);
    primary.answer();
    at(30s);
    auto held = primary.hold();
    auto probe = Architecture::spawnDetached(client->send<std::string>(Ping(), JSONDecoder()));
    waitUntilHeld(*held);
    // The activation started at 0 and the probe finishes at -5 s, a difference of -5 s that the
    // log line must show as 0s.
    at(-5s);
    held->open();
    EXPECT_EQ(blockingWait(probe.value()), "primary");
    EXPECT_EQ(logger->lines().back(), "Primary recovered for api after 0s");
}

TEST_F(FallbackNetworkClientTest, AProbeThePrimaryAnswersWithAClientErrorEndsTheActivationSilently)
{
    // A 401 or 404 proves the primary reachable, so the activation ends. The error goes to the
    // caller without a replay on the fallback, and no recovery line is written.
    for (const int status : {401, 404}) {
        state->reset();
        at(0s);
        auto client = makeClient();
        activate(*client);
        // Counted after activate(), which logs a line of its own, so that only lines from the
        // probe could change the number.
        const auto lines = logger->lines().size();
        primary.failWith(NetworkError::badStatus(status, std::nullopt));
        at(30s);
        try {
            send(*client);
            ADD_FAILURE() << status;
        } catch (const NetworkError& error) {
            EXPECT_EQ(error.statusCode(), status);
        }
        EXPECT_FALSE(state->fallbackURL("api")) << status;
        EXPECT_EQ(logger->lines().size(), lines) << status;
    }
}

TEST_F(FallbackNetworkClientTest, ACancelledProbeGivesItsTurnBackUncounted)
{
    auto client = makeClient();
    activate(*client);
    at(30s);
    // The request at 30 s is the probe, and its cancellation reaches the caller instead of being
    // replayed on the fallback.
    primary.failWith(transport(URLError::Code::cancelled));
    EXPECT_THROW(send(*client), NetworkError);
    primary.failWith(NetworkError::badStatus(503, std::nullopt));
    // The clock has not moved, so this request can probe only if the cancelled one gave its turn
    // back. The log line below confirms that it did probe.
    EXPECT_EQ(send(*client), "fallback") << "the next request probes at once";
    EXPECT_EQ(logger->lines().back(), "Primary recovery probe failed for api");
    // The cancelled probe did not count: this was the first failure, so the next is 60 s out.
    primary.answer();
    // The failure at 30 s sets the next probe to 90 s, so 89 s still gives the fallback and 90 s
    // reaches the primary.
    at(89s);
    EXPECT_EQ(send(*client), "fallback");
    at(90s);
    EXPECT_EQ(send(*client), "primary");
}

TEST_F(FallbackNetworkClientTest, TimeOutsActivateOnlyUnderTheTimeoutPolicy)
{
    primary.failWith(transport(URLError::Code::timedOut));
    auto standard = makeClient(FailurePolicy::standard);
    EXPECT_THROW(send(*standard), NetworkError);
    EXPECT_FALSE(state->fallbackURL("api"));

    // This client shares the state with the first one, so the check just before it matters: an
    // activation left by the standard client would also produce "fallback" here.
    auto status = makeClient(FailurePolicy::includeTimeout);
    EXPECT_EQ(send(*status), "fallback");
    EXPECT_EQ(logger->lines(), std::vector<std::string>{"Fallback activated for api reason=timeout"});
}

TEST_F(FallbackNetworkClientTest, AFailureOnTheFallbackReachesTheCallerAndKeepsTheActivation)
{
    auto client = makeClient();
    activate(*client);
    // The clock is still at 0, so the request goes straight to the fallback. Its 500 is thrown to
    // the caller and must not clear the activation, since it says nothing about the primary.
    fallback.failWith(NetworkError::badStatus(500, std::nullopt));
    EXPECT_THROW(send(*client), NetworkError);
    EXPECT_TRUE(state->fallbackURL("api"));
}

} // namespace
} // namespace Vantrel
