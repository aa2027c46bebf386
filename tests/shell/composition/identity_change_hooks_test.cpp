/*
 * Checks the order in which a change of identity stops transfers, ends the telemetry session,
 * flushes errors and reports the new identity. A real session storage runs the composition's
 * hooks, which call through real relays into recorders that share one event log. Part of that work
 * is scheduled on the run loop, so a test first runs the change to completion, then drives the
 * loop until the later events appear, and only then compares positions in the log.
 */
#include "shell/composition/IdentityChangeHooks.h"
#include "client/data/remote/PersonalizationResponseCache.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/app/LateBoundRelays.h"
#include "client/app/SessionTelemetryRelay.h"
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"
#include "shell/composition/recording_collaborators.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace CompositionTesting;

UserSession session(unsigned char n)
{
    boost::uuids::uuid id{};
    id.data[0] = 0xEF;
    id.data[15] = n;
    return UserSession(User(id, "u" + std::to_string(n) + "@example.com", std::nullopt, false, std::nullopt, std::nullopt,
                            std::nullopt),
                       TokenEnvelope("access", std::nullopt), TokenEnvelope("refresh", std::nullopt));
}

/// A session storage with the composition's hooks over real relays, whose targets record.
struct HookedStorage {
    // Member order matters: the executor is built over the loop and the recorders over the log, so
    // both come first and are destroyed after them.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    EventLog log;
    // Shared with the session persistence, so a test can make its writes fail after the storage
    // has been built.
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<RecordingCoordinator> coordinator = std::make_shared<RecordingCoordinator>(log);
    std::shared_ptr<RecordingTelemetryReporter> telemetry = std::make_shared<RecordingTelemetryReporter>(log);
    std::shared_ptr<RecordingErrorReporter> errors = std::make_shared<RecordingErrorReporter>(log);
    CompositionRelays relays{std::make_shared<DownloadTransferStopRelay>(), std::make_shared<ErrorReportFlushRelay>(),
                             std::make_shared<SessionTelemetryRelay>()};
    std::shared_ptr<SessionStorage> storage;

    HookedStorage()
    {
        // The recorders are installed before the storage exists, so the first identity change
        // already finds a target behind each relay.
        relays.downloadTransferStop->install(coordinator);
        relays.errorReportFlush->install(errors);
        relays.sessionTelemetry->install(telemetry);
        // An active application records a foreground event for a signed-in identity.
        relays.sessionTelemetry->updateSceneActivity(true);
        SessionPersistence persistence(defaults, std::make_shared<MacQualificationTokenStore>(), std::string("hooks"), {},
                                       SessionPersistence::CredentialStorage::atomicSnapshot);
        storage = SessionStorage::make(std::move(persistence),
                                       makeIdentityChangeHooks(relays, std::make_shared<PersonalizationResponseCache>(std::nullopt, 86'400)),
                                       {[] {}, [](const std::string&, const VantrelNetwork::URL&) {}});
    }

    template <class T>
    T run(Architecture::Task<T> task)
    {
        return Architecture::runUntilComplete(loop, std::move(task));
    }

    /// Waits for the scheduled flushes and identity tasks to record `event`.
    bool eventually(const std::string& event)
    {
        // Returns at once if the event is already in the log, so a test that waits for a second
        // occurrence must clear the log first. It gives false after ten seconds.
        return loop.runUntil([&] { return log.contains(event); }, std::chrono::seconds(10));
    }

    // Gives the index of the first occurrence. An event that was not recorded gives the log's
    // size, which is greater than the index of any recorded one.
    std::size_t position(const std::string& event) const
    {
        const auto events = log.events();
        return static_cast<std::size_t>(std::find(events.begin(), events.end(), event) - events.begin());
    }
};

TEST(IdentityChangeHooksTest, SignInStopsTransfersThenFlushesErrorsAndReportsASignedInIdentity)
{
    HookedStorage h;
    ASSERT_TRUE(h.run(h.storage->setSession(session(1))));
    ASSERT_TRUE(h.eventually("errors.flush"));
    ASSERT_TRUE(h.eventually("telemetry.local.app_foreground"));

    const auto events = h.log.events();
    // The stop has to be the very first event, ahead of the scheduled flush and identity report.
    EXPECT_EQ(events.front(), "transfers.stop");
    EXPECT_FALSE(h.log.contains("telemetry.local.session_ended"));
    EXPECT_LT(h.position("telemetry.identity"), h.position("telemetry.local.app_foreground"));
    EXPECT_FALSE(h.log.contains("transfers.start"));
}

TEST(IdentityChangeHooksTest, SignOutEndsTheAppSessionBeforeStoppingAndReportsASignedOutIdentity)
{
    HookedStorage h;
    ASSERT_TRUE(h.run(h.storage->setSession(session(1))));
    // The sign-in's own flush may come after its foreground event: both before clearing.
    ASSERT_TRUE(h.eventually("errors.flush"));
    ASSERT_TRUE(h.eventually("telemetry.local.app_foreground"));
    // Drops the sign-in's events, so that the waits and the front of the log below speak of the
    // sign-out alone.
    h.log.clear();

    ASSERT_TRUE(h.run(h.storage->clear()));
    ASSERT_TRUE(h.eventually("errors.flush"));
    ASSERT_TRUE(h.eventually("telemetry.identity"));
    ASSERT_TRUE(h.eventually("telemetry.flush"));

    EXPECT_EQ(h.log.events().front(), "telemetry.local.session_ended");
    EXPECT_LT(h.position("telemetry.local.session_ended"), h.position("transfers.stop"));
    // Signed out: the identity task records no foreground event.
    h.loop.runUntilIdle();
    EXPECT_FALSE(h.log.contains("telemetry.local.app_foreground"));
}

TEST(IdentityChangeHooksTest, AnAbortedChangeResumesOnlyWhatASignedInUserHad)
{
    {
        HookedStorage fromSignedOut;
        // With writes failing the new session cannot be stored, so setSession returns false after
        // the hooks have already stopped transfers.
        fromSignedOut.defaults->setFailsWrites(true);
        EXPECT_FALSE(fromSignedOut.run(fromSignedOut.storage->setSession(session(1))));
        fromSignedOut.loop.runUntilIdle();
        // Nobody was signed in before, so the whole log is that one stop: no restart, flush or
        // telemetry follows even when the loop has run idle.
        EXPECT_EQ(fromSignedOut.log.events(), std::vector<std::string>{"transfers.stop"});
    }
    {
        HookedStorage fromSignedIn;
        ASSERT_TRUE(fromSignedIn.run(fromSignedIn.storage->setSession(session(1))));
        ASSERT_TRUE(fromSignedIn.eventually("errors.flush"));
        ASSERT_TRUE(fromSignedIn.eventually("telemetry.local.app_foreground"));
        fromSignedIn.log.clear();
        fromSignedIn.defaults->setFailsWrites(true);

        EXPECT_FALSE(fromSignedIn.run(fromSignedIn.storage->setSession(session(2))));
        // The first user stays signed in after the failed switch, so transfers start again,
        // pending ones resume after that, and a new foreground event replaces the session that was
        // ended.
        ASSERT_TRUE(fromSignedIn.eventually("transfers.resumePending"));
        ASSERT_TRUE(fromSignedIn.eventually("telemetry.local.app_foreground"));
        EXPECT_LT(fromSignedIn.position("transfers.start"), fromSignedIn.position("transfers.resumePending"));
        EXPECT_LT(fromSignedIn.position("telemetry.local.session_ended"), fromSignedIn.position("transfers.stop"));
    }
}

} // namespace
} // namespace Vantrel
