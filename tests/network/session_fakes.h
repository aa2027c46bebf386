/*
 * Lets tests run client code with no network. Each transfer on the fake session records its
 * request and takes a zero-based index, then waits out the delay if there is one, and then asks
 * the responder, whose return value or exception becomes the outcome. Recording comes first, so
 * requests that later fail or are cancelled during the delay still count. The request structs
 * return their public fields from the overridden methods, so a test sets up a case by assigning
 * fields.
 */
#pragma once

// In-memory stand-ins for the transport and small request values, shared by the client,
// token and mock tests.

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Sleep.h"
#include "network/client/URLSession.h"
#include "network/core/URLResponse.h"
#include "network/request/BodyRequest.h"
#include "network/request/GetRequest.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VantrelNetwork::Testing {

// The response URL is fixed and does not follow the request, so a test can't use it to tell which
// request was answered.
inline TransportResponse httpAnswer(int status, std::string body = {}, HTTPHeaders headers = {})
{
    return TransportResponse{Data(std::move(body)),
                             std::make_shared<const HTTPURLResponse>(URL("https://api.example/"), status, std::move(headers))};
}

/// A session that answers from a function (which may throw to fail the transfer), after an
/// optional cancellable delay, and records every request it was given.
class FakeURLSession final : public URLSession {
public:
    using Responder = std::function<TransportResponse(const URLRequest& request, std::size_t index)>;

    explicit FakeURLSession(Responder responder, std::chrono::milliseconds delay = std::chrono::milliseconds(0))
        : responder_(std::move(responder)), delay_(delay)
    {
    }

    /// The same answer for every request.
    static std::shared_ptr<FakeURLSession> answering(int status, std::string body = {}, HTTPHeaders headers = {})
    {
        // Captures by copy, because the responder outlives this call and builds a new answer from
        // the same values for each request.
        return std::make_shared<FakeURLSession>([=](const URLRequest&, std::size_t) { return httpAnswer(status, body, headers); });
    }
    /// Successive answers; the last one repeats.
    static std::shared_ptr<FakeURLSession> sequence(std::vector<TransportResponse> answers)
    {
        // With two answers, indexes 0, 1 and 2 pick answers 0, 1 and 1. The list must hold at
        // least one answer, since size() - 1 is taken as the last index.
        return std::make_shared<FakeURLSession>([answers](const URLRequest&, std::size_t index) {
            return answers[std::min(index, answers.size() - 1)];
        });
    }

    Architecture::Task<TransportResponse> data(const URLRequest& request) override
    {
        std::size_t index = 0;
        // The coroutine holds only a reference to the caller's request, so the responder is given
        // this copy after the sleep.
        URLRequest copy = request;
        {
            // Reading the size and appending under one lock gives concurrent transfers distinct
            // indexes, and requests()[index] is the request the responder saw with that index. The
            // lock ends before the co_await, since the coroutine may resume on another thread and
            // a mutex must be unlocked by the thread that locked it.
            std::lock_guard lock(mutex_);
            index = requests_.size();
            requests_.push_back(copy);
        }
        if (delay_.count() > 0) {
            co_await Architecture::sleepFor(delay_);
        }
        // Runs without the mutex, so a responder may call count() or requests() itself. Concurrent
        // transfers can run it at the same time, so any state it changes needs its own
        // synchronisation.
        co_return responder_(copy, index);
    }

    // Returns a copy, so a test can walk it while other transfers are still being recorded.
    std::vector<URLRequest> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t count() const
    {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }

private:
    Responder responder_;
    std::chrono::milliseconds delay_;
    mutable std::mutex mutex_;
    std::vector<URLRequest> requests_;
};

/// A GET request value whose every property a test can set.
struct TestGetRequest final : GetRequest {
    std::string requestPath = "/api/items";
    std::optional<HTTPHeaders> requestHeaders;
    std::optional<QueryParameters> parameters;
    std::optional<std::vector<URLQueryItem>> items;
    bool replay = true;
    bool notModified = false;
    // Copies of the request share this counter, so builds made from a copy show up in the test's
    // original. The pointer also lets the const asURLRequest increment it.
    std::shared_ptr<std::atomic<int>> builds = std::make_shared<std::atomic<int>>(0);

    std::string path() const override { return requestPath; }
    std::optional<HTTPHeaders> headers() const override { return requestHeaders; }
    std::optional<QueryParameters> queryParameters() const override { return parameters; }
    std::optional<std::vector<URLQueryItem>> queryItems() const override { return items; }
    bool allowsAutomaticReplay() const override { return replay; }
    bool handlesNotModifiedResponse() const override { return notModified; }
    URLRequest asURLRequest(const URL& baseURL) const override
    {
        ++*builds;
        return GetRequest::asURLRequest(baseURL);
    }
};

/// A body whose field names show the key conversion.
struct TestBody {
    std::string displayName;
    std::string userID;
    void encode(JsonWriter& writer) const
    {
        writer.encode("displayName", displayName);
        writer.encode("userID", userID);
    }
};

// Setting value to nullopt makes body() return nothing, but the JSON headers stay until
// requestHeaders is changed too.
struct TestPostRequest final : PostRequest<TestBody> {
    std::string requestPath = "/api/items";
    std::optional<HTTPHeaders> requestHeaders = HTTPHeaders::defaultJSON();
    std::optional<TestBody> value = TestBody{"Ada", "u-1"};

    std::string path() const override { return requestPath; }
    std::optional<HTTPHeaders> headers() const override { return requestHeaders; }
    std::optional<TestBody> body() const override { return value; }
};

} // namespace VantrelNetwork::Testing
