#pragma once

// The libcurl session as an application session, for clients tested against the loopback
// server, and a GET request value that may name the account it must run as.

#include "client/networking/ApplicationURLSession.h"
#include "network/core/URLError.h"
#include "network/request/GetRequest.h"
#include "platform/CurlURLSession.h"

#include <atomic>
#include <optional>
#include <string>

namespace Vantrel::Testing {

class LoopbackSession final : public InvalidatableURLSession {
public:
    Architecture::Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest& request) override
    {
        if (invalidated_) {
            throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::cancelled, "the session was invalidated");
        }
        co_return co_await curl_.data(request);
    }
    void invalidateAndCancel() override { invalidated_ = true; }

private:
    CurlURLSession curl_;
    std::atomic<bool> invalidated_ = false;
};

/// An application transport whose sessions are all loopback sessions.
inline std::shared_ptr<ApplicationURLSessionTransport> loopbackApplicationTransport()
{
    return std::make_shared<ApplicationURLSessionTransport>(
        std::make_shared<LoopbackSession>(), [] { return std::make_shared<LoopbackSession>(); },
        [] { return std::make_shared<LoopbackSession>(); });
}

struct LoopbackGet final : VantrelNetwork::GetRequest {
    explicit LoopbackGet(std::string path, std::optional<std::string> expectedUser = std::nullopt)
        : path_(std::move(path)), expectedUser_(std::move(expectedUser))
    {
    }
    std::string path() const override { return path_; }
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override
    {
        if (!expectedUser_) {
            return std::nullopt;
        }
        return VantrelNetwork::HTTPHeaders{{"X-Vantrel-Expected-User-ID", *expectedUser_}};
    }
    std::string path_;
    std::optional<std::string> expectedUser_;
};

} // namespace Vantrel::Testing
