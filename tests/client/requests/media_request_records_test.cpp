/*
 * Checks how media request records are read from JSON, written back, compared and asked about
 * their state, along with the request that creates one and the discovery response that holds two
 * lists of them. Small helpers build either JSON text around a minimal valid object or record
 * values with just the state fields set, so that a case shows what it changes. Many tests walk a
 * table and print the failing input. Reading is strict for some keys and lenient for others, and
 * the tables pin both sides; the round trip then shows what writing loses, such as fractions of a
 * second.
 */
#include "client/account_test_support.h"
#include "client/domain/entities/requests/CreateMediaRequest.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/CodingError.h"
#include "network/coding/DateFormats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using AccountTesting::encoded;
using AccountTesting::snakeCaseDecoder;
using AccountTesting::uuidOf;
using VantrelNetwork::Date;
using VantrelNetwork::KeyEncodingStrategy;
using Acquisition = MediaRequestAcquisitionProgress;

// The members stand without braces so that withMembers can append more before object() closes the
// text.
constexpr const char* minimal = R"("mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false)";

std::string object(const std::string& members) { return "{" + members + "}"; }

MediaRequestSummary decoded(const std::string& json) { return snakeCaseDecoder().decode<MediaRequestSummary>(json); }
// The comma is added here, so the extra text must hold at least one member and must not begin with
// a comma.
MediaRequestSummary withMembers(const std::string& extra) { return decoded(object(std::string(minimal) + "," + extra)); }

// Only a DecodingError counts as a failed read. Any other exception leaves this function and fails
// the calling test, so a wrong error type cannot pass as a rejection.
bool fails(const std::string& json)
{
    try {
        decoded(json);
        return false;
    } catch (const VantrelNetwork::DecodingError&) {
        return true;
    }
}

// The conversion yields an optional that is dereferenced unchecked, so pass finite values only.
// Fractions are kept, as in seconds(12.5).
Date seconds(double value) { return *VantrelNetwork::detail::dateFromSeconds(value); }

// Sets just the fields that the availability and acquisition rules are tested on; the media type,
// ID and the rest keep their defaults.
MediaRequestSummary record(MediaRequestStatus status, bool inLibrary,
                           std::optional<MediaRequestTorrentStatus> linked = std::nullopt,
                           std::optional<Acquisition> acquisition = std::nullopt)
{
    MediaRequestSummary value;
    value.status = status;
    value.inLibrary = inLibrary;
    value.linkedTorrentDownloadStatus = linked;
    value.acquisition = std::move(acquisition);
    return value;
}

// The constructor takes its arguments by position: the stage is first and the job status fifth.
// The other six stay absent, so a new constructor parameter must be matched here.
Acquisition::DownloadProgress download(AcquisitionStage stage, std::optional<MediaRequestTorrentStatus> status)
{
    return Acquisition::DownloadProgress(stage, std::nullopt, std::nullopt, std::nullopt, status, std::nullopt,
                                         std::nullopt, std::nullopt);
}

Acquisition acquisition(AcquisitionStage stage, std::vector<Acquisition::DownloadProgress> downloads = {})
{
    Acquisition value;
    value.stage = stage;
    value.downloads = std::move(downloads);
    return value;
}

TEST(MediaRequestSummaryTest, TheFourRequiredKeysAloneDecodeWithEveryDefault)
{
    const MediaRequestSummary value = decoded(object(minimal));
    // The expected value sets three of the four required keys; the fourth, inLibrary, is false in
    // the JSON and matches the default. Comparing whole records also catches a default that the
    // separate checks below do not name.
    MediaRequestSummary expected;
    expected.mediaType = MediaRequestMediaType::movie;
    expected.tmdbID = 550;
    expected.status = MediaRequestStatus::pending;
    EXPECT_EQ(value, expected);
    EXPECT_EQ(value.title, "");
    EXPECT_FALSE(value.requestID);
    EXPECT_TRUE(value.videos.empty() && value.videosEn.empty() && value.videosEs.empty());
    EXPECT_EQ(value.requesterCount, 0);
    EXPECT_FALSE(value.multilingualReplacementPending || value.requestedByCurrentUser);
}

TEST(MediaRequestSummaryTest, StrictKeysFailTheRecordAndLenientOnesDoNot)
{
    struct Case {
        const char* json;
        bool fails;
    };
    // The object rows marked true each spoil one thing in an otherwise valid record: a required
    // key is missing or null, a value has the wrong type, or a nested object lacks a key it needs.
    // Strictness depends on the place: a malformed top-level id is absorbed, but the same fault in
    // acquisition.downloadID or in a requester's id fails the whole record. Likewise a null videos
    // list is absorbed while an object in its place is not.
    const Case cases[] = {
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending"})", true},
        {R"({"mediaType":"movie","tmdbID":550,"status":null,"inLibrary":false})", true},
        {R"({"mediaType":"film","tmdbID":550,"status":"pending","inLibrary":false})", true},
        {R"({"mediaType":"movie","tmdbID":"550","status":"pending","inLibrary":false})", true},
        {R"({"mediaType":"movie","tmdbID":550,"status":3,"inLibrary":false})", true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":"false"})", true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,"overview":4})", true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,"videos":[{"site":1}]})", true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,"videos":{}})", true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,"requesterCount":"2"})", true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,)"
         R"("availabilityNoticeAffectedSeasonNumbers":[1,"2"]})",
         true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,"requesters":[{"id":7,"email":"a"}]})",
         true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,)"
         R"("requesters":[{"id":"00000000-0000-0000-0000-000000000001"}]})",
         true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,"acquisition":{"stage":3}})", true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,)"
         R"("acquisition":{"downloadID":"nope"}})",
         true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,)"
         R"("acquisition":{"currentItem":{"title":"x"}}})",
         true},
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,)"
         R"("acquisition":{"downloads":[{"progress":0.5}]}})",
         true},
        {"[]", true},
        // Absorbed: identifiers, dates and unknown state texts.
        {R"({"mediaType":"movie","tmdbID":550,"status":"pending","inLibrary":false,"id":"x","libraryItemID":5,)"
         R"("linkedTorrentDownloadID":true,"releaseDate":{},"updatedAt":[1],"videos":null,)"
         R"("linkedTorrentDownloadStatus":"paused","availabilityProvider":"other"})",
         false},
    };
    for (const auto& [json, expected] : cases) {
        EXPECT_EQ(fails(json), expected) << json;
    }
}

TEST(MediaRequestSummaryTest, UnknownStatesReadAsUnknownAndWriteUnknown)
{
    // Unrecognised state texts decode to the unknown case instead of failing the record. The known
    // provider "rorArav" is mixed in to show that one unknown value does not disturb its
    // neighbours.
    const MediaRequestSummary value = decoded(
        R"({"mediaType":"show","tmdbID":1,"status":"archived","inLibrary":true,"linkedTorrentDownloadStatus":"seeding",)"
        R"("availabilityNoticeKind":"unknown","availabilityProvider":"rorArav","acquisition":{"stage":"paused",)"
        R"("hlsStage":"zipping","currentItem":{"type":"trailer"}}})");
    EXPECT_EQ(value.status, MediaRequestStatus::unknown);
    EXPECT_EQ(value.linkedTorrentDownloadStatus, MediaRequestTorrentStatus::unknown);
    EXPECT_EQ(value.availabilityNoticeKind, MediaRequestAvailabilityNoticeKind::unknown);
    EXPECT_EQ(value.availabilityProvider, MediaRequestAvailabilityProvider::rorArav);
    EXPECT_EQ(value.acquisition->stage, AcquisitionStage::unknown);
    EXPECT_EQ(value.acquisition->hlsStage, AcquisitionHLSStage::unknown);
    EXPECT_EQ(value.acquisition->currentItem->type, AcquisitionItemType::unknown);
    // The original text "archived" is not kept, so reading and writing a record replaces a state
    // this code does not know with "unknown".
    const std::string json = encoded(value);
    EXPECT_NE(json.find(R"("status":"unknown")"), std::string::npos) << json;

    // Raw values match exactly; "cancelled" has a double l.
    EXPECT_EQ(requestState<MediaRequestTorrentStatus>("cancelled"), MediaRequestTorrentStatus::cancelled);
    // The lookup itself returns nothing for an unlisted text; turning that into the unknown case
    // happens during decoding.
    EXPECT_EQ(requestState<MediaRequestTorrentStatus>("canceled"), std::nullopt);
    EXPECT_EQ(requestState<MediaRequestStatus>("Pending"), std::nullopt);
    // Pins the last place of unknown in the status list and the number of stages, so adding or
    // reordering cases has to be done knowingly.
    EXPECT_EQ(allCases<MediaRequestStatus>().back(), MediaRequestStatus::unknown);
    EXPECT_EQ(allCases<AcquisitionStage>().size(), 12u);
    // The media type has no unknown fallback, which is why "film" fails a record in the strictness
    // table.
    EXPECT_EQ(mediaRequestMediaType("Movie"), std::nullopt);
}

TEST(MediaRequestSummaryTest, SnakeCaseKeysMatchOnlyWhereTheyConvertToTheListedKey)
{
    // The decoder turns "tmdb_id" into "tmdbId", which is not the listed key "tmdbID", so the 1 is
    // ignored and 1399 is read from the key that already matches. Keys ending in a plain word
    // convert cleanly: "media_type" becomes "mediaType" and "hls_stage" becomes "hlsStage".
    const MediaRequestSummary value = decoded(
        R"({"media_type":"show","tmdbID":1399,"tmdb_id":1,"status":"pending","in_library":true,)"
        R"("library_item_id":"00000000-0000-0000-0000-000000000001",)"
        R"("linked_torrent_download_id":"00000000-0000-0000-0000-000000000002","original_title":"Thrones",)"
        R"("acquisition":{"next_retry_at":60,"download_id":"00000000-0000-0000-0000-000000000003",)"
        R"("hls_stage":"packaging","release_title":"R"}})");
    EXPECT_EQ(value.mediaType, MediaRequestMediaType::show);
    EXPECT_EQ(value.tmdbID, 1399);
    EXPECT_TRUE(value.inLibrary);
    EXPECT_EQ(value.title, "Thrones");
    // "library_item_id" converts to "libraryItemId", not "libraryItemID". The identifier is
    // optional, so the mismatch leaves it absent without an error; the linked download ID and the
    // acquisition's download ID behave the same way.
    EXPECT_FALSE(value.libraryItemID);
    EXPECT_FALSE(value.linkedTorrentDownloadID);
    EXPECT_EQ(value.acquisition->nextRetryAt, seconds(60));
    EXPECT_FALSE(value.acquisition->downloadID);
    EXPECT_EQ(value.acquisition->hlsStage, AcquisitionHLSStage::packaging);
    EXPECT_EQ(value.acquisition->releaseTitle, "R");
}

TEST(MediaRequestSummaryTest, TitleFallsBackPastBlankAndNonTextTitlesKeepingSpaces)
{
    struct Case {
        const char* members;
        const char* title;
    };
    // The title comes from the first usable candidate key. A number, null, an empty string or
    // whitespace alone, including a newline, is passed over, but the text finally chosen is not
    // trimmed: " Le Samouraï " keeps both spaces. With no usable candidate the title is empty and
    // the record still decodes.
    const Case cases[] = {
        {R"("title":"  Heat ")", "  Heat "},
        {R"("title":"   ","originalTitle":" Le Samouraï ")", " Le Samouraï "},
        {R"("title":42,"name":"","localizedTitle":"Drei")", "Drei"},
        {R"("title":"\n","name":" ","originalName":"Dark")", "Dark"},
        {R"("name":7,"originalTitle":null)", ""},
    };
    for (const auto& [members, title] : cases) {
        EXPECT_EQ(withMembers(members).title, title) << members;
    }
}

TEST(MediaRequestSummaryTest, IdentifiersAreReadLenientlyExceptTheRequestersOwn)
{
    const std::string id = "0000000a-0000-0000-0000-00000000000b";
    EXPECT_EQ(withMembers(R"("id":")" + id + "\"").requestID, AccountCoding::parseUUID(id));
    // A truncated identifier, a number, a leading space and an object each give an absent
    // requestID while the record survives. The space matters because date text, by contrast, may
    // have spaces around it.
    for (const char* bad : {R"("id":"0000000a-0000-0000-0000")", R"("id":12)", R"("id":" 0000000a-0000-0000-0000-00000000000b")",
                            R"("id":{})"}) {
        EXPECT_FALSE(withMembers(bad).requestID) << bad;
    }
    const MediaRequestSummary withRequester = withMembers(
        R"("requesters":[{"id":")" + id + R"(","email":"ada@example.com","displayName":"Ada","requestedAt":"2024-05-01"}])");
    ASSERT_EQ(withRequester.requesters.size(), 1u);
    EXPECT_EQ(withRequester.requesters[0].requestedAt, seconds(1714521600));
    // A requester is strict about its own id and about the type of displayName, and one bad
    // requester fails the whole record.
    EXPECT_TRUE(fails(object(std::string(minimal) + R"(,"requesters":[{"id":"nope","email":"a"}])")));
    EXPECT_TRUE(fails(object(std::string(minimal) + R"(,"requesters":[{"id":")" + id + R"(","email":"a","displayName":1}])")));
}

TEST(MediaRequestSummaryTest, DatesAreReadFromNumbersAndSeveralTextFormsOrLeftAbsent)
{
    struct Case {
        const char* value;
        std::optional<Date> date;
    };
    // Each value is tried under two keys, at the top level and inside the acquisition, so both
    // must follow the same rules. As an example, 12:00:00.5 at offset +01:00 is 11:00:00.5 UTC,
    // which is 39600.5 seconds after midnight at 1714521600 and gives 1714561200.5. Unreadable
    // input leaves the date absent and never fails the record: 2024-02-30 is no real day,
    // "2024-5-1" lacks its padding zeros, and 1e400 does not fit a double.
    const Case cases[] = {
        {"1714521600.25", seconds(1714521600.25)},
        {"1714521600", seconds(1714521600)},
        {R"("1714521600")", seconds(1714521600)},
        {R"(" 1714521600.5 ")", seconds(1714521600.5)},
        {R"("+12")", seconds(12)},
        {R"("-1.5e2")", seconds(-150)},
        {R"("2024-05-01")", seconds(1714521600)},
        {R"("2024-05-01T12:00:00.5+01:00")", seconds(1714561200.5)},
        {R"("2024-05-01T12:00:00Z")", seconds(1714564800)},
        {R"("2024-05-01T12:00:00.000Z")", seconds(1714564800)},
        {R"("2024-02-30")", std::nullopt},
        {R"("2024-5-1")", std::nullopt},
        {R"("soon")", std::nullopt},
        {R"("")", std::nullopt},
        {"true", std::nullopt},
        {"{}", std::nullopt},
        {"null", std::nullopt},
        {"1e400", std::nullopt},
        // Forms a C library reads as numbers that are no instants here.
        {R"("inf")", std::nullopt},
        {R"("-infinity")", std::nullopt},
        {R"("nan")", std::nullopt},
        {R"("0x10")", std::nullopt},
        // A finite far value is held at the limits of the date type, as a number is.
        {R"("1e300")", Date::max()},
        {"-1e300", Date::min()},
    };
    for (const auto& [value, expected] : cases) {
        const MediaRequestSummary summary = withMembers(std::string(R"("releaseDate":)") + value +
                                                        R"(,"acquisition":{"nextRetryAt":)" + value + "}");
        EXPECT_EQ(summary.releaseDate, expected) << value;
        EXPECT_EQ(summary.acquisition->nextRetryAt, expected) << value;
    }
}

TEST(MediaRequestSummaryTest, NumericDateTextIsReadInTheCLocaleWhateverTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string that the first
    // one returned.
    const std::string saved = previous ? previous : "C";
    // A null result means the locale is not installed, and the process locale is then unchanged,
    // so skipping needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        GTEST_SKIP() << "no German locale here";
    }
    // German uses a comma as its decimal separator, so a locale-dependent parser would stop at
    // "12". The text is read while that locale is active, and the locale is restored before the
    // check so that a failure cannot leak it into later tests.
    const auto date = withMembers(R"("releaseDate":"12.5")").releaseDate;
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(date, seconds(12.5));
}

TEST(MediaRequestSummaryTest, DatesAreWrittenAsWholeSecondsHalvesAwayFromZero)
{
    struct Case {
        double seconds;
        const char* written;
    };
    // The halves tell this rule from rounding to even, under which 2.5 would give 2 and 100.5
    // would give 100. The negative rows show that -2.5 goes to -3, away from zero, and not up to
    // -2.
    const Case cases[] = {{1.5, "2"}, {2.5, "3"}, {-2.5, "-3"}, {2.4, "2"}, {-2.4, "-2"}, {100.5, "101"}};
    for (const auto& [value, written] : cases) {
        MediaRequestSummary summary;
        summary.releaseDate = seconds(value);
        summary.acquisition = acquisition(AcquisitionStage::searching);
        summary.acquisition->nextRetryAt = seconds(value);
        const std::string json = encoded(summary);
        // The comma after the number pins its end, so an expected 2 does not match 2.5 or 25. This
        // relies on another key following; keys are written in sorted order, and
        // requestedByCurrentUser comes after releaseDate.
        EXPECT_NE(json.find(std::string(R"("releaseDate":)") + written + ","), std::string::npos) << json;
        // Inside the acquisition the stage key follows nextRetryAt, which supplies the comma.
        EXPECT_NE(json.find(std::string(R"("nextRetryAt":)") + written + ","), std::string::npos) << json;
    }
    // Absent optionals leave their keys out; empty lists, false and 0 are written.
    EXPECT_EQ(encoded(decoded(object(minimal))),
              R"({"availabilityNoticeAffectedSeasonNumbers":[],"inLibrary":false,"mediaType":"movie",)"
              R"("multilingualReplacementPending":false,"requestedByCurrentUser":false,"requesterCount":0,)"
              R"("requesters":[],"status":"pending","title":"","tmdbID":550,"videos":[],"videosEn":[],"videosEs":[]})");
}

/// A record with every field set, dates whole.
MediaRequestSummary fullRecord()
{
    // Dates appear both as numbers and as text, yet each falls on a whole second, so writing them
    // loses nothing. The title begins with a space to show that it survives unchanged. videosEs is
    // an empty list, so the equality test below changes it by adding an entry.
    return decoded(
        R"({"id":"0000000A-0000-0000-0000-000000000001","mediaType":"show","tmdbID":1399,"title":" Thrones",)"
        R"("overview":"o","posterPath":"/p.jpg","backdropPath":"/b.jpg","logoPath":"/l.png","logoPathEn":"/en.png",)"
        R"("logoPathEs":"/es.png","videos":[{"site":"YouTube","key":"k"}],"videosEn":[{"name":"n"}],"videosEs":[],)"
        R"("releaseDate":1714521600,"status":"partiallyAvailable","inLibrary":true,)"
        R"("libraryItemID":"0000000A-0000-0000-0000-000000000002",)"
        R"("linkedTorrentDownloadID":"0000000A-0000-0000-0000-000000000003","linkedTorrentDownloadStatus":"processing",)"
        R"("acquisition":{"stage":"packaging","message":"m","progress":0.5,"attempt":2,"nextRetryAt":"2024-05-02",)"
        R"("releaseTitle":"r","downloadID":"0000000A-0000-0000-0000-000000000004","downloadStatus":"completed",)"
        R"("hlsStage":"packaging","currentItem":{"type":"episode","title":"e","seasonNumber":1,"episodeNumbers":[1,2]},)"
        R"("processedItems":1,"totalItems":3,"video":{"total":1,"completed":1},"audio":{"total":2},"subtitles":{},)"
        R"("downloads":[{"seasonNumber":1,"stage":"importing","downloadStatus":"completed","progress":1}],)"
        R"("completedDownloads":1,"totalDownloads":2},"availabilityNoticeKind":"englishOnlyFallback",)"
        R"("availabilityProvider":"hdTorrents","availabilityNoticeAffectedSeasonNumbers":[1,3],)"
        R"("multilingualReplacementPending":true,"requesterCount":4,)"
        R"("requesters":[{"id":"0000000A-0000-0000-0000-000000000005","displayName":"Ada","email":"ada@example.com",)"
        R"("requestedAt":1714521601}],"requestedByCurrentUser":true,"requestedAt":1714521602,"createdAt":1714521603,)"
        R"("updatedAt":"2024-05-01T00:00:04Z"})");
}

TEST(MediaRequestSummaryTest, AWholeSecondRecordReadsBackEqual)
{
    // Writing rounds dates to whole seconds, so equality after a round trip holds just for records
    // without fractions. The job states here are all known ones too.
    const MediaRequestSummary value = fullRecord();
    EXPECT_EQ(decoded(encoded(value)), value) << encoded(value);
    // Snake-case keys do not read back: "tmdb_id" is "tmdbId" to the decoder, never "tmdbID".
    EXPECT_THROW(decoded(encoded(value, KeyEncodingStrategy::convertToSnakeCase)), VantrelNetwork::DecodingError);
    // Equal records must have equal hashes, or lookups in unordered containers would miss them.
    EXPECT_EQ(std::hash<MediaRequestSummary>()(decoded(encoded(value))), std::hash<MediaRequestSummary>()(value));
    // A blank title reads back empty; a fractional date reads back rounded.
    MediaRequestSummary blank = value;
    blank.title = "  ";
    // 10.6 is written as 11, so the instant that comes back is later than the one stored.
    blank.updatedAt = seconds(10.6);
    const MediaRequestSummary back = decoded(encoded(blank));
    EXPECT_EQ(back.title, "");
    EXPECT_EQ(back.updatedAt, seconds(11));
}

TEST(MediaRequestSummaryTest, EqualityAndHashCoverEveryFieldButIdentityDoesNot)
{
    const MediaRequestSummary base = fullRecord();
    using Change = std::function<void(MediaRequestSummary&)>;
    // Each entry changes one top-level field, in some cases through a nested value, so a field
    // left out of equality or hashing is named by its position. Small changes are used where a
    // loose comparison might miss them: one nanosecond on a date that is written in whole seconds,
    // the same season numbers in another order, and a different letter case in a path or an email.
    const std::vector<Change> changes = {
        [](auto& r) { r.requestID.reset(); },
        [](auto& r) { r.mediaType = MediaRequestMediaType::movie; },
        [](auto& r) { r.tmdbID = 1; },
        [](auto& r) { r.title = "Thrones"; }, // byte for byte: a space more or less differs
        [](auto& r) { r.overview.reset(); },
        [](auto& r) { r.posterPath = "/P.jpg"; },
        [](auto& r) { r.backdropPath.reset(); },
        [](auto& r) { r.logoPath.reset(); },
        [](auto& r) { r.logoPathEn.reset(); },
        [](auto& r) { r.logoPathEs.reset(); },
        [](auto& r) { r.videos.clear(); },
        [](auto& r) { r.videosEn.clear(); },
        [](auto& r) { r.videosEs.push_back(r.videos.front()); },
        [](auto& r) { r.releaseDate = *r.releaseDate + std::chrono::nanoseconds(1); },
        [](auto& r) { r.status = MediaRequestStatus::available; },
        [](auto& r) { r.inLibrary = false; },
        [](auto& r) { r.libraryItemID.reset(); },
        [](auto& r) { r.linkedTorrentDownloadID.reset(); },
        [](auto& r) { r.linkedTorrentDownloadStatus = MediaRequestTorrentStatus::queued; },
        [](auto& r) { r.acquisition->downloads.clear(); },
        [](auto& r) { r.availabilityNoticeKind.reset(); },
        [](auto& r) { r.availabilityProvider = MediaRequestAvailabilityProvider::unknown; },
        [](auto& r) { r.availabilityNoticeAffectedSeasonNumbers = {3, 1}; },
        [](auto& r) { r.multilingualReplacementPending = false; },
        [](auto& r) { r.requesterCount = 5; },
        [](auto& r) { r.requesters[0].email = "Ada@example.com"; },
        [](auto& r) { r.requestedByCurrentUser = false; },
        [](auto& r) { r.requestedAt.reset(); },
        [](auto& r) { r.createdAt = r.requestedAt; },
        [](auto& r) { r.updatedAt.reset(); },
    };
    // A guard on the list itself: a new field on the record needs a new change here and a new
    // count.
    ASSERT_EQ(changes.size(), 30u);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Starts from a fresh copy each time, so changes do not pile up and hide one another.
        MediaRequestSummary changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << "field " << i + 1;
        EXPECT_NE(std::hash<MediaRequestSummary>()(changed), std::hash<MediaRequestSummary>()(base)) << "field " << i + 1;
        // Entries 1 and 2 change the media type and the numeric ID, the two parts the identity is
        // built from. The other changes must leave it alone, so a refreshed record still counts as
        // the same item.
        if (i != 1 && i != 2) {
            EXPECT_EQ(changed.id(), base.id()) << "field " << i + 1;
        }
    }
}

TEST(MediaRequestSummaryTest, StableIdentityNamesTheKindAndTheMovieDatabaseID)
{
    struct Case {
        MediaRequestMediaType type;
        std::int64_t tmdbID;
        const char* identity;
    };
    // The identity joins the kind and the number with a hyphen. The number keeps its sign, so -7
    // gives a double hyphen.
    const Case cases[] = {{MediaRequestMediaType::movie, 550, "movie-550"},
                          {MediaRequestMediaType::show, 1399, "show-1399"},
                          {MediaRequestMediaType::movie, -7, "movie--7"}};
    for (const auto& [type, tmdbID, identity] : cases) {
        MediaRequestSummary value;
        value.mediaType = type;
        value.tmdbID = tmdbID;
        EXPECT_EQ(value.stableIdentity(), identity);
        EXPECT_EQ(value.id(), identity);
    }
}

TEST(MediaRequestSummaryTest, AvailabilityAcquisitionAndRemovalFollowTheirRules)
{
    using enum MediaRequestStatus;
    using Torrent = MediaRequestTorrentStatus;
    using Stage = AcquisitionStage;
    struct Case {
        const char* name;
        MediaRequestSummary value;
        bool available;
        bool acquiring;
    };
    // Being in the library or having an available or partially available status makes a record
    // available. Without an acquisition, the status and linked job decide: downloading counts as
    // acquiring even when the job is completed, pending needs a queued or processing job, and a
    // failed or available status outweighs a running job. When an acquisition is present it
    // decides instead: a running download makes the result true even if both status and stage are
    // failed, and otherwise the stage counts. With ended downloads, releaseFound still counts as
    // acquiring but downloading does not.
    const Case cases[] = {
        {"pending in library", record(pending, true), true, false},
        {"partially available, not in library", record(partiallyAvailable, false), true, false},
        {"failed", record(failed, false), false, false},
        {"downloading, job completed", record(downloading, false, Torrent::completed), false, true},
        {"pending, job queued", record(pending, false, Torrent::queued), false, true},
        {"pending, job processing", record(pending, false, Torrent::processing), false, true},
        {"pending, job completed", record(pending, false, Torrent::completed), false, false},
        {"pending, no job", record(pending, false), false, false},
        {"unknown, job cancelled", record(unknown, false, Torrent::cancelled), false, false},
        {"failed, job downloading", record(failed, false, Torrent::downloading), false, false},
        {"available, job downloading", record(available, false, Torrent::downloading), true, false},
        {"no downloads, stage unknown", record(pending, false, std::nullopt, acquisition(Stage::unknown)), false, true},
        {"no downloads, stage failed", record(downloading, false, std::nullopt, acquisition(Stage::failed)), false,
         false},
        {"no downloads, importing while available", record(available, true, std::nullopt, acquisition(Stage::importing)),
         true, true},
        {"ended downloads, release found",
         record(pending, false, std::nullopt,
                acquisition(Stage::releaseFound, {download(Stage::failed, std::nullopt)})),
         false, true},
        {"ended downloads, downloading",
         record(pending, false, std::nullopt,
                acquisition(Stage::downloading, {download(Stage::downloading, Torrent::cancelled)})),
         false, false},
        {"one download running, stage failed",
         record(failed, false, std::nullopt,
                acquisition(Stage::failed, {download(Stage::failed, std::nullopt),
                                            download(Stage::downloading, std::nullopt)})),
         false, true},
    };
    for (const auto& [name, value, available, acquiring] : cases) {
        EXPECT_EQ(value.isAvailable(), available) << name;
        EXPECT_EQ(value.isActivelyAcquiring(), acquiring) << name;
        // Polling is expected to follow active acquisition exactly, so both share one expected
        // column.
        EXPECT_EQ(value.requiresAcquisitionPolling(), acquiring) << name;
    }

    // Removal needs both a request ID and the current user's own request. Each half is tried
    // without the other, and both give false.
    MediaRequestSummary asked;
    asked.requestedByCurrentUser = true;
    EXPECT_FALSE(asked.allowsCurrentUserRemoval());
    asked.requestID = uuidOf(1);
    EXPECT_TRUE(asked.allowsCurrentUserRemoval());
    asked.requestedByCurrentUser = false;
    EXPECT_FALSE(asked.allowsCurrentUserRemoval());
}

TEST(MediaRequestSummaryTest, DownloadsEndWhenFailedCompletedOrCancelled)
{
    using Torrent = MediaRequestTorrentStatus;
    using Stage = AcquisitionStage;
    // Three ways for a download to end: a failed stage, a completed job and a cancelled job. The
    // job status overrules the stage, so the second entry has ended although its stage still says
    // downloading.
    const auto ended = acquisition(Stage::downloading, {download(Stage::failed, std::nullopt),
                                                        download(Stage::downloading, Torrent::completed),
                                                        download(Stage::queued, Torrent::cancelled)});
    EXPECT_FALSE(ended.hasActiveDownloads());
    // An empty list has no active downloads, although the acquisition as a whole can still count
    // as active through its stage.
    EXPECT_FALSE(acquisition(Stage::downloading).hasActiveDownloads());
    auto running = ended;
    // One unfinished download is enough to make the whole list active. Its job status is absent,
    // which does not count as an end.
    running.downloads.push_back(download(Stage::downloading, std::nullopt));
    EXPECT_TRUE(running.hasActiveDownloads());
    EXPECT_TRUE(download(Stage::downloading, Torrent::failed).isTerminal());
    EXPECT_FALSE(download(Stage::importing, Torrent::processing).isTerminal());

    // Full progress alone is not completion: a download at 1 whose job is still processing stays
    // incomplete. The completed job status is what decides, even with no progress given.
    auto nearlyDone = download(Stage::downloading, Torrent::processing);
    nearlyDone.progress = 1;
    EXPECT_FALSE(nearlyDone.isCompleted());
    EXPECT_TRUE(download(Stage::downloading, Torrent::completed).isCompleted());

    // An empty object is a valid acquisition with an unknown stage, whereas a stage of the wrong
    // type fails. Writing it back names the stage and the empty list but leaves out the absent
    // fields.
    const Acquisition empty = snakeCaseDecoder().decode<Acquisition>("{}");
    EXPECT_EQ(empty, acquisition(Stage::unknown));
    EXPECT_EQ(encoded(empty), R"({"downloads":[],"stage":"unknown"})");
}

TEST(MediaRequestSummaryTest, PreferredLogoFollowsTheLocalesLanguage)
{
    MediaRequestSummary value;
    // Two of the paths carry whitespace to show that the chosen one is returned trimmed.
    value.logoPath = "/any.png";
    value.logoPathEn = " /en.png ";
    value.logoPathEs = "\t/es.png";
    struct Case {
        std::optional<std::string> locale;
        const char* logo;
    };
    // The language is the first non-empty part before a hyphen or underscore, trimmed and compared
    // without regard to case. So "es_419" and "-es" pick the Spanish logo, while "esp" and "spa"
    // do not, since the part must be exactly "es". A missing or empty locale gets the English
    // logo.
    const Case cases[] = {{"es", "/es.png"},      {"ES", "/es.png"},   {"es_419", "/es.png"}, {"es-MX", "/es.png"},
                          {"-es", "/es.png"},     {" es ", "/es.png"}, {"esp", "/en.png"},    {"spa", "/en.png"},
                          {"en-US", "/en.png"},   {"", "/en.png"},     {" ", "/en.png"},      {"--", "/en.png"},
                          {std::nullopt, "/en.png"}};
    for (const auto& [locale, logo] : cases) {
        EXPECT_EQ(value.preferredLogoPath(locale), logo) << locale.value_or("<none>");
    }
    // A blank path counts as missing. A Spanish locale then falls back to the general logo, even
    // though an English one is still set.
    value.logoPathEs = "  ";
    EXPECT_EQ(value.preferredLogoPath("es"), "/any.png");
    value.logoPath.reset();
    value.logoPathEn = "\n";
    // With the general logo gone and the other two blank, there is nothing left and the result is
    // absent, not an empty string.
    EXPECT_EQ(value.preferredLogoPath("es"), std::nullopt);
}

TEST(CreateMediaRequestTest, ReleaseDateIsWrittenAsTextWhateverTheEncodersDateRule)
{
    CreateMediaRequest request;
    request.mediaType = MediaRequestMediaType::show;
    request.tmdbID = 1399;
    request.title = " Thrones ";
    // The absent overview and release date leave no keys behind, and the title keeps its outer
    // spaces.
    EXPECT_EQ(encoded(request), R"({"mediaType":"show","title":" Thrones ","tmdbID":1399})");
    request.releaseDate = seconds(1714521600);
    request.overview = "o";
    // The same encoded helper writes a summary's releaseDate as a whole number, so the text form
    // here comes from the request's own rule.
    EXPECT_EQ(encoded(request), R"({"mediaType":"show","overview":"o","releaseDate":"2024-05-01T00:00:00Z",)"
                                R"("title":" Thrones ","tmdbID":1399})");
    EXPECT_EQ(AccountTesting::plainDecoder().decode<CreateMediaRequest>(encoded(request)), request);
}

TEST(CreateMediaRequestTest, ReleaseDateFormsDecodeToOneInstantOrNone)
{
    const auto releaseDate = [](const std::string& value) {
        return snakeCaseDecoder()
            .decode<CreateMediaRequest>(R"({"mediaType":"movie","tmdbID":550,"title":"t","releaseDate":)" + value + "}")
            .releaseDate;
    };
    // The five forms name the same instant, midnight UTC on 2024-05-01, so a bare day is read as
    // its UTC start.
    for (const char* form : {"1714521600", R"("1714521600")", R"("2024-05-01T00:00:00Z")",
                             R"("2024-05-01T00:00:00.000Z")", R"("2024-05-01")"}) {
        EXPECT_EQ(releaseDate(form), seconds(1714521600)) << form;
    }
    // Numeric text with a space on either side is refused here and gives no date, unlike in the
    // summary record, where outer spaces are allowed. The request still decodes.
    for (const char* form : {R"("soon")", "true", "null", R"(" 1714521600")", R"("1714521600 ")"}) {
        EXPECT_EQ(releaseDate(form), std::nullopt) << form;
    }
    // The leniency covers the date alone: a missing or textual tmdbID and a numeric overview each
    // fail the request.
    for (const char* json : {R"({"mediaType":"movie","title":"t"})", R"({"mediaType":"movie","tmdbID":"550","title":"t"})",
                             R"({"mediaType":"movie","tmdbID":550,"title":"t","overview":1})"}) {
        EXPECT_THROW(snakeCaseDecoder().decode<CreateMediaRequest>(json), VantrelNetwork::DecodingError) << json;
    }
}

TEST(MediaRequestDiscoveryResponseTest, BothListsAreRequiredAndOneBadRecordFailsTheWhole)
{
    const auto decode = [](const std::string& json) {
        return snakeCaseDecoder().decode<MediaRequestDiscoveryResponse>(json);
    };
    // Both keys must be present even when there is nothing to list. One movie with no shows is
    // enough to make the response non-empty.
    EXPECT_TRUE(decode(R"({"movies":[],"shows":[]})").isEmpty());
    EXPECT_FALSE(decode(R"({"movies":[)" + object(minimal) + R"(],"shows":[]})").isEmpty());
    // The last text pairs a valid movie with one that lacks its ID, status and inLibrary. The
    // decoder throws for the whole response and does not drop the bad entry and return the good
    // one.
    for (const std::string& json : {std::string(R"({"movies":[]})"), std::string(R"({"movies":[],"shows":null})"),
                                   R"({"movies":[)" + object(minimal) + R"(,{"mediaType":"movie"}],"shows":[]})"}) {
        EXPECT_THROW(decode(json), VantrelNetwork::DecodingError) << json;
    }
}

} // namespace
} // namespace Vantrel
