/*
 * Checks the account session calls at the level of the bytes sent and the values or errors
 * returned. Each networked test builds its own fixture, scripts the server, runs the repository's
 * tasks to completion with blockingWait and then inspects the recorded requests. Scripted replies
 * are put together from shared JSON pieces, so the expected session must match those pieces. The
 * last test skips the server and looks at the request values alone.
 */
#include "account_loopback.h"
#include "account_test_support.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/data/remote/RemoteSessionRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Vantrel;
using namespace Vantrel::AccountTesting;
using Architecture::blockingWait;
using Testing::ScriptedReply;
using VantrelNetwork::NetworkError;

namespace AccountSessionRepositoryTests {

namespace {

// The id, email, name and admin flag are repeated in the expected session of the credential test;
// change both together.
constexpr const char* userJSON =
    R"({"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com","display_name":"Ada","is_admin":true})";

// `tokens` is a run of JSON members without outer braces: passing "a":1 gives
// {"user":{...},"a":1}.
std::string sessionReply(const std::string& tokens) { return std::string(R"({"user":)") + userJSON + "," + tokens + "}"; }

// Only the access token has an expiry, so one reply covers both a present and an absent
// expires_at.
const std::string snakeCaseTokens = R"("access_token":{"token":"A","expires_at":60},"refresh_token":{"token":"R"})";

// `api` must stay above `repository`, whose initializer takes both clients from it.
struct SessionFixture {
    LoopbackAPI api;
    RemoteSessionRepository repository{api.unauthenticatedClient(), api.authenticatedClient()};
};

// The token is kept exactly as given, surrounding whitespace included, so that the sign-out test
// can see it trimmed.
UserSession sessionWithAccessToken(std::string token)
{
    return UserSession(User(uuidOf(1), "a@b.c", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                       TokenEnvelope(std::move(token), std::nullopt), TokenEnvelope("refresh", std::nullopt));
}

// Returns a copy of the error, so it can be examined after the handler ends. A call that succeeds
// becomes a logic_error, and an exception of another type passes through; either way the test
// fails.
NetworkError thrownNetworkError(const std::function<void()>& call)
{
    try {
        call();
    } catch (const NetworkError& error) {
        return error;
    }
    throw std::logic_error("no network error");
}

} // namespace

// Credentials travel in the body, with the field names as keys in sorted order and no nulls,
// through the client that adds no token.
TEST(AccountSessionRepositoryTest, CredentialRequestsSendTheirBodiesWithoutAuthorization)
{
    SessionFixture f;
    for (const char* path : {"/api/users/login", "/api/users/register", "/api/users/refresh"}) {
        // One registration per path is enough: the login path is called twice below and gets the
        // same reply both times.
        f.api.server.on("POST", path, ScriptedReply::json(sessionReply(snakeCaseTokens)));
    }
    // The expires_at of 60 counts seconds from the Unix epoch, so it is one minute past midnight
    // on 1 January 1970.
    const UserSession expected(User(*AccountCoding::parseUUID("0000000A-0000-0000-0000-000000000001"),
                                    "ada@example.com", "Ada", true, std::nullopt, std::nullopt, std::nullopt),
                               TokenEnvelope("A", std::chrono::system_clock::time_point(std::chrono::seconds(60))),
                               TokenEnvelope("R", std::nullopt));

    // The quote inside the password shows that the body is escaped: pw"1 must go out as pw\"1.
    EXPECT_EQ(blockingWait(f.repository.login(LoginRequest("ada@example.com", "pw\"1", "Desk", "1.0"))), expected);
    // With neither a device label nor a version, the two keys must be missing from the body rather
    // than null.
    EXPECT_EQ(blockingWait(f.repository.login(LoginRequest("ada@example.com", "pw", std::nullopt, std::nullopt))),
              expected);
    EXPECT_EQ(blockingWait(f.repository.register_(RegisterRequest("ada@example.com", "pw", "Ada", std::nullopt, "1.0"))),
              expected);
    EXPECT_EQ(blockingWait(f.repository.refresh(RefreshRequest("R0"))), expected);

    const auto requests = f.api.server.requests();
    // Stops the test here on a mismatch, because the loop below indexes `wire` by the number of
    // requests and would run past its four entries.
    ASSERT_EQ(requests.size(), 4u);
    // Listed in the order of the calls above. The strings are raw, so the backslash before the
    // quote is a real character of the expected body.
    const std::pair<const char*, const char*> wire[] = {
        {"/api/users/login", R"({"appVersion":"1.0","deviceLabel":"Desk","email":"ada@example.com","password":"pw\"1"})"},
        {"/api/users/login", R"({"email":"ada@example.com","password":"pw"})"},
        {"/api/users/register", R"({"appVersion":"1.0","displayName":"Ada","email":"ada@example.com","password":"pw"})"},
        {"/api/users/refresh", R"({"refreshToken":"R0"})"},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, wire[i].first);
        EXPECT_EQ(requests[i].body, wire[i].second);
        EXPECT_EQ(requests[i].header("Accept"), "application/json");
        EXPECT_EQ(requests[i].header("Content-Type"), "application/json; charset=utf-8");
        // The authenticated client would have added "Bearer stored-active", so a missing header
        // shows which client was used.
        EXPECT_FALSE(requests[i].hasHeader("Authorization"));
        EXPECT_FALSE(requests[i].hasHeader("X-Vantrel-Expected-User-ID"));
    }
}

TEST(AccountSessionRepositoryTest, RepliesAreReadStrictly)
{
    SessionFixture f;
    // Each login takes the next reply, so the order here must match the calls below: one good
    // reply, then a missing refresh token, a string where a boolean belongs, a bare string where a
    // token object belongs, and finally a 401.
    f.api.server.onSequence(
        "POST", "/api/users/login",
        {
            ScriptedReply::json(sessionReply(R"("accessToken":{"token":"A"},"refreshToken":{"token":"R"})")),
            ScriptedReply::json(sessionReply(R"("access_token":{"token":"A"})")),
            ScriptedReply::json(R"({"user":{"id":"0000000A-0000-0000-0000-000000000001","email":"a","is_admin":"true"},)" +
                                snakeCaseTokens + "}"),
            ScriptedReply::json(sessionReply(R"("access_token":"A","refresh_token":{"token":"R"})")),
            ScriptedReply::withStatus(401, R"({"error":true,"reason":"Invalid credentials"})"),
        });
    const auto login = [&] { blockingWait(f.repository.login(LoginRequest("a", "p", std::nullopt, std::nullopt))); };

    login(); // camelCase keys pass the key conversion unchanged
    for (int i = 0; i < 3; ++i) {
        // A malformed session must surface as a decoding error, not as a session with defaults
        // filled in.
        const NetworkError error = thrownNetworkError(login);
        EXPECT_TRUE(error.isDecoding()) << error.description();
    }
    // The fifth reply is no session either, but its status decides: it is reported as an API
    // error, not as a decoding one.
    const NetworkError refused = thrownNetworkError(login);
    // Must hold before asAPI() is dereferenced below.
    ASSERT_TRUE(refused.isAPI());
    EXPECT_EQ(refused.asAPI()->statusCode, 401);
    EXPECT_EQ(refused.asAPI()->payload.reason, "Invalid credentials");
}

TEST(AccountSessionRepositoryTest, SignOutsNameTheSessionTheirOwnWay)
{
    SessionFixture f;
    f.api.server.on("POST", "/api/logout", ScriptedReply::withStatus(204));
    // Takes a callable rather than a task, so the request count is read before the sign-out is
    // even created. The checks are EXPECT and not ASSERT because a fatal assertion needs a
    // function returning void, and this one returns the request.
    const auto signOut = [&](const std::function<Architecture::Task<void>()>& call) {
        const std::size_t before = f.api.server.requests().size();
        blockingWait(call());
        const auto requests = f.api.server.requests();
        // The server's record grows over the whole test, so the count is compared with the one
        // before the call, and back() is the request just made.
        EXPECT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().method, "POST");
        EXPECT_EQ(requests.back().path, "/api/logout");
        EXPECT_EQ(requests.back().body, "");
        EXPECT_EQ(requests.back().header("Accept"), "application/json");
        // The account header is an instruction to the token interceptor, never sent.
        EXPECT_FALSE(requests.back().hasHeader("X-Vantrel-Expected-User-ID"));
        // Returned by value, so the caller can read its headers after the local list is gone.
        return requests.back();
    };

    // The current session: the active account's stored credential.
    EXPECT_EQ(signOut([&] { return f.repository.logout(); }).header("Authorization"), "Bearer stored-active");
    // A given account: that account's stored credential.
    EXPECT_EQ(signOut([&] { return f.repository.logout(uuidOf(0x0A)); }).header("Authorization"),
              "Bearer stored-00000000-0000-0000-0000-00000000000A");
    // A given session: its own token, trimmed, without a stored credential.
    EXPECT_EQ(signOut([&] { return f.repository.logout(sessionWithAccessToken(" tok-1\r\n")); }).header("Authorization"),
              "Bearer tok-1");
    // A token that trims to nothing still sends the request, since signOut expects one more, but
    // leaves the header out instead of sending a bare "Bearer".
    for (const char* blank : {"", " \t\n"}) {
        EXPECT_FALSE(signOut([&] { return f.repository.logout(sessionWithAccessToken(blank)); }).hasHeader("Authorization"))
            << '"' << blank << '"';
    }

    // An account whose credential is not stored fails before anything is sent.
    const std::size_t before = f.api.server.requests().size();
    // storedCredential throws for this account while the request is being prepared. The type that
    // reaches the caller is left open here; what counts is the unchanged request count below.
    EXPECT_ANY_THROW(blockingWait(f.repository.logout(*AccountCoding::parseUUID(LoopbackAPI::accountWithoutCredential))));
    EXPECT_EQ(f.api.server.requests().size(), before);
}

// What each sign-out request value carries before any interceptor sees it.
TEST(AccountSessionRepositoryTest, LogoutRequestValuesCarryOneWayOfNamingTheSession)
{
    // Names under .invalid are reserved and never resolve. Nothing is sent here, as asURLRequest
    // only builds the value.
    const VantrelNetwork::URL base("http://host.invalid");
    const auto encoder = encoderOf(VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase);
    using Request = RemoteSessionRepository::LogoutRequest;

    // The arguments after the path are the account and then the token. With neither, the request
    // names no session, and it is left to the interceptor to pick the active account.
    const auto current = Request("/api/logout", std::nullopt, std::nullopt, encoder).asURLRequest(base);
    EXPECT_FALSE(current.headerValue("X-Vantrel-Expected-User-ID"));
    EXPECT_FALSE(current.headerValue("Authorization"));
    EXPECT_FALSE(current.httpBody());
    EXPECT_EQ(current.httpMethod(), "POST");

    // An account alone sets only the account header, with the UUID in upper case: 0x0A ends in
    // "0A".
    const auto owned = Request("/api/logout", uuidOf(0x0A), std::nullopt, encoder).asURLRequest(base);
    EXPECT_EQ(owned.headerValue("X-Vantrel-Expected-User-ID"), "00000000-0000-0000-0000-00000000000A");
    EXPECT_FALSE(owned.headerValue("Authorization"));

    // A token alone sets only the authorization, trimmed from " t " to "t", so the interceptor
    // gets no account to look up.
    const auto exact = Request("/api/logout", std::nullopt, " t ", encoder).asURLRequest(base);
    EXPECT_EQ(exact.headerValue("Authorization"), "Bearer t");
    EXPECT_FALSE(exact.headerValue("X-Vantrel-Expected-User-ID"));

    // A token that would break the header line is refused, not sent.
    EXPECT_THROW(Request("/api/logout", std::nullopt, "t\r\nX-Evil: 1", encoder).asURLRequest(base), NetworkError);
}

} // namespace AccountSessionRepositoryTests
