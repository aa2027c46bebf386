/*
 * JSON for jobs, feed items, pages, library operations and account requests is decoded, compared
 * and written again. Most checks go through two helpers: `decode`, which uses the admin decoder
 * with its snake-case rule unless told otherwise, and `expectRoundTrip`, which encodes a record
 * and expects an equal one back. Unlike the missing-episodes report, these records are mostly
 * strict: a wrong type in an optional field fails the decode. Unfamiliar words in the tested
 * status, severity and transport fields are the exception and read as unknown.
 */
#include "client/admin/admin_test_support.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/admin/AdminAccountRequests.h"
#include "client/domain/entities/admin/AdminMissingReleasedEpisodes.h"
#include "client/domain/entities/admin/LibraryOperations.h"
#include "client/domain/entities/admin/RorAravItem.h"
#include "client/domain/entities/admin/TorrentDownloadsPage.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace Vantrel {
namespace {

using AccountTesting::encoded;
using VantrelNetwork::Date;
using VantrelNetwork::DecodingError;
using AdminTesting::seconds;
using Job = TorrentDownload;

// The hex letter is upper case because ids are written that way; tests that compare the encoded
// text exactly would fail with a lower-case one.
constexpr const char* jobID = "0000000A-0000-0000-0000-000000000001";


// The type cannot be deduced from the text, so callers name it, as in `decode<Job>(json)`.
template <class T>
T decode(const std::string& json, const VantrelNetwork::JSONDecoder& decoder = AdminTesting::adminDecoder())
{
    return decoder.decode<T>(json);
}

/// A job with the given members after "id".
std::string job(const std::string& members = R"("status":"queued")")
{
    // A comma follows the ID unconditionally, so `members` must not be empty.
    return std::string(R"({"id":")") + jobID + "\"," + members + "}";
}

/// Encodes with the field names and reads back through the admin decoder.
template <class T>
void expectRoundTrip(const T& value)
{
    // Needs a record whose field names survive the snake-case rule unchanged. The text is printed
    // on failure to show which side lost a value.
    const std::string json = encoded(value);
    EXPECT_EQ(decode<T>(json), value) << json;
}

// Matching is by exact case, so "Completed" is unknown just like "paused". An unfamiliar severity
// is kept as unknown, which differs from absent, but the effective severity then falls back to the
// status: a failed job with "critical" ends up as error.
TEST(AdminJobRecord, StatusAndSeverityTextsOutsideTheVocabularyReadAsUnknown)
{
    struct Case {
        const char* members;
        Job::Status status;
        std::optional<Job::StatusSeverity> severity;
        Job::StatusSeverity effective;
    };
    const Case cases[] = {
        {R"("status":"paused")", Job::Status::unknown, std::nullopt, Job::StatusSeverity::normal},
        {R"("status":"Completed")", Job::Status::unknown, std::nullopt, Job::StatusSeverity::normal},
        {R"("status":"failed","statusSeverity":"critical")", Job::Status::failed, Job::StatusSeverity::unknown,
         Job::StatusSeverity::error},
        {R"("status":"completed","statusSeverity":"warning")", Job::Status::completed, Job::StatusSeverity::warning,
         Job::StatusSeverity::warning},
    };
    for (const Case& c : cases) {
        const Job decoded = decode<Job>(job(c.members));
        EXPECT_EQ(decoded.status, c.status) << c.members;
        EXPECT_EQ(decoded.statusSeverity, c.severity) << c.members;
        EXPECT_EQ(decoded.effectiveStatusSeverity(), c.effective) << c.members;
    }
    // Unknown counts as finished, so a job in a state this client does not know is not taken for a
    // running one.
    EXPECT_TRUE(isTerminal(Job::Status::unknown));
}

// A known severity wins over everything else, even normal on a failed job. When it is absent or
// unknown, a failed job gives error, or warning if its last error is exactly the no-seeders
// sentence. Other states give normal, whatever the error text says.
TEST(AdminJobRecord, EffectiveSeverityFollowsSeverityStatusAndTheExactNoSeedersText)
{
    using Severity = Job::StatusSeverity;
    // Compared character for character: the rows with a trailing blank and with a small first
    // letter both fall back to error.
    const std::string noSeeders = "This torrent currently has no seeders.";
    struct Case {
        std::optional<Severity> severity;
        Job::Status status;
        std::optional<std::string> lastError;
        Severity effective;
    };
    const Case cases[] = {
        {std::nullopt, Job::Status::failed, noSeeders, Severity::warning},
        {Severity::unknown, Job::Status::failed, noSeeders, Severity::warning},
        {std::nullopt, Job::Status::failed, noSeeders + " ", Severity::error},
        {std::nullopt, Job::Status::failed, "this torrent currently has no seeders.", Severity::error},
        {std::nullopt, Job::Status::failed, "Tracker unreachable", Severity::error},
        {std::nullopt, Job::Status::failed, std::nullopt, Severity::error},
        {Severity::error, Job::Status::failed, noSeeders, Severity::error},
        {Severity::normal, Job::Status::failed, std::nullopt, Severity::normal},
        {std::nullopt, Job::Status::downloading, noSeeders, Severity::normal},
        {Severity::warning, Job::Status::completed, std::nullopt, Severity::warning},
    };
    for (const Case& c : cases) {
        // The ID keeps its default, as the severity depends only on the three fields set here.
        Job value{.status = c.status, .statusSeverity = c.severity, .lastError = c.lastError};
        EXPECT_EQ(value.effectiveStatusSeverity(), c.effective) << c.lastError.value_or("<none>");
    }
}

// The snake-case rule turns "tmdb_id" into "tmdbId", which is not the field's name "tmdbID". The
// value is then ignored without an error, because the field is optional. "season_number" becomes
// "seasonNumber" and does match.
TEST(AdminJobRecord, FieldsWithARunOfCapitalsAreFilledOnlyByTheirExactName)
{
    const Job fromSnake = decode<Job>(std::string(R"({"id":")") + jobID +
                                      R"(","status":"queued","tmdb_id":603,"show_tmdb_id":1399,"season_number":2,)"
                                      R"("transfer_progress":0.5,"torrent_url":"x"})");
    EXPECT_EQ(fromSnake.tmdbID, std::nullopt);
    EXPECT_EQ(fromSnake.showTMDBID, std::nullopt);
    EXPECT_EQ(fromSnake.torrentURL, std::nullopt);
    EXPECT_EQ(fromSnake.seasonNumber, 2);
    EXPECT_EQ(fromSnake.transferProgress, 0.5);

    // Names without an underscore pass through the rule unchanged, so the exact spelling fills the
    // fields.
    const Job exact = decode<Job>(job(R"("status":"queued","tmdbID":603,"showTMDBID":1399,"torrentURL":"x")"));
    EXPECT_EQ(exact.tmdbID, 603);
    EXPECT_EQ(exact.showTMDBID, 1399);
    EXPECT_EQ(exact.torrentURL, "x");

    // The rule also applies inside nested objects: "hls_progress", "current_item" and
    // "season_number" are converted at three depths.
    const Job nested = decode<Job>(
        job(R"("status":"queued","hls_progress":{"stage":"packaging","current_item":{"type":"episode","season_number":3}})"));
    // Stops the test here if either level is absent, since the next check dereferences both.
    ASSERT_TRUE(nested.hlsProgress && nested.hlsProgress->currentItem);
    EXPECT_EQ(nested.hlsProgress->currentItem->seasonNumber, 3);
}

// The transport word is spelled with an underscore; the hyphenated form reads as unknown and does
// not fail. A null progress object is the same as none.
TEST(AdminJobRecord, TransportProgressAndRequiredMembers)
{
    EXPECT_EQ(decode<Job>(job(R"("status":"queued","transportKind":"xtream_vod")")).transportKind,
              Job::TransportKind::xtreamVOD);
    EXPECT_EQ(decode<Job>(job(R"("status":"queued","transportKind":"xtream-vod")")).transportKind,
              Job::TransportKind::unknown);
    EXPECT_EQ(decode<Job>(job(R"("status":"queued","hlsProgress":null)")).hlsProgress, std::nullopt);

    // Status is required and must be a text. Progress needs its stage, and the current item needs
    // more than a title. The last four rows show that an optional field may be absent but must not
    // hold a value of the wrong kind.
    const char* failing[] = {
        R"("title":"no status")",
        R"("status":null)",
        R"("status":3)",
        R"("status":"queued","hlsProgress":{"processedItems":1})",
        R"("status":"queued","hlsProgress":{"stage":"packaging","currentItem":{"title":"x"}})",
        R"("status":"queued","tmdbID":"603")",
        R"("status":"queued","title":7)",
        R"("status":"queued","rorAravFeedItemID":"not-a-uuid")",
        R"("status":"queued","updatedAt":"yesterday")",
    };
    for (const char* members : failing) {
        EXPECT_THROW(decode<Job>(job(members)), DecodingError) << members;
    }
    // Written out in full because `job` always adds an ID, and this case is about its absence.
    EXPECT_THROW(decode<Job>(R"({"status":"queued"})"), DecodingError);
}

TEST(AdminJobRecord, TerminalStatesEqualityAndRawValueConstruction)
{
    // Walks the full list of states, so a state added later is expected to be finished until it is
    // named among the running ones below.
    for (const Job::Status status : allCases<Job::Status>()) {
        const bool inProgress =
            status == Job::Status::queued || status == Job::Status::downloading || status == Job::Status::processing;
        EXPECT_EQ(isTerminal(status), !inProgress) << rawValue(status);
    }
    for (const Job::HLSStatus status : allCases<Job::HLSStatus>()) {
        // For packaging the finished states are the ones listed, so a new state is expected to be
        // running, the reverse of the job status above.
        const bool settled = status == Job::HLSStatus::completed || status == Job::HLSStatus::failed ||
                             status == Job::HLSStatus::unknown;
        EXPECT_EQ(isTerminal(status), settled) << rawValue(status);
    }
    for (const Job::Progress::Stage stage : allCases<Job::Progress::Stage>()) {
        const bool settled = stage == Job::Progress::Stage::completed || stage == Job::Progress::Stage::failed ||
                             stage == Job::Progress::Stage::unknown;
        EXPECT_EQ(isTerminal(stage), settled) << rawValue(stage);
    }

    // The two jobs differ by one second in their update time, which is enough to make them
    // unequal.
    const Job first = decode<Job>(job(R"("status":"queued","updatedAt":1000)"));
    const Job second = decode<Job>(job(R"("status":"queued","updatedAt":1001)"));
    EXPECT_NE(first, second);

    // Building a state for a request is stricter than decoding one: an unfamiliar word gives
    // nothing here, whereas the decoder would return unknown. An unknown state is thus not made
    // from a mistyped word.
    EXPECT_EQ(requestState<Job::Status>("paused"), std::nullopt);
    EXPECT_EQ(requestState<Job::Status>("Completed"), std::nullopt);
    EXPECT_EQ(requestState<Job::Status>("completed"), Job::Status::completed);
    EXPECT_EQ(requestState<Job::TransportKind>("xtream_vod"), Job::TransportKind::xtreamVOD);
    EXPECT_EQ(decode<Job>(job(R"("status":"cancelled")")).status, Job::Status::cancelled);
}

// A job with nested progress, many optional fields and uneven tracks: video has both counts, audio
// lacks the second and subtitles have neither. The half second in `transferLastSeenAt` checks that
// fractions of a second survive the round trip.
Job fullJob()
{
    using Progress = Job::Progress;
    // Designated initializers must follow the order in which the fields are declared, so a new
    // field goes in its declared place. The ID is dereferenced unchecked and relies on `jobID`
    // being a valid UUID.
    return Job{.id = *AccountCoding::parseUUID(jobID),
               .rorAravFeedItemID = AccountTesting::uuidOf(7),
               .transportKind = Job::TransportKind::xtreamVOD,
               .title = "Show S01",
               .torrentURL = "xtream-vod://1",
               .torrentFilename = "f",
               .torrentPath = "/p",
               .torrentName = "n",
               .status = Job::Status::processing,
               .statusSeverity = Job::StatusSeverity::warning,
               .mediaType = Job::MediaType::show,
               .tmdbID = 1,
               .showTMDBID = 1399,
               .seasonNumber = 1,
               .episodeNumbers = std::vector<std::int64_t>{1, 2},
               .downloadDirectory = "/d",
               .infoHash = "abc",
               .transferProgress = 0.25,
               .transferDownloadedBytes = 10,
               .transferTotalBytes = 40,
               .transferLastSeenAt = seconds(1700000000.5),
               .hlsOutputDirectory = "/h",
               .lastError = "e",
               .hlsStatus = Job::HLSStatus::packaging,
               .hlsProgress = Progress{.stage = Progress::Stage::packaging,
                                       .processedItems = 1,
                                       .totalItems = 2,
                                       .video = Progress::Track{2, 1},
                                       .audio = Progress::Track{3, std::nullopt},
                                       .subtitles = Progress::Track{},
                                       .currentItem = Progress::CurrentItem{.type = Job::ItemType::episode,
                                                                            .title = "Pilot",
                                                                            .seasonNumber = 1,
                                                                            .episodeNumbers = std::vector<std::int64_t>{1}},
                                       .message = "m"},
               .progressUpdatedAt = seconds(1700000001),
               .startedAt = seconds(1700000002),
               .completedAt = seconds(1700000003),
               .createdAt = seconds(1700000004),
               .updatedAt = seconds(1700000005)};
}

// Field names are checked in the text as well as by reading back, because a name misspelled the
// same way in encoder and decoder would still make the round trip.
TEST(AdminRecordEncoding, EveryRecordWritesItsFieldNamesLeavesAbsentOutAndReadsBackEqual)
{
    const Job full = fullJob();
    expectRoundTrip(full);
    const std::string fullText = encoded(full);
    // Mostly names with a run of capitals, which the snake-case rule could not restore. The last
    // entry also fixes the written transport word and the compact form without blanks.
    for (const char* key : {"\"rorAravFeedItemID\"", "\"torrentURL\"", "\"showTMDBID\"", "\"hlsProgress\"",
                            "\"currentItem\"", "\"transportKind\":\"xtream_vod\""}) {
        EXPECT_NE(fullText.find(key), std::string::npos) << key;
    }
    const Job bare{.id = full.id, .status = Job::Status::queued};
    // The whole text is compared, so an absent field written as null would fail here.
    EXPECT_EQ(encoded(bare), std::string(R"({"id":")") + jobID + R"(","status":"queued"})");
    expectRoundTrip(bare);

    // The paging numbers agree with each other: 41 jobs at 20 a page make 3 pages.
    expectRoundTrip(TorrentDownloadsPage{{full, bare}, {2, 20, 41, 3}});
    expectRoundTrip(ShutdownStatus{false, 2, std::nullopt, false});
    EXPECT_EQ(encoded(ShutdownStatus{true, 0, 4, true}),
              R"({"acceptingJobs":true,"activeJobCount":0,"activePlaybackCount":4,"safeToShutdown":true})");

    // Starts with just an ID to check the shortest text, then gains fields for the page's round
    // trip.
    RorAravItem item{.id = full.id};
    EXPECT_EQ(encoded(item), std::string(R"({"id":")") + jobID + R"("})");
    item.enclosureURL = "http://e";
    item.tmdbID = 603;
    item.descriptionFields = std::map<std::string, std::string>{{"Size", "1 GB"}};
    item.publishedAt = seconds(1714521600);
    expectRoundTrip(RorAravItemsPage{{item}, {1, 50, 1, std::nullopt}});

    expectRoundTrip(LibraryScanResponse{{AccountTesting::uuidOf(1)}, {}, {AccountTesting::uuidOf(2)}, {"bad file"}});
    expectRoundTrip(TMDBImportResponse{AccountTesting::uuidOf(3), true, false, true});
    expectRoundTrip(AutoDownloadShow{AccountTesting::uuidOf(4), 1399, std::nullopt, seconds(5), std::nullopt});
    EXPECT_EQ(encoded(AutoDownloadShowRequest{1399, std::nullopt}), R"({"tmdbID":1399})");
    // Keys are written in sorted order, not in field order: the title comes first although the
    // record declares the TMDB number before it.
    EXPECT_EQ(encoded(AutoDownloadShowRequest{1399, "Winter"}), R"({"title":"Winter","tmdbID":1399})");
    // When writing, the run of capitals is treated as one word and gives "tmdb_id". The way back
    // is not symmetric, since decoding that key yields "tmdbId", so no round trip is expected
    // here.
    EXPECT_EQ(encoded(TMDBImportRequest{603}, VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
              R"({"tmdb_id":603})");
}

// Page, page size and total are required. The page count may be absent, null or a number, and the
// first two both read as none.
TEST(AdminJobPages, PagesAndShutdownStatusDecodeStrictly)
{
    const TorrentDownloadsPage empty =
        decode<TorrentDownloadsPage>(R"({"items":[],"metadata":{"page":1,"per":20,"total":0}})");
    EXPECT_TRUE(empty.items.empty());
    EXPECT_EQ(empty.metadata, (TorrentDownloadsMetadata{1, 20, 0, std::nullopt}));
    EXPECT_EQ(decode<TorrentDownloadsPage>(R"({"items":[],"metadata":{"page":1,"per":20,"total":0,"pageCount":null}})")
                  .metadata.pageCount,
              std::nullopt);
    // "page_count" converts to "pageCount" exactly, as the name has no run of capitals.
    EXPECT_EQ(decode<TorrentDownloadsPage>(R"({"items":[],"metadata":{"page":1,"per":20,"total":0,"page_count":3}})")
                  .metadata.pageCount,
              3);
    EXPECT_EQ(decode<ShutdownStatus>(R"({"accepting_jobs":false,"active_job_count":2,"safe_to_shutdown":false})"),
              (ShutdownStatus{false, 2, std::nullopt, false}));
    EXPECT_EQ(
        decode<ShutdownStatus>(R"({"acceptingJobs":true,"activeJobCount":0,"activePlaybackCount":null,"safeToShutdown":true})")
            .activePlaybackCount,
        std::nullopt);

    // In the first row the second job has no status, and that one bad job fails the whole page
    // instead of being skipped.
    const char* failing[] = {
        R"({"items":[{"id":"0000000A-0000-0000-0000-000000000001","status":"queued"},{"id":"0000000A-0000-0000-0000-000000000002"}],"metadata":{"page":1,"per":20,"total":2}})",
        R"({"items":[]})",
        R"({"items":[],"metadata":{"page":1,"per":20}})",
    };
    for (const char* json : failing) {
        EXPECT_THROW(decode<TorrentDownloadsPage>(json), DecodingError) << json;
    }
    // A text is not accepted for a truth value, and below a missing "acceptingJobs" fails too.
    // Only the playback count may be left out.
    EXPECT_THROW(decode<ShutdownStatus>(R"({"acceptingJobs":true,"activeJobCount":0,"safeToShutdown":"yes"})"),
                 DecodingError);
    EXPECT_THROW(decode<ShutdownStatus>(R"({"activeJobCount":0,"safeToShutdown":true})"), DecodingError);
}

TEST(AdminReleaseFeed, ItemsReadTheirNamesDatesAndMapsStrictly)
{
    // A fragment without braces, so each case can add further members after a comma.
    const std::string id = std::string(R"("id":")") + jobID + "\"";
    const RorAravItem bare = decode<RorAravItem>("{" + id + "}");
    EXPECT_EQ(bare, RorAravItem{.id = *AccountCoding::parseUUID(jobID)});

    // Again the names ending in capitals stay empty while "content_length" and "published_at" are
    // filled, all from one object and without an error.
    const RorAravItem snake =
        decode<RorAravItem>("{" + id + R"(,"tmdb_id":603,"content_length":12,"enclosure_url":"x","published_at":5})");
    EXPECT_EQ(snake.tmdbID, std::nullopt);
    EXPECT_EQ(snake.enclosureURL, std::nullopt);
    EXPECT_EQ(snake.contentLength, 12);
    EXPECT_EQ(snake.publishedAt, seconds(5));
    EXPECT_EQ(decode<RorAravItem>("{" + id + R"(,"tmdbID":null})").tmdbID, std::nullopt);

    const RorAravItem emptyMap = decode<RorAravItem>("{" + id + R"(,"descriptionFields":{}})");
    // An empty map is present, which differs from no map at all. The assertion guards the
    // dereference below, and the inequality after it shows that the record keeps the two apart.
    ASSERT_TRUE(emptyMap.descriptionFields);
    EXPECT_TRUE(emptyMap.descriptionFields->empty());
    EXPECT_NE(emptyMap, bare);

    // Four forms of one instant: 2024-05-01T00:00:00Z.
    for (const char* published : {"1714521600", R"("1714521600")", R"("2024-05-01T00:00:00Z")",
                                  R"("2024-05-01T00:00:00.000Z")"}) {
        EXPECT_EQ(decode<RorAravItem>("{" + id + R"(,"publishedAt":)" + published + "}").publishedAt, seconds(1714521600))
            << published;
    }

    // A plain day is refused as a publishing date, although the missing-episodes report accepts
    // one as an air date. Values in the description map must be texts, so a number there fails the
    // item.
    const std::string failing[] = {
        R"({"title":"no id"})",
        R"({"id":"nope"})",
        "{" + id + R"(,"tmdbID":"603"})",
        "{" + id + R"(,"publishedAt":"2024-05-01"})",
        "{" + id + R"(,"descriptionFields":{"Size":1}})",
    };
    for (const std::string& json : failing) {
        EXPECT_THROW(decode<RorAravItem>(json), DecodingError) << json;
        // The same bad item inside an otherwise complete page must fail the page as well.
        EXPECT_THROW(decode<RorAravItemsPage>(R"({"items":[)" + json + R"(],"metadata":{"page":1,"per":1,"total":1}})"),
                     DecodingError);
    }
    EXPECT_EQ(decode<RorAravItemsPage>(R"({"items":[],"metadata":{"page":1,"per":1,"total":0}})").metadata.pageCount,
              std::nullopt);
    EXPECT_THROW(decode<RorAravItemsPage>(R"({"items":[]})"), DecodingError);

    // The copy differs in its update time alone, so equality has to look at that field too.
    RorAravItem later = bare;
    later.updatedAt = seconds(1);
    EXPECT_NE(later, bare);
}

// Required fields here have no fallback. The lists of a scan may be empty but not missing, and the
// optional fields of a followed show default to none.
TEST(AdminLibraryRecords, ScanImportAndFollowedShowsDecodeStrictly)
{
    EXPECT_EQ(decode<LibraryScanResponse>(R"({"created":[],"updated":[],"tmdb_imports":[],"errors":[]})"),
              LibraryScanResponse{});
    // The movie's ID uses its exact name while the other keys are in snake case; both styles can
    // stand in one object.
    EXPECT_EQ(decode<TMDBImportResponse>(
                  R"({"movieID":"00000000-0000-0000-0000-000000000003","created_movie":true,"created_core":false,"updated_core":true})"),
              (TMDBImportResponse{AccountTesting::uuidOf(3), true, false, true}));
    EXPECT_EQ(decode<AutoDownloadShow>(R"({"id":"00000000-0000-0000-0000-000000000004","tmdbID":1399})"),
              (AutoDownloadShow{AccountTesting::uuidOf(4), 1399, std::nullopt, std::nullopt, std::nullopt}));

    // The rows with "movie_id" and "tmdb_id" fail because the converted names do not match and the
    // fields are required. For an optional field the same mismatch passes unnoticed.
    const std::pair<const char*, const char*> failing[] = {
        {"scan", R"({"created":[],"updated":[],"tmdbImports":[]})"},
        {"scan", R"({"created":["x"],"updated":[],"tmdbImports":[],"errors":[]})"},
        {"import", R"({"movieID":"00000000-0000-0000-0000-000000000003","createdMovie":true,"createdCore":false})"},
        {"import", R"({"movie_id":"00000000-0000-0000-0000-000000000003","createdMovie":true,"createdCore":false,"updatedCore":true})"},
        {"show", R"({"id":"00000000-0000-0000-0000-000000000004","tmdb_id":1399})"},
    };
    for (const auto& [kind, json] : failing) {
        // Copied into a string so that the comparisons below look at the text and not at pointers.
        // The word picks the record type, which has to be fixed at compile time.
        const std::string which = kind;
        if (which == "scan") {
            EXPECT_THROW(decode<LibraryScanResponse>(json), DecodingError) << json;
        } else if (which == "import") {
            EXPECT_THROW(decode<TMDBImportResponse>(json), DecodingError) << json;
        } else {
            EXPECT_THROW(decode<AutoDownloadShow>(json), DecodingError) << json;
        }
    }
}

// Without paging members the page is 1, and both page size and total come from the number of
// items. The page size is at least 1, so an empty list gives 1, 1, 0 and three requests give 1, 3,
// 3.
TEST(AdminLibraryRecords, TheRequestsPageFillsItsPagingDefaultsAndFailsOnABadRequest)
{
    const std::string request = R"({"mediaType":"movie","tmdbID":550,"title":"Fight Club","status":"pending","inLibrary":false})";
    const std::string three = "[" + request + "," + request + "," + request + "]";
    struct Case {
        std::string json;
        std::int64_t page, per, total;
    };
    // A null limit counts as absent, so the third row keeps page 2 but takes its size from the
    // items. Paging is read from the top level only: the last row's "metadata" object is ignored
    // and the defaults apply.
    const Case cases[] = {
        {R"({"items":[]})", 1, 1, 0},
        {R"({"items":)" + three + "}", 1, 3, 3},
        {R"({"items":)" + three + R"(,"limit":null,"page":2})", 2, 3, 3},
        {R"({"items":[],"page":4,"limit":20,"total":61})", 4, 20, 61},
        {R"({"items":[],"metadata":{"page":4,"per":20,"total":61}})", 1, 1, 0},
    };
    for (const Case& c : cases) {
        const AdminRequestsPage page = decode<AdminRequestsPage>(c.json);
        EXPECT_EQ(page.metadata, AdminAnalyticsPageMetadata(c.page, c.per, c.total, std::nullopt, std::nullopt)) << c.json;
    }
    // Defaults cover absent members, not wrong ones: a page number sent as text fails, as do an
    // incomplete request and a missing item list.
    for (const std::string json : {std::string(R"({"items":[],"page":"2"})"), std::string(R"({"items":[{"tmdbID":1}]})"),
                                   std::string(R"({"page":1})")}) {
        EXPECT_THROW(decode<AdminRequestsPage>(json), DecodingError) << json;
    }

    // Page count and snapshot are set in memory to show that they are not written. The page size
    // goes out as "limit", and the page read back has equal items but is unequal as a whole.
    AdminRequestsPage withCount = decode<AdminRequestsPage>(R"({"items":)" + three + "}");
    withCount.metadata.pageCount = 7;
    withCount.metadata.snapshot = 1.5;
    const std::string json = encoded(withCount);
    EXPECT_EQ(json.find("pageCount"), std::string::npos);
    EXPECT_NE(json.find(R"("limit":3)"), std::string::npos);
    const AdminRequestsPage back = decode<AdminRequestsPage>(json);
    EXPECT_EQ(back.items, withCount.items);
    EXPECT_EQ(back.metadata.pageCount, std::nullopt);
    EXPECT_NE(back, withCount);
}

// An absent name and an empty one differ: the first leaves the key out, the second writes an empty
// text. Email and password have to be there.
TEST(AdminAccountInputs, CreateRequestWritesTheDisplayNameOnlyWhenPresent)
{
    EXPECT_EQ(encoded(AdminCreateUserRequest{"a@b.c", "pw", std::nullopt}), R"({"email":"a@b.c","password":"pw"})");
    EXPECT_EQ(encoded(AdminCreateUserRequest{"a@b.c", "pw", ""}),
              R"({"displayName":"","email":"a@b.c","password":"pw"})");
    EXPECT_EQ(decode<AdminCreateUserRequest>(R"({"email":"a@b.c","password":"pw"})", AdminTesting::keysAsSent()),
              (AdminCreateUserRequest{"a@b.c", "pw", std::nullopt}));
    EXPECT_THROW(decode<AdminCreateUserRequest>(R"({"email":"a@b.c"})", AdminTesting::keysAsSent()), DecodingError);

    // Measures bytes, as `size()` does, not characters. The checks below put the limit at exactly
    // 72: that many fit and 73 do not.
    const auto fits = [](const std::string& password) {
        return password.size() <= AdminCreateUserRequest::maximumPasswordUTF8Bytes;
    };
    std::string twoByte;
    // Each round adds a two-byte character, so 37 characters make 74 bytes. That is over the limit
    // although the character count is well below it, which a check by characters would miss.
    for (int i = 0; i < 37; ++i) {
        twoByte += "\xC3\xA9"; // é
    }
    EXPECT_TRUE(fits(std::string(72, 'a')));
    EXPECT_FALSE(fits(std::string(73, 'a')));
    EXPECT_EQ(twoByte.size(), 74u);
    EXPECT_FALSE(fits(twoByte));
}

} // namespace
} // namespace Vantrel
