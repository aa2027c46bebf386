/*
 * Feeds sample log messages and file names to the classifier and the sanitizer and checks the
 * exact text that comes out. The classifier turns one failure message into a report: it drops
 * cancellations, picks a family and a code, and collects details from markers in the text. The
 * sanitizer works on a finished report or a single text, replacing secrets and personal data with
 * fixed marks and then holding message, keys and details to their limits. The tables are mostly
 * about precedence: many rows match more than one rule, so reordering the rules changes the
 * expected values.
 */
#include "client/reporting/ClientErrorClassifier.h"
#include "client/reporting/ClientErrorSanitizer.h"
#include "client/text/TextPatterns.h"
#include "reporting_test_support.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace ReportingTesting;
using Classifier = ClientErrorClassifier;
using Sanitizer = ClientErrorSanitizer;

std::optional<ClientErrorReport> make(const std::string& message, const std::string& file = "Sources/App/Thing.swift",
                                      std::optional<boost::uuids::uuid> operationID = std::nullopt)
{
    return Classifier::makeReport(message, file, "load()", 42, "1.0", "macos", "PC", operationID, date());
}

TEST(ClientErrorClassifierTest, BlankAndCancelledRecordsGiveNoReport)
{
    EXPECT_FALSE(make(" \n\t"));
    // A lone "cancelled" still gives a report, because the suffix looked for begins with a space
    // and nothing stands before the word here.
    EXPECT_TRUE(make("cancelled"));
    EXPECT_FALSE(make("The request was cancelled "));   // trimmed first, then ends with " cancelled"
    // These two are dropped for text inside the message, not at its end: the error's type name,
    // and the spelling with one "l" followed by more words.
    EXPECT_FALSE(make("Failed: CancellationError()"));
    EXPECT_FALSE(make("operation canceled by user"));
}

TEST(ClientErrorClassifierTest, CodesFromMessages)
{
    struct Case {
        const char* message;
        const char* code;
        // Checked apart from the code, since the two can come from different markers:
        // "telemetry_code=Sign.In-Failed status=500" takes its code from the first and its status
        // from the second.
        std::optional<std::int64_t> status;
    };
    // Several rows carry two signals to fix which one wins. An HTTP status beats a transport
    // error, so "status=502 transport[NSURLErrorDomain:-1001]" is http_502 and not timeout. A
    // transport number without a name of its own, such as -1200, is written out as domain and
    // number in lower case. The word "offline" alone means no connection, but "offline download"
    // names a feature and must not be read that way.
    const Case cases[] = {
        {"request failed status=503", "http_503", 503},
        {"bad_status[503] while loading", "http_503", 503},
        {"HTTP 404 for movie", "http_404", 404},
        {"telemetry_code=Sign.In-Failed status=500", "sign.in-failed", 500},
        {"telemetry_code=9abc code=xyz_9", "9abc", std::nullopt}, // the marker must start with a letter
        {"status=502 transport[NSURLErrorDomain:-1001]", "http_502", 502},
        {"transport[NSURLErrorDomain:-1001]", "timeout", std::nullopt},
        {"transport[nsurlerrordomain:-1009]", "offline", std::nullopt},
        {"transport[NSURLErrorDomain:-1003]", "dns_failure", std::nullopt},
        {"interceptor[NSURLErrorDomain:-1006]", "dns_failure", std::nullopt},
        {"transport[NSURLErrorDomain:-1005]", "network_connection_lost", std::nullopt},
        {"transport[NSURLErrorDomain:-1004]", "cannot_connect_to_host", std::nullopt},
        {"transport[NSURLErrorDomain:-1200]", "transport_nsurlerrordomain_-1200", std::nullopt},
        {"transport[Curl.Error:7]", "transport_curl.error_7", std::nullopt},
        {"failed offline download", "network_failed", std::nullopt},
        {"the device is offline", "offline", std::nullopt},
        {"Not connected to the internet", "offline", std::nullopt},
        {"request timed out", "timeout", std::nullopt},
        {"could not decode body", "decoding", std::nullopt},
        {"retry limit hit", "retry_limit_reached", std::nullopt},
        {"Unauthorized", "unauthorized", std::nullopt},
        {"missing refresh token", "missing_credentials", std::nullopt},
        {"thing not found", "not_found", std::nullopt},
        {"validation broke", "validation", std::nullopt},
        {"could not persist", "persistence_failed", std::nullopt},
        {"file is unavailable", "missing_file", std::nullopt},
        {"errorCode: E_42!", "e_42", std::nullopt},
        {"something odd", "network_failed", std::nullopt},
    };
    for (const Case& item : cases) {
        // This file name puts the records in the network family, which is why messages that match
        // no rule end as "network_failed".
        const auto made = make(item.message, "NetworkClient.swift");
        // Stops the test at an empty result, which the next lines would otherwise dereference.
        ASSERT_TRUE(made) << item.message;
        EXPECT_EQ(made->code(), item.code) << item.message;
        EXPECT_EQ(made->statusCode(), item.status) << item.message;
    }
    // The fallback follows the family.
    EXPECT_EQ(make("failed offline download", "Downloads.swift")->code(), "download_failed");
    // The sentence also contains "offline download", yet it has a code of its own that comes
    // before the family's fallback used in the line above.
    EXPECT_EQ(make("No compatible video and audio selection is currently available for offline download")->code(),
              "download_selection_unavailable");
}

TEST(ClientErrorClassifierTest, FamilyTableInOrder)
{
    struct Case {
        const char* file;
        const char* message;
        ClientErrorType family;
    };
    // The first family that matches wins, and most file names here hold the words of two
    // neighbours to prove the order. "AuthStreamPlayer" is playback although it starts with
    // "Auth", "DownloadAuth" is download, "AuthProfile" is auth and "ProfileAdmin" is account.
    // Moving a family up or down the list breaks the row that pairs it with its neighbour.
    const Case cases[] = {
        {"AuthStreamPlayer.swift", "x", ClientErrorType::playback},
        {"Home.swift", "playback stalled", ClientErrorType::playback},
        {"LiveTVDownload.swift", "x", ClientErrorType::liveTV},
        {"X.swift", "live_tv guide", ClientErrorType::liveTV},
        {"DownloadAuth.swift", "x", ClientErrorType::download},
        {"X.swift", "offdl failed", ClientErrorType::download},
        {"AuthProfile.swift", "x", ClientErrorType::auth},
        {"X.swift", "Authentication failed", ClientErrorType::auth},
        {"ProfileAdmin.swift", "x", ClientErrorType::account},
        {"SessionStore.swift", "x", ClientErrorType::account},
        {"AdminRequest.swift", "x", ClientErrorType::admin},
        {"RecommendationRequest.swift", "x", ClientErrorType::recommendations},
        {"RequestSearch.swift", "x", ClientErrorType::request},
        {"SearchMovie.swift", "x", ClientErrorType::search},
        {"WatchlistStorage.swift", "x", ClientErrorType::content},
        {"FileBackedCache.swift", "x", ClientErrorType::storage},
        {"StatusUseCase.swift", "x", ClientErrorType::network},
        {"X.swift", "HTTP 500", ClientErrorType::network},
        {"X.swift", "http500", ClientErrorType::unknown},
    };
    for (const Case& item : cases) {
        // File and message can each decide the family. The message "x" matches none, so those rows
        // test the file name alone.
        EXPECT_EQ(Classifier::family(item.file, item.message), item.family) << item.file << " / " << item.message;
    }
}

TEST(ClientErrorClassifierTest, ReportCarriesPathAndDetails)
{
    const boost::uuids::uuid operation = uuid("ABCDEF01-2345-4678-89AB-CDEF01234567");
    // One message with a marker for nearly every detail. The request is quoted, its method is in
    // lower case and its URL has a query, so the test sees each of these being normalised.
    const auto made = make(
        "Network error: request=\"post https://api.example.com/api/v1/items?token=abc\" attempts=3 elapsed=1.25s "
        "transport[NSURLErrorDomain:-1001] retry_limit_reached",
        "/Users/someone/Project/Sources/ItemsNetwork.swift", operation);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->type(), ClientErrorType::network);
    // The transport number decides the code even though "retry_limit_reached" is also in the text;
    // that marker survives only as the detail "retryExhausted".
    EXPECT_EQ(made->code(), "timeout");
    // Host and query are both cut from the request's URL.
    EXPECT_EQ(made->path(), "/api/v1/items");
    EXPECT_EQ(made->appVersion(), "1.0");
    EXPECT_EQ(made->appSessionID(), std::nullopt);
    // The whole map is compared, so an extra detail fails as well as a missing one. The source
    // file keeps only its last path component, which drops the user's folder. The elapsed time
    // loses its "s", the method becomes upper case, the operation ID becomes lower case, and the
    // transport domain keeps its case.
    const ClientErrorReport::Details expected{
        {"operationID", "abcdef01-2345-4678-89ab-cdef01234567"},
        {"requestAttempts", "3"},
        {"requestElapsedSeconds", "1.25"},
        {"requestMethod", "POST"},
        {"retryExhausted", "true"},
        {"sourceFile", "ItemsNetwork.swift"},
        {"sourceFunction", "load()"},
        {"sourceLine", "42"},
        {"transportCode", "-1001"},
        {"transportDomain", "NSURLErrorDomain"},
    };
    EXPECT_EQ(made->details(), expected);
    // The query is redacted out of the message.
    EXPECT_EQ(made->message()->find("token=abc"), std::string::npos);

    EXPECT_EQ(Classifier::requestPath("GET /api/items?page=2 failed"), "/api/items");
    // A URL with no path counts as the root, unlike a text with no path at all, which gives
    // nothing.
    EXPECT_EQ(Classifier::requestPath("see https://h.example"), "/");
    EXPECT_EQ(Classifier::requestPath("nothing here"), std::nullopt);
    EXPECT_EQ(Classifier::firstIntegerMatch("n=+12", "n=([+-]?\\d+)"), 12);
    // Twenty digits do not fit in 64 bits; the result is empty rather than a clamped or wrapped
    // number.
    EXPECT_EQ(Classifier::firstIntegerMatch("n=99999999999999999999", "n=(\\d+)"), std::nullopt);
    // The whole match is not returned, and a group that took no part is left out instead of
    // leaving a gap. So "b", the third group of the pattern, is at index 1, and callers cannot
    // index by group number when a group is optional.
    EXPECT_EQ(Classifier::captureGroups("ab", "(a)(x)?(b)"), (std::vector<std::string>{"a", "b"}));
    // Letters become lower case, each run of other characters becomes one underscore, and
    // underscores at the ends go. If nothing is left, as on the next line, the fallback is used.
    EXPECT_EQ(Classifier::normalizedCode("__ Hello World!! __", "f"), "hello_world");
    EXPECT_EQ(Classifier::normalizedCode("!!!", "fallback"), "fallback");
}

TEST(ClientErrorSanitizerTest, RedactionRules)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    // The label stays and only the value is replaced, so a redacted text still says what was
    // there. A value ends at its closing quote, a space or "&", which keeps "a=1" after the token.
    // A query is replaced as a whole by one mark. "/root" counts as a local path only at the start
    // of a path, so the API path with "root" in the middle passes unchanged.
    const Case cases[] = {
        {"Authorization: Bearer abc.DEF-123", "Authorization: Bearer [REDACTED]"},
        {"header Bearer abc.DEF-123", "header Bearer [REDACTED]"},
        {"password=\"hunter 2\" next", "password=[REDACTED] next"},
        {"refresh_token: 'abc' ; token=xyz&a=1", "refresh_token: [REDACTED] ; token=[REDACTED]&a=1"},
        {"GET /secure/cap123/seg.ts", "GET /secure/[REDACTED]/seg.ts"},
        {"jwt eyJhbGc.eyJzdWIi.c2lnbmF0dXJl end", "jwt [REDACTED_JWT] end"},
        {"mail someone.else+tag@example.co.uk now", "mail [REDACTED_EMAIL] now"},
        {"open file:///Users/me/a.mp4 failed", "open file://[REDACTED] failed"},
        {"at /private/var/mobile/Containers/Data/x", "at [REDACTED_CONTAINER_PATH]"},
        {"at /var/containers/Bundle/Application/ABC/x", "at [REDACTED_CONTAINER_PATH]"},
        {"at /private/var/folders/xy/T/file", "at [REDACTED_LOCAL_PATH]"},
        {"at /Users/me/Movies/a.mp4", "at [REDACTED_LOCAL_PATH]"},
        {"at /home/me/Videos/a.mp4", "at [REDACTED_LOCAL_PATH]"},
        {"at /root/.cache/x and \"/run/user/1000/bus\"", "at [REDACTED_LOCAL_PATH] and \"[REDACTED_LOCAL_PATH]\""},
        {"GET /api/folders/root/items", "GET /api/folders/root/items"},
        {"GET https://h.example/api/x?a=1&b=2 done", "GET https://h.example/api/x?[REDACTED] done"},
        {"GET /api/x?a=1 done", "GET /api/x?[REDACTED] done"},
        {"  plain  ", "plain"},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(Sanitizer::redact(std::string(item.input)), item.expected) << item.input;
    }
    // Text that is blank after trimming becomes no value, not an empty string.
    EXPECT_EQ(Sanitizer::redact(std::string(" \n")), std::nullopt);
    EXPECT_EQ(Sanitizer::redactPath(std::string("https://h.example/api/items?x=1")), "/api/items");
    EXPECT_EQ(Sanitizer::redactPath(std::string("/api/items?x=1")), "/api/items");
}

TEST(ClientErrorSanitizerTest, LimitsAndDetails)
{
    // A bearer token near the end of a long message is removed before the message is cut.
    const std::string message = std::string(1990, 'a') + " Bearer tok";
    ClientErrorReport::Details details;
    // The numbers are padded to two digits so that sorted order equals number order; without the
    // zero "key10" would come before "key2". With the five entries added below, the map has 35.
    for (int i = 0; i < 30; ++i) {
        details.emplace("key" + std::string(i < 10 ? "0" : "") + std::to_string(i), "value");
    }
    details["operationID"] = "ABCDEF01-2345-4678-89AB-CDEF01234567";
    details["refreshToken"] = "secret";
    details["DownloadPath"] = "/home/me/x";
    details["blank"] = "  ";
    // Sorts after all the numbered keys, since "kk" comes after "ke", and so falls to the cut. The
    // shortening of long keys is tested separately at the end.
    details[std::string(70, 'k')] = "long key";
    const ClientErrorReport input(uuid("11111111-1111-4111-8111-111111111111"), ClientErrorType::download, "code",
                                  message, details, 500, "https://h.example/a?b", "v", "p", "d",
                                  uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"), true,
                                  uuid("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"), 12, date());
    const ClientErrorReport clean = Sanitizer::sanitize(input);
    // The input has 2001 characters: 1990 letters and the 11 of " Bearer tok".
    EXPECT_EQ(TextPatterns::characterCount(*clean.message()), 1024u);
    EXPECT_EQ(clean.message()->find("tok"), std::string::npos);
    // The session ID and the offset of 12 were set in the input and are removed, while the user ID
    // is kept.
    EXPECT_EQ(clean.appSessionID(), std::nullopt);
    EXPECT_EQ(clean.monotonicOffsetMilliseconds(), std::nullopt);
    EXPECT_EQ(clean.userID(), input.userID());
    EXPECT_EQ(clean.path(), "/a");

    const ClientErrorReport::Details& kept = *clean.details();
    // The operation ID has a reserved place: in sorted order it comes after "key29" and would
    // otherwise be lost. It is also rewritten in lower case.
    EXPECT_EQ(kept.at("operationID"), "abcdef01-2345-4678-89ab-cdef01234567");
    EXPECT_EQ(kept.at("DownloadPath"), "[REDACTED_LOCAL_PATH]");
    EXPECT_FALSE(kept.contains("blank")) << "a blank value is left out";
    // operationID plus the first 23 other keys in sorted order; the blank one still took a place.
    std::vector<std::string> keys;
    // The count works out as 23 places plus the operation ID, less the blank entry: 23 again.
    for (const auto& [key, value] : kept) {
        keys.push_back(key);
    }
    // "DownloadPath", "blank" and "key00" to "key20" were the 23 kept.
    EXPECT_EQ(keys.size(), 23u);
    EXPECT_TRUE(kept.contains("key20"));
    EXPECT_FALSE(kept.contains("key21"));
    EXPECT_FALSE(kept.contains("refreshToken")) << "sorted after the cut";

    // Well below the limit, so nothing is cut and each value shows its own rule. "s" is redacted
    // because of its key's name, the address because of its own form, and an operation ID that is
    // no UUID passes as it is.
    const ClientErrorReport::Details few{{"refreshToken", "s"}, {"operationID", "not-a-uuid"}, {"mail", "x@y.example"}};
    const auto cleanFew = Sanitizer::sanitizedDetails(few);
    EXPECT_EQ(cleanFew, (ClientErrorReport::Details{
                            {"refreshToken", "[REDACTED]"}, {"operationID", "not-a-uuid"}, {"mail", "[REDACTED_EMAIL]"}}));
    // When no entry survives, the details are absent rather than an empty map.
    EXPECT_EQ(Sanitizer::sanitizedDetails(ClientErrorReport::Details{{"a", " "}}), std::nullopt);
    const auto longKey = Sanitizer::sanitizedDetails(ClientErrorReport::Details{{std::string(70, 'k'), "v"}});
    EXPECT_EQ(longKey->begin()->first.size(), 64u);
}

} // namespace
} // namespace Vantrel
