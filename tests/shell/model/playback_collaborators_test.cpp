/*
 * Plays one live slot through the standard playback coordinator against a scripted server, from a
 * stored session to the join, the first poll and the leave. Replies are registered before play is
 * called, and the loop then runs until the server's request counts show that a step has happened.
 */
#include "shell/model/MacApplicationCollaborators.h"

#include "shell/composition/composition_world.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using CompositionTesting::World;
using Testing::ScriptedReply;

// One body answers the join, the poll and the leave. Its state is still "starting" and it advises
// polling, and the test waits for the GET that follows.
const std::string slotReply =
    R"({"id":"00000000-0000-0000-0000-0000000000AA","slotNumber":3,"state":"starting","viewerCount":1,)"
    R"("hasController":false,"currentUserIsViewer":true,"currentUserIsController":false,"playbackRetryAdvice":)"
    R"({"action":"poll_slot_state","shouldRejoinSlot":false,"shouldPollSlotState":true,"message":""}})";

/// The standard coordinator plays through the composition it was made for: its client, its
/// signed-in member, its live-slot leases; shutting it down gives the slot back.
TEST(MacApplicationCollaboratorsTest, TheStandardCoordinatorPlaysThroughItsCompositionsServices)
{
    World world;
    const AppEnvironment environment = world.bootstrap();
    const auto member = boost::uuids::string_generator()("abababab-0000-4000-8000-000000000001");
    // Stored before the coordinator is made and plays, since the requests below must carry this
    // access token.
    world.run(environment.sessionStorage->setSession(
        UserSession(User(member, "member@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                    TokenEnvelope("access", std::nullopt), TokenEnvelope("refresh", std::nullopt))));
    for (const char* path : {"/api/live-tv/slots/3/join", "/api/live-tv/slots/3/leave"}) {
        world.server.on("POST", path, ScriptedReply::json(slotReply));
    }
    world.server.on("GET", "/api/live-tv/slots/3", ScriptedReply::json(slotReply));

    auto coordinator = MacApplicationCollaborators::standard().makePlaybackCoordinator(environment);
    ASSERT_NE(coordinator, nullptr);
    coordinator->play(MacPlaybackRequest::liveTV(3, "Live", std::nullopt), {});
    ASSERT_TRUE(world.loop.runUntil([&] { return world.server.count("GET", "/api/live-tv/slots/3") >= 1; },
                                    std::chrono::seconds(10)));
    EXPECT_EQ(world.server.count("POST", "/api/live-tv/slots/3/join"), 1U);
    for (const auto& request : world.server.requests()) {
        // Only live TV requests are held to the header; others may be recorded too.
        if (request.path.starts_with("/api/live-tv/")) {
            EXPECT_EQ(request.header("Authorization"), "Bearer access") << request.method << " " << request.path;
        }
    }

    coordinator->shutdown();
    ASSERT_TRUE(world.loop.runUntil([&] { return world.server.count("POST", "/api/live-tv/slots/3/leave") == 1; },
                                    std::chrono::seconds(10)));
    // The condition is never true, so this runs the loop for the full 100 ms: the leave is counted
    // when it reaches the server, and its reply may still be on the way when the coordinator is
    // destroyed.
    world.loop.runUntil([] { return false; }, std::chrono::milliseconds(100));
    coordinator.reset();
}

} // namespace
} // namespace Vantrel
