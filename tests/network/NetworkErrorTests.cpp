#include "architecture/runtime/Cancellation.h"
#include "network/core/APIErrorMapper.h"
#include "network/core/HTTPStatus.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace VantrelNetwork;

namespace {

/// Some other library's error that happens to speak the URL-loading domain.
class ForeignError final : public Architecture::Error {
public:
    ForeignError(std::string domain, std::int64_t code) : domain_(std::move(domain)), code_(code) {}
    std::string domain() const override { return domain_; }
    std::int64_t code() const override { return code_; }
    std::string description() const override { return "foreign"; }

private:
    std::string domain_;
    std::int64_t code_;
};

NetworkError mapped(int status, std::optional<std::string> body)
{
    return APIErrorMapper::map(status, body ? std::optional<Data>(Data(*body)) : std::nullopt);
}

} // namespace

TEST(APIErrorMapper, ChoosesBetweenBadStatusAndAPI)
{
    struct Case {
        int status;
        std::optional<std::string> body;
        bool api;
    };
    const Case cases[] = {
        {404, std::nullopt, false},
        {404, "", false},
        {400, R"({"error":true,"reason":"Bad input"})", true},
        {400, R"({"error":false,"reason":""})", true},
        {400, R"({"reason":"no flag"})", false},
        {400, R"({"error":"yes","reason":"r"})", false},
        {502, "<html><body>Bad gateway</body></html>", false},
        {422, R"({"error":true,"reason":"r","metadata":{"name":"too short"}})", false},
        {422, R"({"error":true,"reason":"r","retryAfterSeconds":"soon"})", false},
        {400, R"(["error","reason"])", false},
    };
    for (const Case& c : cases) {
        const NetworkError error = mapped(c.status, c.body);
        EXPECT_EQ(error.isAPI(), c.api) << c.body.value_or("<absent>");
        EXPECT_EQ(error.statusCode(), c.status);
        if (!c.api) {
            ASSERT_TRUE(error.isBadStatus());
            EXPECT_EQ(error.asBadStatus()->body.has_value(), c.body.has_value());
            if (c.body) {
                EXPECT_EQ(error.asBadStatus()->body->bytes(), *c.body); // the body is kept unchanged
            }
        }
    }
}

TEST(APIErrorMapper, ReadsThePayloadWithLiteralKeys)
{
    const NetworkError withMetadata = mapped(
        422, R"({"error":true,"reason":"Invalid","metadata":{"display_name":["too short","taken"]},"retryAfterSeconds":null,"extra":1})");
    ASSERT_TRUE(withMetadata.isAPI());
    const APIErrorPayload& payload = withMetadata.asAPI()->payload;
    EXPECT_TRUE(payload.error);
    EXPECT_EQ(payload.reason, "Invalid");
    ASSERT_TRUE(payload.metadata.has_value());
    EXPECT_EQ(payload.metadata->at("display_name"), (std::vector<std::string>{"too short", "taken"}));
    EXPECT_FALSE(payload.retryAfterSeconds.has_value());

    // The snake-case spelling of the delay is not read.
    EXPECT_FALSE(mapped(429, R"({"error":true,"reason":"slow","retry_after_seconds":5})")
                     .asAPI()
                     ->payload.retryAfterSeconds.has_value());
    EXPECT_EQ(mapped(429, R"({"error":true,"reason":"slow","retryAfterSeconds":5})").asAPI()->payload.retryAfterSeconds,
              5.0);
}

TEST(NetworkError, EqualityRule)
{
    const auto timeout = [] { return std::make_exception_ptr(URLError(URLError::Code::timedOut, "first")); };
    const auto sameDomainAndCode = std::make_exception_ptr(ForeignError(URLError::errorDomain, -1001));

    EXPECT_EQ(NetworkError::transport(timeout()), NetworkError::transport(sameDomainAndCode));
    EXPECT_NE(NetworkError::transport(timeout()), NetworkError::decoding(timeout()));
    EXPECT_NE(NetworkError::transport(timeout()),
              NetworkError::transport(URLError(URLError::Code::networkConnectionLost)));
    EXPECT_EQ(NetworkError::badStatus(500, Data::fromString("A")), NetworkError::badStatus(500, Data::fromString("B")));
    EXPECT_NE(NetworkError::badStatus(500, std::nullopt), NetworkError::badStatus(503, std::nullopt));
    EXPECT_EQ(NetworkError::api(400, {true, "r", std::nullopt, 1.0}), NetworkError::api(400, {true, "r", std::nullopt, 1.0}));
    EXPECT_NE(NetworkError::api(400, {true, "r", std::nullopt, 1.0}), NetworkError::api(400, {true, "r", std::nullopt, 2.0}));
    EXPECT_EQ(NetworkError::invalidURL(), NetworkError::invalidURL());
    EXPECT_NE(NetworkError::invalidURL(), NetworkError::unknown());
}

TEST(NetworkError, DescriptionNeverCarriesBodiesOrReasons)
{
    const NetworkError error = NetworkError::api(401, {true, "token abc123 expired", std::nullopt, std::nullopt});
    EXPECT_EQ(error.description(), "NetworkError.api(401)");
    EXPECT_EQ(NetworkError::transport(URLError(URLError::Code::timedOut)).description(),
              "NetworkError.transport(NSURLErrorDomain:-1001)");
}

TEST(HTTPStatus, Classification)
{
    EXPECT_TRUE(HTTPStatus(200).isSuccess());
    EXPECT_TRUE(HTTPStatus(299).isSuccess());
    EXPECT_FALSE(HTTPStatus(300).isSuccess());
    EXPECT_TRUE(HTTPStatus(499).isClientError());
    EXPECT_FALSE(HTTPStatus(600).isClientError());
    EXPECT_FALSE(HTTPStatus(600).isServerError());
    EXPECT_TRUE(HTTPStatus(501).isServerError());
    for (int code : {408, 429, 500, 502, 503, 504}) {
        EXPECT_TRUE(HTTPStatus(code).isRetriableError()) << code;
    }
    for (int code : {400, 401, 404, 501, 505, 599}) {
        EXPECT_FALSE(HTTPStatus(code).isRetriableError()) << code;
    }
}

TEST(RepresentsCancellation, RecognisesEveryFormOfCancellation)
{
    EXPECT_TRUE(representsCancellation(std::make_exception_ptr(Architecture::CancellationError())));
    EXPECT_TRUE(representsCancellation(std::make_exception_ptr(URLError(URLError::Code::cancelled))));
    EXPECT_TRUE(representsCancellation(std::make_exception_ptr(ForeignError("NSURLErrorDomain", -999))));

    EXPECT_FALSE(representsCancellation(std::make_exception_ptr(URLError(URLError::Code::timedOut))));
    EXPECT_FALSE(representsCancellation(std::make_exception_ptr(ForeignError("OtherDomain", -999))));
    EXPECT_FALSE(representsCancellation(
        std::make_exception_ptr(NetworkError::transport(URLError(URLError::Code::cancelled)))));
    EXPECT_FALSE(representsCancellation(std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_FALSE(representsCancellation(std::exception_ptr()));
}
