/*
 * Drives a network client whose transport is a plain callback and checks how replies and thrown
 * errors come out of send, and which request the callback receives. A reply function is wrapped
 * into a client, and blockingWait runs each send to its end. The last test sends nothing: it
 * builds clients' settings from environments and reads them back.
 */
#include "session_fakes.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/coding/EmptyResponse.h"
#include "network/core/URLError.h"
#include "network/logging/Logger.h"
#include "network/mock/MockNetworkClient.h"
#include "network/mock/NetworkEnvironment.h"
#include "network/session/URLSessionNetworkClient.h"

#include <gtest/gtest.h>

namespace {

using namespace VantrelNetwork;
using namespace VantrelNetwork::Testing;
using Architecture::blockingWait;
using Architecture::CancellationError;
using Architecture::Task;

NetworkResponse answer(int status, std::string body = {})
{
    return NetworkResponse{Data(std::move(body)), std::make_shared<const HTTPURLResponse>(URL("https://mock.example/x"), status)};
}

// The reply function runs inside the coroutine, once for each request, so one that throws fails
// the transfer and not the construction of the client.
MockNetworkClient answering(std::function<NetworkResponse()> reply)
{
    return MockNetworkClient(URL("https://mock.example"), [reply](const URLRequest&) -> Task<NetworkResponse> {
        co_return reply();
    });
}

TEST(MockNetworkClient, AnswersAreMappedAndDecodedAsByTheRealClient)
{
    // An empty body is not valid JSON, yet a 204 must still give an EmptyResponse. The temporary
    // client lives to the end of the full expression and so outlasts the wait.
    EXPECT_EQ(blockingWait(answering([] { return answer(204); }).send<EmptyResponse>(TestGetRequest{}, JSONDecoder())),
              EmptyResponse());
    // 299 is the top of the success range; the 300 and 199 rows below probe it from outside.
    EXPECT_EQ(blockingWait(answering([] { return answer(299, R"("edge")"); }).send<std::string>(TestGetRequest{}, JSONDecoder())),
              "edge");

    struct Case {
        std::function<NetworkResponse()> reply;
        std::function<bool(const NetworkError&)> expected;
    };
    // A status outside 200 to 299 gives a bad status, or an API error when the body holds an error
    // payload, as in the 422 row. A thrown NetworkError passes through as it is, while a URLError
    // is wrapped as a transport error.
    const Case failures[] = {
        {[] { return answer(300); }, [](const NetworkError& e) { return e == NetworkError::badStatus(300, std::nullopt); }},
        {[] { return answer(199); }, [](const NetworkError& e) { return e.statusCode() == 199; }},
        {[] { return answer(422, R"({"error":true,"reason":"Name taken"})"); },
         [](const NetworkError& e) { return e.isAPI() && e.asAPI()->payload.reason == "Name taken"; }},
        {[] { return answer(200, "not json"); }, [](const NetworkError& e) { return e.isDecoding(); }},
        {[]() -> NetworkResponse { throw NetworkError::unknown(); }, [](const NetworkError& e) { return e.isUnknown(); }},
        {[]() -> NetworkResponse { throw URLError(URLError::Code::timedOut); },
         [](const NetworkError& e) { return e == NetworkError::transport(URLError(URLError::Code::timedOut)); }},
    };
    for (const Case& c : failures) {
        try {
            blockingWait(answering(c.reply).send<std::string>(TestGetRequest{}, JSONDecoder()));
            ADD_FAILURE() << "succeeded";
        } catch (const NetworkError& error) {
            EXPECT_TRUE(c.expected(error)) << error.description();
        }
    }
    // A cancelled transfer is the exception to the URLError row above: it surfaces as
    // CancellationError.
    EXPECT_THROW(blockingWait(answering([]() -> NetworkResponse { throw URLError(URLError::Code::cancelled); })
                                  .send<std::string>(TestGetRequest{}, JSONDecoder())),
                 CancellationError);
}

TEST(MockNetworkClient, BuildsTheRequestAgainstItsBaseURLAndNothingMore)
{
    auto seen = std::make_shared<std::vector<URLRequest>>();
    MockNetworkClient client(URL("https://mock.example/base/"), [seen](const URLRequest& request) -> Task<NetworkResponse> {
        seen->push_back(request);
        co_return answer(200, "{}");
    });
    blockingWait(client.send<EmptyResponse>(TestPostRequest{}, JSONDecoder()));
    ASSERT_EQ(seen->size(), 1u);
    // The base's own path is gone from the result, because a path that starts with a slash
    // replaces it when the URL is resolved.
    EXPECT_EQ(seen->at(0).url()->absoluteString(), "https://mock.example/api/items");
    EXPECT_EQ(seen->at(0).httpBody()->bytes(), R"({"display_name":"Ada","user_id":"u-1"})");
    EXPECT_EQ(seen->at(0).allHTTPHeaderFields(), HTTPHeaders::defaultJSON());

    TestGetRequest invalid;
    // A percent sign needs two hex digits after it, so no URL can be built and the callback must
    // not run again.
    invalid.requestPath = "items/%4";
    try {
        blockingWait(client.send<EmptyResponse>(invalid, JSONDecoder()));
        ADD_FAILURE() << "built";
    } catch (const NetworkError& error) {
        EXPECT_TRUE(error.isInvalidURL());
    }
    EXPECT_EQ(seen->size(), 1u);
}

TEST(NetworkEnvironment, CarriesItsBaseURLIntoAClient)
{
    const URL url("https://media.example:8443/root");
    for (const NetworkEnvironment& environment :
         {NetworkEnvironment::production(url), NetworkEnvironment::development(url), NetworkEnvironment::custom(url)}) {
        EXPECT_EQ(environment.baseURL(), url);
    }
    const URLSessionNetworkClient client(NetworkEnvironment::custom(url), FakeURLSession::answering(200), {}, {},
                                         std::nullopt, std::make_shared<NullLogger>());
    EXPECT_EQ(client.baseURL(), url);
    EXPECT_TRUE(client.defaultHeaders().empty());
    // Neither a version nor a coalescer was passed, so these are the defaults.
    EXPECT_EQ(client.coalescingContractVersion(), "1");
    EXPECT_EQ(client.inFlightRequestCoalescer(), nullptr);
}

} // namespace
