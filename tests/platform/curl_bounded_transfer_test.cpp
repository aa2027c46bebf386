/*
 * Checks the size limit of CurlURLSession::boundedData against a server that streams large bodies.
 * Bodies up to the bound must arrive whole, and one byte more must fail with
 * dataLengthExceedsMaximum. Each size is sent both with its length announced and chunked, since a
 * chunked body shows its size only as the bytes arrive. Answers other than success must keep their
 * status but carry no data.
 */
#include "platform/CurlURLSession.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/core/URLError.h"
#include "../support/FakeServer.h"

#include <gtest/gtest.h>

namespace {

using Architecture::blockingWait;
using Architecture::Task;
using Vantrel::CurlURLSession;
using Vantrel::Testing::FakeServer;
using Vantrel::Testing::ScriptedReply;
using VantrelNetwork::HTTPURLResponse;
using VantrelNetwork::TransportResponse;
using VantrelNetwork::URL;
using VantrelNetwork::URLError;
using VantrelNetwork::URLRequest;

// 20 * 1024 * 1024 bytes, which is exactly 320 of the 64 KiB pieces that body() writes.
constexpr std::int64_t bound = 20'971'520;

// Takes the session and request by value, so the coroutine frame owns them for the whole transfer.
Task<TransportResponse> bounded(std::shared_ptr<CurlURLSession> session, URLRequest request, std::int64_t maximum)
{
    co_return co_await session->boundedData(request, maximum);
}

/// A body of `size` bytes written in pieces of 64 KiB, its length announced or sent chunked.
ScriptedReply body(std::size_t size, bool announced, int status = 200)
{
    ScriptedReply reply;
    reply.status = status;
    reply.contentType = "image/jpeg";
    // Captures size by value, because the server calls this after body() has returned.
    reply.stream = [size](const std::function<bool(std::string_view)>& write) {
        const std::string piece(64 * 1024, 'x');
        for (std::size_t sent = 0; sent < size;) {
            // The last piece may be shorter: for bound + 1 bytes, 320 full pieces are followed by
            // one of a single byte.
            const std::size_t next = std::min(piece.size(), size - sent);
            // A false result ends the stream, so the server does not go on producing a body nobody
            // is reading.
            if (!write(std::string_view(piece).substr(0, next))) {
                return;
            }
            sent += next;
        }
    };
    if (announced) {
        reply.streamLength = size;
    }
    return reply;
}

TEST(CurlBoundedTransferTest, ReadsBodiesUpToTheBoundAndRefusesOneByteMore)
{
    FakeServer server;
    struct Case {
        const char* path;
        std::size_t size;
        bool announced;
        bool accepted;
    };
    const Case cases[] = {
        {"/exact-announced", bound, true, true},
        {"/exact-chunked", bound, false, true},
        {"/over-announced", bound + 1, true, false},
        {"/over-chunked", bound + 1, false, false},
    };
    for (const Case& c : cases) {
        server.on("GET", c.path, body(c.size, c.announced));
    }
    auto session = std::make_shared<CurlURLSession>();
    for (const Case& c : cases) {
        const URLRequest request{URL(server.baseURL() + c.path)};
        if (c.accepted) {
            const TransportResponse answer = blockingWait(bounded(session, request, bound));
            EXPECT_EQ(answer.data.size(), c.size) << c.path;
            continue;
        }
        try {
            blockingWait(bounded(session, request, bound));
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const URLError& error) {
            EXPECT_EQ(error.errorCode(), URLError::Code::dataLengthExceedsMaximum) << c.path;
        }
    }
    // The unbounded form still reads everything.
    const TransportResponse whole =
        blockingWait([](std::shared_ptr<CurlURLSession> session, URLRequest request) -> Task<TransportResponse> {
            // The session and request are parameters rather than captures, because a coroutine
            // lambda's captures live in the lambda object and not in the coroutine frame.
            co_return co_await session->data(request);
        }(session, URLRequest{URL(server.baseURL() + "/over-chunked")}));
    EXPECT_EQ(whole.data.size(), static_cast<std::size_t>(bound + 1));
}

TEST(CurlBoundedTransferTest, AnswersOtherThanSuccessComeWithoutTheirBody)
{
    FakeServer server;
    // This body is announced as larger than the bound, yet the 404 must come back as an answer and
    // not as a length error. The 500 below covers a small chunked body, which would fit but must
    // be dropped as well.
    server.on("GET", "/missing", body(bound + 100, true, 404));
    server.on("GET", "/failing", body(1000, false, 500));
    auto session = std::make_shared<CurlURLSession>();
    for (const auto& [path, status] : {std::pair{"/missing", 404}, std::pair{"/failing", 500}}) {
        const TransportResponse answer = blockingWait(bounded(session, URLRequest{URL(server.baseURL() + path)}, bound));
        // The cast to a reference throws std::bad_cast if the response is not an HTTP one, which
        // fails the test.
        EXPECT_EQ(dynamic_cast<const HTTPURLResponse&>(*answer.response).statusCode(), status) << path;
        EXPECT_TRUE(answer.data.empty()) << path;
    }
}

} // namespace
