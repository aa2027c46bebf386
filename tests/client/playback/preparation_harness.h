/*
 * Provides one fixture that wires a playback preparation to real networking and session storage
 * while the test controls time, downloads, the provider and the signed-in user. A test starts a
 * preparation as a task on the loop, then either runs it to its end or drives it, moving the read
 * clock each time the preparation waits. Results come back as a pair of playback and exception, so
 * success and failure are examined in the same way. The stream authorization table is shared by
 * the whole process, so the fixture clears it both on the way in and on the way out.
 */
#pragma once

// Playback preparation over the real authenticated client and session storage (tokens in
// memory) against the loopback server, with a manual continuous clock, a settable wall clock
// and a stand-in stream proxy.

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/defaults/UserDefaults.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/networking/NetworkFactory.h"
#include "client/networking/loopback_application_session.h"
#include "client/playback/MacLivePlaybackLeaseStore.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/playback/MacPlaybackPreparation.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/session/SessionStorage.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "client/session/StreamingProxyService.h"
#include "client/session/session_test_support.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::PreparationTesting {

using namespace SessionTestSupport;
using namespace std::chrono_literals;
using Architecture::Task;
using Architecture::TaskHandle;
using Prepared = MacPlaybackPreparation::Prepared;
using Testing::FakeServer;
using Testing::ScriptedReply;
using VantrelNetwork::URL;

/// The proxy as the stream table sees it: always listening on port 4711, never serving.
class PreparationProxyStub final : public StreamingProxyService {
public:
    // A fixed port makes player URLs predictable without opening a socket.
    std::optional<std::uint16_t> start() override { return 4711; }
    std::optional<std::uint16_t> port() const override { return 4711; }
    void retire(const std::vector<boost::uuids::uuid>&, bool) override {}
    void retireAll(bool) override {}
};

// The records are taken by value, so the coroutine owns its copy and a later change to the harness
// does not affect a read under way. The failure is thrown inside the coroutine body and so reaches
// whoever awaits the task.
inline Task<std::vector<MediaDownload>> answerDownloads(std::vector<MediaDownload> records, std::exception_ptr failure)
{
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return records;
}

inline Task<std::optional<UserSession>> answerSession(UserSession session)
{
    co_return session;
}

// The clock is passed as a shared pointer so that the coroutine frame keeps it alive while it
// sleeps. The sleep ends only when a test advances that clock.
inline Task<void> sleepOnManualClock(std::shared_ptr<Architecture::ManualClock> clock, std::chrono::seconds duration)
{
    co_await clock->sleep(duration);
}

// Builds a live slot reply by joining text. The state, channel and message are inserted without
// escaping, so they must not contain quotes or backslashes. Without a channel, current_channel is
// a JSON null. The slot's own keys are in snake case and the channel's in camel case, so one reply
// exercises both.
inline std::string slotJSON(std::int64_t number, const std::string& state, std::optional<std::string> channel = {},
                            bool viewer = true, bool controller = false, bool hasController = false,
                            const std::string& message = "Try again")
{
    return R"({"id":"00000000-0000-0000-0000-0000000000AA","slot_number":)" + std::to_string(number) +
           R"(,"state":")" + state + R"(","viewer_count":1,"has_controller":)" + (hasController ? "true" : "false") +
           R"(,"current_user_is_viewer":)" + (viewer ? "true" : "false") +
           R"(,"current_user_is_controller":)" + (controller ? "true" : "false") +
           R"(,"playback_retry_advice":{"action":"poll_slot_state","retry_after_seconds":5,"should_rejoin_slot":false,"should_poll_slot_state":true,"message":")" +
           message + R"("},"current_channel":)" + (channel ? R"({"id":")" + *channel +
                          R"(","providerKey":"p","providerStreamID":1,"name":"C","displayName":"C","normalizedName":"c",)"
                          R"("isPPV":false,"isEvent":false,"availabilityState":"available","isActive":true,"isFavorite":false,)"
                          R"("playbackRetryAdvice":{"action":"do_not_retry","shouldRejoinSlot":false,"shouldPollSlotState":false,"message":""}})"
                    : "null") +
           "}";
}

// Several of the callbacks set up in the constructor capture this, so a harness must stay at one
// address for its whole life. The members they read are meant to be changed by a test between
// steps.
struct PreparationHarness {
    FakeServer server;
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    /// The continuous clock of the live slot's reads and deadline.
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    /// The clock of the live slot lease's heartbeats, moved apart from the reads.
    std::shared_ptr<Architecture::ManualClock> heartbeatClock = std::make_shared<Architecture::ManualClock>();
    // Both the network factory and the preparation read this value at each call, so changing it
    // moves wall time for the two together. The manual clocks are not affected.
    std::chrono::system_clock::time_point wallNow = std::chrono::system_clock::time_point(1767000000s);
    std::shared_ptr<SessionStorage> storage;
    std::optional<NetworkFactory> factory;
    std::vector<MediaDownload> records;
    // When set, reading the downloads fails with this error and the records are ignored.
    std::exception_ptr downloadsFailure;
    int downloadsReads = 0;
    int sessionReads = 0;
    int providerCalls = 0;
    // Has to be set before a preparation asks for a provider, since calling an empty std::function
    // throws std::bad_function_call.
    std::function<Task<Prepared>(std::string)> provider;
    /// Set: who the signed-in-user snapshot names, whatever the storage holds.
    std::optional<std::optional<boost::uuids::uuid>> pinnedOwner;
    /// Set: the session the preparation reads, in place of the stored one (the storage refuses
    /// to store blank tokens).
    std::optional<UserSession> sessionOverride;
    // Optional for two reasons: its dependencies are ready only at the end of the constructor, and
    // the destructor must be able to destroy it ahead of the other members.
    std::optional<MacPlaybackPreparation> preparation;
    std::shared_ptr<PreparationProxyStub> proxy = std::make_shared<PreparationProxyStub>();

    /// `basePath` follows the server's address in the configured base URL; `serverHost` names
    /// the loopback server in it.
    explicit PreparationHarness(const std::string& basePath = "", const std::string& serverHost = "127.0.0.1")
    {
        // Removes whatever an earlier test left in the shared table before this harness installs
        // its own proxy.
        StreamingAuthorizationURLProtocol::clearAll();
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
        storage = SessionStorage::make(
            SessionPersistence(std::make_shared<InMemoryUserDefaults>(), std::make_shared<ScriptedTokenStore>(),
                               std::string("ns"), {}, SessionPersistence::CredentialStorage::atomicSnapshot),
            {}, SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const URL&) {}});
        signIn(1, "a1");
        NetworkFactory::Dependencies dependencies;
        dependencies.sessionStorage = storage;
        dependencies.applicationTransport = Testing::loopbackApplicationTransport();
        dependencies.networkLogger = std::make_shared<VantrelNetwork::NullLogger>();
        dependencies.dateProvider = [this] { return wallNow; };
        // The server picks its port, so the address is put together at run time. A different host
        // name or base path lets a test see how URLs are matched against the configured server.
        factory.emplace(APIConfiguration(URL("http://" + serverHost + ":" + std::to_string(server.port()) + basePath)),
                        std::move(dependencies));

        MacPlaybackPreparation::Dependencies prepared{factory->configuration()};
        // The outer optional says whether to override the storage at all, and the inner one is the
        // answer. Pinning an empty inner value therefore means that nobody is signed in, which
        // differs from not pinning.
        prepared.activeOwner = [this] { return pinnedOwner ? *pinnedOwner : storage->activeUserIDSnapshot(); };
        prepared.currentSession = [this] {
            // Counted when the preparation asks, before the answer is known, so failed reads count
            // too. The downloads and provider counters work the same way.
            ++sessionReads;
            return sessionOverride ? answerSession(*sessionOverride) : storage->currentSession();
        };
        prepared.downloads = [this] {
            ++downloadsReads;
            return answerDownloads(records, downloadsFailure);
        };
        prepared.client = factory->makeAuthenticatedClient();
        prepared.now = [this] { return wallNow; };
        prepared.prepareProvider = [this](std::string key) {
            ++providerCalls;
            return provider(std::move(key));
        };
        // Holds its own reference to the clock, not the harness. The one-second wait matches the
        // step by which drive advances, so one advance wakes one wait.
        prepared.waitForSlot = [clock = clock] { return sleepOnManualClock(clock, 1s); };
        prepared.continuousNow = [clock = clock] { return clock->currentDate().time_since_epoch(); };
        // Heartbeats sleep on their own clock. If they shared the read clock, ten advances made by
        // drive would also set off a heartbeat and add requests that the test did not ask for.
        prepared.heartbeatPause = [clock = heartbeatClock] { return sleepOnManualClock(clock, 10s); };
        preparation.emplace(std::move(prepared));
    }

    ~PreparationHarness()
    {
        // Leaves still on their way finish first.
        loop.runUntil([this] { return preparation->leases()->retiringCount() == 0; }, 10s);
        // Destroyed before the loop runs for the last time, so that work queued by its destruction
        // still finds the storage, the server and the clocks alive.
        preparation.reset();
        loop.runUntilIdle();
        StreamingAuthorizationURLProtocol::clearAll();
        StreamingAuthorizationURLProtocol::installProxyService(nullptr);
    }

    void signIn(unsigned char user, std::string access, std::string refresh = "r")
    {
        // Waits until the session is stored, so a preparation started next already sees the new
        // user. Calling it again replaces the session.
        Architecture::runUntilComplete(loop, storage->setSession(makeSession(user, std::move(access), std::move(refresh))));
    }
    void signOut() { Architecture::runUntilComplete(loop, storage->clear()); }

    /// Starts a preparation on the loop.
    TaskHandle<Prepared> start(MacPlaybackRequest request, boost::uuids::uuid owner = userID(1))
    {
        return Architecture::spawn(preparation->prepare(std::move(request), owner), &loop);
    }
    /// Runs the loop until the task ends (the manual clock moves only when told).
    template <class T>
    void finish(const TaskHandle<T>& handle)
    {
        // ASSERT_TRUE may only be used in a function returning void, which is why the result is
        // fetched separately by outcome. The limit of 20 seconds is real time and stops a stuck
        // preparation from hanging the run.
        ASSERT_TRUE(loop.runUntil([&] { return handle.isFinished(); }, 20s));
        // Lets work that the finished task queued behind it run before the test looks at counters
        // or requests.
        loop.runUntilIdle();
    }
    /// The prepared playback, or the failure.
    std::pair<Prepared, std::exception_ptr> outcome(const TaskHandle<Prepared>& handle)
    {
        finish(handle);
        try {
            // The task has already ended, so this only collects its value or rethrows its failure.
            return {Architecture::blockingWait(handle.value()), nullptr};
        } catch (...) {
            return {nullptr, std::current_exception()};
        }
    }
    std::pair<Prepared, std::exception_ptr> run(MacPlaybackRequest request, boost::uuids::uuid owner = userID(1))
    {
        return outcome(start(std::move(request), owner));
    }
    /// Runs a preparation to its end, moving the read clock one second whenever a read waits.
    std::pair<Prepared, std::exception_ptr> drive(const TaskHandle<Prepared>& handle,
                                                  const std::function<void()>& beforeEachAdvance = {})
    {
        while (!handle.isFinished()) {
            // Turns the loop until the preparation has either ended or gone to sleep on the read
            // clock. Advancing earlier could move time before the sleeper is registered, and the
            // wait would then last longer than the test intends.
            if (!loop.runUntil([&] { return handle.isFinished() || clock->sleeperCount() > 0; }, 20s)) {
                ADD_FAILURE() << "the preparation neither ended nor waited";
                break;
            }
            // Both conditions end the run above, so the finish has to be checked again before time
            // is moved.
            if (!handle.isFinished()) {
                if (beforeEachAdvance) {
                    // Called while the preparation is asleep, so a test can change the server's
                    // next reply or sign the user out between two reads.
                    beforeEachAdvance();
                }
                clock->advance(1s);
                // Counts the simulated seconds: a preparation that waits three times before it
                // ends adds 3. The count is not reset between calls to drive.
                ++advances;
            }
        }
        return outcome(handle);
    }
    int advances = 0;

    std::size_t sent(const std::string& method, const std::string& path) const { return server.count(method, path); }
    std::size_t sentAll() const { return server.requests().size(); }
};

/// The issue an outcome failed with, when it is one.
inline std::optional<MacPlaybackIssue> issueOf(const std::exception_ptr& error)
{
    // An exception_ptr cannot be inspected directly, so it is thrown again and sorted by type.
    // Other kinds of error give an empty result.
    try {
        std::rethrow_exception(error);
    } catch (const MacPlaybackIssue& issue) {
        return issue;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace Vantrel::PreparationTesting
