/*
 * Checks how a download record maps to places on disk: its file name, its folders, its artwork
 * folder and the legacy places to try. Small helpers build records from the shared fixtures, and
 * the tests pass them to the layout's functions and compare the results with paths under a fixed
 * root. Three rules recur: text from outside becomes a single path component, a component stays
 * within 255 bytes, and results stay below the root. `distinctFilename` is the one step that also
 * looks at paths held by other records.
 */
#include "client/downloads/DownloadLocalFileLayout.h"
#include "client/downloads/download_fixtures.h"
#include "network/support/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace DownloadTesting;
using Layout = DownloadLocalFileLayout;
using Path = std::filesystem::path;
using Strings = std::vector<std::string>;

// Never created: every operation here is pure.
const Path root = "/nonexistent/OfflineDownloads";
// The same ID as the fixtures' `ownerID`, in the lower-case spelling that account folders use.
const std::string owner = "c0ffee00-1234-4abc-8def-00000000beef";

// The record's ID is `rec-1` and the fixture clears its job ID, which explains the names and
// legacy folders expected below. The `metadata` parameter hides the fixture function of that name
// inside this helper.
MediaDownload movieRecord(std::optional<std::string> filename, std::optional<OfflineMediaMetadata> metadata = {})
{
    MediaDownload download = record("rec-1", MediaDownloadAsset::movie(movieID), MediaDownloadState::downloaded, at(1));
    download.filename = std::move(filename);
    download.metadata = std::move(metadata);
    return download;
}

MediaDownload episodeRecord(std::optional<std::string> filename, std::optional<OfflineMediaMetadata> metadata = {})
{
    // Starting from the movie record keeps the ID, state and date equal, so only the asset tells
    // the two kinds apart.
    MediaDownload download = movieRecord(std::move(filename), std::move(metadata));
    download.asset = MediaDownloadAsset::episode(showID, episodeID);
    return download;
}

// A missing ID stays unset, which keeps the ID suffix out of the file name.
OfflineMediaMetadata movieMetadata(std::string title, std::optional<std::int64_t> tmdbID)
{
    OfflineMediaMetadata value = metadata(MediaDownloadAssetType::movie, std::move(title));
    value.tmdbID = tmdbID;
    return value;
}

// The show title and the season may be absent, so that tests can reach the fallbacks for each.
OfflineMediaMetadata episodeMetadata(std::string title, std::optional<std::string> showTitle,
                                     std::optional<std::int64_t> season)
{
    OfflineMediaMetadata value = metadata(MediaDownloadAssetType::episode, std::move(title));
    value.showTitle = std::move(showTitle);
    value.seasonNumber = season;
    return value;
}

// A stored file name comes first, then the title, then the record's ID, and a name without an
// extension gets `.mp4`. The numeric ID goes between stem and extension, as in `Harbor - 812.mkv`,
// unless the stem already ends with it: `Harbor-812` and a bare `812` stay as they are.
TEST(DownloadLocalFileLayout, FileNames)
{
    // A blank file name does not fall back to the title; it becomes `download`, and the ID is
    // still added. Separators, colons and control characters turn into one hyphen each, so the two
    // control bytes after `Bell` give two. `../../x` becomes `..-..-x` without an added `.mp4`,
    // while `..` alone is replaced. The explicit length of 12 keeps the zero byte in its string.
    const struct {
        std::optional<std::string> filename;
        std::optional<std::string> title;
        std::optional<std::int64_t> tmdbID;
        std::string expected;
    } cases[] = {
        {"Harbor.mkv", std::nullopt, std::nullopt, "Harbor.mkv"},
        {"Harbor.mkv", "Harbor", 812, "Harbor - 812.mkv"},
        {"Harbor - 812.mkv", "Harbor", 812, "Harbor - 812.mkv"},
        {"Harbor-812.mkv", "Harbor", 812, "Harbor-812.mkv"},
        {"812.mkv", "Harbor", 812, "812.mkv"},
        {std::nullopt, "Harbor", 812, "Harbor - 812.mp4"},
        {std::nullopt, std::nullopt, std::nullopt, "rec-1.mp4"},
        {"Harbor", std::nullopt, std::nullopt, "Harbor.mp4"},
        {"   ", "Harbor", 812, "download - 812.mp4"},
        {"A/B: Live.mp4", std::nullopt, std::nullopt, "A-B- Live.mp4"},
        // Unsafe names stay inside their folder and visible.
        {"../../x", std::nullopt, std::nullopt, "..-..-x"},
        {"..", std::nullopt, std::nullopt, "download.mp4"},
        {std::string("Cut\0here.mp4", 12), std::nullopt, std::nullopt, "Cut-here.mp4"},
        {"Bell\x07\x7f" "Tab\tEnd.mp4", std::nullopt, std::nullopt, "Bell--Tab-End.mp4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::optional<OfflineMediaMetadata> offline;
        // Metadata exists only in rows with a title, so the others test a record without it.
        if (c.title) {
            offline = movieMetadata(*c.title, c.tmdbID);
        }
        const MediaDownload download = movieRecord(c.filename, offline);
        const Layout layout = Layout::layout(download);
        EXPECT_EQ(layout.filename, c.expected);
        // A movie without an owner has no folders of its own and lies directly in the root.
        EXPECT_TRUE(layout.directoryComponents.empty());
        EXPECT_EQ(layout.subdirectory(), "");
        // The static function works from the record alone and must agree with the layout computed
        // above.
        EXPECT_EQ(Layout::destinationURL(download, root), root / c.expected);
    }
}

TEST(DownloadLocalFileLayout, OverlongNamesAreCutToOneDirectoryEntry)
{
    // "é" is two bytes: 300 of them cannot be cut to 255 bytes without a boundary choice.
    std::string longTitle;
    // This gives 600 bytes, used both in the file name and as the show title, so the file and its
    // folder both need cutting.
    for (int i = 0; i < 300; ++i) {
        longTitle += "\xC3\xA9";
    }
    const MediaDownload download = episodeRecord(longTitle + ".mkv", episodeMetadata("Pilot", longTitle, 1));
    // The second record differs only in its ID, whose suffix has to survive the cut.
    OfflineMediaMetadata withID = *download.metadata;
    withID.tmdbID = 812;
    MediaDownload withTMDB = download;
    withTMDB.metadata = withID;

    for (const MediaDownload& d : {download, withTMDB}) {
        const Layout layout = Layout::layout(d);
        SCOPED_TRACE(layout.filename.substr(layout.filename.size() - 12));
        // `.mkv` leaves 251 bytes, room for 125 whole letters and a total of 254. With ` -
        // 812.mkv` there are 245 left, room for 122 letters and again 254. The lower bound catches
        // a cut that removes far more than needed.
        EXPECT_LE(layout.filename.size(), 255u);
        EXPECT_GT(layout.filename.size(), 250u);
        EXPECT_TRUE(VantrelNetwork::Text::isValidUTF8(layout.filename));
        // The cut comes out of the title part, so the last letter is whole and the ID and
        // extension follow it unchanged.
        const std::string ending = d.metadata->tmdbID ? "\xC3\xA9 - 812.mkv" : "\xC3\xA9.mkv";
        EXPECT_EQ(layout.filename.substr(layout.filename.size() - ending.size()), ending);
        // Without an owner the folders are `Shows`, the show and the season, so index 1 is the
        // show.
        const std::string& show = layout.directoryComponents[1];
        EXPECT_LE(show.size(), 255u);
        EXPECT_TRUE(VantrelNetwork::Text::isValidUTF8(show));
    }
    // Within the limit nothing changes, so files stored so far are still found.
    const std::string fits = std::string(245, 'a') + ".mkv";
    // 245 + 4 = 249 bytes, and with no ID nothing is added.
    EXPECT_EQ(Layout::layout(movieRecord(fits, movieMetadata("T", std::nullopt))).filename, fits);
}

TEST(DownloadLocalFileLayout, ANameAnotherRecordHoldsInTheSameFolderBecomesADistinctOne)
{
    Layout layout;
    // The layout knows its folders but not the root, so held paths are matched by their last
    // folders.
    layout.directoryComponents = {"Accounts", "a"};
    layout.filename = "Dune.mp4";
    const std::string folder = "/data/OfflineDownloads/Accounts/a/";
    EXPECT_EQ(layout.distinctFilename({}), "Dune.mp4");
    // The same name in another account's folder does not count, and a held `Dune (2).mp4` does not
    // matter while the plain name is free.
    EXPECT_EQ(layout.distinctFilename({"/data/OfflineDownloads/Accounts/b/Dune.mp4", folder + "Dune (2).mp4"}), "Dune.mp4");
    EXPECT_EQ(layout.distinctFilename({folder + "Dune.mp4"}), "Dune (2).mp4");
    // Numbering starts at 2 and takes the first free number. `./Dune (2).mp4` counts once it is
    // normalised, so 3 is next.
    EXPECT_EQ(layout.distinctFilename({folder + "Dune.mp4", folder + "./Dune (2).mp4"}), "Dune (3).mp4");
    // Normal paths are read as text, any other by its normal form: each holds the name only in
    // this layout's folder, its last folders equal to the components.
    const struct {
        // `Accountsa` and `xAccounts` show that whole folder names are compared, not just the end
        // of the text. `/a/Dune.mp4` lacks the first component, and a trailing slash leaves no
        // file name to match.
        const char* held;
        bool holds;
    } paths[] = {
        {"/data/OfflineDownloads/Accounts/a/Dune.mp4", true},
        {"/Accounts/a/Dune.mp4", true},
        {"/a/Dune.mp4", false},
        {"/Dune.mp4", false},
        {"/data/Accounts/a/b/Dune.mp4", false},
        {"/data/Accountsa/Dune.mp4", false},
        {"/data/xAccounts/a/Dune.mp4", false},
        {"/data/Accounts/b/../a/Dune.mp4", true},
        {"/data/Accounts/a/x/../Dune.mp4", true},
        {"/data//Accounts/a/Dune.mp4", true},
        {"Accounts/a/Dune.mp4", true},
        {"/data/Accounts/a/Dune.mp4/", false},
    };
    for (const auto& path : paths) {
        // Each row passes only its own path, so the answer depends on that path alone.
        EXPECT_EQ(layout.distinctFilename({path.held}), path.holds ? "Dune (2).mp4" : "Dune.mp4") << path.held;
    }
    // A numbered name fits one directory entry and keeps its extension.
    layout.filename = std::string(251, 'a') + ".mkv";
    // The name already has 255 bytes. ` (2)` needs 4 of them, so the stem shrinks from 251 to 247:
    // 247 + 4 + 4 = 255.
    const std::string numbered = layout.distinctFilename({folder + layout.filename});
    EXPECT_EQ(numbered.size(), 255u);
    EXPECT_TRUE(numbered.ends_with("a (2).mkv"));
}

TEST(DownloadLocalFileLayout, ShowAndSeasonFolders)
{
    // The legacy names follow other rules than the folders: in the first row the show is the
    // episode title `Pilot` rather than the show title, and the season is `3` without padding. A
    // blank show title falls back to the title, while `..` becomes `Unknown`. Without metadata,
    // show and season are read from a name such as `Show - s02e05 - Pilot.mp4`.
    const struct {
        MediaDownload download;
        Strings components;
        std::string legacyShow, legacySeason;
    } cases[] = {
        {[] {
             MediaDownload d = episodeRecord("Pilot.mp4", episodeMetadata("Pilot", " Night: Shift ", 3));
             // An owner puts `Accounts` and the owner's ID in front of `Shows`.
             d.ownerID = ownerID;
             return d;
         }(),
         {"Accounts", owner, "Shows", "Night- Shift", "Season 03"}, "Pilot", "3"},
        {episodeRecord("Show - s02e05 - Pilot.mp4"), {"Shows", "Show", "Season 02"}, "Show", "2"},
        {episodeRecord("Pilot.mp4"), {"Shows", "Unknown Show", "Unknown Season"}, "Unknown Show", "Unknown Season"},
        {episodeRecord("Pilot.mp4", episodeMetadata("Pilot", "   ", std::nullopt)),
         {"Shows", "Pilot", "Unknown Season"}, "Pilot", "Unknown Season"},
        {episodeRecord("x.mp4", episodeMetadata(".", "..", 123)), {"Shows", "Unknown", "Season 123"}, "Unknown", "123"},
        {[] {
             MediaDownload d = episodeRecord("Show - S01E01.mp4");
             // The season of the asset, 7, wins over the `S01` in the file name, which still
             // supplies the show.
             d.asset = MediaDownloadAsset::season(showID, 7);
             return d;
         }(),
         {"Shows", "Show", "Season 07"}, "Show", "7"},
    };
    for (const auto& c : cases) {
        const Layout layout = Layout::layout(c.download);
        SCOPED_TRACE(layout.subdirectory());
        EXPECT_EQ(layout.directoryComponents, c.components);
        EXPECT_EQ(Layout::legacyShowName(c.download), c.legacyShow);
        EXPECT_EQ(Layout::legacySeasonDirectoryName(c.download), c.legacySeason);
    }
}

TEST(DownloadLocalFileLayout, EpisodeTokenAndSeasonFolderNames)
{
    // The token must stand alone as a word: a letter or underscore before it, or a letter after
    // its digits, rules it out. One digit is enough, and digits of other scripts count, here an
    // Arabic three. That literal is split because the `E` after it would otherwise be read as part
    // of the hex escape.
    const struct {
        std::string filename;
        std::optional<std::int64_t> season;
    } cases[] = {
        {"Show - S02E05.mp4", 2}, {"show.s123e01.mkv", 123}, {"Show S123E001", 123},
        {"Show - S1E2x.mp4", std::nullopt}, {"XS01E01.mp4", std::nullopt}, {"Show_S04E10.mp4", std::nullopt},
        {"Show - s4e10.mp4", 4}, {"Show - S\xD9\xA3" "E1.mp4", 3}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Layout::seasonNumberFromFilename(c.filename), c.season) << c.filename;
    }
    // Numbers are padded to two digits and longer ones are never shortened.
    EXPECT_EQ(Layout::formattedSeasonDirectoryName(1), "Season 01");
    EXPECT_EQ(Layout::formattedSeasonDirectoryName(12), "Season 12");
    EXPECT_EQ(Layout::formattedSeasonDirectoryName(123), "Season 123");
    // The show is the trimmed text before the season token, and no episode number is needed. With
    // nothing before the token there is no name at all, rather than an empty one.
    EXPECT_EQ(Layout::showNameFromFilename("  Show - s01 .mp4"), "Show");
    EXPECT_EQ(Layout::showNameFromFilename(" - S01.mp4"), std::nullopt);
}

TEST(DownloadLocalFileLayout, ArtworkFolders)
{
    // The folder takes the file name without its extension. The ID is already in the name and is
    // not added again.
    MediaDownload download = movieRecord("Harbor - 812.mp4", movieMetadata("Harbor", 812));
    EXPECT_EQ(Layout::artworkDirectoryURL(download, root), root / "Artwork" / "Harbor - 812");
    download.ownerID = ownerID;
    EXPECT_EQ(Layout::artworkDirectoryURL(download, root), root / "Accounts" / owner / "Artwork" / "Harbor - 812");
}

TEST(DownloadLocalFileLayout, LegacyPlacesInTheOrderToTry)
{
    // With no job ID only the record's ID names a folder, directly under the root and then under
    // `Vantrel/Downloads`.
    MediaDownload movie = movieRecord("Harbor.mp4");
    EXPECT_EQ(Layout::legacyDestinationURLs(movie, root),
              (std::vector<Path>{root / "rec-1" / "Harbor.mp4", root / "Vantrel" / "Downloads" / "rec-1" / "Harbor.mp4"}));
    // With an owner the place without one becomes a legacy place and is tried first. The job ID
    // `..` turns into `Unknown`, and its two places come before the two of the record's ID, five
    // in all.
    movie.ownerID = ownerID;
    movie.jobID = "..";
    EXPECT_EQ(Layout::legacyDestinationURLs(movie, root),
              (std::vector<Path>{root / "Harbor.mp4", root / "Unknown" / "Harbor.mp4",
                                 root / "Vantrel" / "Downloads" / "Unknown" / "Harbor.mp4",
                                 root / "rec-1" / "Harbor.mp4",
                                 root / "Vantrel" / "Downloads" / "rec-1" / "Harbor.mp4"}));

    // The episode and show titles are equal here, so their common folder is listed once: one place
    // plus the two of the record's ID.
    MediaDownload episode = episodeRecord("Pilot.mp4", episodeMetadata("Pilot", "Pilot", 2));
    const std::vector<Path> sameTitles = Layout::legacyDestinationURLs(episode, root);
    ASSERT_EQ(sameTitles.size(), 3u);
    EXPECT_EQ(sameTitles[0], root / "Shows" / "Pilot" / "2" / "Pilot.mp4");

    // Different titles give two show folders, the one named after the episode title first. The
    // size assertions stop the test before an index could run past the end.
    episode.metadata = episodeMetadata("Pilot", "Night Shift", 2);
    const std::vector<Path> twoTitles = Layout::legacyDestinationURLs(episode, root);
    ASSERT_EQ(twoTitles.size(), 4u);
    EXPECT_EQ(twoTitles[0], root / "Shows" / "Pilot" / "2" / "Pilot.mp4");
    EXPECT_EQ(twoTitles[1], root / "Shows" / "Night Shift" / "2" / "Pilot.mp4");
}

TEST(DownloadLocalFileLayout, NoServerTextLeavesTheRoot)
{
    MediaDownload download = episodeRecord("../../x", episodeMetadata("..", "..", std::nullopt));
    download.jobID = "../..";
    // Appending an absolute path with `/` would replace the root altogether, so this ID tests more
    // than the relative climbs do.
    download.id = "/etc";
    download.ownerID = ownerID;
    std::vector<Path> places = Layout::legacyDestinationURLs(download, root);
    places.push_back(Layout::destinationURL(download, root));
    places.push_back(Layout::artworkDirectoryURL(download, root));
    for (const Path& place : places) {
        // An empty result means that no relative path exists, and the loop below would then pass
        // without checking anything. A place equal to the root gives `.`, which the loop rejects.
        const Path relative = place.lexically_relative(root);
        SCOPED_TRACE(place.string());
        EXPECT_FALSE(relative.empty());
        for (const Path& part : relative) {
            EXPECT_NE(part, "..");
            EXPECT_NE(part, ".");
        }
        // A path equal to its normal form holds no step that a later normalisation could resolve
        // to another place.
        EXPECT_EQ(place.lexically_normal(), place);
    }
}

} // namespace
} // namespace Vantrel
