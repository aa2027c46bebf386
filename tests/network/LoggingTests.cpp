#include "RecordingLogger.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/logging/LoggingInterceptor.h"
#include "network/logging/URLRedaction.h"

#include <gtest/gtest.h>

using namespace VantrelNetwork;

TEST(URLRedaction, HidesEverythingThatMayBeSecret)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://host/api/movies/42?locale=en&page=2", "https://host/api/movies/42?locale=REDACTED&page=REDACTED"},
        {"https://host/api/movies/42", "https://host/api/movies/42"},
        {"https://HOST:8443/a%20b/", "https://HOST:8443/a%20b/"},
        {"https://host/media/secure/abc123/file.m3u8", "https://host/media/secure/REDACTED/file.m3u8"},
        {"https://host/media/SECURE/abc123/file.m3u8", "https://host/media/SECURE/REDACTED/file.m3u8"},
        {"https://host/Secure/abc123", "https://host/Secure/REDACTED"},
        {"https://host/secure//abc", "https://host/secure//REDACTED"},
        {"https://host/secure/secure/abc", "https://host/secure/REDACTED/abc"},
        {"https://host/secure/a/secure/b", "https://host/secure/REDACTED/secure/REDACTED"},
        {"https://host/a/secure", "https://host/a/secure"},
        // A secret segment holding an escaped slash is hidden whole.
        {"https://host/secure/ab%2Fcd/file", "https://host/secure/REDACTED/file"},
        {"https://user:pass@host/p", "https://REDACTED:REDACTED@host/p"},
        {"https://user@host/p", "https://REDACTED@host/p"},
        {"https://host/p#part", "https://host/p#REDACTED"},
        {"https://host/p?flag", "https://host/p?flag"},
        {"https://host/p?a=1&flag", "https://host/p?a=REDACTED&flag"},
        {"https://host/p?a=", "https://host/p?a=REDACTED"},
        {"https://host/p?token=a%3Db&x=1%202", "https://host/p?token=REDACTED&x=REDACTED"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(redactedForLogging(URL(input)), expected) << input;
    }
}

TEST(LoggingInterceptor, WritesOneLinePerRequestAndAnswer)
{
    auto logger = std::make_shared<Testing::RecordingLogger>();
    const LoggingInterceptor interceptor(logger);

    URLRequest request(URL("https://host/api/movies/42?locale=en"));
    request.setHTTPMethod("GET");
    Architecture::blockingWait(interceptor.intercept(request));

    URLRequest bare;
    Architecture::blockingWait(interceptor.intercept(bare));

    Data body;
    std::shared_ptr<const HTTPURLResponse> response =
        std::make_shared<HTTPURLResponse>(URL("https://host/x"), 404, HTTPHeaders{});
    const auto original = response;
    Architecture::blockingWait(interceptor.intercept(body, response));
    EXPECT_EQ(response, original);

    EXPECT_EQ(logger->lines(), (std::vector<std::string>{
                                   R"(interceptor_request method=GET url="https://host/api/movies/42?locale=REDACTED")",
                                   R"(interceptor_request method=<nil> url="<unknown>")",
                                   "interceptor_response status=404 bytes=0",
                               }));
}

TEST(Loggers, MessagesAreBuiltOnlyWhenWritten)
{
    int built = 0;
    NullLogger().log([&] {
        ++built;
        return std::string("x");
    });
    EXPECT_EQ(built, 0);

    testing::internal::CaptureStdout();
    ConsoleLogger().log([] { return std::string("hello"); });
    ConsoleLogger().logError([] { return std::string("broken"); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\u2139\uFE0F hello\n\u2757\uFE0F broken\n");
}
