/*
 * Turns trailer keys into video streams and checks this in layers: the JSON mapping and the error
 * classification as plain functions, then the whole extractor against a fake yt-dlp, the installed
 * yt-dlp and a fake HTTP service. The fake program leaves its pid, arguments, environment and
 * descriptors in a record file named after the test process, and the tests read that file to judge
 * what was started and whether it has ended. Since the file is shared by all runs in one process,
 * it must be emptied before a run whose lines are counted.
 */
#include "platform/trailers/YtDlpStreamExtractor.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Spawn.h"
#include "client/account_test_support.h"
#include "client/trailers/TrailerStreamFetchLimiter.h"
#include "client/trailers/TrailerStreamFetching.h"

#include "platform/trailers/fake_yt_dlp_record.h"
#include "support/FakeServer.h"
#include "support/RunCurrentTestAgain.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace Vantrel::YtDlpStreamExtractorTests {

using Kind = TrailerStreamExtractionError::Kind;
using Methods = std::vector<TrailerExtractionMethod>;
using namespace std::chrono_literals;

using Testing::FakeYtDlpRecord;

/// An extractor that runs the stand-in program, its record emptied (the test holds a
/// `FakeYtDlpRecord`, which removes it at the end).
YtDlpStreamExtractor stubExtractor(BoundedChildProcessLimits limits = {})
{
    // Clearing for each extractor, and not just once per test, lets a loop that builds several of
    // them find exactly one pid after each run.
    FakeYtDlpRecord::clear();
    // The last field holds extra program arguments. It stays empty here, so the recorded arguments
    // can be compared directly with `ytDlpArguments`.
    return YtDlpStreamExtractor(YtDlpStreamExtractorConfiguration{VANTREL_FAKE_YT_DLP, limits, nullptr, {}});
}

// Naming only the local method means that a failure seen by the caller comes from running the
// program, with no service asked. `blockingWait` rethrows that failure on the calling thread.
std::vector<VideoSiteStream> localStreams(YtDlpStreamExtractor& extractor, const std::string& key)
{
    return Architecture::blockingWait(extractor.streams(key, {TrailerExtractionMethod::local()}));
}

// Signal 0 delivers nothing and only tests whether the pid exists. ESRCH is checked because EPERM
// is also a failure, yet means that a process is there. A zombie still counts as existing, so true
// also means that the child has been reaped.
bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST(YtDlpStreamExtractor, FormatsMapToStreamsAndUnsafeAddressesAreDropped)
{
    struct Row {
        const char* name;
        const char* format;
        // Empty means that the format must vanish from the result, not that it comes back with
        // fields missing.
        std::optional<VideoSiteStream> expected;
    };
    // The optional is dereferenced unchecked, so only texts that parse as addresses may be passed
    // here. The malformed ones stay inside the JSON of their rows.
    const auto url = [](const char* text) { return *VantrelNetwork::URL::make(text); };
    const auto stream = [&](const char* text, std::optional<int> height, std::optional<std::int64_t> bitrate,
                            std::optional<std::int64_t> average, bool mp4a, bool m4a, bool video, bool audio,
                            bool native) {
        // The fields are positional, with two bitrates and five flags side by side, so a swapped
        // pair would still compile. mp4a describes the codec and m4a the file extension: the
        // progressive mp4 row has the first without the second.
        return VideoSiteStream{url(text), height, bitrate, average, mp4a, m4a, video, audio, native};
    };
    // Rates come in thousands of bits per second and are stored in bits: a tbr of 500.5 becomes
    // 500,500. The average takes vbr before abr, so 2000 beside 1 gives 2,000,000. A tbr of 1e300
    // stops at the largest 64-bit value instead of overflowing, and text such as `fast` counts as
    // absent. A height outside 1 to 16384 is left out while its stream is kept. A missing codec,
    // like `none`, means that the track is not there.
    const std::vector<Row> rows = {
        {"progressive avc1 and mp4a over https",
         R"({"url":"https://m.test/18","ext":"mp4","protocol":"https","vcodec":"avc1.42001E","acodec":"mp4a.40.2","height":360,"tbr":500.5})",
         stream("https://m.test/18", 360, 500'500, std::nullopt, true, false, true, true, true)},
        {"m4a audio with an average bitrate",
         R"({"url":"http://m.test/140","ext":"m4a","protocol":"http","vcodec":"none","acodec":"mp4a.40.2","abr":129.5})",
         stream("http://m.test/140", std::nullopt, std::nullopt, 129'500, true, true, false, true, true)},
        {"vbr before abr",
         R"({"url":"https://m.test/v","ext":"mp4","protocol":"https","vcodec":"avc1","acodec":"none","height":1080,"vbr":2000,"abr":1})",
         stream("https://m.test/v", 1080, std::nullopt, 2'000'000, false, false, true, false, true)},
        {"vp9 and opus are kept for the second pass",
         R"({"url":"https://m.test/w","ext":"webm","protocol":"https","vcodec":"vp9","acodec":"opus","height":1440})",
         stream("https://m.test/w", 1440, std::nullopt, std::nullopt, false, false, true, true, false)},
        {"a playlist protocol is not native",
         R"({"url":"https://m.test/h","ext":"mp4","protocol":"m3u8_native","vcodec":"avc1","acodec":"mp4a"})",
         stream("https://m.test/h", std::nullopt, std::nullopt, std::nullopt, true, false, true, true, false)},
        {"storyboard: neither track",
         R"({"url":"https://m.test/sb","ext":"mhtml","protocol":"mhtml","vcodec":"none","acodec":"none","height":45})",
         stream("https://m.test/sb", 45, std::nullopt, std::nullopt, false, false, false, false, false)},
        {"heights outside 1 to 16384 and huge bitrates",
         R"({"url":"https://m.test/x","vcodec":"avc1","height":20000,"tbr":1e300})",
         stream("https://m.test/x", std::nullopt, std::numeric_limits<std::int64_t>::max(), std::nullopt, false, false,
                true, false, false)},
        {"a bracketed host and a port", R"({"url":"https://[2001:db8::1]:8443/a"})",
         stream("https://[2001:db8::1]:8443/a", std::nullopt, std::nullopt, std::nullopt, false, false, false, false,
                false)},
        {"a height of 0", R"({"url":"https://m.test/z","height":0,"tbr":"fast"})",
         stream("https://m.test/z", std::nullopt, std::nullopt, std::nullopt, false, false, false, false, false)},
        {"file address", R"({"url":"file:///etc/passwd","vcodec":"avc1"})", std::nullopt},
        {"lavfi source", R"({"url":"lavfi:testsrc","vcodec":"avc1"})", std::nullopt},
        {"edl list", R"({"url":"edl://a;b","vcodec":"avc1"})", std::nullopt},
        {"user information", R"({"url":"https://user:pw@m.test/a","vcodec":"avc1"})", std::nullopt},
        {"no host", R"({"url":"https:///a","vcodec":"avc1"})", std::nullopt},
        {"only a port", R"({"url":"https://:443/a","vcodec":"avc1"})", std::nullopt},
        {"no host before a query", R"({"url":"http://?a=b","vcodec":"avc1"})", std::nullopt},
        {"an upper-case scheme", R"({"url":"HTTPS://m.test/a","vcodec":"avc1"})", std::nullopt},
        {"not a valid address", R"({"url":"https://m.test/a b","vcodec":"avc1"})", std::nullopt},
        {"a control character", R"({"url":"https://m.test/a\u0001b","vcodec":"avc1"})", std::nullopt},
        {"no address", R"({"vcodec":"avc1"})", std::nullopt},
    };
    for (const auto& row : rows) {
        // Each format is wrapped alone in a description, so an empty result can only mean that
        // this one was dropped. Dropping depends on the address: its scheme, user information,
        // host and characters. The codec plays no part, since those rows name a playable avc1.
        const auto streams =
            videoSiteStreamsFromYtDlpJSON(std::string(R"({"formats":[)") + row.format + "]}");
        if (row.expected) {
            // Asserted, because the next line indexes the first element.
            ASSERT_EQ(streams.size(), 1u) << row.name;
            EXPECT_EQ(streams[0], *row.expected) << row.name;
        } else {
            EXPECT_TRUE(streams.empty()) << row.name;
        }
    }
    // A well-formed object without `formats` is an answer with no streams. Text that is not a
    // complete JSON object, including empty text and a lone brace, must throw instead.
    EXPECT_TRUE(videoSiteStreamsFromYtDlpJSON(R"({"id":"x"})").empty());
    for (const char* notAnObject : {"null", "[]", "", "{"}) {
        try {
            videoSiteStreamsFromYtDlpJSON(notAnObject);
            ADD_FAILURE() << notAnObject;
        } catch (const TrailerStreamExtractionError& error) {
            EXPECT_EQ(error.kind(), Kind::invalidOutput);
        }
    }
}

TEST(YtDlpStreamExtractor, TheLastErrorLineNamesTheFailureWithoutAddresses)
{
    struct Row {
        const char* standardError;
        Kind kind;
    };
    // Only the last line that starts with ERROR counts: after `Private video` and then `Video
    // unavailable` the result is unavailable, and a later WARNING changes nothing. `Private video.
    // Sign in` must stay private, so the words `Sign in` alone may not be read as an age check. An
    // error that matches no known phrase ends as extractionFailed.
    const std::vector<Row> rows = {
        {"ERROR: [youtube] k: Sign in to confirm your age", Kind::ageRestricted},
        {"ERROR: This video is age-restricted", Kind::ageRestricted},
        {"ERROR: may be inappropriate for some users", Kind::ageRestricted},
        {"ERROR: [youtube] k: Private video. Sign in", Kind::privateVideo},
        {"ERROR: This video is members-only", Kind::membersOnly},
        {"ERROR: Join this channel to get access", Kind::membersOnly},
        {"ERROR: The uploader has not made this video available in your country", Kind::regionBlocked},
        {"ERROR: This video is not available from your location", Kind::regionBlocked},
        {"ERROR: [youtube] k: Unable to extract initial player response", Kind::htmlParseError},
        {"ERROR: Failed to parse JSON", Kind::htmlParseError},
        {"ERROR: [youtube] k: Video unavailable", Kind::unavailable},
        {"ERROR: Private video\nERROR: Video unavailable\n", Kind::unavailable},
        {"ERROR: Video unavailable\r\nWARNING: Private video later", Kind::unavailable},
        {"ERROR: Unsupported URL", Kind::extractionFailed},
        {"WARNING: Private video", Kind::extractionFailed},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ytDlpFailure(row.standardError, 1).kind(), row.kind) << row.standardError;
    }
    const auto failure = ytDlpFailure(
        "ERROR: Video unavailable https://r1.media.test/videoplayback?ip=192.0.2.1&sig=s and http://x.test/a, done", 1);
    EXPECT_EQ(failure.detail(), "ERROR: Video unavailable <url> and <url> done");
    // Without any error text the exit status, passed as the second argument, is all that is left
    // to report.
    EXPECT_EQ(ytDlpFailure("", 3).detail(), "exit status 3");
}

TEST(YtDlpStreamExtractor, RunsTheProgramWithAFixedArgumentVectorAndNothingOfOurs)
{
    // Declared before the extractor, so it is destroyed after it and removes the record last.
    const FakeYtDlpRecord record;
    // `--` ends the options, so what follows can only be read as an address. `-J` prints the
    // description as one JSON document without downloading the video, and `--ignore-config` keeps
    // a user's own settings from changing the run.
    EXPECT_EQ(ytDlpArguments("yt-dlp", "dQw4w9WgXcQ"),
              (std::vector<std::string>{"yt-dlp", "--ignore-config", "--no-cache-dir", "--no-cookies",
                                        "--no-playlist", "--socket-timeout", "10", "-J", "--",
                                        "https://www.youtube.com/watch?v=dQw4w9WgXcQ"}));
    auto extractor = stubExtractor();
    // The blank and the newline around the key must be trimmed before the address is built: the
    // recorded arguments below are compared with those for the bare key.
    const auto streams = localStreams(extractor, " fixtureJSON\n");
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].url.absoluteString(), "https://media.test/18.mp4");
    EXPECT_TRUE(streams[1].fileExtensionIsM4a);
    EXPECT_EQ(FakeYtDlpRecord::lines("arg"), ytDlpArguments(VANTREL_FAKE_YT_DLP, "fixtureJSON"));
    // Standard input from /dev/null, output and errors to us, and no other descriptor.
    const auto descriptors = FakeYtDlpRecord::lines("fd");
    ASSERT_EQ(descriptors.size(), 3u) << ::testing::PrintToString(descriptors);
    EXPECT_EQ(descriptors[0], "0 /dev/null");
    EXPECT_TRUE(descriptors[1].starts_with("1 pipe:"));
    EXPECT_TRUE(descriptors[2].starts_with("2 pipe:"));

    // A key that is not one never starts the program.
    FakeYtDlpRecord::clear();
    EXPECT_THROW(localStreams(extractor, "--version"), TrailerStreamExtractionError);
    // Clearing deletes the file, so it could exist again only if the program had been started.
    EXPECT_FALSE(FakeYtDlpRecord::exists());
}

// The program reaches the video site the way the program's own requests reach their servers:
// through the session's proxy variables, which it is given unchanged and no argument overrides.
TEST(YtDlpStreamExtractor, TheProgramIsGivenTheSessionsProxyVariables)
{
    constexpr const char* behindProxyMarker = "VANTREL_TEST_EXTRACTOR_BEHIND_PROXY";
    const std::vector<std::pair<std::string, std::string>> proxy = {{"http_proxy", "http://proxy.test:3128"},
                                                                    {"https_proxy", "http://proxy.test:3128"},
                                                                    {"HTTPS_PROXY", "http://proxy.test:3129"},
                                                                    {"no_proxy", "localhost,.internal.test"}};
    // The outer run starts this test again with the proxy variables and the marker in its
    // environment, then stops. The marker keeps the inner run from starting a third, and the inner
    // process has the variables from its very start.
    if (!std::getenv(behindProxyMarker)) {
        auto environment = proxy;
        environment.emplace_back(behindProxyMarker, "1");
        Testing::runCurrentTestAgain({}, environment);
        return;
    }
    const FakeYtDlpRecord record;
    auto extractor = stubExtractor();
    EXPECT_EQ(localStreams(extractor, "fixtureJSON").size(), 2u);
    std::vector<std::string> given;
    for (const auto& [name, value] : proxy) {
        given.push_back(name + "=" + value);
    }
    // The order counts as well as the values. HTTPS_PROXY has port 3129 while https_proxy has
    // 3128, so mixing up the two spellings would show.
    EXPECT_EQ(FakeYtDlpRecord::lines("env"), given);
    for (const std::string& argument : FakeYtDlpRecord::lines("arg")) {
        EXPECT_EQ(argument.find("proxy"), std::string::npos) << argument;
    }
}

TEST(YtDlpStreamExtractor, TheInstalledProgramsDescriptionMapsToStreamsWorstFirst)
{
    // The real program reads a description from a file instead of the site (so nothing leaves
    // the machine) and prints it as it would the site's. It runs by the path checked here, never
    // a yt-dlp that comes first on PATH.
    constexpr const char* installed = "/usr/bin/yt-dlp";
    if (::access(installed, X_OK) != 0) {
        GTEST_SKIP() << "yt-dlp is not installed (scripts/bootstrap installs it)";
    }
    const Testing::ScratchFolder folder;
    const std::filesystem::path description = folder.write("description.info.json", R"({"id":"dQw4w9WgXcQ","title":"Trailer","extractor":"youtube","extractor_key":"Youtube",
        "webpage_url":"https://www.youtube.com/watch?v=dQw4w9WgXcQ","formats":[
        {"format_id":"18","url":"https://rr1.media.test/videoplayback?itag=18","ext":"mp4","protocol":"https",
         "vcodec":"avc1.42001E","acodec":"mp4a.40.2","width":640,"height":360,"tbr":500.5},
        {"format_id":"140","url":"https://rr1.media.test/videoplayback?itag=140","ext":"m4a","protocol":"https",
         "vcodec":"none","acodec":"mp4a.40.2","abr":128}]})");
    // The extra arguments point the program at the file. The key still has to be a valid one,
    // because it passes through the same check and argument list as in any other run.
    YtDlpStreamExtractor extractor(
        YtDlpStreamExtractorConfiguration{installed, {}, nullptr, {"--load-info-json", description.string()}});
    const auto streams = localStreams(extractor, "dQw4w9WgXcQ");
    ASSERT_EQ(streams.size(), 2u);
    // The file lists 18 before 140, yet 140 is expected first: the order is the one the program
    // prints, and the extractor must leave it as it is.
    EXPECT_EQ(streams[0].url.absoluteString(), "https://rr1.media.test/videoplayback?itag=140") << "the program sorts worst first";
    EXPECT_TRUE(streams[0].hasAudio && !streams[0].hasVideo && streams[0].fileExtensionIsM4a);
    // abr 128 ends up in the average as 128,000 and tbr 500.5 in the other bitrate field as
    // 500,500, so the two sources must not be mixed.
    EXPECT_EQ(streams[0].averageBitrate, 128000);
    EXPECT_EQ(streams[1].videoResolution, 360);
    EXPECT_EQ(streams[1].bitrate, 500500);
    EXPECT_TRUE(streams[1].isNativelyPlayable && streams[1].audioCodecIsMp4a);
}

TEST(YtDlpStreamExtractor, EveryWayTheProgramCanFailIsBoundedAndNamed)
{
    const FakeYtDlpRecord record;
    // A program that ignores SIGTERM can last for the deadline and the grace together, 400 + 200 =
    // 600 ms. That leaves ample room below the 5 s checked for each row.
    BoundedChildProcessLimits tight;
    tight.deadline = 400ms;
    tight.terminationGrace = 200ms;
    tight.maximumOutputBytes = 1024 * 1024;
    struct Row {
        const char* key;
        Kind kind;
        const char* detail;
    };
    for (const Row& row : {Row{"ageLimited0", Kind::ageRestricted, "<url>"}, Row{"printsArray", Kind::invalidOutput, ""},
                           Row{"exitsQuiet3", Kind::extractionFailed, "exit status 3"},
                           Row{"floodStdout", Kind::invalidOutput, ""}, Row{"sleeps30sec", Kind::timedOut, ""},
                           Row{"ignoresTerm", Kind::timedOut, ""}}) {
        // The flood must end on the output cap, not on the deadline: a slow or loaded machine
        // needs more than 400 ms to print a mebibyte.
        BoundedChildProcessLimits limits = tight;
        if (std::string_view(row.key) == "floodStdout") {
            limits.deadline = 4s;
        }
        auto extractor = stubExtractor(limits);
        const auto started = std::chrono::steady_clock::now();
        try {
            localStreams(extractor, row.key);
            ADD_FAILURE() << row.key;
        } catch (const TrailerStreamExtractionError& error) {
            EXPECT_EQ(error.kind(), row.kind) << row.key;
            // This is a substring search, and an empty text is found in any string, so rows with
            // an empty detail check only the kind.
            EXPECT_NE(error.detail().find(row.detail), std::string::npos) << error.detail();
            EXPECT_EQ(error.detail().find("192.0.2.1"), std::string::npos);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << row.key;
        const auto pid = FakeYtDlpRecord::lines("pid");
        // Exactly one pid means that a failed run is not repeated. The process must already be
        // gone at this point, so the error may be reported only after the child has ended and been
        // reaped.
        ASSERT_EQ(pid.size(), 1u) << row.key;
        EXPECT_TRUE(processIsGone(std::stoi(pid[0]))) << row.key;
    }

    // A program that cannot be started has a kind of its own, which lets a caller tell a missing
    // installation from a run that failed.
    YtDlpStreamExtractor missing(YtDlpStreamExtractorConfiguration{"/nonexistent/yt-dlp", tight, nullptr, {}});
    try {
        localStreams(missing, "fixtureJSON");
        ADD_FAILURE();
    } catch (const TrailerStreamExtractionError& error) {
        EXPECT_EQ(error.kind(), Kind::programMissing);
    }
}

TEST(YtDlpStreamExtractor, CancellingTheCallEndsTheProgramAtOnce)
{
    const FakeYtDlpRecord record;
    auto extractor = stubExtractor();
    // Started in the background, so this thread stays free to watch the record and cancel.
    auto call = Architecture::spawnDetached(extractor.streams("sleeps30sec", {TrailerExtractionMethod::local()}));
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    // Cancelling before the program has started would leave no process to end, so the test first
    // waits for its pid. The ten seconds only keep the loop from running forever.
    while (FakeYtDlpRecord::lines("pid").empty() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(5ms);
    }
    const auto pid = FakeYtDlpRecord::lines("pid");
    ASSERT_EQ(pid.size(), 1u);
    const auto cancelled = std::chrono::steady_clock::now();
    call.cancel();
    // The caller must see the cancellation as such, not as an extraction error. The pid is checked
    // right after this wait, so the process has to be gone by the time the call ends.
    EXPECT_THROW(Architecture::blockingWait(call.value()), Architecture::CancellationError);
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 3s);
    EXPECT_TRUE(processIsGone(std::stoi(pid[0])));
}

TEST(YtDlpStreamExtractor, MethodsAreTriedInOrderAndARefusalOutranksOtherFailures)
{
    const FakeYtDlpRecord record;
    auto extractor = stubExtractor();
    // A remote method without an address fails with remoteNotConfigured, which gives the test a
    // first failure that is the same on each run.
    const auto remoteNone = TrailerExtractionMethod::remote(std::nullopt);
    const auto local = TrailerExtractionMethod::local();
    const auto failureOf = [&](const std::string& key, Methods methods) {
        try {
            Architecture::blockingWait(extractor.streams(key, std::move(methods)));
        } catch (const TrailerStreamExtractionError& error) {
            return error.kind();
        }
        ADD_FAILURE() << key;
        // Reached only when the call succeeded, which has already been recorded as a failure. The
        // value merely completes the lambda.
        return Kind::extractionFailed;
    };
    // A later success hides an earlier failure. When both methods fail, the first failure is
    // reported, as with exitsQuiet3, unless the later one is a refusal: ageRestricted wins
    // although it comes second.
    EXPECT_EQ(Architecture::blockingWait(extractor.streams("fixtureJSON", {remoteNone, local})).size(), 2u);
    EXPECT_EQ(failureOf("fixtureJSON", {remoteNone}), Kind::remoteNotConfigured);
    EXPECT_EQ(failureOf("exitsQuiet3", {remoteNone, local}), Kind::remoteNotConfigured);
    EXPECT_EQ(failureOf("ageLimited0", {remoteNone, local}), Kind::ageRestricted);
}

TEST(YtDlpStreamExtractor, TheRemoteServiceAnswersWithTheSameDescription)
{
    Testing::FakeServer server;
    const std::string formats =
        R"({"formats":[{"url":"https://media.test/18.mp4","ext":"mp4","protocol":"https","vcodec":"avc1","acodec":"mp4a.40.2","height":360}]})";
    // The key selects the reply, and a key without a branch, such as otherwise00, falls through to
    // status 500.
    server.onHandler("GET", "/base/streams", [&](const Testing::RecordedRequest& request) {
        const std::string key = request.query.empty() ? "" : request.query[0].second;
        if (key == "fixtureJSON") {
            return Testing::ScriptedReply::json(formats);
        }
        if (key == "ageLimited0") {
            // The error text goes through the same treatment as the program's: the newline becomes
            // a blank and the address a placeholder, which gives `Sign in to confirm your age
            // <url>`.
            return Testing::ScriptedReply::json(R"({"error":"Sign in to confirm your age\nhttps://x.test/a"})", 403);
        }
        if (key == "redirects00") {
            auto reply = Testing::ScriptedReply::withStatus(302);
            // The target would answer with valid streams, so following the redirect would turn the
            // expected failure into a success.
            reply.headers.emplace_back("Location", "/base/streams?v=fixtureJSON");
            return reply;
        }
        if (key == "floodStdout") {
            // Two mebibytes of blanks before an empty object are still valid JSON, so only the
            // limit of one mebibyte can make this reply fail.
            return Testing::ScriptedReply::json(std::string(2 * 1024 * 1024, ' ') + "{}");
        }
        return Testing::ScriptedReply::withStatus(500, "broken");
    });
    BoundedChildProcessLimits limits;
    limits.maximumOutputBytes = 1024 * 1024;
    // The program path does not exist, so an accidental fall back to the local method could not
    // produce streams.
    YtDlpStreamExtractor extractor(YtDlpStreamExtractorConfiguration{"/nonexistent/yt-dlp", limits, nullptr, {}});
    const Methods remote = {TrailerExtractionMethod::remote(VantrelNetwork::URL::make(server.baseURL() + "/base/"))};

    const auto streams = Architecture::blockingWait(extractor.streams("fixtureJSON", remote));
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].videoResolution, 360);
    const auto request = server.requests().at(0);
    // The query carries the key and nothing else, and none of the headers below may go with it.
    EXPECT_EQ(request.rawQuery, "v=fixtureJSON");
    for (const char* header : {"Authorization", "Cookie", "X-Expected-User"}) {
        EXPECT_FALSE(request.hasHeader(header)) << header;
    }

    struct Row {
        const char* key;
        Kind kind;
        const char* detail;
    };
    for (const Row& row : {Row{"ageLimited0", Kind::ageRestricted, "Sign in to confirm your age <url>"},
                           Row{"redirects00", Kind::remoteFailed, "status 302"},
                           Row{"otherwise00", Kind::remoteFailed, "status 500"},
                           Row{"floodStdout", Kind::invalidOutput, "output too large"}}) {
        try {
            Architecture::blockingWait(extractor.streams(row.key, remote));
            ADD_FAILURE() << row.key;
        } catch (const TrailerStreamExtractionError& error) {
            EXPECT_EQ(error.kind(), row.kind) << row.key;
            EXPECT_EQ(error.detail(), row.detail) << row.key;
        }
    }
    // One successful call and four failing ones make five requests. Following the redirect would
    // have made a sixth.
    EXPECT_EQ(server.count("GET", "/base/streams"), 5u); // the redirect was not followed
}

// The race's winner does not wait for a loser's program: cancelling the loser ends its process.
TEST(YtDlpStreamExtractor, ARaceLostByTheProgramEndsItAsSoonAsAnotherAttemptWins)
{
    const FakeYtDlpRecord record;
    // Declared before the server, which lets its handlers finish when it goes: the second
    // service attempt may still be answering when the race is over.
    std::atomic<std::chrono::steady_clock::rep> answeredAt{0};
    Testing::FakeServer server;
    // Attempts 1 and 3 run the program first (it sleeps 30 s), attempts 2 and 4 ask the service,
    // which answers with streams 0.2 s after both programs have started.
    server.onHandler("GET", "/streams", [&](const Testing::RecordedRequest&) {
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        // Holding the answer back until two pids are recorded ensures that both losing programs
        // are running when the race is decided. Otherwise one could lose before its process
        // existed.
        while (FakeYtDlpRecord::lines("pid").size() < 2 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(5ms);
        }
        std::this_thread::sleep_for(200ms);
        // Stored as a plain tick count in an atomic, because the handler writes it while the test
        // is waiting in the race. The time point is rebuilt from it below.
        answeredAt = std::chrono::steady_clock::now().time_since_epoch().count();
        return Testing::ScriptedReply::json(
            R"({"formats":[{"url":"https://media.test/18.mp4","ext":"mp4","protocol":"https","vcodec":"avc1","acodec":"mp4a.40.2","height":360}]})");
    });
    // Room for every attempt at once, so both programs run whichever attempt starts first.
    TrailerStreamFetchLimiter limiter(4);
    // Kept in a variable of the test so that its lines can be printed if the wrong method wins.
    const auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    const auto won = Architecture::blockingWait(TrailerPlaybackSelectionService::fetchTrailerStreams(
        "sleeps30sec", TrailerPlaybackResolveMode::playback,
        TrailerStreamFetchEnvironment{
            std::make_shared<YtDlpStreamExtractor>(YtDlpStreamExtractorConfiguration{VANTREL_FAKE_YT_DLP, {}, nullptr, {}}),
            VantrelNetwork::URL::make(server.baseURL()), logger, &limiter}));
    const auto afterAnswer = std::chrono::steady_clock::now() -
                             std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(answeredAt.load()));
    // The summary names the winning method, so this shows that the service's answer was used and
    // not one from a program.
    EXPECT_TRUE(won.methodsSummary.starts_with("remote")) << ::testing::PrintToString(logger->lines());
    EXPECT_EQ(won.streams.size(), 1u);
    // The losers' 30 s, or even their 2 s of grace after SIGTERM, would show far beyond this bound.
    EXPECT_LT(afterAnswer, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(afterAnswer).count() << " ms";
    const auto pids = FakeYtDlpRecord::lines("pid");
    EXPECT_EQ(pids.size(), 2u);
    for (const auto& pid : pids) {
        EXPECT_TRUE(processIsGone(std::stoi(pid))) << pid;
    }
    // Winners and losers alike must have returned their places by now. The limiter is handed over
    // by address and ends with this test, so no attempt may still be using it.
    EXPECT_EQ(limiter.runningCount(), 0);
}

} // namespace Vantrel::YtDlpStreamExtractorTests
