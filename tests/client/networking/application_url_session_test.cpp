/*
 * Pins the settings of the application, event stream and offline download sessions, and the
 * lifetime of the sessions a transport owns. Makers that count their calls and scripted sessions
 * that count their invalidations show when a session is created and how often it is shut down. The
 * session maker installed on ApplicationURLSession is static state, so the test that installs one
 * has to clear it before its locals go away.
 */
#include "client/networking/ApplicationURLSession.h"

#include "client/networking/scripted_url_session.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using Testing::ScriptedURLSession;
using VantrelNetwork::URLRequestCachePolicy;

std::shared_ptr<ScriptedURLSession> scriptedSession()
{
    return std::make_shared<ScriptedURLSession>(ApplicationURLSessionDelegate::make(nullptr));
}

TEST(ApplicationURLSessionTest, Configurations)
{
    const URLSessionConfiguration application = ApplicationURLSession::configuration();
    EXPECT_EQ(application.requestCachePolicy, URLRequestCachePolicy::useProtocolCachePolicy);
    EXPECT_EQ(application.timeoutIntervalForRequest, 20);
    EXPECT_EQ(application.timeoutIntervalForResource, 120);
    ASSERT_TRUE(application.urlCache);
    // 67'108'864 is 64 × 1024 × 1024. The next line compares cache pointers: two calls for the
    // configuration must not hand out the same cache.
    EXPECT_EQ(application.urlCache->memoryCapacity, 67'108'864);
    EXPECT_NE(ApplicationURLSession::configuration().urlCache, application.urlCache);
    EXPECT_FALSE(application.hasCookieStorage);
    EXPECT_FALSE(application.httpShouldSetCookies);

    const URLSessionConfiguration events = ApplicationURLSession::eventStreamConfiguration();
    EXPECT_EQ(events.requestCachePolicy, URLRequestCachePolicy::reloadIgnoringLocalCacheData);
    EXPECT_EQ(events.timeoutIntervalForRequest, 45);
    // Taken as seconds, 86'400 is 24 × 3,600, one day, and the 604'800 for downloads below is
    // seven days.
    EXPECT_EQ(events.timeoutIntervalForResource, 86'400);
    EXPECT_FALSE(events.urlCache);
    EXPECT_FALSE(events.httpShouldSetCookies);
    EXPECT_TRUE(events.allowsExpensiveNetworkAccess);

    // The surrounding space and newline are trimmed before the suffix is added; otherwise they
    // would end up inside the session identifier.
    const URLSessionConfiguration downloads = OfflineDownloadURLSession::configuration(" org.example.App\n");
    EXPECT_EQ(downloads.identifier, "org.example.App.offline-downloads");
    EXPECT_EQ(downloads.requestCachePolicy, URLRequestCachePolicy::reloadIgnoringLocalCacheData);
    EXPECT_EQ(downloads.timeoutIntervalForRequest, 300);
    EXPECT_EQ(downloads.timeoutIntervalForResource, 604'800);
    EXPECT_FALSE(downloads.urlCache);
    EXPECT_TRUE(downloads.waitsForConnectivity);

    // A missing, an empty and a whitespace-only name all select the default identifier. The check
    // after the loop shows that a space inside a name is kept.
    for (const std::optional<std::string>& blank : {std::optional<std::string>(), std::optional<std::string>(""),
                                                    std::optional<std::string>(" \n\t")}) {
        EXPECT_EQ(OfflineDownloadURLSession::identifier(blank), "hvx.Vantrel2.offline-downloads");
    }
    EXPECT_EQ(OfflineDownloadURLSession::identifier("a b"), "a b.offline-downloads");
}

TEST(ApplicationURLSessionTransportTest, MakesBothSessionsAndInvalidatesThemOnce)
{
    int applicationCalls = 0;
    int eventStreamCalls = 0;
    auto application = scriptedSession();
    auto eventStream = scriptedSession();
    auto given = scriptedSession();
    // Both makers capture by reference, so they return whatever the variable holds at the time of
    // the call. Assigning a new eventStream later changes what the second transport receives.
    const auto makeApplication = [&] {
        ++applicationCalls;
        return application;
    };
    const auto makeEventStream = [&] {
        ++eventStreamCalls;
        return eventStream;
    };

    {
        // A given session takes the place of the application maker's, which is therefore not
        // called, while the event stream session is still made at construction.
        ApplicationURLSessionTransport withInitial(given, makeEventStream, makeApplication);
        EXPECT_EQ(applicationCalls, 0);
        EXPECT_EQ(eventStreamCalls, 1);
        EXPECT_EQ(withInitial.session(), given);
    }
    // Dropped without retirement: both sessions invalidated all the same.
    EXPECT_EQ(given->invalidations, 1);
    EXPECT_EQ(eventStream->invalidations, 1);

    // The first event stream session already counts one invalidation, so the second transport
    // needs a fresh one for its count to start at zero.
    eventStream = scriptedSession();
    auto transport = std::make_shared<ApplicationURLSessionTransport>(nullptr, makeEventStream, makeApplication);
    EXPECT_EQ(applicationCalls, 1);
    EXPECT_EQ(transport->session(), application);
    EXPECT_EQ(transport->eventStreamSession(), eventStream);
    EXPECT_EQ(transport->snapshot().session, application);
    EXPECT_EQ(transport->snapshot().generation, 0u);

    // The first call reports that it did the work and the second that nothing was left to do.
    // Destroying the transport afterwards must not invalidate again, so both counts stay at 1.
    EXPECT_TRUE(transport->invalidateAndCancel());
    EXPECT_FALSE(transport->invalidateAndCancel());
    transport.reset();
    EXPECT_EQ(application->invalidations, 1);
    EXPECT_EQ(eventStream->invalidations, 1);
    EXPECT_EQ(applicationCalls, 1);
    EXPECT_EQ(eventStreamCalls, 2);
}

TEST(ApplicationURLSessionTest, MakeAndSharedUseTheInstalledMaker)
{
    std::vector<URLSessionConfiguration> made;
    ApplicationURLSession::installSessionMaker(
        [&](const URLSessionConfiguration& configuration,
            std::shared_ptr<VantrelNetwork::URLSessionTaskObserver> observer) -> std::shared_ptr<InvalidatableURLSession> {
            made.push_back(configuration);
            EXPECT_TRUE(std::dynamic_pointer_cast<ApplicationURLSessionDelegate>(observer));
            return std::make_shared<ScriptedURLSession>(std::move(observer));
        });
    const auto shared = ApplicationURLSession::shared();
    // The second shared() call returns the same session without calling the maker. That leaves two
    // entries in made: one from shared(), with timeout 20, and one from make(), with 45.
    EXPECT_EQ(ApplicationURLSession::shared(), shared);
    ApplicationURLSession::make(nullptr, ApplicationURLSession::eventStreamConfiguration());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].timeoutIntervalForRequest, 20);
    EXPECT_EQ(made[1].timeoutIntervalForRequest, 45);
    // The installed lambda refers to the local vector made, so it has to be removed before the
    // test returns. With an empty maker, make() throws.
    ApplicationURLSession::installSessionMaker({});
    EXPECT_THROW(ApplicationURLSession::make(nullptr), std::logic_error);
}

} // namespace
} // namespace Vantrel
