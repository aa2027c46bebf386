/*
 * Prepares live playbacks against a scripted server and checks both the outcome and the requests
 * that were sent. A test scripts the answers for a slot's membership and state, starts a request,
 * and then counts joins, state reads, channel switches and leaves. The membership is held while
 * the slot is read and for as long as the prepared playback lives; failing, retiring or dropping
 * it gives the slot up. Leaves reach the server some time later, so tests run the loop until one
 * arrives instead of checking at once. Pauses between reads are counted in `advances`, while
 * heartbeats wait on a clock of their own.
 */
#include "client/playback/preparation_harness.h"

#include "network/core/NetworkError.h"

#include <boost/uuid/string_generator.hpp>

namespace Vantrel {
namespace {

using namespace PreparationTesting;

// The channel that requests ask for by default. The other id below stands for whatever else a slot
// may be showing.
const std::string wanted = "CCCCCCCC-0000-4000-8000-000000000001";
const std::string other = "DDDDDDDD-0000-4000-8000-000000000002";

// Passing nullopt as the channel makes a request that accepts the slot as it is; leaving the
// argument out asks for the wanted channel.
MacPlaybackRequest liveRequest(std::int64_t slot, std::optional<std::string> channel = wanted)
{
    std::optional<boost::uuids::uuid> id;
    if (channel) {
        // The generator throws on malformed text, so a mistyped id stops the test here instead of
        // passing as "no channel".
        id = boost::uuids::string_generator()(*channel);
    }
    return MacPlaybackRequest::liveTV(slot, "Live", id);
}

/// Scripts the slot's membership requests to answer the slot as viewed by this user.
void scriptMembership(PreparationHarness& harness, std::int64_t slot)
{
    // Tests that need a different answer for a join or a heartbeat script it after calling this.
    const std::string path = "/api/live-tv/slots/" + std::to_string(slot);
    for (const char* action : {"/join", "/heartbeat", "/leave"}) {
        harness.server.on("POST", path + action, ScriptedReply::json(slotJSON(slot, "playing", wanted)));
    }
}

// Keeps the order of the bodies, since a sequence hands them out one per request.
std::vector<ScriptedReply> replies(const std::vector<std::string>& bodies)
{
    std::vector<ScriptedReply> result;
    for (const auto& body : bodies) {
        result.push_back(ScriptedReply::json(body));
    }
    return result;
}

TEST(MacLiveSlotPreparation, SlotZeroIsRefusedWithoutARequest)
{
    PreparationHarness harness;
    const auto [prepared, error] = harness.run(liveRequest(0));
    EXPECT_EQ(issueOf(error), MacPlaybackIssue::invalidSource());
    EXPECT_EQ(harness.sentAll(), 0U);
    // The refusal comes before any lease is taken, so there is no membership to give up
    // afterwards.
    EXPECT_EQ(harness.preparation->leases()->entryCount(), 0U);
}

TEST(MacLiveSlotPreparation, ASlotPlayingTheChannelIsReadyAtOnceBelowTheBasePath)
{
    // The base path is given with a trailing slash. The stream URL below must contain it once and
    // without a doubled slash, while scripted and counted paths leave it out.
    PreparationHarness harness("/vantrel/");
    scriptMembership(harness, 3);
    harness.server.on("GET", "/api/live-tv/slots/3", ScriptedReply::json(slotJSON(3, "playing", wanted)));
    const auto [prepared, error] = harness.run(liveRequest(3));
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->url().absoluteString(), harness.server.baseURL() + "/vantrel/api/live-tv/slots/3/stream");
    EXPECT_EQ(prepared->playerURL().absoluteString(), prepared->url().absoluteString());
    EXPECT_TRUE(prepared->registrationIDs().empty());
    EXPECT_TRUE(prepared->allowsExternalPlayback());
    EXPECT_EQ(harness.sent("POST", "/api/live-tv/slots/3/join"), 1U);
    // One read is enough: the first answer already shows the wanted channel playing, so there is
    // neither a switch nor a second look.
    EXPECT_EQ(harness.sent("GET", "/api/live-tv/slots/3"), 1U);
    const auto requests = harness.server.requests();
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("Authorization"), "Bearer a1");
    }
    // Retiring gives up the membership. The request itself goes out through the loop, hence the
    // wait for it below, with 10 s as its upper limit.
    prepared->retire();
    harness.loop.runUntilIdle();
    ASSERT_TRUE(harness.loop.runUntil([&] { return harness.sent("POST", "/api/live-tv/slots/3/leave") == 1; }, 10s));
}

// Each case starts with the slot playing another channel. Whether this user may change it depends
// on the first read; what follows the switch depends on the later ones.
TEST(MacLiveSlotPreparation, SwitchesTheSlotWhenThisUserMayThenWaitsForIt)
{
    struct Case {
        const char* name;
        // What the first read says of this user and of control over the slot. A viewer may switch
        // if he is the controller or if there is none.
        bool viewer, controller, hasController;
        std::vector<std::string> laterReads;
        std::optional<MacPlaybackIssue> expected; // absent: ready
        int switches;
        int reads;
    };
    // The whole advice is compared, including the message "Broken", which has to come from the
    // failed slot's state.
    const auto advice = LiveTVPlaybackRetryAdvice(LiveTVPlaybackRetryAdvice::Action::pollSlotState, 5, false, true,
                                                  "Broken");
    const std::vector<Case> cases{
        {"the controller switches, then reads a second apart", true, true, true,
         {slotJSON(3, "switching", other), slotJSON(3, "switching", other), slotJSON(3, "playing", wanted)},
         std::nullopt, 1, 4},
        {"a viewer of a slot nobody controls switches", true, false, false, {slotJSON(3, "playing", wanted)},
         std::nullopt, 1, 2},
        {"someone else's control", true, false, true, {}, MacPlaybackIssue::unavailable(), 0, 1},
        {"failed after the switch carries that slot's advice", true, true, true,
         {slotJSON(3, "failed", other, true, true, true, "Broken")}, MacPlaybackIssue::liveUnavailable(advice), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreparationHarness harness;
        scriptMembership(harness, 3);
        // The answer to the switch still says "switching", so the preparation has to read the slot
        // again before it can be ready.
        harness.server.on("POST", "/api/live-tv/slots/3/switch-channel",
                          ScriptedReply::json(slotJSON(3, "switching", other)));
        // The first read is the same in all cases but for the three flags; the case's later reads
        // are queued behind it.
        std::vector<std::string> reads{slotJSON(3, "playing", other, c.viewer, c.controller, c.hasController)};
        reads.insert(reads.end(), c.laterReads.begin(), c.laterReads.end());
        harness.server.onSequence("GET", "/api/live-tv/slots/3", replies(reads));
        const auto [prepared, error] = harness.drive(harness.start(liveRequest(3)));
        if (c.expected) {
            EXPECT_EQ(issueOf(error), c.expected);
        } else {
            ASSERT_TRUE(prepared);
            prepared->retire();
        }
        EXPECT_EQ(harness.sent("POST", "/api/live-tv/slots/3/switch-channel"), static_cast<std::size_t>(c.switches));
        EXPECT_EQ(harness.sent("GET", "/api/live-tv/slots/3"), static_cast<std::size_t>(c.reads));
        // The switch is followed by a read at once; every other read by a one-second pause.
        EXPECT_EQ(harness.advances, c.reads - 1 - c.switches);
        if (c.switches == 1) {
            const auto requests = harness.server.requests();
            const auto switched = std::find_if(requests.begin(), requests.end(), [](const auto& request) {
                return request.path.ends_with("/switch-channel");
            });
            // Compared byte for byte, so the id has to go out in the upper case of `wanted`,
            // although Boost prints ids in lower case.
            EXPECT_EQ(switched->body, R"({"channelID":")" + wanted + R"("})");
        }
        // Expected in the failing cases too: the membership was taken before the first read and
        // must not outlive a failed preparation.
        ASSERT_TRUE(harness.loop.runUntil([&] { return harness.sent("POST", "/api/live-tv/slots/3/leave") == 1; }, 10s));
        EXPECT_EQ(harness.preparation->leases()->entryCount(), 0U);
    }
}

TEST(MacLiveSlotPreparation, ASlotThatDoesNotPlayFailsOrTimesOut)
{
    struct Case {
        const char* name;
        std::string state;
        std::optional<MacPlaybackIssue> expected;
        int reads;
    };
    const auto advice = LiveTVPlaybackRetryAdvice(LiveTVPlaybackRetryAdvice::Action::pollSlotState, 5, false, true,
                                                  "Try again");
    // Idle and failed end the preparation at the first read, while starting is worth waiting for.
    // It is read once at the outset and again after each of 30 pauses, 31 reads in all, before the
    // time runs out.
    for (const Case& c : std::vector<Case>{
             {"idle at once", "idle", MacPlaybackIssue::liveUnavailable(advice), 1},
             {"failed at once", "failed", MacPlaybackIssue::liveUnavailable(advice), 1},
             {"starting throughout", "starting", MacPlaybackIssue::timedOut(), 31},
         }) {
        SCOPED_TRACE(c.name);
        PreparationHarness harness;
        scriptMembership(harness, 4);
        harness.server.on("GET", "/api/live-tv/slots/4", ScriptedReply::json(slotJSON(4, c.state)));
        // No channel is named, so a switch is out of the question and the slot's state alone
        // decides.
        const auto [prepared, error] = harness.drive(harness.start(liveRequest(4, std::nullopt)));
        EXPECT_EQ(issueOf(error), c.expected);
        EXPECT_EQ(harness.sent("GET", "/api/live-tv/slots/4"), static_cast<std::size_t>(c.reads));
        EXPECT_EQ(harness.advances, c.reads - 1);
        ASSERT_TRUE(harness.loop.runUntil([&] { return harness.sent("POST", "/api/live-tv/slots/4/leave") == 1; }, 10s));
    }
}

TEST(MacLiveSlotPreparation, SigningOutWhileTheSlotIsReadEndsWithoutALeave)
{
    PreparationHarness harness;
    scriptMembership(harness, 5);
    harness.server.on("GET", "/api/live-tv/slots/5", ScriptedReply::json(slotJSON(5, "starting", wanted)));
    // Signs out while the preparation is under way. The slot stays at "starting", so without the
    // sign-out the reads would go on.
    const auto [prepared, error] = harness.drive(harness.start(liveRequest(5)), [&] { harness.signOut(); });
    // The user ended this himself, so it has to surface as a cancellation and not as a playback
    // issue to be shown.
    EXPECT_TRUE(Architecture::isCancellation(error));
    harness.loop.runUntilIdle();
    EXPECT_EQ(harness.sent("GET", "/api/live-tv/slots/5"), 1U);
    EXPECT_EQ(harness.preparation->leases()->entryCount(), 0U);
    // Waits until the store has finished with the old membership. Only then does a count of zero
    // leaves mean that none is still on its way.
    ASSERT_TRUE(harness.loop.runUntil([&] { return harness.preparation->leases()->retiringCount() == 0; }, 10s));
    EXPECT_EQ(harness.sent("POST", "/api/live-tv/slots/5/leave"), 0U);
}

// The answer to the first heartbeat decides what follows: carry on, join again, or report the loss
// to the player. A second join is expected when the slot no longer lists this user as a viewer or
// when the heartbeat gets a 409, but not after a 500.
TEST(MacLiveSlotPreparation, AHeartbeatThatFindsTheMembershipGoneJoinsAgainOnce)
{
    struct Case {
        const char* name;
        ScriptedReply heartbeat;
        // All joins of the case, including the one made while preparing: 1 means that the
        // heartbeat caused none.
        std::size_t joins;
        /// The status of the second join; 200 lets it through.
        int rejoinStatus = 200;
    };
    const std::vector<Case> cases{
        {"still a viewer", ScriptedReply::json(slotJSON(6, "playing", wanted, true)), 1},
        {"no longer a viewer", ScriptedReply::json(slotJSON(6, "playing", wanted, false)), 2},
        {"refused as a stale membership", ScriptedReply::withStatus(409), 2},
        {"refused otherwise: tried again after the next pause", ScriptedReply::withStatus(500), 1},
        {"refused as stale, and the join refused too", ScriptedReply::withStatus(409), 2, 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreparationHarness harness;
        scriptMembership(harness, 6);
        // Replaces the heartbeat answer set by scriptMembership, so it has to come after that
        // call.
        harness.server.on("POST", "/api/live-tv/slots/6/heartbeat", c.heartbeat);
        // The first answer serves the preparation and the second the join after the heartbeat.
        // That one succeeds unless the case sets another status.
        harness.server.onSequence("POST", "/api/live-tv/slots/6/join",
                                  {ScriptedReply::json(slotJSON(6, "playing", wanted)),
                                   ScriptedReply::json(c.rejoinStatus == 200 ? slotJSON(6, "playing", wanted) : "{}",
                                                       c.rejoinStatus)});
        harness.server.on("GET", "/api/live-tv/slots/6", ScriptedReply::json(slotJSON(6, "playing", wanted)));
        const auto [prepared, error] = harness.run(liveRequest(6));
        ASSERT_TRUE(prepared);
        ASSERT_TRUE(prepared->loss());
        // Stays null unless the playback reports that its membership was lost.
        std::exception_ptr lost;
        prepared->loss()->setHandler([&lost](std::exception_ptr reported) { lost = std::move(reported); });
        // Ends the first heartbeat pause. The loop then has to run before the request reaches the
        // server.
        harness.heartbeatClock->advance(10s);
        ASSERT_TRUE(harness.loop.runUntil([&] { return harness.sent("POST", "/api/live-tv/slots/6/heartbeat") == 1; }, 10s));
        // Both branches wait for a sign that the heartbeat's answer was handled; counting joins
        // straight after the request could miss one still to come.
        if (c.joins == 2) {
            ASSERT_TRUE(harness.loop.runUntil([&] { return harness.sent("POST", "/api/live-tv/slots/6/join") == 2; }, 10s));
        } else {
            // The heartbeat's answer is handled once the loop sleeps until the next heartbeat.
            ASSERT_TRUE(harness.loop.runUntil([&] { return harness.heartbeatClock->sleeperCount() == 1; }, 10s));
        }
        EXPECT_EQ(harness.sent("POST", "/api/live-tv/slots/6/join"), c.joins);
        if (c.rejoinStatus != 200) {
            // The player is told what the join failed with.
            ASSERT_TRUE(harness.loop.runUntil([&] { return lost != nullptr; }, 10s));
            try {
                // Rethrown to reach the status code: the error must be the join's 403 and not the
                // heartbeat's 409.
                std::rethrow_exception(lost);
            } catch (const VantrelNetwork::NetworkError& network) {
                EXPECT_EQ(network.statusCode(), 403);
            } catch (...) {
                ADD_FAILURE() << "not the join's error";
            }
        } else {
            // The heartbeat loop goes on: the next pause sends the next heartbeat.
            ASSERT_TRUE(harness.loop.runUntil([&] { return harness.heartbeatClock->sleeperCount() == 1; }, 10s));
            harness.heartbeatClock->advance(10s);
            ASSERT_TRUE(harness.loop.runUntil([&] { return harness.sent("POST", "/api/live-tv/slots/6/heartbeat") == 2; }, 10s));
            // Neither a heartbeat refused with 500 nor a successful second join counts as a loss,
            // so the player has heard nothing.
            EXPECT_EQ(lost, nullptr);
        }
        prepared->retire();
        // A leave is expected in every case, even after the second join was refused.
        ASSERT_TRUE(harness.loop.runUntil([&] { return harness.sent("POST", "/api/live-tv/slots/6/leave") == 1; }, 10s));
    }
}

TEST(MacLiveSlotPreparation, TwoPlaybacksOfOneSlotShareTheMembership)
{
    PreparationHarness harness;
    scriptMembership(harness, 8);
    harness.server.on("GET", "/api/live-tv/slots/8", ScriptedReply::json(slotJSON(8, "playing", wanted)));
    // Both are started before either outcome is awaited, so the second has to share the first
    // one's membership instead of joining for itself.
    const auto first = harness.start(liveRequest(8));
    const auto second = harness.start(liveRequest(8));
    const auto [a, errorA] = harness.outcome(first);
    const auto [b, errorB] = harness.outcome(second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(harness.sent("POST", "/api/live-tv/slots/8/join"), 1U);
    a->retire();
    // The condition is never met, so the loop runs for the full 200 ms and a leave sent too early
    // has time to show up.
    harness.loop.runUntil([] { return false; }, 200ms);
    EXPECT_EQ(harness.sent("POST", "/api/live-tv/slots/8/leave"), 0U);
    // The second playback still holds the entry, which is why retiring the first must not touch
    // it.
    EXPECT_EQ(harness.preparation->leases()->entryCount(), 1U);
    EXPECT_EQ(harness.heartbeatClock->sleeperCount(), 1U); // one heartbeat loop
    b->retire();
    ASSERT_TRUE(harness.loop.runUntil([&] { return harness.sent("POST", "/api/live-tv/slots/8/leave") == 1; }, 10s));
}

TEST(MacLiveSlotPreparation, ALivePlaybackDroppedUnretiredLeavesTheSlot)
{
    PreparationHarness harness;
    scriptMembership(harness, 9);
    harness.server.on("GET", "/api/live-tv/slots/9", ScriptedReply::json(slotJSON(9, "playing", wanted)));
    {
        // Not retired on purpose: the playback is destroyed at the end of this block, and that
        // alone has to give up the slot.
        auto [prepared, error] = harness.run(liveRequest(9));
        ASSERT_TRUE(prepared);
    }
    ASSERT_TRUE(harness.loop.runUntil([&] { return harness.sent("POST", "/api/live-tv/slots/9/leave") == 1; }, 10s));
    // Runs on for a while after the first leave to make sure that no second one follows.
    harness.loop.runUntil([] { return false; }, 200ms);
    EXPECT_EQ(harness.sent("POST", "/api/live-tv/slots/9/leave"), 1U);
}

} // namespace
} // namespace Vantrel
