/*
 * Checks which time-out, in seconds, a request gets from its method and path, and that the
 * interceptor writes that value into the request. The policy is asked directly for a table of
 * requests and for one without a URL; the interceptor is run through blockingWait on requests that
 * already carry a time-out.
 */
#include "client/networking/ApplicationRequestTimeoutPolicy.h"

#include "architecture/runtime/BlockingWait.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using VantrelNetwork::URL;
using VantrelNetwork::URLRequest;

URLRequest request(std::optional<std::string> method, const char* path)
{
    // The added query shows that matching looks at the path alone.
    URLRequest request(URL(std::string("https://api.example") + path + "?q=1"));
    request.setHTTPMethod(std::move(method));
    return request;
}

TEST(ApplicationRequestTimeoutPolicyTest, TimeOutByKindOfRequest)
{
    struct Case {
        std::optional<std::string> method;
        const char* path;
        double seconds;
    };
    // A matching path outranks the method: telemetry uploads get 60 although other POST requests
    // get 30. Letter case is ignored, but a trailing slash is not, so "/api/search/" falls back to
    // the 20 of a GET. A missing method is treated like GET.
    const Case cases[] = {
        {"GET", "/API/Search", 15},
        {"GET", "/api/search/", 20},
        {"POST", "/api/telemetry/errors", 60},
        {"POST", "/api/telemetry", 60},
        {"PUT", "/v1/client-errors", 60},
        {"POST", "/api/telemetry/session-events", 60},
        {"POST", "/api/telemetryx", 30},
        {"DELETE", "/api/statuses/1", 15},
        {"GET", "/api/movies/recommended", 15},
        {"POST", "/api/recommendations/query", 15},
        {"GET", "/api/recommendations/other", 20},
        {"head", "/api/movies", 20},
        {std::nullopt, "/api/movies", 20},
        {"PUT", "/api/movies/1", 30},
        {"patch", "/api/movies/1", 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplicationRequestTimeoutPolicy::timeout(request(c.method, c.path)), c.seconds)
            << c.method.value_or("<none>") << " " << c.path;
    }

    URLRequest withoutURL;
    EXPECT_EQ(ApplicationRequestTimeoutPolicy::timeout(withoutURL), 20);
    withoutURL.setHTTPMethod("POST");
    EXPECT_EQ(ApplicationRequestTimeoutPolicy::timeout(withoutURL), 30);
    EXPECT_FALSE(ApplicationTelemetryEndpointPolicy::matches(std::nullopt));
}

TEST(ApplicationRequestTimeoutPolicyTest, InterceptorReplacesAnEarlierTimeOut)
{
    const ApplicationRequestTimeoutInterceptor interceptor;
    URLRequest search = request("GET", "/api/search");
    // Here 300 is lowered to 15, and below 1 is raised to 60, so the earlier value is replaced and
    // not used as a limit.
    search.setTimeoutInterval(300);
    Architecture::blockingWait(interceptor.intercept(search));
    EXPECT_EQ(search.timeoutInterval(), 15);

    URLRequest upload = request("POST", "/api/telemetry/errors");
    upload.setTimeoutInterval(1);
    Architecture::blockingWait(interceptor.intercept(upload));
    EXPECT_EQ(upload.timeoutInterval(), 60);
}

} // namespace
} // namespace Vantrel
