/*
 * Tables of small jobs pin the words and numbers an administrator reads about a download, and the
 * decision whether to keep polling it. Each row fills just the fields its rule looks at, passes
 * the job or value to a static text function and compares the result exactly. The tests share no
 * state, so rows can be added or reordered freely. Rows with odd input matter most, since they fix
 * which source wins and how numbers outside their range are shown.
 */
#include "client/presentation/admin/acquisition/DownloaderStatusTexts.h"
#include "client/text/ByteCountText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace Vantrel {
namespace AcquisitionTextsTests {

using Texts = DownloaderStatusTexts;
using Job = TorrentDownload;
using Kind = TorrentDownload::TransportKind;
using Track = TorrentDownload::Progress::Track;

// Fills the transfer fields on a video-on-demand job, the transport for which the row's transfer
// functions give an answer.
Job vod(std::optional<double> fraction, std::optional<std::int64_t> done, std::optional<std::int64_t> total)
{
    return Job{.transportKind = Kind::xtreamVOD,
               .transferProgress = fraction,
               .transferDownloadedBytes = done,
               .transferTotalBytes = total};
}

TEST(AcquisitionTexts, ByteCountsReadAsTheDownloadsRowsFileSizes)
{
    // What the downloads row shows for these sizes (decimal units, one fraction digit).
    const struct {
        // The unit is chosen from the raw count before rounding. That is why 999950 stays in kB
        // and reads "1,000.0 kB" instead of moving up to "1.0 MB".
        std::int64_t bytes;
        const char* english;
        const char* german;
    } rows[] = {
        {0, "0 bytes", "0 Bytes"},
        {999, "999 bytes", "999 Bytes"},
        {1000, "1.0 kB", "1,0 kB"},
        {1499, "1.5 kB", "1,5 kB"},
        {1550, "1.6 kB", "1,6 kB"},
        {999949, "999.9 kB", "999,9 kB"},
        {999950, "1,000.0 kB", "1.000,0 kB"},
        {1000000, "1.0 MB", "1,0 MB"},
        {123456789, "123.5 MB", "123,5 MB"},
        {5000000000, "5.0 GB", "5,0 GB"},
        {std::numeric_limits<std::int64_t>::max(), "9.2 EB", "9,2 EB"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ByteCountText::fileSize(row.bytes, "en-US"), row.english) << row.bytes;
        EXPECT_EQ(ByteCountText::fileSize(row.bytes, "de-DE"), row.german) << row.bytes;
    }
}

// The value is trimmed first and then compared without regard to case. A placeholder must be the
// whole text or be followed by "://", so "xtream-vodka" stays visible. A value that is shown keeps
// its own case but loses the surrounding blanks.
TEST(AcquisitionTexts, ProviderPlaceholdersAreHiddenInAnyCase)
{
    const struct {
        std::optional<std::string> value;
        std::optional<std::string> shown;
    } rows[] = {
        {std::nullopt, std::nullopt},
        {" \n\t ", std::nullopt},
        {"XTREAM-VOD", std::nullopt},
        {" Xtream-Vod://Movie/12 ", std::nullopt},
        {"xtream-vodka", "xtream-vodka"},
        {"  Some.Release.1080p \n", "Some.Release.1080p"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Texts::visibleProviderValue(row.value), row.shown) << row.value.value_or("<none>");
    }
}

// The transport is asked first: video on demand and unknown win even when a feed item is set. A
// feed item then beats a local path, and a local path or a file URL in any case beats the general
// "Torrent", which also covers a missing or unreadable URL.
TEST(AcquisitionTexts, SourceTitlesTakeTheFirstRowThatApplies)
{
    const auto item = boost::uuids::uuid{{1}};
    const struct {
        Job job;
        const char* title;
    } rows[] = {
        {Job{.rorAravFeedItemID = item, .transportKind = Kind::xtreamVOD}, "Live TV VOD"},
        {Job{.rorAravFeedItemID = item, .transportKind = Kind::unknown}, "Unknown source"},
        {Job{.rorAravFeedItemID = item, .transportKind = Kind::torrent, .torrentURL = "/srv/in/a.mkv"}, "LAT-TEAM"},
        {Job{.torrentURL = "/srv/in/a.mkv"}, "Local import"},
        {Job{.transportKind = Kind::torrent, .torrentURL = "FILE:///srv/in/a.mkv"}, "Local import"},
        {Job{.torrentURL = "https://example.com/a.torrent"}, "Torrent"},
        {Job{.torrentURL = "no scheme here"}, "Torrent"},
        {Job{}, "Torrent"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Texts::sourceTitle(row.job), row.title) << row.job.torrentURL.value_or("-");
    }
}

// A reported fraction is used when it is finite and is clamped to 0 through 1; otherwise the bytes
// decide, so NaN with 50 of 100 gives 0.5. With 150 of 100 the fraction stops at 1.0 while the
// text keeps 150. A total of 0 yields neither a fraction nor an "of" part, and negative bytes read
// as 0.
TEST(AcquisitionTexts, TransferFractionAndBytesAnswerForVideoOnDemandOnly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Job job;
        std::optional<double> fraction;
        std::optional<std::string> bytes;
    } rows[] = {
        {Job{.transportKind = Kind::torrent, .transferProgress = 0.5, .transferDownloadedBytes = 5}, std::nullopt,
         std::nullopt},
        {vod(nan, 50, 100), 0.5, "Transferred 50 bytes of 100 bytes"},
        {vod(std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt), std::nullopt, std::nullopt},
        {vod(1.7, std::nullopt, std::nullopt), 1.0, std::nullopt},
        {vod(-0.2, std::nullopt, std::nullopt), 0.0, std::nullopt},
        {vod(std::nullopt, 150, 100), 1.0, "Transferred 150 bytes of 100 bytes"},
        {vod(std::nullopt, 5, 0), std::nullopt, "Transferred 5 bytes"},
        {vod(std::nullopt, -5, std::nullopt), std::nullopt, "Transferred 0 bytes"},
        {vod(std::nullopt, std::nullopt, 100), std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Texts::transferProgressValue(row.job), row.fraction);
        EXPECT_EQ(Texts::transferByteSummary(row.job), row.bytes);
    }
    // The detail page's forms answer for every transport.
    const Job torrent{.transportKind = Kind::torrent, .transferProgress = 0.25, .transferDownloadedBytes = 2000};
    // These forms skip the transport check, so a torrent gets its 0.25, and 2000 bytes without a
    // total become "2.0 kB".
    EXPECT_EQ(Texts::reportedTransferProgress(torrent), 0.25);
    EXPECT_EQ(Texts::reportedTransferByteSummary(torrent), "Transferred 2.0 kB");
}

// A track lists its total first and its completed count second, so `Track{5, 7}` is 7 of 5. The
// summary prints such numbers as they are, while the rows cap them at the total. A missing
// completed count reads as 0. A track with total 0 appears in neither, yet items 0/0 still show in
// the summary.
TEST(AcquisitionTexts, ProgressSummaryAndRows)
{
    using Progress = TorrentDownload::Progress;
    const struct {
        Progress progress;
        std::optional<std::string> summary;
        std::vector<Texts::TrackProgressMetric> rows;
    } rows[] = {
        {Progress{.processedItems = 0, .totalItems = 0}, "Items 0/0", {}},
        {Progress{.processedItems = 2, .totalItems = 3, .video = Track{5, 7}, .audio = Track{5, std::nullopt}},
         "Items 2/3 \u2022 Video 7/5 \u2022 Audio 0/5",
         {{"Items", 2.0 / 3.0, 2, 3}, {"Video", 1.0, 5, 5}, {"Audio", 0.0, 0, 5}}},
        {Progress{.subtitles = Track{3, 2}}, "Subs 2/3", {{"Subtitles", 2.0 / 3.0, 2, 3}}},
        {Progress{.processedItems = 5, .totalItems = 2, .video = Track{0, 1}}, "Items 5/2", {{"Items", 1.0, 2, 2}}},
        {Progress{}, std::nullopt, {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Texts::progressSummary(row.progress), row.summary);
        // Row order and fractions are compared exactly, so 2 of 3 must come from the same double
        // division as the expected value.
        EXPECT_EQ(Texts::trackProgressMetrics(row.progress), row.rows) << row.summary.value_or("-");
    }
    EXPECT_EQ(Texts::progressSummary(std::nullopt), std::nullopt);
}

// An unfinished job polls whatever its packaging says. A finished one polls only while a packaging
// state is present and still running, which is why a cancelled job with pending packaging does.
// Unknown counts as finished on both sides.
TEST(AcquisitionTexts, PollingFollowsTheJobAndItsPackaging)
{
    using S = TorrentDownload::Status;
    using H = TorrentDownload::HLSStatus;
    const struct {
        S status;
        std::optional<H> packaging;
        bool polls;
    } rows[] = {
        {S::queued, std::nullopt, true},         {S::downloading, H::completed, true},
        {S::processing, std::nullopt, true},     {S::completed, H::packaging, true},
        {S::completed, H::finalizing, true},     {S::completed, H::completed, false},
        {S::failed, std::nullopt, false},        {S::cancelled, H::pending, true},
        {S::unknown, H::unknown, false},         {S::failed, H::failed, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Texts::requiresPolling(Job{.status = row.status, .hlsStatus = row.packaging}), row.polls)
            << rawValue(row.status);
    }
}

// The unknown value has a word of its own, so a label is not left blank.
TEST(AcquisitionTexts, WordsOfMediaTypesAndStages)
{
    using H = TorrentDownload::HLSStatus;
    EXPECT_EQ(Texts::mediaTypeTitle(TorrentDownload::MediaType::show), "Show");
    EXPECT_EQ(Texts::mediaTypeTitle(TorrentDownload::MediaType::unknown), "Unknown");
    EXPECT_EQ(Texts::stageTitle(H::finalizing), "Finalizing");
    EXPECT_EQ(Texts::stageTitle(H::unknown), "Unknown");
}

} // namespace AcquisitionTextsTests
} // namespace Vantrel
