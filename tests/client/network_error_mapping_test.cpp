/*
 * Checks how network failures turn into the application's AppError. One table pairs single
 * NetworkError values with the AppError they must become, another pins the text for decoding
 * failures, and the last two tests cover arbitrary exceptions and the recognition of
 * authentication failures. The decoding cases run the real JSON decoder on small documents and
 * wrap whatever it throws, so the expected texts follow the decoder's own paths and wording. One
 * test calls declareNetworkErrorConversion and does not undo it, so tests must not count on the
 * conversion being undeclared.
 */
#include "client/config/NetworkErrorMapping.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"
#include "network/core/URLError.h"
#include "architecture/runtime/Cancellation.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vantrel;
using Architecture::AppError;
using VantrelNetwork::APIErrorPayload;
using VantrelNetwork::DecodingError;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URLError;

namespace {

// Leaving out the metadata gives an empty optional, which differs from an empty map. The table
// below uses both, and neither may add a parenthesised list to the message.
APIErrorPayload payload(std::string reason, std::optional<std::map<std::string, std::vector<std::string>>> metadata = {})
{
    return APIErrorPayload{true, std::move(reason), std::move(metadata), std::nullopt};
}

/// The decoding failure the JSON decoder itself reports for this document.
NetworkError decodingFailure(const std::string& json)
{
    // The names of these local types are part of the expected texts, such as "for Title", "for
    // Results" and "Array<Title>". Renaming them breaks the comparisons below.
    struct Title {
        std::string title;
        static Title decode(const VantrelNetwork::JsonReader& r) { return Title{r.decode<std::string>("title")}; }
    };
    struct Results {
        std::vector<Title> results;
        static Results decode(const VantrelNetwork::JsonReader& r)
        {
            return Results{r.decode<std::vector<Title>>("results")};
        }
    };
    try {
        VantrelNetwork::JSONDecoder().decode<Results>(json);
    } catch (...) {
        // Passing the exception pointer on keeps the decoder's exception type, which the mapping
        // needs to describe the path and the expected type.
        return NetworkError::decoding(std::current_exception());
    }
    // Stands outside the try block, so the catch-all cannot take it for a decoding failure. A
    // document that decodes by mistake fails the test instead of returning an error.
    throw std::logic_error("document decoded");
}

} // namespace

TEST(NetworkErrorMappingTest, MapsEveryCase)
{
    // An AppError carried inside a transport, decoding or interceptor failure must come out
    // unchanged, not wrapped a second time as a network error.
    const AppError wrapped = AppError::validation("kept");
    struct Case {
        NetworkError error;
        AppError expected;
    };
    // The same status can map differently with and without a payload: a bare 400 gives network
    // "HTTP 400", while a 400 with a reason gives a validation error. A 404 gives notFound in both
    // forms and drops the reason. Empty or whitespace reasons fall back to the status, as in "HTTP
    // 403". In the metadata row email is listed first, but std::map sorts its keys, so displayName
    // leads; messages within a field keep their order.
    const Case cases[] = {
        {NetworkError::badStatus(404, std::nullopt), AppError::notFound()},
        {NetworkError::api(404, payload("Missing")), AppError::notFound()},
        {NetworkError::badStatus(500, VantrelNetwork::Data::fromString("boom")), AppError::network("HTTP 500")},
        {NetworkError::badStatus(400, std::nullopt), AppError::network("HTTP 400")},
        {NetworkError::api(400, payload("Invalid input", std::map<std::string, std::vector<std::string>>{})),
         AppError::validation("Invalid input")},
        {NetworkError::api(400, payload("Invalid input", {{{"email", {"is taken"}},
                                                          {"displayName", {"is too long", "is required"}}}})),
         AppError::validation("Invalid input (displayName: is too long, is required; email: is taken)")},
        {NetworkError::api(401, payload("Unauthorized")), AppError::network("Unauthorized")},
        {NetworkError::api(503, payload("Down for maintenance")), AppError::network("Down for maintenance")},
        {NetworkError::api(403, payload("Admin access required")), AppError::network("Admin access required")},
        {NetworkError::api(403, payload("")), AppError::network("HTTP 403")},
        {NetworkError::api(403, payload(" \n ")), AppError::network("HTTP 403")},
        {NetworkError::transport(URLError(URLError::Code::notConnectedToInternet)),
         AppError::network("You appear to be offline. Check your connection and try again.")},
        {NetworkError::transport(URLError(URLError::Code::timedOut, "Timeout was reached")),
         AppError::network(URLError(URLError::Code::timedOut, "Timeout was reached").description())},
        {NetworkError::transport(wrapped), wrapped},
        {NetworkError::decoding(wrapped), wrapped},
        {NetworkError::interceptor(wrapped), wrapped},
        {NetworkError::interceptor(std::runtime_error("no credential")), AppError::network("no credential")},
        {NetworkError::decoding(std::runtime_error("odd")), AppError::network("odd")},
        {NetworkError::invalidURL(), AppError::network("Invalid request URL")},
        {NetworkError::retryLimitReached(), AppError::network("Retry limit reached")},
        {NetworkError::unknown(), AppError::unknown("An unknown error occurred")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(appError(c.error), c.expected) << c.error.description();
    }
    // These two lines pin the displayed text, which comparing AppError values does not show. The
    // payload reason "x" must not appear in the second.
    EXPECT_EQ(appError(NetworkError::unknown()).description(), "An unknown error occurred");
    EXPECT_EQ(appError(NetworkError::api(404, payload("x"))).description(), "Resource not found");
}

TEST(NetworkErrorMappingTest, DescribesDecodingFailuresWithTheirPath)
{
    // A missing key is reported at the object that lacks it, so "{}" fails at <root> and an empty
    // second element at results.[1]. A wrong or null value is reported at the value itself, as in
    // results.[1].title below.
    EXPECT_EQ(appError(decodingFailure("{}")),
              AppError::network("Decoding key not found 'results' at <root>: No value associated with key \"results\"."));
    EXPECT_EQ(appError(decodingFailure(R"({"results":[{"title":"a"},{}]})")),
              AppError::network("Decoding key not found 'title' at results.[1]: No value associated with key \"title\"."));
    // A mismatch or a missing value names the type the decoding expected there.
    const std::pair<const char*, const char*> named[] = {
        {R"({"results":[{"title":"a"},{"title":7}]})",
         "Decoding type mismatch for String at results.[1].title: Expected to decode a string but found a number instead."},
        {R"({"results":[5]})",
         "Decoding type mismatch for Title at results.[0]: Expected to decode an object but found a number instead."},
        {R"({"results":null})",
         "Decoding value not found for Array<Title> at results: Expected an array value but found null instead."},
        {R"({"results":[{"title":null}]})",
         "Decoding value not found for String at results.[0].title: Expected a string value but found null instead."},
        {"[]", "Decoding type mismatch for Results at <root>: Expected to decode an object but found an array instead."},
    };
    for (const auto& [json, text] : named) {
        EXPECT_EQ(appError(decodingFailure(json)), AppError::network(text)) << json;
    }
    const AppError corrupt = appError(decodingFailure("not json"));
    // rfind with position 0 matches at the start or not at all, so this compares the prefix and
    // leaves the parser's own wording after it open.
    EXPECT_EQ(corrupt.asNetwork()->description.rfind("Decoding data corrupted at <root>: ", 0), 0u)
        << corrupt.description();
}

TEST(NetworkErrorMappingTest, ConvertsAnyFailureWithTheNetworkMapping)
{
    EXPECT_EQ(convertToAppError(std::make_exception_ptr(NetworkError::badStatus(404, std::nullopt))),
              AppError::notFound());
    EXPECT_EQ(convertToAppError(std::make_exception_ptr(AppError::decoding())), AppError::decoding());
    // Cancellation and plain exceptions become unknown errors here. The same kind of runtime_error
    // inside an interceptor or decoding failure becomes a network error in the table above.
    EXPECT_EQ(convertToAppError(std::make_exception_ptr(Architecture::CancellationError())),
              AppError::unknown("Operation cancelled: CancellationError()"));
    EXPECT_EQ(convertToAppError(std::make_exception_ptr(std::runtime_error("plain"))), AppError::unknown("plain"));

    // Once declared, the application error's own conversion applies the mapping too.
    declareNetworkErrorConversion();
    EXPECT_EQ(AppError(std::make_exception_ptr(NetworkError::invalidURL())), AppError::network("Invalid request URL"));
}

TEST(NetworkErrorMappingTest, RecognisesAuthenticationFailuresOnlyInNetworkErrors)
{
    // The check receives the mapped AppError, not the original failure, so a 401 must still be
    // recognisable after the mapping, with or without a payload.
    EXPECT_TRUE(isAuthenticationFailure(appError(NetworkError::badStatus(401, std::nullopt))));
    EXPECT_TRUE(isAuthenticationFailure(appError(NetworkError::api(401, payload("Unauthorized")))));
    // The phrases vary in capitals, so a case-sensitive search for lower-case text would miss some
    // of them.
    for (const char* text : {"User NOT AUTHENTICATED", "Missing Access Token", "missing refresh token",
                             "Invalid refresh token", "unauthenticated"}) {
        EXPECT_TRUE(isAuthenticationFailure(AppError::network(text))) << text;
    }
    // A 403 does not count as an authentication failure. The next two carry telling text, "401"
    // and "unauthorized", but in a validation and an unknown error, so the kind of error has to be
    // tested before its text.
    EXPECT_FALSE(isAuthenticationFailure(AppError::network("HTTP 403")));
    EXPECT_FALSE(isAuthenticationFailure(AppError::validation("401")));
    EXPECT_FALSE(isAuthenticationFailure(AppError::unknown("unauthorized")));
    EXPECT_FALSE(isAuthenticationFailure(AppError::notFound()));
}
