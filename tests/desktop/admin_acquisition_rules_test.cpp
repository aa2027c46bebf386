// The acquisition pages' plain rules: the job list's summary, heading and row texts, the history
// categories, the job page's rows and enabling, and the release page's heading, facts, links and
// description order.

#include "desktop/admin/library/AcquisitionPageRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

namespace Vantrel {
namespace {

namespace Rules = Desktop::AcquisitionPageRules;
using Status = TorrentDownload::Status;
using MediaType = TorrentDownload::MediaType;

// An empty status set reads as "All statuses" and an empty type set as "Movies and shows", so
// neither half of the summary is ever left blank in these cases. The unknown status still gets a
// name and takes its place by raw value, here after Processing.
TEST(AcquisitionPageRules, FilterSummarySortsByRawValueAndNamesUnknown)
{
    // A std::set iterates in its own order, so the order in which a row lists its statuses is gone
    // before the call. Queued, completed, downloading must therefore come out as "Completed,
    // Downloading, Queued".
    struct Case {
        std::set<Status> statuses;
        std::set<MediaType> types;
        std::string summary;
    };
    for (const Case& c : std::vector<Case>{
             {{}, {}, "All statuses \u00B7 Movies and shows"},
             {{Status::failed, Status::cancelled}, {MediaType::show}, "Cancelled, Failed \u00B7 Show"},
             {{Status::queued, Status::completed, Status::downloading}, {MediaType::show, MediaType::movie},
              "Completed, Downloading, Queued \u00B7 Movie, Show"},
             {{Status::unknown, Status::processing}, {MediaType::unknown}, "Processing, Unknown \u00B7 Unknown"},
         }) {
        EXPECT_EQ(Rules::filterSummary(c.statuses, c.types), c.summary);
    }
    // No toggle is offered for the unknown status or type.
    EXPECT_EQ(std::ranges::count(Rules::statusOptions, Status::unknown), 0);
    EXPECT_EQ(std::ranges::count(Rules::mediaTypeOptions, MediaType::unknown), 0);
}

// The heading follows the selected status and not the page's category: a completed page with
// queued selected reads "Queued". The category only decides whether there is a heading, so a page
// without one expects nullopt even with failed selected.
TEST(AcquisitionPageRules, HeadingShowsOnlyOnCategoryPages)
{
    using Heading = std::optional<std::string>;
    for (const auto& [category, selected, heading] : std::vector<std::tuple<std::optional<Status>, std::optional<Status>, Heading>>{
             {Status::failed, Status::failed, "Failed"},
             {Status::failed, std::nullopt, "Download history"},  // Failed and Cancelled, or cleared
             {Status::completed, Status::queued, "Queued"},
             {std::nullopt, Status::failed, std::nullopt},
             {std::nullopt, std::nullopt, std::nullopt},
         }) {
        EXPECT_EQ(Rules::categoryHeading(category, selected), heading);
    }
    EXPECT_EQ(Rules::toggled<Status>({}, Status::failed, true), std::set<Status>{Status::failed});
    // Switching off the last status leaves an empty set, which filterSummary words as "All
    // statuses".
    EXPECT_EQ(Rules::toggled<Status>({Status::failed}, Status::failed, false), std::set<Status>{});
}

TEST(AcquisitionPageRules, JobRowTitleFallsBackAndSubtitleReadsTheSeverity)
{
    TorrentDownload job;
    job.status = Status::failed;
    job.lastError = "This torrent currently has no seeders.";
    job.torrentURL = "https://tracker.example/file.torrent";
    EXPECT_EQ(Rules::jobTitle(job), "Untitled");
    // No severity has been assigned yet, and the failed job with this lastError reads "Warning".
    // Setting the severity to error further down turns the same job into "Failed".
    EXPECT_EQ(Rules::jobSubtitle(job), "Warning \u00B7 Torrent");
    job.torrentName = "Name.2024.1080p";
    EXPECT_EQ(Rules::jobTitle(job), "Name.2024.1080p");
    job.title = "";
    // An empty title counts as present: the fallback to torrentName happens only while title is
    // unset.
    EXPECT_EQ(Rules::jobTitle(job), "");
    job.statusSeverity = TorrentDownload::StatusSeverity::error;
    EXPECT_EQ(Rules::jobSubtitle(job), "Failed \u00B7 Torrent");
    job.transportKind = TorrentDownload::TransportKind::xtreamVOD;
    job.statusSeverity = TorrentDownload::StatusSeverity::normal;
    // The transport label comes from transportKind even though torrentURL still holds a web
    // address, and a normal severity leaves the failed status as "Failed".
    EXPECT_EQ(Rules::jobSubtitle(job), "Failed \u00B7 Live TV VOD");
}

TEST(AcquisitionPageRules, HistoryCategoriesAndSymbols)
{
    // The parentheses around std::array keep the commas inside its braces from splitting the
    // macro's arguments. The comparison fixes the order of the categories as well as their set.
    EXPECT_EQ(Rules::historyCategories, (std::array{Status::failed, Status::cancelled, Status::completed}));
    for (const auto& [status, symbol, route] : std::vector<std::tuple<Status, std::string_view, std::string_view>>{
             {Status::failed, "exclamationmark.circle", "failed"},
             {Status::cancelled, "xmark.circle", "cancelled"},
             {Status::completed, "checkmark.circle", "completed"},
             {Status::queued, "checkmark.circle", "queued"},
             {Status::unknown, "checkmark.circle", "unknown"},
         }) {
        EXPECT_EQ(Rules::historySymbol(status), symbol);
        // Queued and unknown share the completed symbol, but each status keeps its own route
        // value.
        EXPECT_EQ(Rules::categoryRouteValue(status), route);
    }
}

TEST(AcquisitionPageRules, DetailRowsFilterProviderValuesButNotTheInfoHash)
{
    TorrentDownload job;
    job.torrentName = "  Name  ";
    job.torrentFilename = "   ";
    // An empty info hash still expects a row, with an empty value, while the blank filename above
    // gets none. Only resetting the optional further down removes the hash row.
    job.infoHash = "";
    job.torrentPath = "xtream-vod";
    // The upper-case scheme checks that provider values are recognised whatever their case.
    job.torrentURL = "XTREAM-VOD://1/2";
    job.downloadDirectory = "/data/in";
    job.hlsOutputDirectory = "xtream-vod";
    EXPECT_EQ(Rules::torrentRows(job),
              (std::vector<Rules::Row>{{"Name", "Name", false}, {"Info hash", "", true}}));
    // The provider value in hlsOutputDirectory is dropped here too, leaving one row.
    EXPECT_EQ(Rules::directoryRows(job), (std::vector<Rules::Row>{{"Download directory", "/data/in", true}}));
    job.infoHash.reset();
    job.torrentPath = "/data/x.torrent";
    EXPECT_EQ(Rules::torrentRows(job),
              (std::vector<Rules::Row>{{"Name", "Name", false}, {"Path", "/data/x.torrent", true}}));

    TorrentDownload warned;
    warned.status = Status::completed;
    warned.statusSeverity = TorrentDownload::StatusSeverity::warning;
    EXPECT_TRUE(Rules::statusIsWarning(warned));
    warned.statusSeverity = TorrentDownload::StatusSeverity::error;
    EXPECT_FALSE(Rules::statusIsWarning(warned));
}

TEST(AcquisitionPageRules, RunningActionDisablesThePipelineButNotRefresh)
{
    using C = Rules::DetailControls;
    struct Case {
        bool retry, force, cancel, performing, refreshing;
        C controls;
    };
    // A running action clears the first three controls and leaves the fourth, refresh; a running
    // refresh does the reverse. The last row shows that retry, force and cancel follow their own
    // flags independently.
    for (const Case& c : {Case{true, true, true, false, false, C{true, true, true, true}},
                          Case{true, true, true, true, false, C{false, false, false, true}},
                          Case{true, true, true, false, true, C{true, true, true, false}},
                          Case{false, true, false, false, false, C{false, true, false, true}}}) {
        EXPECT_EQ(Rules::detailControls(c.retry, c.force, c.cancel, c.performing, c.refreshing), c.controls);
    }
}

TEST(AcquisitionPageRules, ReleaseHeadingAndFacts)
{
    RorAravItem item;
    EXPECT_EQ(Rules::releaseTitle(item), "Untitled");
    item.name = "Name";
    EXPECT_EQ(Rules::releaseTitle(item), "Name");
    item.title = "";
    EXPECT_EQ(Rules::releaseTitle(item), "");

    using Facts = std::optional<std::string>;
    // Each part is trimmed and dropped when blank, and the separator appears only between two
    // remaining parts: " 700 MB " alone gives "700 MB". With nothing left the result is nullopt,
    // not an empty string.
    for (const auto& [resolution, size, facts] : std::vector<std::tuple<Facts, Facts, Facts>>{
             {"1080p", "4.2 GB", "1080p \u00B7 4.2 GB"},
             {"1080p", " \n ", "1080p"},
             {std::nullopt, " 700 MB ", "700 MB"},
             {" ", "", std::nullopt},
             {std::nullopt, std::nullopt, std::nullopt},
         }) {
        item.resolution = resolution;
        item.size = size;
        EXPECT_EQ(Rules::releaseFacts(item), facts);
    }
}

TEST(AcquisitionPageRules, OnlyWebAndMagnetLinksOpen)
{
    // The scheme is matched without regard to case, but a leading or inner space stops a link from
    // opening even when it starts with https.
    for (const auto& [value, opens] : std::vector<std::pair<std::string, bool>>{
             {"https://example.org/a", true},
             {"http://example.org", true},
             {"HTTPS://EXAMPLE.ORG/A", true},
             {"MAGNET:?xt=urn:btih:abc", true},
             {"magnet:?xt=urn:btih:abc", true},
             {"ftp://example.org/f", false},
             {"file:///etc/passwd", false},
             {"javascript:alert(1)", false},
             {"data:text/html,hi", false},
             {"example.org/path", false},
             {"/local/path", false},
             {" https://example.org", false},
             {"https://example.org/a b", false},
             {"1http://x", false},
         }) {
        const auto block = Rules::linkBlock("Download Link", value);
        // The block is dereferenced below, so an empty result has to end the test here.
        ASSERT_TRUE(block) << value;
        EXPECT_EQ(block->opens, opens) << value;
        // The value is kept exactly as given, leading space included, and a link that does not
        // open still gets its block. Only a missing or blank value gives none.
        EXPECT_EQ(block->value, value);
    }
    EXPECT_FALSE(Rules::linkBlock("TMDB", std::nullopt));
    EXPECT_FALSE(Rules::linkBlock("TMDB", " \t\n"));
}

TEST(AcquisitionPageRules, DescriptionKeysInPlainOrder)
{
    // Plain order compares character codes, so "A" (65) comes before "a" (97) and "b" (98). A key
    // with an empty value keeps its row.
    const auto rows = Rules::descriptionRows(std::map<std::string, std::string>{{"b", "2"}, {"A", "1"}, {"a", ""}});
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{{"A", "1"}, {"a", ""}, {"b", "2"}}));
    EXPECT_TRUE(Rules::descriptionRows(std::nullopt).empty());
}

} // namespace
} // namespace Vantrel
