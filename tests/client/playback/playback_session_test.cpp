/*
 * Checks the playback grant from request to lifetime, then the rules for resuming and retrying a
 * player. The network tests share Harness: it signs a user in, builds the client from the factory
 * and runs a send to completion on its own loop, so a test can compare the decoded reply with what
 * the loopback server recorded. Decoding, lifetime and recovery tests call the policies directly,
 * mostly through tables of inputs and expected results. Dates are whole seconds since 1970 made by
 * one helper, which keeps the arithmetic in the tables easy to follow.
 */
#include "client/playback/MacPlaybackOwnedRequest.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/playback/PlaybackSession.h"
#include "client/playback/StreamPlayerRecovery.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/defaults/UserDefaults.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/networking/NetworkFactory.h"
#include "client/networking/loopback_application_session.h"
#include "client/session/SessionStorage.h"
#include "client/session/session_test_support.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace Vantrel {
namespace {

using namespace SessionTestSupport;
using namespace std::chrono_literals;
using Architecture::Task;
using Testing::FakeServer;
using Testing::ScriptedReply;
using VantrelNetwork::Date;
using VantrelNetwork::JSONDecoder;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URL;

// The colon matters: it must reach the server unescaped, and the identifier checks must accept it.
const std::string movieIdentity = "movie:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
// The two dates use different forms on purpose. The number 1767225600 is midnight UTC on 1 January
// 2026, and the text is ten minutes earlier, so it must decode to 1767225000. The keys are mixed
// too: playbackURL is already in camel case, while the dates need the snake-case conversion.
const std::string grantReply =
    R"({"playbackURL":"https://cdn.example.com/p.m3u8","expires_at":1767225600,"renew_after":"2025-12-31T23:50:00Z"})";

JSONDecoder serverDecoder()
{
    // Key conversion turns expires_at into expiresAt and leaves keys without underscores alone. It
    // cannot produce a run of capitals: playback_url becomes playbackUrl, which does not match
    // playbackURL. The decoding table relies on that difference.
    return VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
}

Date at(std::int64_t seconds) { return Date(std::chrono::seconds(seconds)); }

/// The network factory's authenticated client over the loopback server, with user 1 signed in
/// (token "a1").
struct Harness {
    // Declaration order matters here. The main executor is built on the loop, so the loop comes
    // first, and since members are destroyed in reverse, the factory and the storage go before the
    // loop and the server they were used with.
    FakeServer server;
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<SessionStorage> storage;
    std::optional<NetworkFactory> factory;

    Harness()
    {
        storage = SessionStorage::make(
            SessionPersistence(std::make_shared<InMemoryUserDefaults>(), std::make_shared<ScriptedTokenStore>(),
                               std::string("ns"), {}, SessionPersistence::CredentialStorage::atomicSnapshot),
            {}, SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const URL&) {}});
        // The session has to be stored before the first send, since the bearer token expected on
        // the wire, "a1", comes from here.
        Architecture::runUntilComplete(loop, storage->setSession(makeSession(1, "a1", "r1")));
        NetworkFactory::Dependencies dependencies;
        dependencies.sessionStorage = storage;
        dependencies.applicationTransport = std::make_shared<ApplicationURLSessionTransport>(
            std::make_shared<Testing::LoopbackSession>(), [] { return std::make_shared<Testing::LoopbackSession>(); },
            [] { return std::make_shared<Testing::LoopbackSession>(); });
        dependencies.networkLogger = std::make_shared<VantrelNetwork::NullLogger>();
        // A fixed clock keeps the tests independent of the day they run. It stands 225600 seconds
        // before the expiry in the scripted grant.
        dependencies.dateProvider = [] { return at(1767000000); };
        factory.emplace(APIConfiguration(URL(server.baseURL())), std::move(dependencies));
    }

    PlaybackSessionResponsePayload send(const MacPlaybackSessionRequest& request)
    {
        // The client and the request are passed as coroutine parameters, not captured. Parameters
        // are copied into the coroutine frame and live as long as it does, whereas captures would
        // live in the temporary closure object.
        return Architecture::runUntilComplete(
            loop, [](std::shared_ptr<VantrelNetwork::NetworkClient> client,
                     MacPlaybackSessionRequest request) -> Task<PlaybackSessionResponsePayload> {
                co_return co_await client->send<PlaybackSessionResponsePayload>(request, serverDecoder());
            }(factory->makeAuthenticatedClient(), request));
    }

    // Turns a failed send into a value, so that a test can classify or rethrow it. A null result
    // means the send succeeded.
    std::exception_ptr failure(const MacPlaybackSessionRequest& request)
    {
        try {
            send(request);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

TEST(PlaybackSessionRequest, PostsTheGrantRequestThroughTheAuthenticatedClient)
{
    Harness h;
    const std::string path = "/api/streams/" + movieIdentity + "/playback-sessions";
    h.server.on("POST", path, ScriptedReply::json(grantReply));

    // A missing playlist must give an empty object, not a key with a null value. A present one is
    // sent under its snake-case name, with the slash kept as it is.
    struct Case {
        std::optional<std::string> playlist;
        const char* body;
    } const cases[] = {{std::nullopt, "{}"}, {"a/b", R"({"playlist_path":"a/b"})"}};
    for (const Case& c : cases) {
        // Both rounds get the same scripted reply, so only the recorded requests tell them apart.
        const auto reply = h.send(MacPlaybackSessionRequest(movieIdentity, c.playlist, userID(1)));
        EXPECT_EQ(reply.playbackURL, URL("https://cdn.example.com/p.m3u8"));
        EXPECT_EQ(reply.expiresAt, at(1767225600));
        EXPECT_EQ(reply.renewAfter, at(1767225000));
        EXPECT_FALSE(reply.playbackSessionID);
    }
    const auto requests = h.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The sends ran one after the other, so request i belongs to case i.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, path); // the colon stays
        EXPECT_EQ(requests[i].body, cases[i].body);
        EXPECT_EQ(requests[i].header("Authorization"), "Bearer a1");
        EXPECT_EQ(requests[i].header("Accept"), "application/json");
        EXPECT_EQ(requests[i].header("Content-Type"), "application/json; charset=utf-8");
        // The built request does carry this header, as the identifier test below shows. Here it
        // must be gone by the time the request reaches the server, so the expected user stays a
        // matter inside the client.
        EXPECT_FALSE(requests[i].hasHeader("X-Vantrel-Expected-User-ID"));
    }
}

TEST(PlaybackSessionRequest, StatusFailuresClassifyAsPlaybackIssues)
{
    Harness h;
    const std::string path = "/api/streams/" + movieIdentity + "/playback-sessions";
    // The replies are handed out in order, so the first send below must use up the 410 and the
    // second the 403. A send that was silently repeated would shift the pairing and fail the test.
    h.server.onSequence("POST", path, {ScriptedReply::withStatus(410), ScriptedReply::withStatus(403)});
    const MacPlaybackSessionRequest request(movieIdentity, std::nullopt, userID(1));
    EXPECT_EQ(MacPlaybackIssue::classify(h.failure(request)), MacPlaybackIssue::unavailable());
    EXPECT_EQ(MacPlaybackIssue::classify(h.failure(request)), MacPlaybackIssue::authenticationRequired());
}

TEST(PlaybackSessionRequest, IdentifiersThatCouldReachAnotherPathAreRefusedBeforeSending)
{
    Harness h;
    // The list covers empty and dot segments, both kinds of slash, percent signs, control
    // characters and the query and fragment marks. The octal escape in "a\001b" is deliberate:
    // written as \x01b, the hex escape would swallow the b and give a different character.
    const char* refused[] = {"",  ".",   "..",  "../../admin/jobs/1", "a/b", "trailer/..", "a\\b", "a%2Fb",
                             "%", "a\001b", "a\x7f", "a\nb",     "a?b", "a#b"};
    for (const char* identifier : refused) {
        // Printing through PrintToString escapes the control characters, so a failure message
        // stays readable.
        SCOPED_TRACE(testing::PrintToString(std::string(identifier)));
        const auto error = h.failure(MacPlaybackSessionRequest(identifier, std::nullopt, userID(1)));
        try {
            std::rethrow_exception(error);
        } catch (const NetworkError& failure) {
            // The error must be the invalid URL itself. A status or connection error would mean
            // the identifier had got as far as the network.
            EXPECT_TRUE(failure.isInvalidURL());
        } catch (...) {
            ADD_FAILURE() << "not an invalid URL";
        }
    }
    // Checked once after the loop: a single request from any of the refused identifiers makes this
    // fail.
    EXPECT_TRUE(h.server.requests().empty());

    // Movie, episode and server trailer identifiers go out as they are.
    const char* accepted[] = {"movie:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",
                              "episode:11111111-2222-4333-8444-55555555AAAA:BBBBBBBB-CCCC-4DDD-8EEE-FFFF00001111",
                              "trailer-stream.v2"};
    for (const char* identifier : accepted) {
        // Builds the request without sending it, so the header that names the expected user can
        // still be seen.
        const auto built = MacPlaybackSessionRequest(identifier, std::nullopt, userID(1)).asURLRequest(URL("https://h"));
        EXPECT_EQ(built.url()->absoluteString(), "https://h/api/streams/" + std::string(identifier) + "/playback-sessions");
        EXPECT_EQ(built.headerValue("X-Vantrel-Expected-User-ID"), AccountCoding::uuidText(userID(1)));
    }
}

TEST(PlaybackSessionResponse, DecodesTheGrant)
{
    // The table spells the same UUID in lower case. The comparison is between parsed values, so
    // letter case does not matter.
    const auto sessionID = AccountCoding::parseUUID("6F9619FF-8B86-4011-B42D-00C04FC964FF");
    // The rows show which faults are tolerated. A session ID that is malformed or of the wrong
    // type decodes as absent and the grant survives, while a bad URL, expiry or renewal date
    // rejects the whole reply. In the ISO row, 00:01:40 is 100 seconds and 00:00:50 is 50. The
    // value 1e400 is valid JSON but lies beyond the largest double, about 1.8e308, so it must fail
    // and not become infinity.
    struct Case {
        const char* label;
        const char* json;
        std::optional<Date> renewAfter; // when it decodes
        std::optional<boost::uuids::uuid> sessionID;
        bool decodes;
    } const cases[] = {
        {"snake-case dates as seconds", R"({"playbackURL":"https://a/p","expires_at":100,"renew_after":50})", at(50),
         std::nullopt, true},
        {"ISO 8601 with fractions",
         R"({"playbackURL":"https://a/p","expiresAt":"1970-01-01T00:01:40.000Z","renewAfter":"1970-01-01T00:00:50Z"})",
         at(50), std::nullopt, true},
        {"no renewal, null id", R"({"playbackURL":"https://a/p","expiresAt":100,"playbackSessionID":null})",
         std::nullopt, std::nullopt, true},
        {"session id", R"({"playbackURL":"https://a/p","expiresAt":100,"playbackSessionID":"6f9619ff-8b86-4011-b42d-00c04fc964ff"})",
         std::nullopt, sessionID, true},
        {"underscored session id is another key",
         R"({"playbackURL":"https://a/p","expiresAt":100,"playback_session_id":"6F9619FF-8B86-4011-B42D-00C04FC964FF"})",
         std::nullopt, std::nullopt, true},
        {"id that is not a UUID", R"({"playbackURL":"https://a/p","expiresAt":100,"playbackSessionID":"nope"})",
         std::nullopt, std::nullopt, true},
        {"id that is a number", R"({"playbackURL":"https://a/p","expiresAt":100,"playbackSessionID":7})", std::nullopt,
         std::nullopt, true},
        {"underscored URL is another key", R"({"playback_url":"https://a/p","expiresAt":100})", {}, {}, false},
        {"no expiry", R"({"playbackURL":"https://a/p"})", {}, {}, false},
        {"URL that is not one", R"({"playbackURL":"::","expiresAt":100})", {}, {}, false},
        {"renewal that is not a date", R"({"playbackURL":"https://a/p","expiresAt":100,"renewAfter":"soon"})", {}, {},
         false},
        {"renewal nan", R"({"playbackURL":"https://a/p","expiresAt":100,"renewAfter":"nan"})", {}, {}, false},
        {"renewal beyond a double", R"({"playbackURL":"https://a/p","expiresAt":100,"renewAfter":1e400})", {}, {},
         false},
        {"expiry beyond a double", R"({"playbackURL":"https://a/p","expiresAt":1e400})", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Rows that must fail stop here; their renewal and ID columns are placeholders that
        // nothing compares.
        if (!c.decodes) {
            EXPECT_THROW(serverDecoder().decode<PlaybackSessionResponsePayload>(std::string_view(c.json)),
                         VantrelNetwork::DecodingError);
            continue;
        }
        const auto reply = serverDecoder().decode<PlaybackSessionResponsePayload>(std::string_view(c.json));
        EXPECT_EQ(reply.playbackURL, URL("https://a/p"));
        EXPECT_EQ(reply.expiresAt, at(100));
        EXPECT_EQ(reply.renewAfter, c.renewAfter);
        EXPECT_EQ(reply.playbackSessionID, c.sessionID);
    }
}

TEST(PlaybackSessionLifetime, IssuedStateClampsRenewalToTheExpiry)
{
    const URL url("https://a/p");
    const auto id = AccountCoding::parseUUID("6F9619FF-8B86-4011-B42D-00C04FC964FF");
    // The stored renewal is the earlier of the two dates: with an expiry of 100, a renewal at 150
    // is stored as 100 and one at 50 is kept. A missing renewal stays missing and is not replaced
    // by the expiry.
    struct Case {
        std::optional<Date> renewAfter;
        std::optional<Date> stored;
    } const cases[] = {{at(50), at(50)}, {at(150), at(100)}, {at(100), at(100)}, {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        const auto state = PlaybackSessionLifetimePolicy::issuedState(url, at(100), c.renewAfter, id);
        EXPECT_EQ(state.renewAfter, c.stored);
        EXPECT_EQ(state.expiresAt, at(100));
        EXPECT_EQ(state.playbackSessionID, id);
    }
}

TEST(PlaybackSessionLifetime, RefreshDateTakesTheEarlierOfLeadAndRenewal)
{
    const Date expiry = at(1000);
    // With a lead of 30 seconds, the latest refresh is 1000 - 30 = 970. A renewal at 940 comes
    // sooner and wins, while one at 990 would leave only ten seconds, so 970 is used.
    struct Case {
        std::optional<Date> renewAfter;
        Date expected;
    } const cases[] = {{std::nullopt, at(970)}, {at(940), at(940)}, {at(990), at(970)}, {at(970), at(970)}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlaybackSessionLifetimePolicy::refreshDate(expiry, c.renewAfter, 30), c.expected);
    }
    // The lead is a number of seconds that may have a fraction: 0.5 must move the date by 500 ms
    // and not be cut to zero.
    EXPECT_EQ(PlaybackSessionLifetimePolicy::refreshDate(expiry, std::nullopt, 0.5), expiry - 500ms);
}

TEST(PlaybackSessionLifetime, StateEqualityLeavesTheSessionIDOut)
{
    const URL url("https://a/p");
    const PlaybackSessionState state(url, at(100), at(50), AccountCoding::parseUUID("6F9619FF-8B86-4011-B42D-00C04FC964FF"));
    // Only the ID differs here, and the states still compare equal. The three checks after it each
    // change one other field, to show that the renewal, the expiry and the URL do count.
    EXPECT_EQ(state, PlaybackSessionState(url, at(100), at(50), std::nullopt));
    EXPECT_NE(state, PlaybackSessionState(url, at(100), std::nullopt, std::nullopt));
    EXPECT_NE(state, PlaybackSessionState(url, at(101), at(50), std::nullopt));
    EXPECT_NE(state, PlaybackSessionState(URL("https://a/q"), at(100), at(50), std::nullopt));
}

TEST(StreamPlayerRecovery, InitialCheckpoint)
{
    // The checkpoint is the minute times 60, so 12 gives 720 seconds. Minute zero and negative
    // minutes give no checkpoint, and neither does a missing minute or a start without seeking.
    struct Case {
        std::optional<std::int64_t> minute;
        bool seeking;
        std::optional<double> seconds;
    } const cases[] = {{12, true, 720.0},        {0, true, std::nullopt},  {-1, true, std::nullopt},
                       {std::nullopt, true, std::nullopt}, {12, false, std::nullopt}};
    for (const Case& c : cases) {
        const auto checkpoint =
            StreamPlayerRecoveryCheckpointPolicy::initialCheckpoint("movie:X", c.minute, c.seeking);
        EXPECT_EQ(checkpoint, c.seconds ? std::optional(StreamPlayerRecoveryCheckpoint{"movie:X", *c.seconds})
                                        : std::nullopt);
    }
}

TEST(StreamPlayerRecovery, LiveRetryDelaysBackOffUpToTheMaximum)
{
    // The delay is the initial value times the multiplier raised to the number of earlier
    // attempts, then capped: 2, 4, 8, 16, and 16 again where 32 would be due. A maximum below the
    // initial value does not shorten the wait, so initial 5 with maximum 1 stays at 5. A negative
    // initial value gives no wait at all.
    struct Case {
        const char* label;
        double initial, multiplier, maximum;
        std::vector<double> delays;
    } const cases[] = {
        {"doubling", 2, 2, 16, {2, 4, 8, 16, 16}},
        {"multiplier below 1 counts as 1", 2, 0.5, 16, {2, 2, 2}},
        {"maximum below initial", 5, 2, 1, {5, 5, 5}},
        {"negative initial", -3, 2, 16, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row needs a fresh state, because every call for a delay also counts as an attempt.
        StreamPlayerLiveTVRecoveryState state;
        for (const double expected : c.delays) {
            EXPECT_EQ(state.nextRetryDelaySeconds(c.initial, c.multiplier, c.maximum), expected);
        }
    }
    // The attempt count stops at 30.
    StreamPlayerLiveTVRecoveryState state;
    // The maximum of 1e12 is far above 2 to the 30th, about 1.07e9, so it is the limit on attempts
    // that holds the delay steady here and not the cap on seconds.
    for (int i = 0; i < 40; ++i) {
        state.nextRetryDelaySeconds(1, 2, 1e12);
    }
    EXPECT_EQ(state.retryAttempt, 30);
    EXPECT_EQ(state.nextRetryDelaySeconds(1, 2, 1e12), std::pow(2.0, 30));
}

TEST(StreamPlayerRecovery, LiveRecoveryGenerations)
{
    // The generation number tells a running recovery from a stale one. begin, restart and cancel
    // each move it on by one, so a callback still holding an older number is turned away by
    // isCurrent and complete.
    StreamPlayerLiveTVRecoveryState state;
    const auto first = state.begin();
    ASSERT_EQ(first, 1);
    EXPECT_EQ(state.begin(), std::nullopt); // already recovering
    EXPECT_TRUE(state.isCurrent(1));
    // Leaves one attempt on the count, so the zero expected after restart proves that restart
    // clears it.
    state.nextRetryDelaySeconds(2, 2, 16);
    EXPECT_EQ(state.restart(), 2);
    EXPECT_EQ(state, (StreamPlayerLiveTVRecoveryState{2, 0, true}));
    EXPECT_FALSE(state.complete(1));
    // Cancelling also uses up a number, 2 to 3, so the recovery that held 2 can no longer
    // complete. The next begin therefore returns 4.
    state.cancel();
    EXPECT_FALSE(state.isCurrent(2));
    EXPECT_FALSE(state.complete(2));
    EXPECT_EQ(state, (StreamPlayerLiveTVRecoveryState{3, 0, false}));
    const auto next = state.begin();
    EXPECT_EQ(next, 4);
    state.nextRetryDelaySeconds(2, 2, 16);
    // Completing clears the attempts and ends the recovery but keeps the generation at 4.
    EXPECT_TRUE(state.complete(4));
    EXPECT_EQ(state, (StreamPlayerLiveTVRecoveryState{4, 0, false}));
}

/// A request that names its own expected user and answers the replay flags it is given.
struct FlaggedRequest final : VantrelNetwork::URLRequestConvertible {
    FlaggedRequest(bool replay, bool notModified, bool fails) : replay(replay), notModified(notModified), fails(fails) {}
    bool allowsAutomaticReplay() const override { return replay; }
    bool handlesNotModifiedResponse() const override { return notModified; }
    VantrelNetwork::URLRequest asURLRequest(const URL& baseURL) const override
    {
        if (fails) {
            throw NetworkError::invalidURL();
        }
        VantrelNetwork::URLRequest request(URL(baseURL.absoluteString() + "/x"));
        // The same header in different letter case and with another value: the wrapper has to
        // replace it, not add a second one beside it.
        request.setHeaderValue("x-vantrel-expected-user-id", "someone else");
        return request;
    }
    bool replay, notModified, fails;
};

TEST(MacPlaybackOwnedRequest, SetsTheOwnerAndForwardsTheFlags)
{
    for (const bool flag : {false, true}) {
        // The two flags always have opposite values, so forwarding one in place of the other would
        // be noticed.
        const MacPlaybackOwnedRequest owned(FlaggedRequest(flag, !flag, false), userID(7));
        EXPECT_EQ(owned.allowsAutomaticReplay(), flag);
        EXPECT_EQ(owned.handlesNotModifiedResponse(), !flag);
        const auto built = owned.asURLRequest(URL("https://h"));
        EXPECT_EQ(built.headerValue("X-Vantrel-Expected-User-ID"), AccountCoding::uuidText(userID(7)));
        // One header in total proves that the inner value was overwritten regardless of letter
        // case.
        EXPECT_EQ(built.allHTTPHeaderFields()->size(), 1u);
    }
    // An error thrown while the inner request is being built must come through the wrapper
    // unchanged.
    const MacPlaybackOwnedRequest failing(FlaggedRequest(true, false, true), userID(7));
    try {
        failing.asURLRequest(URL("https://h"));
        ADD_FAILURE() << "built";
    } catch (const NetworkError& error) {
        EXPECT_TRUE(error.isInvalidURL());
    }
}

} // namespace
} // namespace Vantrel
