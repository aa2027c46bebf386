/*
 * Checks the rules that read a download's state or error and decide what may follow: whether a
 * failed transfer is worth reconciling, whether media is unavailable or not found, whether a
 * transfer may be retried, whether a selection is valid and whether a remote job should be
 * cancelled. The tests are tables of inputs and expected answers, and small builders make the
 * errors and records. Many rows come in near pairs that differ in one detail, so a changed rule
 * shows up as one named row.
 */
#include "architecture/core/AppError.h"
#include "client/downloads/DownloadFailureRules.h"
#include "client/downloads/download_fixtures.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using Architecture::AppError;
using Rules = DownloadFailureRules;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URLError;

// Wraps the error under the type it has at the call, so a rule that rethrows it can catch that
// exact type.
template <class E>
std::exception_ptr thrown(E error)
{
    return std::make_exception_ptr(std::move(error));
}

// An error with both a status and a server-written reason, for rules that weigh the two together;
// badStatus rows carry no such text.
NetworkError apiError(int status, std::string reason)
{
    VantrelNetwork::APIErrorPayload payload;
    payload.error = true;
    payload.reason = std::move(reason);
    return NetworkError::api(status, std::move(payload));
}

// A failed record that meets the other conditions for reconciling (stage ready, a job id, a
// download URL), so the last error message alone decides. The cases below then break one condition
// at a time.
MediaDownload failedAtReady(std::optional<std::string> lastError)
{
    MediaDownload download = DownloadTesting::record("job-1", MediaDownloadAsset::movie(DownloadTesting::movieID),
                                                     MediaDownloadState::failed, DownloadTesting::at(1));
    download.stage = DownloadJobStage::ready;
    download.jobID = "job-1";
    download.downloadURL = VantrelNetwork::URL("https://media.example/file.mp4");
    download.lastErrorMessage = std::move(lastError);
    return download;
}

TEST(DownloadFailureRulesTest, PendingFileTransferCandidates)
{
    struct Case {
        const char* name;
        MediaDownload download;
        bool candidate;
    };
    // The message is trimmed and compared without regard to case, but as a whole: "  RESOURCE NOT
    // FOUND\n" matches, while a missing period or added words do not. Of the HTTP forms, 404, 409
    // and 410 count and 500 does not.
    std::vector<Case> cases{
        {"resource not found, capitals and spaces", failedAtReady("  RESOURCE NOT FOUND\n"), true},
        {"offline mp4 is not ready.", failedAtReady("Offline MP4 is not ready."), true},
        {"network form", failedAtReady("Network error: Offline MP4 is not ready."), true},
        {"without its period", failedAtReady("offline mp4 is not ready"), false},
        {"http 404", failedAtReady("NETWORK ERROR: HTTP 404"), true},
        {"http 409", failedAtReady("network error: http 409"), true},
        {"http 410", failedAtReady("network error: http 410"), true},
        {"http 500", failedAtReady("network error: http 500"), false},
        {"longer text", failedAtReady("resource not found, try later"), false},
        {"no last error", failedAtReady(std::nullopt), false},
    };
    // Starts from a message that is accepted, so only the changed stage can turn the answer to
    // false. The next two records work the same way.
    MediaDownload uploading = failedAtReady("resource not found");
    uploading.stage = DownloadJobStage::uploading;
    cases.push_back({"stage uploading", uploading, false});
    MediaDownload noURL = failedAtReady("resource not found");
    noURL.downloadURL.reset();
    cases.push_back({"no URL", noURL, false});
    MediaDownload emptyJob = failedAtReady("resource not found");
    emptyJob.jobID = "";
    cases.push_back({"empty job id counts as one", emptyJob, true});
    for (const auto state : {MediaDownloadState::readyToDownload, MediaDownloadState::downloading}) {
        // Carries none of the stage, job, URL and message that failedAtReady fills in: in these
        // two states the state alone is enough.
        const MediaDownload bare = DownloadTesting::record("job-2", MediaDownloadAsset::movie(DownloadTesting::movieID), state,
                                                           DownloadTesting::at(1));
        cases.push_back({"ready or downloading, whatever else", bare, true});
    }
    for (const auto state : {MediaDownloadState::queued, MediaDownloadState::preparing, MediaDownloadState::downloaded,
                             MediaDownloadState::deleting, MediaDownloadState::expired}) {
        // The reverse check: everything but the state fits, and the state still rules the record
        // out.
        MediaDownload other = failedAtReady("resource not found");
        other.state = state;
        cases.push_back({"never in other states", other, false});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::isPendingFileTransferReconciliationCandidate(c.download), c.candidate) << c.name;
    }
}

// Being not found is the narrower answer: in this table each error that counts as not found also
// counts as unavailable, but not the other way round.
TEST(DownloadFailureRulesTest, ExplicitUnavailabilityAndNotFound)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool unavailable;
        bool notFound;
    };
    // A bare 404 or 410 status is enough for unavailable. With an API reason only 404 is enough;
    // 400, 409 and 410 also need wording such as "unavailable", "not released" or "not available",
    // so a 410 saying "gone" is false. A 500 is false even when it says "not found". Validation
    // errors are judged by their text, but network and foreign errors are not, whatever they say.
    const Case cases[] = {
        {"bad status 404", thrown(NetworkError::badStatus(404, std::nullopt)), true, true},
        {"bad status 410", thrown(NetworkError::badStatus(410, std::nullopt)), true, false},
        {"bad status 400", thrown(NetworkError::badStatus(400, std::nullopt)), false, false},
        {"api 404, any reason", thrown(apiError(404, "whatever")), true, true},
        {"api 409 unavailable", thrown(apiError(409, "Episode UNAVAILABLE")), true, false},
        {"api 409 plain", thrown(apiError(409, "busy")), false, false},
        {"api 400 not released", thrown(apiError(400, "Not Released yet")), true, false},
        {"api 410 not available", thrown(apiError(410, "not available here")), true, false},
        {"api 410 plain", thrown(apiError(410, "gone")), false, false},
        {"api 500 not found", thrown(apiError(500, "not found")), false, false},
        {"validation not found", thrown(AppError::validation("Season not found")), true, false},
        {"validation plain", thrown(AppError::validation("bad")), false, false},
        {"app not found", thrown(AppError::notFound()), true, true},
        {"network text with 404", thrown(AppError::network("HTTP 404 not found")), false, false},
        {"transport", thrown(NetworkError::transport(thrown(URLError(URLError::Code::timedOut)))), false, false},
        {"other error", thrown(std::runtime_error("not found")), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::isExplicitlyUnavailableOptionsError(c.error), c.unavailable) << c.name;
        EXPECT_EQ(Rules::isNotFound(c.error), c.notFound) << c.name;
    }
    // The phrase may stand anywhere in the text and in any case.
    EXPECT_TRUE(Rules::isExplicitlyUnavailableDescription("This episode is NOT RELEASED"));
    // Two spaces between the words are enough to miss: inner whitespace is not folded before
    // matching.
    EXPECT_FALSE(Rules::isExplicitlyUnavailableDescription("not  found"));
}

// Retrying is for failures that may pass by themselves. Statuses 408, 425, 429 and the tested 5xx
// values qualify, whether they come bare or from the API, while refusals such as 401, 403, 404 and
// 410 do not.
TEST(DownloadFailureRulesTest, RetryableTransferFailures)
{
    const auto urlError = [](URLError::Code code) { return thrown(URLError(code)); };
    struct Case {
        const char* name;
        NetworkError error;
        bool retryable;
    };
    // For transport and interceptor errors the wrapped cause decides, and it must be a URLError
    // with a fitting code: timedOut passes, but a runtime_error reading "timed out" does not. A
    // decoding error is final even when it wraps timedOut, because there the cause is not
    // consulted.
    const Case cases[] = {
        {"503", NetworkError::badStatus(503, std::nullopt), true},
        {"429", NetworkError::badStatus(429, std::nullopt), true},
        {"408", NetworkError::badStatus(408, std::nullopt), true},
        {"425 from the api", apiError(425, "early"), true},
        {"500", NetworkError::badStatus(500, std::nullopt), true},
        {"599", NetworkError::badStatus(599, std::nullopt), true},
        {"401", NetworkError::badStatus(401, std::nullopt), false},
        {"403 from the api", apiError(403, "no"), false},
        {"404", NetworkError::badStatus(404, std::nullopt), false},
        {"410", NetworkError::badStatus(410, std::nullopt), false},
        {"decoding", NetworkError::decoding(urlError(URLError::Code::timedOut)), false},
        {"retry limit", NetworkError::retryLimitReached(), true},
        {"invalid URL", NetworkError::invalidURL(), false},
        {"unknown", NetworkError::unknown(), false},
        {"transport: not connected", NetworkError::transport(urlError(URLError::Code::notConnectedToInternet)), true},
        {"transport: cancelled", NetworkError::transport(urlError(URLError::Code::cancelled)), true},
        {"transport: cannot load", NetworkError::transport(urlError(URLError::Code::cannotLoadFromNetwork)), true},
        {"transport: bad server response", NetworkError::transport(urlError(URLError::Code::badServerResponse)), false},
        {"transport: other domain", NetworkError::transport(thrown(std::runtime_error("timed out"))), false},
        {"interceptor: authentication failure",
         NetworkError::interceptor(thrown(AppError::network("HTTP 401 Unauthorized"))), false},
        {"interceptor: timed out", NetworkError::interceptor(urlError(URLError::Code::timedOut)), true},
        {"interceptor: other", NetworkError::interceptor(thrown(AppError::network("HTTP 500"))), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::isRetryableDownloadTransferError(c.error), c.retryable) << c.name;
    }
}

TEST(DownloadFailureRulesTest, SelectionsAndRemoteCancellation)
{
    struct Case {
        const char* name;
        DownloadSelection selection;
        std::optional<std::string> fault;
    };
    // Each selection lists the video, the audio ids and the subtitle ids. The first row has two
    // faults and expects the video message, so video is checked before audio. Repeated audio ids
    // are counted one by one, so four copies of "a" exceed the limit of 3, while ten subtitles
    // pass.
    const Case cases[] = {
        {"no video and no audio", {"", {}, {}}, "Validation error: No video options available"},
        {"no audio", {"v", {}, {"s"}}, "Validation error: Select at least one audio track."},
        {"four copies of one audio id", {"v", {"a", "a", "a", "a"}, {}}, "Validation error: You can select up to 3 audio tracks."},
        {"three audio, ten subtitles", {"v", {"a", "b", "c"}, std::vector<std::string>(10, "s")}, std::nullopt},
    };
    for (const Case& c : cases) {
        try {
            Rules::validate(c.selection);
            // Reached only if validate() returned, so a row that expects a fault fails here
            // instead of passing unnoticed.
            EXPECT_FALSE(c.fault) << c.name;
        } catch (const AppError& error) {
            EXPECT_TRUE(error.isValidation()) << c.name;
            // If a row without a fault throws after all, its message is compared with "-", so the
            // test fails and prints the unexpected text.
            EXPECT_EQ(error.description(), c.fault.value_or("-")) << c.name;
        }
    }
    // In these four states the remote job is to be cancelled, including while the file is already
    // being downloaded.
    for (const auto state : {MediaDownloadState::queued, MediaDownloadState::preparing, MediaDownloadState::readyToDownload,
                             MediaDownloadState::downloading}) {
        EXPECT_TRUE(Rules::shouldCancelRemoteJob(state));
    }
    // Here no cancel is sent. That holds for failed and deleting too, so a caller cannot rely on
    // this rule to stop a job once the record has moved to one of those states.
    for (const auto state : {MediaDownloadState::notDownloaded, MediaDownloadState::selecting, MediaDownloadState::downloaded,
                             MediaDownloadState::failed, MediaDownloadState::cancelled, MediaDownloadState::expired,
                             MediaDownloadState::deleting}) {
        EXPECT_FALSE(Rules::shouldCancelRemoteJob(state));
    }
}

} // namespace
} // namespace Vantrel
