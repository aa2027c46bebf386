// The downloads list's presentation: state texts, sections, row texts, the retry rule, the
// diagnostic summary and the play requests of a download.

#include "client/downloads/download_fixtures.h"
#include "client/presentation/downloads/DownloadStatePresentation.h"
#include "client/presentation/downloads/DownloadsViewModel.h"
#include "client/presentation/downloads/MacDownloadPlaybackRequestFactory.h"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Vantrel {
namespace DownloadsScreenTextsTests {

using DownloadTesting::at;
using DownloadTesting::episodeID;
using DownloadTesting::movieID;
using DownloadTesting::showID;
using State = MediaDownloadState;
using Stage = DownloadJobStage;

// Records made without a time share the same one, 100 seconds, so a test of ordering has to pass a
// different value itself. Filename, metadata, stage, progress, URL and path are left for the
// caller to set on the returned copy.
MediaDownload textsRecord(std::string id, MediaDownloadAsset asset, State state, std::int64_t seconds = 100)
{
    return DownloadTesting::record(std::move(id), std::move(asset), state, at(seconds));
}

// The records made here share the show and episode ids, so tests tell them apart by record id,
// numbers and time. A season or episode passed as nullopt stays absent in the metadata, which is
// how the unknown season and the unnumbered episode are built.
MediaDownload episodeRecord(std::string id, std::optional<std::int64_t> season, std::optional<std::int64_t> episode,
                            std::int64_t seconds = 100)
{
    // The asset carries the two ids but no season, so the season in an expected group id comes
    // from the metadata set below.
    MediaDownload download = textsRecord(std::move(id), MediaDownloadAsset::episode(showID, episodeID), State::downloaded,
                                         seconds);
    download.metadata = DownloadTesting::metadata(MediaDownloadAssetType::episode, "Title");
    download.metadata->showTitle = "The Show";
    download.metadata->seasonNumber = season;
    download.metadata->episodeNumber = episode;
    return download;
}

// Flattens sections into one list of strings, with group members indented by two spaces under
// their group's id. A single comparison then checks the order of sections, who belongs to which
// group and the order inside it.
std::vector<std::string> sectionIDs(const std::vector<DownloadsDisplaySection>& sections)
{
    std::vector<std::string> ids;
    for (const DownloadsDisplaySection& section : sections) {
        ids.push_back(section.id());
        // A section that is not an episode group gives a null pointer here and adds just its own
        // id.
        if (const DownloadsEpisodeGroup* group = section.asEpisodeGroup()) {
            for (const MediaDownload& download : group->downloads) {
                ids.push_back("  " + download.id);
            }
        }
    }
    return ids;
}

// While queued or preparing, a stage with progress reads as the stage and a percentage, a stage
// alone as "Current stage: ...", and progress without a stage is ignored. Downloading uses the
// progress and ignores the stage; the remaining states ignore both.
TEST(DownloadStatePresentation, TextsOfEveryStateStageAndProgress)
{
    using P = std::optional<double>;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        State state;
        std::optional<Stage> stage;
        P progress;
        const char* text;
    };
    // Zero counts as progress, not as a missing value: 0.0 gives "Ready 0%" and "Downloading 0%".
    // Of the two rounding rows, 0.125 is the telling one: it is exact in binary, so its 12.5 is a
    // true tie and goes to 12, where rounding halves up would give 13.
    const Case cases[] = {
        {State::notDownloaded, Stage::remuxing, 0.5, "Not downloaded"},
        {State::selecting, std::nullopt, std::nullopt, "Selecting streams"},
        {State::queued, std::nullopt, 0.5, "Queued"},
        {State::queued, Stage::remuxing, std::nullopt, "Current stage: Remuxing"},
        {State::queued, Stage::remuxing, 0.42, "Remuxing 42%"},
        {State::preparing, std::nullopt, 0.5, "Preparing download..."},
        {State::preparing, Stage::selectingStreams, 0.125, "Selecting streams 12%"}, // ties to even, as printf
        {State::preparing, Stage::uploading, 0.135, "Uploading 14%"},
        {State::preparing, Stage::probing, std::nullopt, "Current stage: Probing"},
        {State::preparing, Stage::tagging, 1.0, "Tagging 100%"},
        {State::preparing, Stage::ready, 0.0, "Ready 0%"},
        {State::readyToDownload, Stage::ready, 0.5, "Ready to download"},
        {State::downloading, std::nullopt, std::nullopt, "Downloading"},
        {State::downloading, Stage::ready, 0.0, "Downloading 0%"},
        {State::downloading, std::nullopt, 1.0, "Downloading 100%"},
        {State::downloaded, Stage::ready, 0.3, "Downloaded"},
        {State::failed, Stage::ready, 0.3, "Failed"},
        {State::cancelled, std::nullopt, 0.3, "Cancelled"},
        {State::expired, Stage::probing, std::nullopt, "Expired"},
        {State::deleting, std::nullopt, 0.3, "Deleting"},
        // Out of range or not a number: held to what a bar can show, or no progress at all.
        {State::queued, Stage::remuxing, 45.0, "Remuxing 100%"},
        {State::downloading, std::nullopt, -0.2, "Downloading 0%"},
        {State::downloading, std::nullopt, nan, "Downloading"},
        {State::downloading, std::nullopt, inf, "Downloading"},
        {State::preparing, Stage::uploading, -inf, "Current stage: Uploading"},
    };
    for (const Case& row : cases) {
        // In the failure message -1 stands for absent progress; no row uses that value, so the two
        // cannot be confused.
        EXPECT_EQ(DownloadStatePresentation::stateText(row.state, row.stage, row.progress), row.text)
            << rawValue(row.state) << " " << (row.stage ? rawValue(*row.stage) : "-") << " "
            << row.progress.value_or(-1);
    }
    // The number itself is limited, not just the text: 45.0 becomes 1.0, which is why the row
    // above reads 100% and not 4500%. NaN becomes nullopt, since no position between 0 and 1 could
    // stand for it.
    EXPECT_EQ(DownloadStatePresentation::shownProgress(45.0), 1.0);
    EXPECT_EQ(DownloadStatePresentation::shownProgress(nan), std::nullopt);
}

TEST(DownloadsListPresentation, EpisodesGroupByShowAndSeasonWhereTheirFirstMemberStands)
{
    const MediaDownload movie = textsRecord("movie", MediaDownloadAsset::movie(movieID), State::downloaded);
    const MediaDownload season = textsRecord("season", MediaDownloadAsset::season(showID, 1), State::queued);
    // The members are deliberately out of order and split by the season record. The group takes
    // the place of e2, second in the list, and e1 joins it from the fourth place, while inside the
    // group episode 1 comes before episode 2. The season record has the same show and season but
    // keeps a section of its own.
    const std::vector<MediaDownload> list{movie, episodeRecord("e2", 1, 2), season, episodeRecord("e1", 1, 1)};
    const std::vector<DownloadsDisplaySection> sections = DownloadsViewModel::displaySections(list);
    const std::string group = "episodes:" + boost::uuids::to_string(showID) + ":1";
    EXPECT_EQ(sectionIDs(sections),
              (std::vector<std::string>{"download:movie", group, "  e1", "  e2", "download:season"}));
    EXPECT_EQ(sections[1].asEpisodeGroup()->title, "The Show - Season 1");
    EXPECT_TRUE(DownloadsViewModel::displaySections(std::span<const MediaDownload>()).empty());

    // 3, none, 1 and a later 3: 1, the later 3, the earlier 3, then the one without a number.
    const std::vector<MediaDownload> numbered{episodeRecord("three", 1, 3, 100), episodeRecord("none", 1, std::nullopt),
                                              episodeRecord("one", 1, 1), episodeRecord("later three", 1, 3, 200)};
    // Equal episode numbers are ordered by time, newest first, so the record at 200 precedes the
    // one at 100. The missing number sorts last although it came second in the input.
    EXPECT_EQ(sectionIDs(DownloadsViewModel::displaySections(numbered)),
              (std::vector<std::string>{group, "  one", "  later three", "  three", "  none"}));

    // The id is the group: a member whose title resolves otherwise (no metadata, only the
    // asset's show) still joins it, and the member that places the group names it.
    MediaDownload bare = textsRecord("bare", MediaDownloadAsset::episode(showID, episodeID), State::downloaded);
    // The file name supplies the show title, the text before " - S01E02", but not the season: the
    // expected id below still ends in "unknown" despite the S01.
    bare.filename = "Some Show - S01E02.mkv";
    // Both records key to the same show id and unknown season. The bare one comes first, so the
    // title is its "Some Show" and not "The Show" from e9's metadata.
    const std::vector<MediaDownload> unnumberedSeason{bare, episodeRecord("e9", std::nullopt, 9)};
    const std::vector<DownloadsDisplaySection> unknownSeason = DownloadsViewModel::displaySections(unnumberedSeason);
    // The checks below index the first section, so the test must stop here if the count is wrong.
    ASSERT_EQ(unknownSeason.size(), 1u);
    EXPECT_EQ(unknownSeason[0].id(), "episodes:" + boost::uuids::to_string(showID) + ":unknown");
    // With no season known the title is the show's name alone, without a " - Season" ending.
    EXPECT_EQ(unknownSeason[0].asEpisodeGroup()->title, "Some Show");
    EXPECT_EQ(unknownSeason[0].asEpisodeGroup()->downloads.size(), 2u);

    // Without any show id the lower-cased show title keys the group.
    MediaDownload untitled = textsRecord("u", MediaDownloadAsset(MediaDownloadAssetType::episode, std::nullopt,
                                                                  std::nullopt, std::nullopt, std::nullopt),
                                         State::downloaded);
    // The marker matches in either case and with or without an extension, but it needs " - "
    // before it and a show name before that. Dots as separators, or an empty name, lead to the
    // "Download" fallback.
    for (const auto& [filename, title] : std::vector<std::pair<std::string, std::string>>{
             {"Some Show - s01e02.mp4", "Some Show"},
             {"Some Show - S01E02", "Some Show"},
             {"Some.Show.S01E02.mkv", "Download"},
             {" - S01E02.mkv", "Download"},
         }) {
        untitled.filename = filename;
        const std::vector<MediaDownload> alone{untitled};
        const auto found = DownloadsViewModel::displaySections(alone);
        EXPECT_EQ(found[0].asEpisodeGroup()->title, title) << filename;
        // The fallback title is lower-cased into the key like a real one, so files whose show
        // cannot be read share the key "episodes:download:unknown".
        EXPECT_EQ(found[0].id(), title == "Download" ? "episodes:download:unknown" : "episodes:some show:unknown")
            << filename;
    }
}

TEST(DownloadsListPresentation, RowTitlesSubtitlesAndTheRetryRule)
{
    MediaDownload episode = episodeRecord("e", 1, 5);
    // Surrounding blanks are trimmed before the episode title is joined to the number.
    episode.metadata->episodeTitle = "  Pilot ";
    EXPECT_EQ(DownloadsViewModel::rowTitle(episode), "Episode 5 \u00B7 Pilot");
    // A blank episode title differs from an absent one: blank leaves the number alone, while
    // absent, tested next, falls back to the metadata's "Title".
    episode.metadata->episodeTitle = " ";
    EXPECT_EQ(DownloadsViewModel::rowTitle(episode), "Episode 5");
    episode.metadata->episodeTitle.reset();
    EXPECT_EQ(DownloadsViewModel::rowTitle(episode), "Episode 5 \u00B7 Title");
    episode.metadata->episodeNumber.reset();
    EXPECT_EQ(DownloadsViewModel::rowTitle(episode), "Title");

    MediaDownload movie = textsRecord("m", MediaDownloadAsset::movie(movieID), State::downloading);
    EXPECT_EQ(DownloadsViewModel::title(movie), "Download");
    EXPECT_EQ(DownloadsViewModel::subtitle(movie), "Downloading");
    // Without metadata a movie shows its whole file name, extension included.
    movie.filename = "movie.mkv";
    EXPECT_EQ(DownloadsViewModel::rowTitle(movie), "movie.mkv");
    movie.metadata = DownloadTesting::metadata(MediaDownloadAssetType::movie, "");
    EXPECT_EQ(DownloadsViewModel::title(movie), ""); // the metadata's title, even empty
    EXPECT_EQ(DownloadsViewModel::subtitle(movie), "Downloading"); // no part: the state text
    // Empty labels are dropped before joining. If they counted as parts, the subtitle would
    // consist of stray separators instead of falling back to the state text.
    movie.metadata->videoLabel = "";
    movie.metadata->audioLabels = {"", ""};
    EXPECT_EQ(DownloadsViewModel::subtitle(movie), "Downloading");
    // The season and episode appear although the asset is a movie, so the subtitle follows the
    // metadata and not the asset's type. Numbers 1 and 2 are padded to S01E02, and the empty label
    // between the two languages leaves no extra comma.
    movie.metadata->year = 2021;
    movie.metadata->seasonNumber = 1;
    movie.metadata->episodeNumber = 2;
    movie.metadata->videoLabel = "1080p";
    movie.metadata->audioLabels = {"English", "", "French"};
    EXPECT_EQ(DownloadsViewModel::subtitle(movie), "2021 - S01E02 - 1080p - English, French");

    struct RetryCase {
        State state;
        std::optional<Stage> stage;
        bool hasURL;
        bool retries;
    };
    // The first row meets all three conditions: failed, stage ready, URL present. Each later row
    // breaks exactly one of them, so a refusal points to that condition.
    for (const RetryCase& row : {RetryCase{State::failed, Stage::ready, true, true},
                                 RetryCase{State::failed, Stage::ready, false, false},
                                 RetryCase{State::failed, Stage::uploading, true, false},
                                 RetryCase{State::failed, std::nullopt, true, false},
                                 RetryCase{State::cancelled, Stage::ready, true, false},
                                 RetryCase{State::expired, Stage::ready, true, false}}) {
        MediaDownload download = textsRecord("r", MediaDownloadAsset::movie(movieID), row.state);
        download.stage = row.stage;
        if (row.hasURL) {
            download.downloadURL = VantrelNetwork::URL("https://files.example/r.mp4");
        }
        EXPECT_EQ(DownloadsViewModel::canRetry(download), row.retries) << rawValue(row.state);
    }
}

TEST(DownloadsListPresentation, DiagnosticSummariesNameWhatIsMissing)
{
    // A path under /nonexistent keeps localExists false while localPathSet is true; the first
    // looks at the disk, the second at the field.
    MediaDownload gone = textsRecord("gone", MediaDownloadAsset::movie(movieID), State::downloaded);
    gone.localFilePath = "/nonexistent/gone.mp4";
    gone.progress = 1.0;
    gone.stage = Stage::ready;
    EXPECT_EQ(DownloadsViewModel::diagnosticSummary(gone),
              "id=gone state=downloaded stage=ready progress=1.0 hasURL=false localPathSet=true localExists=false "
              "fileSize=-");
    // Quotes in an id come out escaped with a backslash.
    MediaDownload odd = textsRecord("odd \"id\"", MediaDownloadAsset::movie(movieID), State::queued);
    odd.progress = 0.25;
    odd.fileSize = 42;
    // An empty path still counts as set, since the summary reports whether the field has a value.
    // Playback, tested further down, treats the same empty path as no path.
    odd.localFilePath = "";
    odd.downloadURL = VantrelNetwork::URL("https://files.example/odd.mp4");
    EXPECT_EQ(DownloadsViewModel::diagnosticSummary(odd),
              "id=odd \\\"id\\\" state=queued stage=- progress=0.25 hasURL=true localPathSet=true localExists=false "
              "fileSize=42");

    std::vector<MediaDownload> many;
    for (int index = 0; index < 10; ++index) {
        many.push_back(textsRecord("d" + std::to_string(index), MediaDownloadAsset::movie(movieID), State::failed));
    }
    const std::string joined = DownloadsViewModel::diagnosticSummaries(many);
    // Ten records go in and eight are summarised, d0 to d7, which makes seven separators. Counting
    // the bars works because none of these ids contains one.
    EXPECT_EQ(std::count(joined.begin(), joined.end(), '|'), 7);
    EXPECT_TRUE(joined.starts_with("id=d0 ") && joined.ends_with("fileSize=-")) << joined;
    EXPECT_EQ(joined.find("id=d8"), std::string::npos);
    EXPECT_EQ(DownloadsViewModel::diagnosticSummaries({}), "");
}

TEST(DownloadsPlaybackRequests, OnlyDownloadedMoviesAndEpisodesWithAPathPlayTheirFile)
{
    // Each record gets the id "id", which is where "download:id" in the expected requests comes
    // from.
    const auto downloaded = [](MediaDownloadAsset asset, std::optional<std::string> path) {
        MediaDownload download = textsRecord("id", std::move(asset), State::downloaded);
        download.localFilePath = std::move(path);
        return download;
    };
    // Neither request.
    std::vector<MediaDownload> none{downloaded(MediaDownloadAsset::movie(movieID), std::nullopt),
                                    downloaded(MediaDownloadAsset::movie(movieID), ""),
                                    downloaded(MediaDownloadAsset::season(showID, 1), "/files/season.mp4")};
    // These have a usable path and a playable asset, so the state alone must rule them out.
    for (State state : {State::downloading, State::failed, State::expired}) {
        none.push_back(downloaded(MediaDownloadAsset::movie(movieID), "/files/movie.mp4"));
        none.back().state = state;
    }
    for (const MediaDownload& download : none) {
        EXPECT_EQ(DownloadsViewModel::playbackRequest(download), std::nullopt) << rawValue(download.state);
        EXPECT_EQ(MacDownloadPlaybackRequestFactory::request(download), std::nullopt) << rawValue(download.state);
    }

    // A movie with metadata: its title, the asset's movie id, resume, nothing else.
    MediaDownload movie = downloaded(MediaDownloadAsset::movie(movieID), "/files/movie.mp4");
    movie.metadata = DownloadTesting::metadata(MediaDownloadAssetType::movie, "The Movie");
    // The metadata names a different movie from the asset, so the expected request below proves
    // that the asset's id is the one used.
    movie.metadata->movieID = DownloadTesting::uuid("99999999-9999-4999-8999-999999999999");
    // The stored path becomes a file URL. The test creates no such file, so the path string is
    // enough to get a request.
    const VantrelNetwork::URL file("file:///files/movie.mp4");
    EXPECT_EQ(DownloadsViewModel::playbackRequest(movie),
              (DownloadsPlaybackRequest{"id", "The Movie", "download:id", StreamPlayerContentKind::movie, file}));
    EXPECT_EQ(MacDownloadPlaybackRequestFactory::request(movie),
              MacPlaybackRequest(MacPlaybackRequest::Media::movie(movieID), "The Movie", std::nullopt, file,
                                 MacPlaybackRequest::StartBehavior::resume, std::nullopt));

    // An episode without metadata or file name: "Download", the asset's show and episode.
    const MediaDownload episode = downloaded(MediaDownloadAsset::episode(showID, episodeID), "/files/e.mp4");
    const VantrelNetwork::URL episodeFile("file:///files/e.mp4");
    EXPECT_EQ(DownloadsViewModel::playbackRequest(episode),
              (DownloadsPlaybackRequest{"id", "Download", "download:id", StreamPlayerContentKind::show, episodeFile}));
    EXPECT_EQ(MacDownloadPlaybackRequestFactory::request(episode),
              MacPlaybackRequest(MacPlaybackRequest::Media::episode(showID, episodeID), "Download", std::nullopt,
                                 episodeFile, MacPlaybackRequest::StartBehavior::resume, std::nullopt));

    // An episode whose asset lacks an id: the screen offers play, the application plays nothing.
    MediaDownload partial = episode;
    // The screen's request needs no media id, whereas the application's request is built from both
    // the show and the episode id and so cannot be made without one of them.
    partial.asset.episodeID.reset();
    EXPECT_TRUE(DownloadsViewModel::playbackRequest(partial).has_value());
    EXPECT_EQ(MacDownloadPlaybackRequestFactory::request(partial), std::nullopt);
    // Starting again from the complete movie leaves the asset's id as the sole thing missing. The
    // metadata still holds its own movie id, and the factory does not fall back to it.
    partial = movie;
    partial.asset.movieID.reset();
    EXPECT_EQ(MacDownloadPlaybackRequestFactory::request(partial), std::nullopt);
}

} // namespace DownloadsScreenTextsTests
} // namespace Vantrel
