#include "platform/CurlURLSession.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/core/URLError.h"
#include "../support/FakeServer.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using Architecture::blockingWait;
using Vantrel::CurlURLSession;
using Vantrel::Testing::FakeServer;
using Vantrel::Testing::ScriptedReply;
using VantrelNetwork::HTTPURLResponse;
using VantrelNetwork::URL;
using VantrelNetwork::URLRequest;

/// Keeps what it is given; stops the transfer after `stopAfter` body bytes when set.
class KeepingSink final : public VantrelNetwork::ResponseBodySink {
public:
    std::exception_ptr receiveHead(const HTTPURLResponse& head) override
    {
        std::lock_guard lock(lock_);
        statuses.push_back(head.statusCode());
        return nullptr;
    }
    std::exception_ptr receiveBody(std::string_view bytes) override
    {
        std::lock_guard lock(lock_);
        body.append(bytes);
        if (stopAfter && body.size() >= *stopAfter) {
            return std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category(), "full"));
        }
        return nullptr;
    }

    std::mutex lock_;
    std::vector<int> statuses;
    std::string body;
    std::optional<std::size_t> stopAfter;
};

TEST(CurlStreamedTransferTest, TheSinkGetsOnlyTheFinalAnswerAndTheCredentialStaysWithItsOrigin)
{
    FakeServer origin;
    FakeServer other;
    const std::string content(300'000, 'v');
    other.on("GET", "/file", ScriptedReply{.status = 200, .body = content, .contentType = "video/mp4"});
    origin.on("GET", "/file", ScriptedReply{.status = 302, .body = "moved", .contentType = "text/plain",
                                            .headers = {{"Location", other.baseURL() + "/file"}}});
    auto session = std::make_shared<CurlURLSession>();
    URLRequest request(URL(origin.baseURL() + "/file"));
    request.setHeaderValue("Authorization", "Bearer secret");
    auto sink = std::make_shared<KeepingSink>();
    const auto answer = blockingWait(session->streamData(request, sink));
    EXPECT_EQ(sink->statuses, std::vector<int>{200});
    EXPECT_EQ(sink->body, content);
    EXPECT_TRUE(answer.data.bytes().empty());
    EXPECT_EQ(origin.requests().front().header("Authorization"), "Bearer secret");
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_FALSE(other.requests().front().hasHeader("Authorization"));
    EXPECT_FALSE(other.requests().front().hasHeader("Accept-Encoding"));
}

TEST(CurlStreamedTransferTest, ASinkErrorStopsTheTransferAndIsItsFailure)
{
    FakeServer server;
    server.on("GET", "/file", ScriptedReply{.status = 200, .body = std::string(1 << 20, 'v'), .contentType = "video/mp4"});
    auto session = std::make_shared<CurlURLSession>();
    auto sink = std::make_shared<KeepingSink>();
    sink->stopAfter = 1000;
    try {
        blockingWait(session->streamData(URLRequest(URL(server.baseURL() + "/file")), sink));
        FAIL() << "the transfer did not stop";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOSPC);
    }
    EXPECT_LT(sink->body.size(), 1u << 20);
}

} // namespace
