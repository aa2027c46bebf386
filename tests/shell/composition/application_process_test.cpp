#include "shell/composition/ApplicationProcess.h"

#include "client/networking/StreamingAuthorizationURLProtocol.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

// Each test runs in a process of its own, so the process-wide set-up stays with this one.
TEST(ApplicationProcessTest, AnAuthorizedStreamReachesThePlayerThroughTheLoopbackProxy)
{
    const VantrelNetwork::URL stream("https://media.example.com/api/movies/7/stream/master.m3u8");
    installApplicationProcessServices();
    EXPECT_FALSE(StreamingAuthorizationURLProtocol::playerURL(stream)); // nothing authorized yet

    const auto contexts =
        StreamingAuthorizationURLProtocol::configure("token", VantrelNetwork::URL("https://media.example.com"),
                                                     {"/api/movies/7/stream"});
    ASSERT_EQ(contexts.size(), 1u);
    const auto player = StreamingAuthorizationURLProtocol::playerURL(stream);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->host(), "127.0.0.1");
    StreamingAuthorizationURLProtocol::clearAll();
}

} // namespace
} // namespace Vantrel
