/*
 * Tests the connection check's state machine on a manual clock, then its real probe and default
 * set-up against a loopback server. In the manual tests a scripted probe and the time limits sleep
 * on one shared clock, and the harness moves that clock a second at a time once both are waiting,
 * so landing times are exact. Further cases make sure that a superseded, cancelled or released
 * check leaves no result behind.
 */
#include "shell/model/MacConnectionCheckModel.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/config/APIConfiguration.h"
#include "network/core/URLError.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Architecture::Task;
using Vantrel::APIConfiguration;
using Vantrel::MacConnectionCheckModel;
using State = Vantrel::MacConnectionCheckState;
using VantrelNetwork::URLError;

/// What one call of the probe does: wait this long on the manual clock, then answer.
struct Answer {
    // A reachable call returns normally, a refused one throws badServerResponse and
    // transportTimeOut throws timedOut. The last is the transport giving up by itself, as opposed
    // to the check's own limit running out.
    enum Kind { reachable, refused, transportTimeOut };
    // Zero answers without sleeping, so such a call finishes without the clock being moved.
    int afterSeconds;
    Kind kind;
};

/// A probe that plays its answers in order, on the test's manual clock; any thread.
///
/// The check runs each call on a pool task that it cancels but does not wait for, so a call can
/// start after its test has ended: the calls share the script and the clock rather than
/// borrowing the probe.
class ScriptedProbe {
public:
    explicit ScriptedProbe(std::shared_ptr<Architecture::ManualClock> clock) : script_(std::make_shared<Script>())
    {
        script_->clock = std::move(clock);
    }

    // Answers are added behind those still waiting, so a test can script an earlier check first
    // and the one under test later.
    void script(std::vector<Answer> answers)
    {
        std::lock_guard lock(script_->mutex);
        script_->answers.insert(script_->answers.end(), answers.begin(), answers.end());
    }
    int calls() const { return script_->calls; }

    MacConnectionCheckModel::Operation operation()
    {
        return [script = script_](APIConfiguration) { return answer(script); };
    }

private:
    struct Script {
        std::shared_ptr<Architecture::ManualClock> clock;
        std::mutex mutex;
        std::deque<Answer> answers;
        // Atomic because the test reads it without the mutex while calls may be running on pool
        // threads.
        std::atomic<int> calls{0};
    };

    // The script is taken by value, so the coroutine's frame owns a share of it and can use it
    // after suspending, even once the probe is gone.
    static Task<void> answer(std::shared_ptr<Script> script)
    {
        // Used when the script has run out: an unexpected extra call is refused at once, and it is
        // still counted.
        Answer next{0, Answer::refused};
        {
            // The lock ends with this block, before the sleep below. Held across the suspension it
            // would block other calls, and it might be released on a different thread.
            std::lock_guard lock(script->mutex);
            // Counted at the start, so a call that is later abandoned in its sleep is included.
            ++script->calls;
            if (!script->answers.empty()) {
                next = script->answers.front();
                script->answers.pop_front();
            }
        }
        if (next.afterSeconds > 0) {
            co_await script->clock->sleep(std::chrono::seconds(next.afterSeconds));
        }
        if (next.kind == Answer::refused) {
            throw URLError(URLError::Code::badServerResponse);
        }
        if (next.kind == Answer::transportTimeOut) {
            throw URLError(URLError::Code::timedOut);
        }
    }

    std::shared_ptr<Script> script_;
};

/// A connection check on a drivable main loop, with the probe and the time limits on a manual
/// clock that starts at the epoch.
struct CheckHarness {
    // The order matters: the main executor needs the loop, the probe needs the clock, and the
    // model needs both probe and clock. Destruction runs the other way, so the harness lets go of
    // the model before the loop it runs on.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    ScriptedProbe probe{clock};
    // The model gets the probe, the sleep used for its time limits and the source of the current
    // date. The callbacks hold the clock by shared pointer, so they stay valid if they outlive the
    // harness.
    std::shared_ptr<MacConnectionCheckModel> model = MacConnectionCheckModel::make(
        probe.operation(), [clock = clock](Architecture::Duration duration) { return clock->sleep(duration); },
        [clock = clock] { return clock->currentDate(); });
    APIConfiguration configuration = APIConfiguration::production();

    Architecture::Date at(int seconds) const { return Architecture::Date{} + std::chrono::seconds(seconds); }
    int elapsedSeconds() const
    {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(clock->currentDate() - Architecture::Date{}).count());
    }

    /// Moves the clock on one second at a time, each time letting the check run until it has
    /// landed or waits on a fresh pair of sleepers (the probe and the time limit), up to
    /// `seconds`. Returns whether the check landed.
    bool runFor(int seconds)
    {
        for (int step = 0;; ++step) {
            // The clock may move only when both sleepers are there. If it moved with just one
            // waiting, the other would begin its sleep late and the check would land at a
            // different second.
            if (!loop.runUntil([&] { return !model->isChecking() || clock->sleeperCount() == 2; }, 10s)) {
                ADD_FAILURE() << "the check neither landed nor waited";
                return false;
            }
            // Tested after the wait and before the advance, so runFor(0) lets an immediate answer
            // land with the clock still at 0.
            if (!model->isChecking() || step == seconds) {
                return !model->isChecking();
            }
            clock->advance(1s);
        }
    }
};

// One check from start to landing: the state right after the call, the state it ends in, the
// second at which it lands and the probe calls it took, not counting those of the earlier check.
struct StateRow {
    const char* name;
    State before; // idle, or reached by an earlier check at time 0
    bool keep;
    std::vector<Answer> answers;
    State during;
    State landed;
    int landsAtSeconds;
    int probeCalls;
};

TEST(ConnectionCheck, StateMachineUnderAManualClock)
{
    // The first attempt is limited to 3 s and the retry to 10 s. A 5 s answer is cut off at 3 s,
    // and the retry's 5 s answer lands at 3 + 5 = 8 s after two calls; with 30 s answers the retry
    // ends at 3 + 10 = 13 s as unavailable. A time-out is retried, whether from the limit or the
    // transport, but a refusal is not. Keeping matters only when the earlier state is available:
    // that state then stays visible during the check and there is no retry, so a 5 s answer ends
    // at 3 s.
    const std::vector<StateRow> rows{
        {"a 5 s answer times out at 3 s and lands after the retry", State::idle, false,
         {{5, Answer::reachable}, {5, Answer::reachable}}, State::checking, State::available, 8, 2},
        {"a kept re-check is not retried", State::available, true, {{5, Answer::reachable}}, State::available,
         State::unavailable, 3, 1},
        {"keeping from idle is a plain check", State::idle, true, {{5, Answer::reachable}, {5, Answer::reachable}},
         State::checking, State::available, 8, 2},
        {"keeping from unavailable is a plain check", State::unavailable, true,
         {{5, Answer::reachable}, {0, Answer::reachable}}, State::checking, State::available, 3, 2},
        {"a kept fast answer", State::available, true, {{1, Answer::reachable}}, State::available, State::available, 1, 1},
        {"a refused answer is not retried", State::idle, false, {{1, Answer::refused}}, State::checking,
         State::unavailable, 1, 1},
        {"a transport time-out is retried", State::idle, false, {{1, Answer::transportTimeOut}, {2, Answer::reachable}},
         State::checking, State::available, 3, 2},
        {"a kept transport time-out is not", State::available, true, {{1, Answer::transportTimeOut}}, State::available,
         State::unavailable, 1, 1},
        {"the retry's own limit is 10 s", State::idle, false, {{30, Answer::reachable}, {30, Answer::reachable}},
         State::checking, State::unavailable, 13, 2},
        {"a refused retry", State::idle, false, {{4, Answer::reachable}, {0, Answer::refused}}, State::checking,
         State::unavailable, 3, 2},
    };
    for (const StateRow& row : rows) {
        SCOPED_TRACE(row.name);
        CheckHarness h;
        std::optional<Architecture::Date> before;
        int earlierCalls = 0;
        if (row.before != State::idle) {
            // The earlier check is answered without delay, so it lands at time 0 and the row's
            // seconds still count from the epoch.
            h.probe.script({{0, row.before == State::available ? Answer::reachable : Answer::refused}});
            h.model->check(h.configuration, false);
            ASSERT_TRUE(h.runFor(0));
            ASSERT_EQ(h.model->state(), row.before);
            before = h.at(0);
            earlierCalls = 1;
        }
        h.probe.script(row.answers);
        int notifications = 0;
        auto watching = h.model->observe([&] { ++notifications; });
        h.model->check(h.configuration, row.keep);
        // Read before the loop runs again, so these are changes that check() makes at once. The
        // completion date of the earlier check stays until the new one lands.
        EXPECT_EQ(h.model->state(), row.during);
        EXPECT_TRUE(h.model->isChecking());
        EXPECT_EQ(h.model->completedAt(), before);
        // Thirty seconds is well past the latest landing in the table, 13 s.
        ASSERT_TRUE(h.runFor(30));
        EXPECT_EQ(h.model->state(), row.landed);
        EXPECT_FALSE(h.model->isChecking());
        EXPECT_EQ(h.model->completedAt(), h.at(row.landsAtSeconds));
        EXPECT_EQ(h.elapsedSeconds(), row.landsAtSeconds);
        EXPECT_EQ(h.probe.calls() - earlierCalls, row.probeCalls);
        // At least one for the start and one for the landing. That holds for a kept check too,
        // where the state may stay available throughout.
        EXPECT_GE(notifications, 2);
    }
}

TEST(ConnectionCheck, ASupersededOrCancelledCheckWritesNothing)
{
    {
        SCOPED_TRACE("a newer check");
        CheckHarness h;
        h.probe.script({{2, Answer::refused}, {1, Answer::reachable}});
        h.model->check(h.configuration, false);
        // Waits until the first probe sleeps, so it has already taken the 2 s refusal. Starting
        // the second check sooner could let the two calls swap their answers.
        ASSERT_TRUE(h.loop.runUntil([&] { return h.clock->sleeperCount() == 2; }));
        h.model->check(h.configuration, false);
        ASSERT_TRUE(h.runFor(30));
        EXPECT_EQ(h.model->state(), State::available);
        // The newer check starts at time 0 as well, and its 1 s answer decides the date.
        EXPECT_EQ(h.model->completedAt(), h.at(1));
        // Moves past the second at which the first probe would have been refused, to show that no
        // late result overwrites the newer one.
        h.clock->advance(30s);
        h.loop.runUntilIdle();
        EXPECT_EQ(h.model->state(), State::available); // the first probe was abandoned
        EXPECT_EQ(h.probe.calls(), 2);
    }
    {
        SCOPED_TRACE("cancel");
        CheckHarness h;
        h.probe.script({{0, Answer::reachable}, {5, Answer::reachable}});
        h.model->check(h.configuration, false);
        ASSERT_TRUE(h.runFor(0));
        // A kept re-check leaves the earlier result showing, so the cancel below has a landed
        // state and date to clear as well as a running check.
        h.model->check(h.configuration, true);
        ASSERT_TRUE(h.loop.runUntil([&] { return h.clock->sleeperCount() == 2; }));
        h.model->cancel();
        EXPECT_EQ(h.model->state(), State::idle);
        EXPECT_FALSE(h.model->isChecking());
        EXPECT_EQ(h.model->completedAt(), std::nullopt);
        EXPECT_TRUE(h.loop.runUntil([&] { return h.clock->sleeperCount() == 0; }, 10s)); // probe and timer stopped
        h.clock->advance(30s);
        h.loop.runUntilIdle();
        EXPECT_EQ(h.model->state(), State::idle);
        EXPECT_EQ(h.model->completedAt(), std::nullopt);
    }
    {
        SCOPED_TRACE("the model released");
        CheckHarness h;
        h.probe.script({{5, Answer::reachable}});
        h.model->check(h.configuration, false);
        ASSERT_TRUE(h.loop.runUntil([&] { return h.clock->sleeperCount() == 2; }));
        // Dropping the harness's pointer must end the model while its check is under way. If the
        // running tasks kept it alive, the two sleepers would remain.
        h.model.reset();
        EXPECT_TRUE(h.loop.runUntil([&] { return h.clock->sleeperCount() == 0; }, 10s));
        h.clock->advance(30s);
        h.loop.runUntilIdle();
        // Thirty seconds is past the 3 s limit, so a surviving check would have made its second
        // call by now.
        EXPECT_EQ(h.probe.calls(), 1);
    }
}

/// The real probe against the loopback server, with its own session.
Task<void> probe(std::string baseURL)
{
    // The base URL is a by-value parameter, so the coroutine keeps its own copy while it is
    // suspended.
    co_await MacConnectionCheckModel::checkServer(APIConfiguration(VantrelNetwork::URL(baseURL)));
}

// Returns nothing when the probe succeeds and the error code when it throws a URLError. Other
// exceptions pass through and fail the test.
std::optional<URLError::Code> probeFailure(const std::string& baseURL)
{
    try {
        Architecture::blockingWait(probe(baseURL));
        return std::nullopt;
    } catch (const URLError& error) {
        return error.errorCode();
    }
}

TEST(ConnectionCheck, ProbesHealthAtTheHostRootWithNothingOfOurs)
{
    struct Row {
        int status;
        std::optional<URLError::Code> failure;
    };
    // Success means exactly 200: even 204, also a 2xx status, is reported as a bad response.
    const std::vector<Row> rows{
        {200, std::nullopt},
        {204, URLError::Code::badServerResponse},
        {401, URLError::Code::badServerResponse},
        {503, URLError::Code::badServerResponse},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        Vantrel::Testing::FakeServer server;
        Vantrel::Testing::ScriptedReply reply = Vantrel::Testing::ScriptedReply::withStatus(row.status);
        reply.headers.emplace_back("Set-Cookie", "probe=1; Path=/");
        server.on("GET", "/health", reply);
        // A server under a sub-path is still probed at its host's root.
        const std::string base = server.baseURL() + "/api/v2/";
        EXPECT_EQ(probeFailure(base), row.failure);
        // The second probe follows a reply that set a cookie. Had the cookie been kept, it would
        // come back as a Cookie header, which the list of permitted headers below rejects.
        EXPECT_EQ(probeFailure(base), row.failure);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2u);
        for (const auto& request : requests) {
            EXPECT_EQ(request.method, "GET");
            EXPECT_EQ(request.path, "/health");
            EXPECT_EQ(request.rawQuery, "");
            EXPECT_TRUE(request.body.empty());
            for (const auto& [name, value] : request.headers) {
                // Only what the transport itself must send.
                EXPECT_TRUE(name == "Host" || name == "Accept" || name == "Accept-Encoding" || name == "Connection")
                    << name << ": " << value;
            }
        }
    }
    {
        SCOPED_TRACE("nothing listening");
        std::string base;
        {
            // The server is destroyed at the end of this block, so its address stays known but
            // nothing listens there any more.
            Vantrel::Testing::FakeServer gone;
            base = gone.baseURL();
        }
        // The code is left open; it is enough that the probe fails with some URLError.
        EXPECT_TRUE(probeFailure(base).has_value());
    }
}

TEST(ConnectionCheck, TheStandardModelChecksARealServer)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Vantrel::Testing::FakeServer server;
    // The first check gets 200 and the second 503, so the order of the two checks below matters.
    server.onSequence("GET", "/health", {Vantrel::Testing::ScriptedReply::withStatus(200),
                                         Vantrel::Testing::ScriptedReply::withStatus(503)});
    // Made without arguments, the model uses its built-in probe and real time, which is why the
    // date is compared with the system clock.
    const auto model = MacConnectionCheckModel::make();
    const APIConfiguration configuration(VantrelNetwork::URL(server.baseURL()));
    const auto started = std::chrono::system_clock::now();
    model->check(configuration, false);
    // Twenty real seconds leave room for both limits in a row, 3 + 10 = 13 s.
    ASSERT_TRUE(loop.runUntil([&] { return !model->isChecking(); }, 20s));
    EXPECT_EQ(model->state(), State::available);
    ASSERT_TRUE(model->completedAt().has_value());
    EXPECT_GE(*model->completedAt(), started);
    model->check(configuration, true);
    // The loop has not run since the call, so this is still the first result, kept on show while
    // the second check is under way.
    EXPECT_EQ(model->state(), State::available);
    ASSERT_TRUE(loop.runUntil([&] { return !model->isChecking(); }, 20s));
    EXPECT_EQ(model->state(), State::unavailable);
}

} // namespace
