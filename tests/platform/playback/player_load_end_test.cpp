// How the end of a load's entry is taken, without mpv: an end whose cause may be unread waits for
// the drain, an end for want of a video output goes back to the core, an end for want of a sound
// output is judged by where playback stood, any other error fails, and an end of file completes
// or fails by the verdict, after the proxy's last answers for a proxied load.

#include "platform/playback/PlayerLoadEnd.h"

#include "platform/playback/manual_timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::LoadEndTests {
namespace {

using namespace std::chrono_literals;
using Kind = MacPlaybackIssue::Kind;
using End = PlayerLoadEnd::End;

constexpr int genericError = -20;
const End endOfFile{.endOfFile = true};

/// The core as the load's end sees it: what it was told, and its answers.
struct Core : Testing::ManualTimers {
    bool failed = false;
    bool causeUnread = false;
    bool sendsAgain = false;
    StreamLoadVerdict::Ending ending{.duration = 60, .position = 59.5};
    std::vector<std::string> told;
    std::optional<Kind> failure;

    PlayerLoadEnd::Player player()
    {
        return {
            .failed = [this] { return failed; },
            .causeMayBeUnread = [this](const PlayerViewOutput::End&) { return causeUnread; },
            .sendAgain =
                [this](const PlayerViewOutput::End& end) {
                    told.push_back(end.error ? "sendAgain?" : "sendAgain? (no error)");
                    return sendsAgain;
                },
            .failedAt =
                [this](int code) {
                    told.push_back("failedAt " + std::to_string(code));
                    fail(MacPlaybackIssue::playbackFailed());
                },
            .fail = [this](MacPlaybackIssue issue) { fail(issue); },
            .completed = [this] { told.push_back("completed"); },
            .playedOut = [this] { told.push_back("playedOut"); },
            .ending = [this] { return ending; },
            .schedule = schedule(),
        };
    }
    void fail(const MacPlaybackIssue& issue)
    {
        failed = true;
        failure = issue.kind();
    }
};

struct EndCase {
    const char* label;
    End end;
    bool isLocal;
    double position;
    /// What the core is told after it was asked whether the load goes again (which it does not).
    std::vector<std::string> told;
    std::optional<Kind> failure;
    bool ended;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.label; }

class LoadEndJudged : public testing::TestWithParam<EndCase> {};

TEST_P(LoadEndJudged, ByItsCauseAndWherePlaybackStood)
{
    const EndCase& c = GetParam();
    Core core;
    core.ending.isLocal = c.isLocal;
    core.ending.position = c.position;
    PlayerLoadEnd loadEnd(core.player());
    loadEnd.startLoad();

    EXPECT_TRUE(loadEnd.entryEnded(c.end));
    std::vector<std::string> told{c.end.cause.error ? "sendAgain?" : "sendAgain? (no error)"};
    told.insert(told.end(), c.told.begin(), c.told.end());
    EXPECT_EQ(core.told, told);
    EXPECT_EQ(core.failure, c.failure);
    EXPECT_EQ(loadEnd.ended(), c.ended);
    EXPECT_TRUE(core.timers.empty()) << "a load that is not proxied is judged at once";

    if (c.ended) {
        core.told.clear();
        EXPECT_FALSE(loadEnd.entryEnded(endOfFile)) << "a load ends once";
        EXPECT_TRUE(core.told.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LoadEndJudged,
    testing::Values(
        EndCase{"the end of file at the title's end completes", endOfFile, false, 59.5, {"playedOut", "completed"},
                std::nullopt, true},
        EndCase{"an end of file short of the end fails",
                endOfFile,
                false,
                16,
                {"playedOut"},
                Kind::playbackFailed,
                true},
        EndCase{"a local file's end is its end", endOfFile, true, 16, {"playedOut", "completed"}, std::nullopt, true},
        EndCase{"an error fails with mpv's code",
                {.cause = {.error = true}, .code = genericError},
                false,
                59.5,
                {"failedAt -20"},
                Kind::playbackFailed,
                true},
        EndCase{"no sound output at the end: mpv played the picture on, and it completes",
                {.cause = {.error = true, .noSoundOutput = true}, .code = -18},
                true,
                59.5,
                {"playedOut", "completed"},
                std::nullopt,
                true},
        EndCase{"no sound output short of the end fails, even for a local file",
                {.cause = {.error = true, .noSoundOutput = true}, .code = -18},
                true,
                16,
                {"playedOut"},
                Kind::playbackFailed,
                true},
        EndCase{"stopped or replaced: nothing ended", {}, false, 16, {}, std::nullopt, false}),
    [](const testing::TestParamInfo<EndCase>& info) { return "case" + std::to_string(info.index); });

TEST(PlayerLoadEnd, AnEndWhoseCauseMayBeUnreadWaitsForTheDrainAndMayGoAgain)
{
    Core core;
    PlayerLoadEnd loadEnd(core.player());
    loadEnd.startLoad();
    core.causeUnread = true;
    const End error{.cause = {.error = true}, .code = genericError};
    EXPECT_FALSE(loadEnd.entryEnded(error));
    EXPECT_TRUE(core.told.empty()) << "held: mpv's message may wait behind the end";
    EXPECT_FALSE(loadEnd.ended());

    core.sendsAgain = true; // the drain read mpv's line: no video output
    EXPECT_FALSE(loadEnd.drained());
    EXPECT_EQ(core.told, std::vector<std::string>{"sendAgain?"});
    EXPECT_FALSE(loadEnd.ended()) << "the load goes again";
    EXPECT_FALSE(loadEnd.drained()) << "nothing is held any more";

    core.told.clear();
    core.causeUnread = false;
    core.sendsAgain = false;
    EXPECT_TRUE(loadEnd.entryEnded(error)) << "the second such end";
    EXPECT_EQ(core.told, (std::vector<std::string>{"sendAgain?", "failedAt -20"}));

    // A new load drops a held end.
    Core next;
    PlayerLoadEnd held(next.player());
    held.startLoad();
    next.causeUnread = true;
    held.entryEnded(error);
    held.startLoad();
    EXPECT_FALSE(held.drained());
    EXPECT_TRUE(next.told.empty());
}

TEST(PlayerLoadEnd, AProxiedLoadIsJudgedAfterTheProxysLastAnswersUnlessItFailedMeanwhile)
{
    Core core;
    PlayerLoadEnd loadEnd(core.player());
    loadEnd.startLoad();
    loadEnd.loadsThroughProxy();
    EXPECT_TRUE(loadEnd.entryEnded(endOfFile));
    EXPECT_EQ(core.told, (std::vector<std::string>{"sendAgain? (no error)", "playedOut"}));
    ASSERT_EQ(core.timers.size(), 1u);
    EXPECT_EQ(core.timers[0]->delay, 250ms);
    StreamRequestOutcome refused;
    refused.status = 401;
    refused.resourceKey = 7;
    loadEnd.verdict().answered(refused); // the proxy's last answer came in the meantime
    core.elapse();
    EXPECT_EQ(core.failure, Kind::authenticationRequired);

    // The load failed before the verdict: it is given up, and a timer that fired anyway tells
    // nothing.
    Core other;
    PlayerLoadEnd failing(other.player());
    failing.startLoad();
    failing.loadsThroughProxy();
    failing.entryEnded(endOfFile);
    other.failed = true;
    failing.loadFailed();
    ASSERT_EQ(other.timers.size(), 1u);
    EXPECT_TRUE(other.timers[0]->cancelled);
    other.timers[0]->fire();
    EXPECT_EQ(other.told, (std::vector<std::string>{"sendAgain? (no error)", "playedOut"}));
    EXPECT_FALSE(other.failure);

    // A new load is not proxied until it says so, and judges at once.
    failing.startLoad();
    other.failed = false;
    other.told.clear();
    failing.entryEnded(endOfFile);
    EXPECT_EQ(other.told, (std::vector<std::string>{"sendAgain? (no error)", "playedOut", "completed"}));
}

TEST(PlayerLoadEnd, EndsOfAFailedLoadCountNoMore)
{
    Core core;
    PlayerLoadEnd loadEnd(core.player());
    loadEnd.startLoad();
    core.failed = true;
    EXPECT_FALSE(loadEnd.entryEnded(endOfFile));
    core.causeUnread = true;
    core.failed = false;
    loadEnd.entryEnded({.cause = {.error = true}, .code = genericError});
    core.failed = true; // the view's wait ran out meanwhile
    EXPECT_FALSE(loadEnd.drained());
    EXPECT_TRUE(core.told.empty());
    EXPECT_FALSE(loadEnd.ended());
}

} // namespace
} // namespace Vantrel::LoadEndTests
