// The verdict on a load's end without mpv: where playback stood against the load's known end,
// and the proxy's answers: a refusal for want of sign-in asks for it until the resource (or the
// same stretch of the same media under another name) is served.

#include "platform/playback/StreamLoadVerdict.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Vantrel::LoadVerdictTests {
namespace {

using End = StreamLoadVerdict::End;
using Media = StreamRequestOutcome::Segment::Media;

// One reply of the proxy, cut down to what the cases vary. A case that gives just a key and a
// status gets video with no start, so a later answer can then be matched to it by its key alone.
struct Answer {
    std::uint64_t key;
    int status;
    Media media = Media::video;
    std::optional<double> start = std::nullopt;
};

struct VerdictCase {
    const char* label;
    std::vector<Answer> answers;
    StreamLoadVerdict::Ending ending;
    End end;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the case.
void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.label; }

// The two endings stand 0.6 s and 44 s short of a 60 s duration. They come before the table
// because it copies them while this file's constants are initialised.
const StreamLoadVerdict::Ending atTheEnd{.duration = 60, .position = 59.4};
const StreamLoadVerdict::Ending shortOfTheEnd{.duration = 60, .position = 16};

class LoadVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(LoadVerdict, JudgesTheEndByWhereItStoodAndTheRefusalsLeft)
{
    StreamLoadVerdict verdict;
    // The order of the answers matters: 403 then 200 for key 4 lifts the refusal.
    for (const Answer& answer : GetParam().answers) {
        StreamRequestOutcome outcome;
        outcome.resourceKey = answer.key;
        outcome.status = answer.status;
        // The two middle values are the same for each answer, so just the media and the start can
        // tell stretches apart.
        outcome.segment = StreamRequestOutcome::Segment{answer.media, 4, false, answer.start};
        verdict.answered(outcome);
    }
    EXPECT_EQ(verdict.judge(GetParam().ending), GetParam().end);
}

// Starts of 16 and 16.02 count as one stretch, 16 and 20 do not. The resource refused and then
// served ends short on purpose: the result is a plain failure, which shows that the refusal no
// longer counts. A load end of 16.5 replaces the 60 s duration, so standing at 16 is enough.
const VerdictCase verdictCases[] = {
    {"AStreamAtItsEndCompletes", {}, atTheEnd, End::completed},
    {"AGapPlayedPastStillCompletesAtTheEnd", {{4, 404}, {5, 502}}, atTheEnd, End::completed},
    {"AnEndShortOfTheDurationFails", {}, shortOfTheEnd, End::failed},
    {"TheLoadsOwnEndBeforeTheMediasIsItsEnd", {}, {.loadEnd = 16.5, .duration = 60, .position = 16}, End::completed},
    {"NoKnownEndCompletes", {}, {.duration = 0, .position = 16}, End::completed},
    {"AFileCompletesWhereverItStood", {}, {.isLocal = true, .duration = 60, .position = 16}, End::completed},
    {"AFileWithoutASoundOutputIsJudgedByWhereItStood",
     {},
     {.isLocal = true, .audioOutputFailed = true, .duration = 60, .position = 16},
     End::failed},
    {"ARefusalForSignInAsksForItEvenAtTheEnd", {{4, 401}}, atTheEnd, End::signInRequired},
    {"ARefusedResourceServedSinceIsNoRefusal", {{4, 403}, {4, 200}}, shortOfTheEnd, End::failed},
    {"TheSameStretchServedUnderAnotherNameClearsTheRefusal",
     {{4, 403, Media::video, 16}, {9, 200, Media::video, 16.02}},
     atTheEnd,
     End::completed},
    {"AnotherMediaAtTheSameStretchLeavesTheRefusal",
     {{4, 403, Media::video, 16}, {9, 200, Media::audio, 16}},
     atTheEnd,
     End::signInRequired},
    {"AnotherStretchLeavesTheRefusal", {{4, 403, Media::video, 16}, {9, 200, Media::video, 20}}, atTheEnd,
     End::signInRequired},
};

// Labels become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(StreamLoadVerdict, LoadVerdict, testing::ValuesIn(verdictCases),
                         [](const testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.label); });

TEST(StreamLoadVerdict, ARefusalOutlivesTheLoadAndTheFailedStatusDoesNot)
{
    StreamLoadVerdict verdict;
    StreamRequestOutcome refused;
    refused.resourceKey = 4;
    refused.status = 403;
    verdict.answered(refused);
    EXPECT_EQ(verdict.lastFailedStatus(), 403);
    verdict.startLoad(); // a renewal's reload
    // A new load starts with no failed status, yet the refusal stays until something is served, as
    // otherwise a reload would hide the need to sign in.
    EXPECT_FALSE(verdict.lastFailedStatus());
    EXPECT_TRUE(verdict.refusedForSignIn());
}

} // namespace
} // namespace Vantrel::LoadVerdictTests
