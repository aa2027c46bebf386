/*
 * Runs playback preparation against a scripted harness and checks which source it picks, what it
 * sends and how it fails. A test first arranges the harness (records, session, server replies,
 * video-site provider), then runs a request and takes back a pair of prepared playback and error.
 * The checks also look at counters and recorded requests, since the order of the owner, download
 * and session steps shows only there. Streaming registrations live in a store reached through a
 * static accessor and thus shared by the tests, so a prepared server playback has to be retired
 * before the next check for an empty store.
 */
#include "client/playback/preparation_harness.h"

#include "client/domain/entities/movie/MovieStreamEndpoint.h"
#include "client/session/HostConfigurationStore.h"
#include "network/core/NetworkError.h"
#include "support/ScratchFolder.h"

#include <boost/uuid/string_generator.hpp>

#include <filesystem>
#include <stdexcept>

namespace Vantrel {
namespace {

using namespace PreparationTesting;
using Start = MacPlaybackRequest::StartBehavior;
namespace fs = std::filesystem;

// One ID stands for the movie, the episode and the trailer asset, so only the kind of the request
// decides which route and prefix are expected.
const boost::uuids::uuid titleID = boost::uuids::string_generator()("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const boost::uuids::uuid showID = boost::uuids::string_generator()("11111111-2222-4333-8444-55555555aaaa");
// Upper-case form of titleID, as movie and episode identifiers and their stream paths spell it.
const std::string titleText = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
// Lower-case form of the same ID. The stream path of a trailer is expected in this spelling, so
// the two texts cannot be swapped.
const std::string trailerText = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
const std::string showText = "11111111-2222-4333-8444-55555555AAAA";

MacPlaybackRequest movieRequest(std::vector<std::string> streamPath = {})
{
    return MacPlaybackRequest::movie(titleID, "Movie", std::nullopt, std::move(streamPath), std::nullopt, Start::resume);
}

MacPlaybackRequest episodeRequest()
{
    return MacPlaybackRequest::episode(showID, titleID, "Episode", std::nullopt, std::nullopt, Start::resume);
}

// Builds a server trailer whose stream identifier, "trailer:T1", is unrelated to its asset ID: the
// first goes into the grant route, the second into the stream prefix. The fallback key is what
// lets preparation turn to the video site when the grant fails.
MacPlaybackRequest trailerRequest(std::optional<std::string> fallbackKey = std::nullopt)
{
    return MacPlaybackRequest(MacPlaybackRequest::Media::trailer(TrailerPlaybackMetadata("hls", titleID, "trailer:T1", {}, {})),
                              "Trailer", std::nullopt, std::nullopt, Start::restart, std::move(fallbackKey));
}

// The job inside the record stays queued and mostly empty; state and path are set on the record
// afterwards. The path is not checked here, so a case can name a file that does not exist.
MediaDownload downloadedRecord(const boost::uuids::uuid& movie, std::string path)
{
    MediaDownload download(DownloadPreparationJob("job", DownloadJobStatus::queued, std::nullopt, std::nullopt,
                                                  std::nullopt, MediaDownloadAsset::movie(movie), std::nullopt,
                                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt, std::nullopt),
                           VantrelNetwork::Date(std::chrono::seconds(1700000000)));
    download.state = MediaDownloadState::downloaded;
    download.localFilePath = std::move(path);
    return download;
}

// Writes the expiry as whole seconds, dropping any fraction. A test that compares the parsed
// expiry with wallNow + 600s therefore needs wallNow to lie on a whole second. The URL is pasted
// in without JSON escaping, so it must hold no quotes or backslashes.
std::string grantJSON(const std::string& url, std::chrono::system_clock::time_point expiresAt)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(expiresAt.time_since_epoch()).count();
    return R"({"playbackURL":")" + url + R"(","expiresAt":)" + std::to_string(seconds) +
           R"(,"playbackSessionID":"7F000000-0000-4000-8000-000000000001"})";
}

/// Scripts the grant of a stream identifier to answer a URL below the prefix, `ahead` seconds
/// before it runs out.
void scriptGrant(PreparationHarness& harness, const std::string& identifier, const std::string& prefix,
                 std::chrono::seconds ahead = 600s, std::chrono::milliseconds delay = 0ms)
{
    // The expiry counts from the harness's wallNow and not from the system clock, so a margin such
    // as 5s is exact however slowly the test runs. The playlist lies directly below the prefix,
    // which makes the prefix the directory that has to be authorized.
    ScriptedReply reply = ScriptedReply::json(grantJSON(harness.server.baseURL() + prefix + "/index.m3u8",
                                                        harness.wallNow + ahead));
    // A delayed reply keeps the request in flight long enough for a test to change the user
    // meanwhile.
    reply.delay = delay;
    harness.server.on("POST", "/api/streams/" + identifier + "/playback-sessions", reply);
}

bool isCancellation(const std::exception_ptr& error) { return Architecture::isCancellation(error); }

// Pins the order of the steps: the owner is checked before the records are read, and the records
// before the session. A readable file ends the search, so a local movie plays even when the stored
// tokens are unusable.
TEST(MacPlaybackPreparation, PlaysADownloadedFileBeforeAskingTheServer)
{
    Testing::ScratchFolder folder;
    const fs::path file = folder.write("movie.mp4", "data");
    struct Case {
        const char* name;
        std::string recordedPath;
        bool failingRecords;
        bool blankTokens;
        bool anotherOwner;
    };
    for (const Case& c : std::vector<Case>{
             {"a readable file, even with blank tokens", file.string(), false, true, false},
             {"a recorded file that is gone falls through to the grant", (folder.path() / "gone.mp4").string(), false,
              false, false},
             {"failing records are passed on", file.string(), true, false, false},
             {"the owner is still checked", file.string(), false, false, true},
         }) {
        SCOPED_TRACE(c.name);
        PreparationHarness harness;
        // The grant is scripted in every case, so a needless request would succeed quietly; the
        // count of sent requests is what reveals it.
        scriptGrant(harness, "movie:" + titleText, "/api/movies/" + titleText + "/stream");
        // The record is present in all four cases. What differs is whether its file exists,
        // whether reading the records fails and who asks.
        harness.records = {downloadedRecord(titleID, c.recordedPath)};
        if (c.failingRecords) {
            harness.downloadsFailure = std::make_exception_ptr(std::runtime_error("catalog unreadable"));
        }
        if (c.blankTokens) {
            harness.sessionOverride = makeSession(1, "   ", "  ");
        }
        // Asking for user 2 while user 1 is signed in makes the owner check fail at the start.
        const auto [prepared, error] = harness.run(movieRequest(), c.anotherOwner ? userID(2) : userID(1));
        if (c.anotherOwner) {
            EXPECT_TRUE(isCancellation(error));
            // No read of the records means that the wrong owner was noticed before the downloads
            // were looked at.
            EXPECT_EQ(harness.downloadsReads, 0);
        } else if (c.failingRecords) {
            ASSERT_TRUE(error);
            EXPECT_THROW(std::rethrow_exception(error), std::runtime_error);
            // A failure to read the records is not taken for "no download": the original error
            // comes out, and neither the session nor the server is consulted.
            EXPECT_EQ(harness.sessionReads, 0);
        } else if (c.recordedPath == file.string()) {
            ASSERT_TRUE(prepared);
            EXPECT_TRUE(prepared->isLocal());
            EXPECT_FALSE(prepared->allowsExternalPlayback());
            EXPECT_EQ(prepared->url().path(), file.string());
            // A local file goes to the player under its own URL, unlike a stream, whose player URL
            // differs from its source URL.
            EXPECT_EQ(prepared->url().absoluteString(), prepared->playerURL().absoluteString());
            EXPECT_FALSE(prepared->session());
            EXPECT_EQ(harness.sessionReads, 0);
        } else {
            ASSERT_TRUE(prepared);
            EXPECT_FALSE(prepared->isLocal());
            EXPECT_EQ(harness.sent("POST", "/api/streams/movie:" + titleText + "/playback-sessions"), 1U);
            // Retiring removes the authorization that this stream registered, so that it does not
            // show up in the shared store during later tests.
            prepared->retire();
            // This case does send one request, so it must skip the check for none below.
            continue;
        }
        EXPECT_EQ(harness.sentAll(), 0U);
    }
}

/// The stored session must belong to the owner and hold usable tokens. A real sign-out or switch
/// also changes the signed-in user, so it ends at the owner check as a cancellation; with the
/// snapshot still naming the owner the session check itself refuses.
TEST(MacPlaybackPreparation, RefusesWithoutAUsableSessionOfTheOwner)
{
    struct Case {
        const char* name;
        std::function<void(PreparationHarness&)> arrange;
        bool cancellation;
    };
    // Blank covers whitespace of any length, a newline included, and one blank token is enough for
    // a refusal: " \n" fails beside a good "r1", and " " fails beside a good "a1".
    for (const Case& c : std::vector<Case>{
             {"blank access token", [](PreparationHarness& h) { h.sessionOverride = makeSession(1, " \n", "r1"); },
              false},
             {"blank refresh token", [](PreparationHarness& h) { h.sessionOverride = makeSession(1, "a1", " "); },
              false},
             {"signed out", [](PreparationHarness& h) { h.signOut(); }, true},
             {"another user signed in", [](PreparationHarness& h) { h.signIn(2, "a2"); }, true},
             {"no session, snapshot of the owner",
              [](PreparationHarness& h) {
                  h.signOut();
                  // Set after signing out, so that the owner snapshot and the stored session
                  // disagree and the run gets past the owner check.
                  h.pinnedOwner = userID(1);
              },
              false},
             {"another user's session, snapshot of the owner",
              [](PreparationHarness& h) {
                  h.signIn(2, "a2");
                  h.pinnedOwner = userID(1);
              },
              false},
         }) {
        SCOPED_TRACE(c.name);
        PreparationHarness harness;
        c.arrange(harness);
        const auto [prepared, error] = harness.run(movieRequest());
        if (c.cancellation) {
            EXPECT_TRUE(isCancellation(error));
        } else {
            // The user could still sign in again, so this is reported as an issue, whereas a
            // changed user ends as a plain cancellation.
            EXPECT_EQ(issueOf(error), MacPlaybackIssue::authenticationRequired());
        }
        // Both kinds of refusal come before any network traffic.
        EXPECT_EQ(harness.sentAll(), 0U);
    }
}

// Follows a grant from request to registration: route and body sent, expiry and URLs taken from
// the answer, one registered prefix, and its removal on retire.
TEST(MacPlaybackPreparation, AsksForTheGrantOfEachMediaAndAuthorizesOnePrefix)
{
    struct Case {
        const char* name;
        MacPlaybackRequest request;
        // Names the media in the grant route. An episode needs both IDs, show first.
        std::string identifier;
        std::string body;
        // Directory that the token may be used for; the playlist's own file name is not part of
        // it.
        std::string prefix;
    };
    // Path components are joined with a slash, so {"a", "b"} is sent as "a/b". Blank ones are
    // dropped, and when none is left the field is omitted altogether, so {" ", "", "\n"} gives
    // "{}" and not an empty playlist path.
    for (const Case& c : std::vector<Case>{
             {"movie with a playlist", movieRequest({"a", "b"}), "movie:" + titleText, R"({"playlist_path":"a/b"})",
              "/api/movies/" + titleText + "/stream"},
             {"movie with blank components", movieRequest({" ", "", "\n"}), "movie:" + titleText, "{}",
              "/api/movies/" + titleText + "/stream"},
             {"episode", episodeRequest(), "episode:" + showText + ":" + titleText, "{}",
              "/api/shows/" + showText + "/episodes/" + titleText + "/stream"},
             {"server trailer", trailerRequest(), "trailer:T1", "{}", "/api/trailers/" + trailerText + "/stream"},
         }) {
        SCOPED_TRACE(c.name);
        PreparationHarness harness;
        scriptGrant(harness, c.identifier, c.prefix);
        const auto [prepared, error] = harness.run(c.request);
        ASSERT_TRUE(prepared) << (error ? "failed" : "");
        const auto requests = harness.server.requests();
        // Stops the test unless exactly one request came in, since the lines below index it.
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].path, "/api/streams/" + c.identifier + "/playback-sessions");
        EXPECT_EQ(requests[0].body, c.body);
        EXPECT_EQ(requests[0].header("Authorization"), "Bearer a1");
        EXPECT_FALSE(prepared->isLocal());
        EXPECT_TRUE(prepared->allowsExternalPlayback());
        ASSERT_TRUE(prepared->session());
        // The expiry sent by the server is kept with the playback, measured from the same wallNow
        // that the grant was written with.
        EXPECT_EQ(prepared->session()->expiresAt, harness.wallNow + 600s);
        EXPECT_EQ(prepared->url().path(), c.prefix + "/index.m3u8");
        // The player gets a loopback address, while url() goes on naming the stream on the server.
        EXPECT_EQ(prepared->playerURL().host(), "127.0.0.1");
        EXPECT_EQ(prepared->playerURL().port(), 4711);
        ASSERT_EQ(prepared->registrationIDs().size(), 1U);
        // Looks the registration up by the stream URL, which must match although only its
        // directory was registered.
        const auto configuration = StreamingAuthorizationURLProtocol::store().configuration(prepared->url());
        ASSERT_TRUE(configuration);
        EXPECT_EQ(configuration->pathPrefixes, std::set<std::string>{c.prefix});
        // The token registered for the stream is the one that authorized the grant request.
        EXPECT_EQ(configuration->token, "a1");
        prepared->retire();
        // The single registration belongs to the playback, so retiring it must leave nothing
        // behind.
        EXPECT_TRUE(StreamingAuthorizationURLProtocol::store().isEmpty());
    }
}

// A ".." component is refused, not dropped as a blank one is. The error is the endpoint's own type
// and comes before a request is built, so the server sees nothing.
TEST(MacPlaybackPreparation, RefusesATraversalInTheStreamPathBeforeSending)
{
    PreparationHarness harness;
    const auto [prepared, error] = harness.run(movieRequest({"hls", ".."}));
    EXPECT_THROW(std::rethrow_exception(error), MovieStreamEndpointError);
    EXPECT_EQ(harness.sentAll(), 0U);
}

// Exercises the limit from both sides: with 4s or 5s left the grant is refused, with 6s it is
// accepted. Exactly five seconds therefore still counts as too short.
TEST(MacPlaybackPreparation, RefusesAGrantThatEndsWithinFiveSeconds)
{
    for (const auto ahead : {4s, 5s, 6s}) {
        SCOPED_TRACE(ahead.count());
        PreparationHarness harness;
        scriptGrant(harness, "movie:" + titleText, "/api/movies/" + titleText + "/stream", ahead);
        const auto [prepared, error] = harness.run(movieRequest());
        if (ahead == 6s) {
            ASSERT_TRUE(prepared);
            // Shows that an accepted grant really was registered; otherwise the check for an empty
            // store at the end would prove little.
            EXPECT_FALSE(StreamingAuthorizationURLProtocol::store().isEmpty());
            prepared->retire();
        } else {
            EXPECT_EQ(issueOf(error), MacPlaybackIssue::invalidSource());
        }
        // Holds for both outcomes: a refused grant leaves no registration, and an accepted one
        // loses its own through retire.
        EXPECT_TRUE(StreamingAuthorizationURLProtocol::store().isEmpty());
    }
}

// Switches the user between the request and its answer. The owner has to be checked again once the
// answer arrives, or the stream would be registered for someone who is no longer signed in.
TEST(MacPlaybackPreparation, AnAnswerForAUserWhoWasReplacedIsDropped)
{
    PreparationHarness harness;
    scriptGrant(harness, "movie:" + titleText, "/api/movies/" + titleText + "/stream", 600s, 400ms);
    const auto handle = harness.start(movieRequest());
    // Waits until the request has reached the server. Signing in earlier could trip the check at
    // the start instead of the one after the answer; the 400ms delay leaves room for the switch.
    ASSERT_TRUE(harness.loop.runUntil([&] { return harness.sentAll() == 1; }, 10s));
    harness.signIn(2, "a2");
    const auto [prepared, error] = harness.outcome(handle);
    EXPECT_TRUE(isCancellation(error));
    EXPECT_TRUE(StreamingAuthorizationURLProtocol::store().isEmpty());
}

TEST(MacPlaybackPreparation, ACancelledCallerGetsACancellation)
{
    PreparationHarness harness;
    scriptGrant(harness, "movie:" + titleText, "/api/movies/" + titleText + "/stream");
    const auto handle = harness.start(episodeRequest());
    // Cancels before the outcome is awaited, so the caller must still get an answer, in the form
    // of a cancellation error.
    handle.cancel();
    const auto [prepared, error] = harness.outcome(handle);
    EXPECT_TRUE(isCancellation(error));
    EXPECT_TRUE(StreamingAuthorizationURLProtocol::store().isEmpty());
}

// Links are followed and the target decides: a link to a file passes, while a link to nothing, a
// directory and a missing path fail.
TEST(MacPlaybackPreparation, TheStandardFileTestAsksForAReadableRegularFile)
{
    Testing::ScratchFolder folder;
    const fs::path file = folder.write("a.mp4", "x");
    fs::create_symlink(file, folder.path() / "link.mp4");
    // The target is never created, so the same name serves below as the plain missing path.
    fs::create_symlink(folder.path() / "missing.mp4", folder.path() / "dangling.mp4");
    fs::create_directory(folder.path() / "folder.mp4");
    const auto fileURL = [](const fs::path& path) { return *URL::make("file://" + path.string()); };
    EXPECT_TRUE(MacPlaybackPreparation::readableRegularFileExists(fileURL(file)));
    EXPECT_TRUE(MacPlaybackPreparation::readableRegularFileExists(fileURL(folder.path() / "link.mp4")));
    EXPECT_FALSE(MacPlaybackPreparation::readableRegularFileExists(fileURL(folder.path() / "dangling.mp4")));
    EXPECT_FALSE(MacPlaybackPreparation::readableRegularFileExists(fileURL(folder.path() / "folder.mp4")));
    EXPECT_FALSE(MacPlaybackPreparation::readableRegularFileExists(fileURL(folder.path() / "missing.mp4")));
    // The path part names a file that does exist on disk, so the refusal has to come from the URL
    // not being a file URL.
    EXPECT_FALSE(MacPlaybackPreparation::readableRegularFileExists(*URL::make("https://example.com" + file.string())));
}

// Stands in for a working video site and puts the key at the end of the URL, so a test can see
// which key arrived. The key is taken by value because a coroutine keeps its own copy of such a
// parameter, while a reference could dangle after a suspension.
Task<Prepared> providerPlayback(std::string key)
{
    MacPreparedPlayback::Parameters parameters{*URL::make("https://video.example/watch/" + key)};
    parameters.allowsExternalPlayback = true;
    co_return MacPreparedPlayback::make(std::move(parameters));
}

Task<Prepared> failingProvider(MacPlaybackIssue issue)
{
    throw issue;
    // Never reached, but it makes the function a coroutine. Without it the throw would leave the
    // call itself instead of being delivered through the task.
    co_return nullptr;
}

// With a fallback key, grant statuses 404, 409 and 500 all lead to the video site. If that fails
// too, a restriction is passed on with its reason, while playbackFailed turns into
// providerUnavailable.
TEST(MacPlaybackPreparation, AServerTrailerFallsBackToTheVideoSite)
{
    struct Case {
        const char* name;
        int grantStatus;
        // Absent means that the video site succeeds.
        std::optional<MacPlaybackIssue> providerFailure;
        std::optional<MacPlaybackIssue> expected; // absent: the video-site playback
        int providerCalls;
    };
    for (const Case& c : std::vector<Case>{
             {"404 plays the video site", 404, std::nullopt, std::nullopt, 1},
             {"409 plays the video site", 409, std::nullopt, std::nullopt, 1},
             {"a failing video site is unavailable", 404, MacPlaybackIssue::playbackFailed(),
              MacPlaybackIssue::providerUnavailable(), 1},
             {"a restricted video stays restricted", 500,
              MacPlaybackIssue::providerRestricted(TrailerPlaybackIssue::ageRestricted),
              MacPlaybackIssue::providerRestricted(TrailerPlaybackIssue::ageRestricted), 1},
         }) {
        SCOPED_TRACE(c.name);
        PreparationHarness harness;
        harness.server.on("POST", "/api/streams/trailer:T1/playback-sessions", ScriptedReply::withStatus(c.grantStatus));
        // This lambda is no coroutine itself; it only picks one of the two tasks, which receive
        // the issue or the key by value and so do not depend on the captures.
        harness.provider = [failure = c.providerFailure](std::string key) {
            return failure ? failingProvider(*failure) : providerPlayback(std::move(key));
        };
        const auto [prepared, error] = harness.run(trailerRequest("abc"));
        // The video site is asked once, and a failure there is not retried.
        EXPECT_EQ(harness.providerCalls, c.providerCalls);
        if (c.expected) {
            EXPECT_EQ(issueOf(error), c.expected);
        } else {
            ASSERT_TRUE(prepared);
            EXPECT_EQ(prepared->url().absoluteString(), "https://video.example/watch/abc");
            prepared->retire();
        }
    }
}

// A refused sign-in is a matter of the account and not of the trailer, so the fallback stays
// unused although a key and a working provider are at hand.
TEST(MacPlaybackPreparation, ARefusedSignInIsNotTriedOnTheVideoSite)
{
    PreparationHarness harness;
    harness.server.on("POST", "/api/streams/trailer:T1/playback-sessions", ScriptedReply::withStatus(401));
    // The refresh is scripted to succeed, so the failure stems from the 401 of the grant route.
    harness.server.on("POST", "/api/users/refresh",
                      ScriptedReply::json(R"({"accessToken":{"token":"a2"},"refreshToken":{"token":"r2"}})"));
    harness.provider = providerPlayback;
    const auto [prepared, error] = harness.run(trailerRequest("abc"));
    ASSERT_TRUE(error);
    // classify derives the issue from an error of another type, whereas issueOf finds none in it;
    // together they show that the error was not replaced.
    EXPECT_EQ(MacPlaybackIssue::classify(error), MacPlaybackIssue::authenticationRequired());
    EXPECT_FALSE(issueOf(error)); // the client's own error, unchanged
    EXPECT_EQ(harness.providerCalls, 0);
}

// Signs the user out while the provider is finishing. The playback then has no one to go to, so
// preparation itself must retire it.
TEST(MacPlaybackPreparation, AVideoSitePlaybackFinishedAfterSignOutIsRetired)
{
    PreparationHarness harness;
    // A second handle on the playback, because the run hands back only the error and the retired
    // object could not be examined otherwise.
    Prepared made;
    harness.provider = [&](std::string key) {
        // The inner lambda captures nothing and takes all it needs as parameters, which live in
        // the coroutine frame. Captures would belong to the lambda object, a temporary that is
        // gone once the task is returned.
        return [](PreparationHarness& harness, std::string key, Prepared& made) -> Task<Prepared> {
            made = co_await providerPlayback(std::move(key));
            // Clearing after the playback is made and before it is returned places the sign-out
            // exactly between the two.
            co_await harness.storage->clear();
            co_return made;
        }(harness, std::move(key), made);
    };
    const auto [prepared, error] =
        harness.run(MacPlaybackRequest(MacPlaybackRequest::Media::providerTrailer("abc"), "Trailer", std::nullopt,
                                       std::nullopt, Start::restart, std::nullopt));
    EXPECT_TRUE(isCancellation(error));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isRetired());
}

// The request is a server trailer with a fallback key and no grant is scripted for it. A missing
// provider is reported with the same issue as one that fails.
TEST(MacPlaybackPreparation, WithoutAVideoSiteAVideoSiteTrailerIsUnavailable)
{
    PreparationHarness harness;
    MacPlaybackPreparation::Dependencies dependencies{harness.factory->configuration()};
    // These callbacks read the harness's storage at each call, so they see its current state, and
    // the harness has to outlive the preparation.
    dependencies.activeOwner = [&] { return harness.storage->activeUserIDSnapshot(); };
    dependencies.currentSession = [&] { return harness.storage->currentSession(); };
    dependencies.downloads = [] { return answerDownloads({}, nullptr); };
    dependencies.client = harness.factory->makeAuthenticatedClient();
    // Replaces the harness's own preparation by one whose dependencies name no provider.
    harness.preparation.emplace(std::move(dependencies));
    const auto [prepared, error] = harness.run(trailerRequest("abc"));
    EXPECT_EQ(issueOf(error), MacPlaybackIssue::providerUnavailable());
}

} // namespace
} // namespace Vantrel
