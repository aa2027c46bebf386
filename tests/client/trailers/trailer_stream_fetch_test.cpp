/*
 * Runs trailer fetches against a scripted extractor, whose attempts stay open until the test
 * answers or the fetch cancels them. A fixture holds the extractor, a recording logger and a
 * limiter; it starts a fetch in the background, the test feeds replies by call name, and
 * blockingWait then returns the winning streams or throws the fetch's error. Who wins and which
 * error is thrown can depend on the order in which attempts end, so a helper waits for the log
 * line of one attempt before the next is answered. The log is thus both a checked result and the
 * means of keeping that order.
 */
#include "client/trailers/TrailerStreamFetching.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Spawn.h"
#include "client/account_test_support.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/trailers/TrailerStreamFetchLimiter.h"
#include "client/trailers/scripted_trailer_extractor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <variant>

namespace Vantrel::TrailerStreamFetchTests {

namespace Service = TrailerPlaybackSelectionService;
using Architecture::Continuation;
using Architecture::Task;
using Streams = std::vector<VideoSiteStream>;
using Mode = TrailerPlaybackResolveMode;

// Numbers the addresses from 0, so "two" with a count of 3 gives two0, two1 and two2. Only
// hasVideo is set, which is enough for a list that is not empty.
Streams streamsNamed(const std::string& name, int count = 1)
{
    Streams streams;
    for (int index = 0; index < count; ++index) {
        VideoSiteStream stream{*VantrelNetwork::URL::make("https://media.test/" + name + std::to_string(index))};
        stream.hasVideo = true;
        streams.push_back(stream);
    }
    return streams;
}

using TrailerTesting::ScriptedExtractor;

// Eleven characters, the length a key must have to get past the check at the start of a fetch.
const std::string key = "dQw4w9WgXcQ";
// These texts name an attempt by its methods in the order they are tried. The same text picks the
// call to answer in the script and follows "methods=" in the log, so both must match the service's
// summary exactly.
const std::string localRemote = "local+remote(extract.test)";
const std::string remoteLocal = "remote(extract.test)+local";
const std::string local = "local";
const std::string remote = "remote(extract.test)";

struct FetchFixture {
    // Four slots let the four attempts of a playback fetch run at the same time, so the limiter
    // does not get in the way unless a test asks for fewer.
    explicit FetchFixture(std::int64_t slots = 4) : limiter(slots) {}

    // The fetch starts on its own and does not block the test, which can then answer the attempts.
    // Its result or error arrives when the test waits on the handle's value.
    Architecture::TaskHandle<TrailerFetchedStreams> start(Mode mode, std::string videoKey = key)
    {
        return Architecture::spawnDetached(Service::fetchTrailerStreams(
            std::move(videoKey), mode,
            TrailerStreamFetchEnvironment{extractor, VantrelNetwork::URL::make("https://extract.test/api"), logger,
                                          &limiter}));
    }
    std::vector<std::string> lines() const { return logger->lines(); }
    /// Answers the call and waits for the attempt's own line (failed, no streams or won), so the
    /// attempts end in the order the test answers them.
    void answerInTurn(const std::string& call, ScriptedExtractor::Reply reply)
    {
        // Any other new line will not do: the race may still be logging the start of a later
        // attempt when an earlier one is answered.
        const auto ended = [&] {
            // The leading space and the "methods=" tie the match to the field itself, not to a
            // similar text elsewhere in the line.
            const std::string methods = " methods=" + call;
            for (const std::string& line : lines()) {
                const std::size_t at = line.find(methods);
                // The text after the match must be a space or the end of the line. Otherwise a
                // search for "local" would also accept "methods=local+remote(extract.test)", the
                // line of another attempt. If nothing was found, this sum wraps around, which is
                // defined for size_t, and the test for npos below keeps it from being used.
                const std::size_t after = at + methods.size();
                if (at != std::string::npos && (after == line.size() || line[after] == ' ') &&
                    !line.starts_with("INFO Trailer selection attempt started")) {
                    return true;
                }
            }
            return false;
        };
        extractor->answer(call, std::move(reply));
        // The limit turns an attempt that never ends into a failed test after ten seconds instead
        // of a hang.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ended() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
        ASSERT_TRUE(ended()) << "no outcome line for " << call;
    }

    std::shared_ptr<ScriptedExtractor> extractor = std::make_shared<ScriptedExtractor>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    // The environment gets a plain pointer to this limiter, while it takes shared pointers to the
    // extractor and the logger. The fixture must therefore outlive the fetches it starts, which is
    // why tests wait for them before it goes out of scope.
    TrailerStreamFetchLimiter limiter;
};

TrailerStreamExtractionError refusal(TrailerPlaybackIssue issue) { return TrailerStreamExtractionError(issue); }

TEST(TrailerStreamFetch, PlansAndSummaries)
{
    const auto base = VantrelNetwork::URL::make("https://extract.test/api");
    const auto plan = Service::trailerFetchPlan(Mode::playback, base);
    std::vector<std::string> attempts;
    for (std::size_t index = 0; index < plan.size(); ++index) {
        // Attempts are counted from 1 in the summaries, while the plan is indexed from 0.
        attempts.push_back(Service::extractionAttemptSummary(static_cast<int>(index) + 1, 4, plan[index]));
    }
    EXPECT_EQ(attempts, (std::vector<std::string>{"attempt=1/4 methods=" + localRemote, "attempt=2/4 methods=" + remoteLocal,
                                                  "attempt=3/4 methods=local", "attempt=4/4 methods=" + remote}));
    // A prewarm plan has two attempts and begins with the remote service alone, where playback
    // begins with local and remote together.
    EXPECT_EQ(Service::extractionAttemptSummary(1, 2, Service::trailerFetchPlan(Mode::prewarm, base)[0]),
              "attempt=1/2 methods=remote(extract.test)");
    // The summary shows the host of the service. Without an address it says "none", and an address
    // without a host, such as "urn:x", is shown whole.
    EXPECT_EQ(Service::extractionMethodSummary(TrailerExtractionMethod::remote(std::nullopt)), "remote(none)");
    EXPECT_EQ(Service::extractionMethodSummary(TrailerExtractionMethod::remote(VantrelNetwork::URL::make("urn:x"))),
              "remote(urn:x)");
    EXPECT_EQ(Service::extractionMethodsSummary({}), "");

    // Where the remote service may be: https anywhere, plain http only on this computer.
    for (const char* accepted : {"https://extract.test", " https://extract.test/api/\n", "http://127.0.0.1:8080",
                                 "http://127.10.0.1/x", "http://[::1]:9000"}) {
        // Surrounding white space is accepted, and so is the whole 127 range and the IPv6
        // loopback, not just 127.0.0.1.
        EXPECT_TRUE(extractionServiceBaseURL(accepted)) << accepted;
    }
    for (const char* refused : {"http://extract.test", "http://128.0.0.1", "http://127.0.0.1.evil.test", "ftp://127.0.0.1",
                                "https://", "https://user@extract.test", "https://extract.test/?a=1",
                                "https://extract.test/#f", "", "   "}) {
        EXPECT_FALSE(extractionServiceBaseURL(refused)) << refused;
    }
    EXPECT_FALSE(extractionServiceBaseURL(std::nullopt));
}

TEST(TrailerStreamFetch, OnlyElevenKeyCharactersEverReachTheExtractor)
{
    // Two of these have ten and twelve characters, one too few and one too many. Those with a
    // space, a slash or a line feed do have eleven, so a check of the length alone would let them
    // through. The one ending in \xc3\xa9 has eleven characters but twelve bytes.
    for (const std::string bad : {"--version", "--load-info-json=x", "dQw4w9WgXc", "dQw4w9WgXcQQ", "dQw4w9 WgXc",
                                  "dQw4w9WgX/Q", "dQw4w9WgX\nQ", "dQw4w9WgXc\xc3\xa9", ""}) {
        FetchFixture fixture;
        const auto fetch = fixture.start(Mode::playback, bad);
        try {
            Architecture::blockingWait(fetch.value());
            ADD_FAILURE() << bad;
        } catch (const MacPlaybackIssue& issue) {
            EXPECT_EQ(issue.kind(), MacPlaybackIssue::Kind::invalidSource);
        }
        // The key is checked before any attempt is made: the extractor sees no call, and the only
        // line is the final failure, with no attempt started before it.
        EXPECT_TRUE(fixture.extractor->calls().empty());
        ASSERT_EQ(fixture.lines().size(), 1u) << bad;
        EXPECT_TRUE(fixture.lines()[0].starts_with("ERROR Trailer selection failed mode=playback youtubeKey="));
        // One of the bad keys contains a line feed, which must not split the log entry in two.
        EXPECT_EQ(fixture.lines()[0].find('\n'), std::string::npos);
    }
    // White space around a key is removed before the check, and "-" and "_" count as key
    // characters.
    EXPECT_EQ(validatedVideoSiteKey(" dQw4w9WgX-_\n"), "dQw4w9WgX-_");
}

TEST(TrailerStreamFetch, PlaybackTakesTheFirstAttemptWithStreamsAndCancelsTheRest)
{
    FetchFixture fixture;
    auto fetch = fixture.start(Mode::playback);
    // Only the second attempt gets an answer. The other three would wait forever, so the fetch can
    // return only if it cancels them.
    fixture.extractor->answer(remoteLocal, streamsNamed("two", 3));
    const TrailerFetchedStreams won = Architecture::blockingWait(fetch.value());
    EXPECT_EQ(won.attemptIndex, 2);
    EXPECT_EQ(won.attemptCount, 4);
    EXPECT_EQ(won.methodsSummary, remoteLocal);
    EXPECT_EQ(won.attemptSummary, "attempt=2/4 methods=" + remoteLocal);
    EXPECT_EQ(won.streams, streamsNamed("two", 3));
    // The other attempts were ended before the fetch returned.
    EXPECT_EQ(fixture.extractor->endedCalls().size(), fixture.extractor->calls().size());
    // Cancelled attempts have to give their slots back as well, or later fetches sharing the
    // limiter would run out of them.
    EXPECT_EQ(fixture.limiter.runningCount(), 0);
    const std::vector<std::string> lines = fixture.lines();
    // Four starts, one win and three cancelled attempts make eight lines.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "INFO Trailer selection attempt started mode=playback youtubeKey=" + key +
                            " attempt=1/4 methods=" + localRemote);
    EXPECT_EQ(lines[4], "INFO Trailer selection attempt won mode=playback youtubeKey=" + key +
                            " attempt=2/4 methods=" + remoteLocal + " streamCount=3");
    // The three cancelled attempts may end in any order, so only what their lines have in common
    // is compared.
    for (std::size_t index = 5; index < 8; ++index) {
        EXPECT_TRUE(lines[index].starts_with("ERROR Trailer selection attempt failed mode=playback youtubeKey=" + key))
            << lines[index];
        EXPECT_NE(lines[index].find("error=Swift.CancellationError"), std::string::npos) << lines[index];
    }
    for (const auto& record : fixture.logger->records()) {
        EXPECT_EQ(record.subsystem, "Vantrel2");
        EXPECT_EQ(record.category, "TrailerPlaybackSelection");
    }
}

TEST(TrailerStreamFetch, OutcomesOfTheAttemptsDecideTheFetch)
{
    const auto age = refusal(TrailerPlaybackIssue::ageRestricted);
    const auto region = refusal(TrailerPlaybackIssue::regionBlocked);
    const TrailerStreamExtractionError failed(TrailerStreamExtractionError::Kind::extractionFailed, "boom");
    const TrailerStreamExtractionError notSetUp(TrailerStreamExtractionError::Kind::remoteNotConfigured);
    using Answer = std::pair<std::string, ScriptedExtractor::Reply>;
    // A case names a winner, counted from 1, or the error thrown, or neither when the fetch ends
    // without streams.
    struct Case {
        const char* name;
        Mode mode;
        std::vector<Answer> answers; // in the order given
        std::optional<int> winner;
        std::optional<TrailerStreamExtractionError::Kind> thrown; // none and no winner: no streams
    };
    // The age refusal arrives first in one case and second, after remoteNotConfigured, in the
    // next, and is thrown both times; arriving first is thus not enough for an ordinary failure.
    // Empty lists are no failure and end in a different error type, but one failure among them is
    // enough to be thrown, as the last case shows. Where a winner is expected in playback, two
    // attempts stay unanswered and have to be cancelled.
    const std::vector<Case> cases = {
        {"a quick refusal loses to later streams", Mode::playback,
         {{localRemote, region}, {remoteLocal, streamsNamed("s")}}, 2, std::nullopt},
        {"the first failure in completion order is thrown", Mode::playback,
         {{local, age}, {localRemote, failed}, {remoteLocal, failed}, {remote, failed}}, std::nullopt,
         TrailerStreamExtractionError::Kind::ageRestricted},
        {"a refusal by the site outranks a failure that came first", Mode::playback,
         {{remote, notSetUp}, {local, age}, {localRemote, failed}, {remoteLocal, failed}}, std::nullopt,
         TrailerStreamExtractionError::Kind::ageRestricted},
        {"empty lists everywhere: no playable streams", Mode::playback,
         {{localRemote, Streams{}}, {remoteLocal, Streams{}}, {local, Streams{}}, {remote, Streams{}}}, std::nullopt,
         std::nullopt},
        {"prewarm: a failed remote attempt, then streams", Mode::prewarm,
         {{remote, failed}, {localRemote, streamsNamed("s")}}, 2, std::nullopt},
        {"prewarm: a failure beats a later empty list", Mode::prewarm,
         {{remote, region}, {localRemote, Streams{}}}, std::nullopt, TrailerStreamExtractionError::Kind::regionBlocked},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        FetchFixture fixture;
        auto fetch = fixture.start(test.mode);
        for (const auto& [call, reply] : test.answers) {
            // Answering without waiting would let the attempts finish in any order, and the cases
            // that depend on which failure came first would pass or fail by chance.
            fixture.answerInTurn(call, reply);
        }
        try {
            const auto won = Architecture::blockingWait(fetch.value());
            // The expected winner is an optional, and an empty one equals no number. A win in a
            // case that expects an error therefore fails here; the kind of error below is compared
            // in the same way.
            EXPECT_EQ(won.attemptIndex, test.winner);
            EXPECT_EQ(won.attemptCount, test.mode == Mode::playback ? 4 : 2);
        } catch (const TrailerStreamExtractionError& error) {
            EXPECT_EQ(error.kind(), test.thrown);
            EXPECT_TRUE(fixture.lines().back().starts_with("ERROR Trailer selection failed"));
        } catch (const TrailerPlaybackSelectionError&) {
            // This error means that no attempt had streams and none failed, so it fits only the
            // case with neither a winner nor a kind. The closing failure line is not expected
            // here.
            EXPECT_FALSE(test.winner || test.thrown);
            EXPECT_FALSE(fixture.lines().back().starts_with("ERROR Trailer selection failed"));
        }
    }
}

// Both fetches share one limiter with two slots, so the limit has to hold across them and not for
// each alone. Playback makes four attempts and prewarm two, six calls together.
TEST(TrailerStreamFetch, TwoFetchesAtOnceNeverRunMoreThanTwoExtractions)
{
    FetchFixture fixture(2);
    auto first = fixture.start(Mode::playback);
    auto second = fixture.start(Mode::prewarm);
    // Everything the two fetches ask comes back empty, in the order it is asked.
    for (std::size_t answered = 0; answered < 6; ++answered) {
        // With two slots taken, a third call appears only after an earlier one has been answered.
        // The loop therefore waits for the next call to show up instead of expecting six from the
        // start.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fixture.extractor->calls().size() <= answered && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Guards the index in the next line, as the wait above may also end by running out of
        // time.
        ASSERT_GT(fixture.extractor->calls().size(), answered);
        fixture.extractor->answer(fixture.extractor->calls()[answered], Streams{});
    }
    EXPECT_THROW(Architecture::blockingWait(first.value()), TrailerPlaybackSelectionError);
    EXPECT_THROW(Architecture::blockingWait(second.value()), TrailerPlaybackSelectionError);
    // All six attempts were made, so the limit delayed calls but dropped none.
    EXPECT_EQ(fixture.extractor->calls().size(), 6u);
    EXPECT_LE(fixture.extractor->mostRunning(), 2);
}

} // namespace Vantrel::TrailerStreamFetchTests
