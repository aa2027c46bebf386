/*
 * Checks how the state of a media request becomes the text and progress shown to the user. Small
 * helpers build requests, acquisitions and download entries with only the fields a case needs, and
 * the builders under test turn them into a status label, a progress panel with its metrics and
 * download rows, or an availability notice. Much of the work is in precedence and fallback: which
 * of several states names the label, and which count supplies a fraction when none is given. All
 * tests share a fixture that pins locale and time zone, since the expected strings are English and
 * some depend on the calendar day.
 */
#include "client/presentation/myvantrel/MediaRequestAcquisitionPresentation.h"

#include "client/detail/detail_test_support.h"

#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <unicode/locid.h>

namespace Vantrel {
namespace {

using Stage = AcquisitionStage;
using Download = MediaRequestAcquisitionProgress::DownloadProgress;
using Torrent = MediaRequestTorrentStatus;
namespace Builder = MediaRequestAcquisitionPresentationBuilder;

// Sets ICU's process-wide default locale to English for one test and puts the former one back
// afterwards, so that tests running later in the same process are not affected.
class AcquisitionPresentationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DetailTesting::pinLocaleAndTimeZone();
        UErrorCode status = U_ZERO_ERROR;
        // Read before the default is replaced, since TearDown needs it. It comes after the pin
        // above, so what is restored is the state the pin leaves behind.
        previousLocale_ = icu::Locale::getDefault();
        icu::Locale::setDefault(icu::Locale("en_US"), status);
    }
    void TearDown() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(previousLocale_, status);
    }

private:
    icu::Locale previousLocale_;
};

// Builds an entry from the four fields the cases vary and leaves the other constructor arguments
// empty. Tests that need an id, a message, a release title or a packaging stage assign it
// afterwards.
Download entry(Stage stage, std::optional<std::int64_t> season = std::nullopt,
               std::optional<Torrent> status = std::nullopt, std::optional<double> progress = std::nullopt)
{
    return Download(stage, season, std::nullopt, std::nullopt, status, std::nullopt, progress, std::nullopt);
}

MediaRequestSummary request(MediaRequestStatus status, std::optional<MediaRequestAcquisitionProgress> acquisition = {})
{
    MediaRequestSummary summary;
    summary.status = status;
    summary.acquisition = std::move(acquisition);
    return summary;
}

// Leaves all counts and the overall fraction unset, so a test sees only the fallbacks it sets up
// itself.
MediaRequestAcquisitionProgress acquisitionAt(Stage stage, std::vector<Download> downloads = {})
{
    MediaRequestAcquisitionProgress acquisition;
    acquisition.stage = stage;
    acquisition.downloads = std::move(downloads);
    return acquisition;
}

TEST_F(AcquisitionPresentationTest, StatusLabelsFollowTheirPrecedence)
{
    // An active download would normally name the label. The English-only notice prevents that, and
    // the request stays "Available" while its replacement is fetched.
    MediaRequestSummary englishOnly = request(MediaRequestStatus::available, acquisitionAt(Stage::downloading));
    englishOnly.availabilityNoticeKind = MediaRequestAvailabilityNoticeKind::englishOnlyFallback;
    // There is no acquisition here, only the status of a linked torrent. Even a queued one makes a
    // pending request read "Downloading".
    MediaRequestSummary linked = request(MediaRequestStatus::pending);
    linked.linkedTorrentDownloadStatus = Torrent::queued;
    // The entry's stage still says downloading, but its torrent is being processed and its
    // packaging stage is set, which together read as "Importing".
    Download packaging = entry(Stage::downloading, std::nullopt, Torrent::processing);
    packaging.hlsStage = AcquisitionHLSStage::completed;

    // The order these cases fix: partial availability comes first, then the English-only notice,
    // then a running acquisition. Within that, a telling overall stage such as importing beats the
    // entries, while a queued or failed one gives way to an entry that is still running. Once
    // neither request nor entries are active, the overall stage is shown as it is. Without an
    // acquisition the request's own status decides, and an unknown status reads "Failed".
    const struct {
        const char* name;
        MediaRequestSummary request;
        const char* label;
    } cases[] = {
        {"partially available while acquiring",
         request(MediaRequestStatus::partiallyAvailable, acquisitionAt(Stage::downloading)), "Partially available"},
        {"English-only copy while a replacement is acquired", englishOnly, "Available"},
        {"available, acquisition still active", request(MediaRequestStatus::available, acquisitionAt(Stage::queued)),
         "Queued"},
        {"active with an unknown stage", request(MediaRequestStatus::pending, acquisitionAt(Stage::unknown)),
         "Downloading"},
        {"a running entry outranks a failed overall stage",
         request(MediaRequestStatus::pending, acquisitionAt(Stage::failed, {entry(Stage::downloading)})),
         "Downloading"},
        {"the overall stage outranks a running entry",
         request(MediaRequestStatus::pending, acquisitionAt(Stage::importing, {entry(Stage::downloading)})),
         "Importing"},
        {"packaging of a running entry", request(MediaRequestStatus::pending, acquisitionAt(Stage::queued, {packaging})),
         "Importing"},
        {"acquisition no longer active",
         request(MediaRequestStatus::failed,
                 acquisitionAt(Stage::releaseFound, {entry(Stage::downloading, std::nullopt, Torrent::failed)})),
         "Release found"},
        {"no acquisition, a linked job runs", linked, "Downloading"},
        {"no acquisition, downloading", request(MediaRequestStatus::downloading), "Downloading"},
        {"no acquisition, pending", request(MediaRequestStatus::pending), "Pending"},
        {"no acquisition, unknown", request(MediaRequestStatus::unknown), "Failed"},
        {"no acquisition, available", request(MediaRequestStatus::available), "Available"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(Builder::statusText(example.request), example.label) << example.name;
    }
    // The status alone yields a label but no panel; that takes an acquisition.
    EXPECT_EQ(Builder::make(request(MediaRequestStatus::downloading)), std::nullopt);
}

TEST_F(AcquisitionPresentationTest, TheOverallProgressIsHeldAndFallsBackToTheCountRows)
{
    // Returns only the panel's fraction for a pending request that is downloading. The result of
    // make is dereferenced unchecked, which holds because an acquisition is present.
    const auto panelProgress = [](const std::function<void(MediaRequestAcquisitionProgress&)>& change) {
        MediaRequestAcquisitionProgress acquisition = acquisitionAt(Stage::downloading);
        change(acquisition);
        return Builder::make(request(MediaRequestStatus::pending, acquisition))->progress;
    };
    // A reported fraction is held between 0 and 1, so 1.7 gives 1.0 and -0.2 gives 0.0.
    EXPECT_EQ(panelProgress([](auto& a) { a.progress = 1.7; }), 1.0);
    EXPECT_EQ(panelProgress([](auto& a) { a.progress = -0.2; }), 0.0);
    // NaN cannot be held to a range, so it counts as no fraction and the item counts step in: 1 of
    // 4 is 0.25.
    EXPECT_EQ(panelProgress([](auto& a) {
                  a.progress = std::nan("");
                  a.totalItems = 4;
                  a.processedItems = 1;
              }),
              0.25);
    // A track holds its total first and its finished count second. Video and audio together give
    // (2 + 1) / (4 + 2) = 0.5.
    EXPECT_EQ(panelProgress([](auto& a) {
                  a.video = {4, 2};
                  a.audio = {2, 1};
              }),
              0.5);
    EXPECT_EQ(panelProgress([](auto&) {}), std::nullopt);
    // Counts near the integer limit are summed without overflowing.
    static constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // The two totals add up to twice the 64-bit maximum, with half of that finished, so the answer
    // is still 0.5.
    EXPECT_EQ(panelProgress([](auto& a) {
                  a.video = {most, most};
                  a.audio = {most, 0};
              }),
              0.5);

    // Finished counts are held to their totals: 6 of 4 becomes 4 of 4, and -3 of 5 becomes 0 of 5.
    // The subtitles have no total and therefore get no row, which leaves two metrics.
    MediaRequestAcquisitionProgress counted = acquisitionAt(Stage::downloading);
    counted.totalDownloads = 4;
    counted.completedDownloads = 6;
    counted.totalItems = 5;
    counted.processedItems = -3;
    counted.subtitles = MediaRequestAcquisitionProgress::Track{std::nullopt, 1};
    counted.downloads = {entry(Stage::downloading, 3), entry(Stage::queued)};
    const auto panel = Builder::make(request(MediaRequestStatus::pending, counted));
    ASSERT_EQ(panel->metrics.size(), 2u);
    // The row is labelled "Seasons" although only one of the two entries carries a season number.
    EXPECT_EQ(panel->metrics[0], (MediaRequestProgressMetric{MediaRequestProgressMetric::Kind::downloads, "Seasons", 4, 4, 1.0}));
    EXPECT_EQ(panel->metrics[1], (MediaRequestProgressMetric{MediaRequestProgressMetric::Kind::items, "Items", 0, 5, 0.0}));
    // The downloads row supplies the overall fraction. The items row would give 0.0, and both
    // added together 4 / 9.
    EXPECT_EQ(panel->progress, 1.0);
    EXPECT_FALSE(panel->showsIndeterminateProgress);

    // Without any fraction, the busy indicator shows only while the request is followed.
    EXPECT_TRUE(Builder::make(request(MediaRequestStatus::pending, acquisitionAt(Stage::searching)))->showsIndeterminateProgress);
    // A failed request has no fraction either, but nothing more is expected of it, so no busy
    // indicator may be shown.
    const auto stopped = Builder::make(request(MediaRequestStatus::failed, acquisitionAt(Stage::failed)));
    EXPECT_FALSE(stopped->showsIndeterminateProgress);
    EXPECT_EQ(stopped->stageText, "Failed");
    // The panel names an unknown stage after the request's status. The status label for the same
    // request reads "Downloading" instead, as the first test expects.
    EXPECT_EQ(Builder::make(request(MediaRequestStatus::pending, acquisitionAt(Stage::unknown)))->stageText, "Pending");
}

TEST_F(AcquisitionPresentationTest, ThePanelTellsTriesReleaseAndCurrentItem)
{
    using Item = MediaRequestAcquisitionProgress::CurrentItem;
    // A fixed moment, exactly 20000 days after the epoch, is passed in as the current time, so the
    // relative retry texts do not depend on when the test runs.
    const auto now = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000));
    MediaRequestAcquisitionProgress acquisition = acquisitionAt(Stage::searching);
    // A first attempt is not worth a line, so the text stays empty until the count reaches 2.
    acquisition.attempt = 1;
    acquisition.nextRetryAt = now + std::chrono::hours(2);
    acquisition.message = "  Looking  \n";
    acquisition.releaseTitle = " ";
    // Season and episode numbers take precedence over the title: season 2 with episodes 3 and 4
    // gives "S2E3, E4", and "Pilot" is not shown.
    acquisition.currentItem = Item{AcquisitionItemType::episode, "Pilot", 2, std::vector<std::int64_t>{3, 4}};
    auto panel = Builder::make(request(MediaRequestStatus::pending, acquisition), now);
    EXPECT_EQ(panel->attemptText, std::nullopt);
    EXPECT_EQ(panel->retryText, "Next retry in 2 hours");
    EXPECT_EQ(panel->message, "Looking");
    EXPECT_EQ(panel->releaseText, std::nullopt);
    EXPECT_EQ(panel->currentItemText, "S2E3, E4");

    acquisition.attempt = 2;
    // Thirty hours ahead falls on the next calendar day and reads "tomorrow" instead of a number
    // of hours. Which day that is depends on the time zone, hence the pin in the fixture.
    acquisition.nextRetryAt = now + std::chrono::hours(30);
    acquisition.releaseTitle = "Show.S02.1080p";
    // A message of nothing but white space counts as no message, like the blank release title
    // above.
    acquisition.message = "\t";
    panel = Builder::make(request(MediaRequestStatus::pending, acquisition), now);
    EXPECT_EQ(panel->attemptText, "Attempt 2");
    EXPECT_EQ(panel->retryText, "Next retry tomorrow");
    EXPECT_EQ(panel->message, std::nullopt);
    EXPECT_EQ(panel->releaseText, "Release: Show.S02.1080p");

    // What is left when parts are missing: the trimmed title without any numbers, the season alone
    // for an empty episode list, and a question mark for an unknown season. With neither numbers
    // nor a usable title, the fixed text "Current item" remains. An unknown item type does not
    // hide its title.
    const struct {
        Item item;
        const char* text;
    } items[] = {
        {{AcquisitionItemType::episode, " Pilot ", std::nullopt, std::nullopt}, "Pilot"},
        {{AcquisitionItemType::episode, std::nullopt, 4, std::vector<std::int64_t>{}}, "S4"},
        {{AcquisitionItemType::episode, std::nullopt, std::nullopt, std::vector<std::int64_t>{7}}, "S?E7"},
        {{AcquisitionItemType::movie, " ", std::nullopt, std::nullopt}, "Current item"},
        {{AcquisitionItemType::unknown, "Alien", std::nullopt, std::nullopt}, "Alien"},
    };
    for (const auto& example : items) {
        acquisition.currentItem = example.item;
        EXPECT_EQ(Builder::make(request(MediaRequestStatus::pending, acquisition), now)->currentItemText, example.text);
    }
}

TEST_F(AcquisitionPresentationTest, DownloadRowsNameTheirStateAndProgress)
{
    const auto downloadID = boost::uuids::string_generator()("0a0b0c0d-0000-0000-0000-00000000abcd");
    Download identified = entry(Stage::downloading, std::nullopt, Torrent::downloading, 0.426);
    identified.downloadID = downloadID;
    identified.message = " Fetching ";
    identified.releaseTitle = "Movie.2160p";
    Download packaging = entry(Stage::downloading, 3, Torrent::processing);
    packaging.hlsStage = AcquisitionHLSStage::completed;
    // The order matters, since ids and titles are made from an entry's position. Two entries
    // belong to season 3, at positions 1 and 3, so the season number alone could not tell them
    // apart.
    MediaRequestAcquisitionProgress acquisition = acquisitionAt(
        Stage::downloading, {entry(Stage::queued), packaging, identified, entry(Stage::downloading, 3, Torrent::completed),
                             entry(Stage::failed, std::nullopt, std::nullopt, 0.3),
                             entry(Stage::downloading, std::nullopt, Torrent::cancelled)});
    // The panel is a temporary that ends with this statement, so the rows are copied out; a
    // reference to them would dangle.
    const auto rows = Builder::make(request(MediaRequestStatus::pending, acquisition))->downloads;
    ASSERT_EQ(rows.size(), 6u);
    // Without a download id or a season, the id uses the position counted from 0 and the title
    // counts from 1. The last field is the busy indicator, shown because a queued entry has no
    // fraction.
    EXPECT_EQ(rows[0], (MediaRequestDownloadProgressPresentation{"download-0", "Download 1", "Queued", std::nullopt,
                                                                  std::nullopt, true}));
    // Season number, then position.
    EXPECT_EQ(rows[1].id, "3-1");
    EXPECT_EQ(rows[1].title, "Season 3");
    EXPECT_EQ(rows[1].stageText, "Importing");
    // A download id takes the place of the position and is written in capitals, though it was
    // parsed from lower-case text.
    EXPECT_EQ(rows[2].id, "0A0B0C0D-0000-0000-0000-00000000ABCD");
    EXPECT_EQ(rows[2].detailText, "Fetching \u2022 Release: Movie.2160p");
    // The fraction 0.426 is rounded to a whole percentage. The title says 3 because the numbering
    // counts the season entry before it as well.
    EXPECT_EQ(rows[2].compactText(), "Download 3 \u2014 Downloading \u2014 43%");
    // The torrent's status overrides the entry's downloading stage, and a completed torrent counts
    // as 1.0 although no fraction was given.
    EXPECT_EQ(rows[3].stageText, "Completed");
    EXPECT_EQ(rows[3].progress, 1.0);
    EXPECT_FALSE(rows[3].showsIndeterminateProgress);
    EXPECT_EQ(rows[4].stageText, "Failed");
    // A failed entry keeps the fraction it had reached.
    EXPECT_EQ(rows[4].progress, 0.3);
    EXPECT_FALSE(rows[4].showsIndeterminateProgress);
    EXPECT_EQ(rows[5].stageText, "Cancelled");
    // Without a fraction, the compact text leaves out the percentage and the dash before it.
    EXPECT_EQ(rows[5].compactText(), "Download 6 \u2014 Cancelled");
}

TEST_F(AcquisitionPresentationTest, TheEnglishOnlyNoticeNamesTheAffectedSeasons)
{
    MediaRequestSummary show = request(MediaRequestStatus::available);
    show.mediaType = MediaRequestMediaType::show;
    show.availabilityNoticeKind = MediaRequestAvailabilityNoticeKind::englishOnlyFallback;
    show.availabilityProvider = MediaRequestAvailabilityProvider::hdTorrents;
    show.multilingualReplacementPending = true;
    // Unsorted, with a duplicate and numbers below 1. The notice has to list the seasons in order,
    // once each, and without the 0 and the -2.
    show.availabilityNoticeAffectedSeasonNumbers = {3, 0, 1, 3, -2};
    auto notice = MediaRequestAvailabilityNoticePresentationBuilder::make(show);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->affectedSeasonNumbers, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(notice->message, "Seasons 1, 3 are available with English audio only. Multilingual versions will "
                               "automatically replace them when available.");
    EXPECT_EQ(notice->provider, MediaRequestAvailabilityProvider::hdTorrents);
    EXPECT_TRUE(notice->multilingualReplacementPending);

    // A single season changes the whole sentence to the singular, not just the first word.
    show.availabilityNoticeAffectedSeasonNumbers = {2};
    EXPECT_EQ(MediaRequestAvailabilityNoticePresentationBuilder::make(show)->message,
              "Season 2 is available with English audio only. A multilingual version will automatically replace it "
              "when available.");
    const std::string single =
        "English audio only. A multilingual version will automatically replace this version when available.";
    // With no season to name, even a show gets the general wording. A movie gets it too, and the
    // season numbers set on it are ignored.
    show.availabilityNoticeAffectedSeasonNumbers = {};
    EXPECT_EQ(MediaRequestAvailabilityNoticePresentationBuilder::make(show)->message, single);
    show.mediaType = MediaRequestMediaType::movie;
    show.availabilityNoticeAffectedSeasonNumbers = {1, 2};
    EXPECT_EQ(MediaRequestAvailabilityNoticePresentationBuilder::make(show)->message, single);

    // The notice needs both a known kind and an available request. The kind is put back before the
    // status changes, so that the last check fails on the status alone.
    show.availabilityNoticeKind = MediaRequestAvailabilityNoticeKind::unknown;
    EXPECT_EQ(MediaRequestAvailabilityNoticePresentationBuilder::make(show), std::nullopt);
    show.availabilityNoticeKind = MediaRequestAvailabilityNoticeKind::englishOnlyFallback;
    show.status = MediaRequestStatus::pending;
    EXPECT_EQ(MediaRequestAvailabilityNoticePresentationBuilder::make(show), std::nullopt);
}

} // namespace
} // namespace Vantrel
