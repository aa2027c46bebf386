// The show page's decisions: the listed and shown season, when an episode or the primary action
// can start, an episode's request with its up-next queue, the resume and progress lines, the
// inputs of the rows and the season control, and the episode row's geometry.

#include "client/presentation/detail/ShowDetailPageRules.h"

#include "client/domain/entities/show/Show.h"

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace ShowDetailPageRulesTests {

using namespace ShowDetailPageRules;
using Start = MacPlaybackRequest::StartBehavior;

// Parsed once and shared by the show fixture and the expected playback requests, so both name the
// same show.
const boost::uuids::uuid shownShowID = boost::uuids::string_generator()("3b0c6d1e-2f4a-4e5b-8c7d-9e0f1a2b3c4d");

/// Episode ids by season and number: <season as 32 bits>-0000-0000-0000-<number>.
boost::uuids::uuid rulesEpisodeID(std::int64_t season, std::int64_t number)
{
    // The text takes 36 characters and a terminator. The mask keeps a negative season to eight
    // digits: -1 becomes ffffffff instead of sixteen digits that the parser would reject. S1E10
    // becomes 00000001-0000-0000-0000-00000000000a. The number is not masked, so it has to be
    // non-negative and fit into twelve hex digits.
    char text[40];
    std::snprintf(text, sizeof text, "%08llx-0000-0000-0000-%012llx", static_cast<unsigned long long>(season) & 0xFFFFFFFFULL,
                  static_cast<unsigned long long>(number));
    return boost::uuids::string_generator()(text);
}

// The fixtures are brace-initialised by position, so the field order matters: {1, 2, true, false}
// is S1E2 with an id but without a video. Without a title the episode is named after its numbers,
// as in "S1E2", and the tests tell episodes apart by that name.
struct EpisodeFixture {
    std::int64_t season;
    std::int64_t number;
    bool hasID = true;
    bool hasVideo = true;
    const char* title = nullptr;
};

ShowEpisodePublic rulesEpisode(const EpisodeFixture& fixture)
{
    std::vector<ShowEpisodeVideoVariant> variants;
    // One variant is enough to count as a stream. An empty list leaves the episode playable only
    // through a downloaded file.
    if (fixture.hasVideo) {
        variants.emplace_back(std::nullopt, "1080p", "H.264", std::nullopt, std::nullopt, std::nullopt);
    }
    const std::string title = fixture.title ? fixture.title
                                            : "S" + std::to_string(fixture.season) + "E" + std::to_string(fixture.number);
    return ShowEpisodePublic(fixture.hasID ? std::optional(rulesEpisodeID(fixture.season, fixture.number)) : std::nullopt,
                             std::nullopt, std::nullopt, fixture.season, fixture.number, title, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "",
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::move(variants), {}, {});
}

ShowSeasonPublic rulesSeason(std::int64_t number)
{
    return ShowSeasonPublic(std::nullopt, std::nullopt, std::nullopt, number, std::nullopt, std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Listed seasons and episodes are independent, so a season can be listed without episodes and an
// episode can belong to a season that is not listed. The episodes keep the order given here, and
// several tests pick them by that index.
Show rulesShow(std::vector<std::int64_t> seasons, const std::vector<EpisodeFixture>& episodes, bool hasID = true)
{
    std::vector<ShowSeasonPublic> seasonList;
    for (const std::int64_t number : seasons) {
        seasonList.push_back(rulesSeason(number));
    }
    std::vector<ShowEpisodePublic> episodeList;
    for (const EpisodeFixture& fixture : episodes) {
        episodeList.push_back(rulesEpisode(fixture));
    }
    return Show(hasID ? std::optional(shownShowID) : std::nullopt, "Severance", std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt, std::move(seasonList), std::move(episodeList));
}

VantrelNetwork::URL rulesFile(const char* name)
{
    // The result is dereferenced unchecked, so the name has to give a valid URL.
    return *VantrelNetwork::URL::make(std::string("file:///home/user/.local/share/vantrel/downloads/") + name);
}

std::vector<std::string> titlesOf(const std::vector<ShowEpisodePublic>& episodes)
{
    std::vector<std::string> titles;
    for (const ShowEpisodePublic& episode : episodes) {
        titles.push_back(episode.title);
    }
    return titles;
}

TEST(ShowDetailPageRules, ThePickerListsEverySeasonAndShowsTheOneThatMatters)
{
    // The cases fix the order of choice for the shown season: the user's pick if it is still
    // listed, then the season of the resume entry's episode, then the first season from 1 up that
    // has episodes, then another season that has episodes, and nothing for an empty show. A pick
    // of an empty season is respected, as with season 3. A pick of 7 that is no longer listed
    // gives way to the entry's season 2. The listed numbers join both sources in ascending order,
    // so season 3 with episodes in season 1 gives 1, 3.
    const struct {
        const char* name;
        Show show;
        std::optional<std::int64_t> selected;
        std::optional<boost::uuids::uuid> resume;
        std::vector<std::int64_t> listed;
        std::optional<std::int64_t> shown;
    } cases[] = {
        {"no seasons and no episodes", rulesShow({}, {}), std::nullopt, std::nullopt, {}, std::nullopt},
        {"a listed season without episodes and episodes only in season 1",
         rulesShow({3}, {{1, 1}, {1, 2}}), std::nullopt, std::nullopt, {1, 3}, 1},
        {"and the user picked that empty season", rulesShow({3}, {{1, 1}, {1, 2}}), 3, std::nullopt, {1, 3}, 3},
        {"seasons 0 to 2 without an entry: the first regular season",
         rulesShow({0, 1, 2}, {{0, 1}, {1, 1}, {2, 1}}), std::nullopt, std::nullopt, {0, 1, 2}, 1},
        {"an entry in season 0", rulesShow({0, 1, 2}, {{0, 1}, {1, 1}, {2, 1}}), std::nullopt, rulesEpisodeID(0, 1),
         {0, 1, 2}, 0},
        {"the user's pick of season 2 wins over the entry", rulesShow({0, 1, 2}, {{0, 1}, {1, 1}, {2, 1}}), 2,
         rulesEpisodeID(0, 1), {0, 1, 2}, 2},
        {"only season 0 has episodes", rulesShow({0, 4}, {{0, 1}}), std::nullopt, std::nullopt, {0, 4}, 0},
        {"a stored season no longer listed is passed over", rulesShow({1, 2}, {{1, 1}, {2, 1}}), 7,
         rulesEpisodeID(2, 1), {1, 2}, 2},
        {"an entry naming no episode of the show", rulesShow({1, 2}, {{1, 1}, {2, 1}}), std::nullopt,
         rulesEpisodeID(9, 9), {1, 2}, 1},
        {"seasons known only from episodes, negative ones too", rulesShow({}, {{-1, 1}, {5, 1}, {5, 2}}),
         std::nullopt, std::nullopt, {-1, 5}, 5},
        {"only a negative season has episodes", rulesShow({2}, {{-1, 1}}), std::nullopt, std::nullopt, {-1, 2}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(seasonNumbers(c.show), c.listed) << c.name;
        EXPECT_EQ(initialSeason(c.show, c.selected, c.resume), c.shown) << c.name;
    }
}

TEST(ShowDetailPageRules, EpisodesFollowSeasonThenNumberAndEqualPairsKeepTheirOrder)
{
    // The two S1E1 episodes share season and number, so only a stable sort keeps "first" before
    // "second". Their own titles make a swap visible.
    const Show show = rulesShow({}, {{2, 1}, {1, 2}, {1, 1, true, true, "first S1E1"}, {1, 1, true, true, "second S1E1"}});
    const std::vector<ShowEpisodePublic> ordered = orderedEpisodes(show.episodes);
    EXPECT_EQ(titlesOf(ordered), (std::vector<std::string>{"first S1E1", "second S1E1", "S1E2", "S2E1"}));
    // Picking a season keeps the order of the list it is given, and a season without episodes
    // gives an empty list.
    EXPECT_EQ(titlesOf(seasonEpisodes(ordered, 1)), (std::vector<std::string>{"first S1E1", "second S1E1", "S1E2"}));
    EXPECT_EQ(titlesOf(seasonEpisodes(ordered, 2)), (std::vector<std::string>{"S2E1"}));
    EXPECT_TRUE(seasonEpisodes(ordered, 3).empty());
}

TEST(ShowDetailPageRules, AnEpisodeAndThePrimaryActionStartOnlyWhenEverythingHolds)
{
    const Show show = rulesShow({1}, {{1, 1}, {1, 2, true, false}, {1, 3, false}});
    // These refer into the show's episode vector, so the show has to stay alive and unchanged
    // while they are in use.
    const ShowEpisodePublic& streamed = show.episodes[0];
    const ShowEpisodePublic& noVideo = show.episodes[1];
    const ShowEpisodePublic& noID = show.episodes[2];
    PageState ready;
    EXPECT_TRUE(canPlay(streamed, ready));
    EXPECT_FALSE(canPlay(noVideo, ready)) << "neither a video nor a file";
    EXPECT_FALSE(canPlay(noID, ready));
    // From here on the episode without a video is playable through its file. The loading loop
    // below copies this state, so it shows that each flag blocks a downloaded file as well as a
    // stream.
    ready.episodeDownloadedFiles.emplace(*noVideo.id, rulesFile("s1e2.mp4"));
    EXPECT_TRUE(canPlay(noVideo, ready)) << "a downloaded file plays without a stream";
    // Going through pointers to members sets one flag at a time on a fresh copy, so a flag that
    // the rule ignored would be noticed.
    for (bool PageState::*flag : {&PageState::isLoading, &PageState::isPlaybackUserStateLoading,
                                  &PageState::isContinueWatchingLoading}) {
        PageState loading = ready;
        loading.*flag = true;
        EXPECT_FALSE(canPlay(streamed, loading));
        EXPECT_FALSE(canPlay(noVideo, loading));
    }

    // The primary action's six conditions, each failing alone.
    const auto resumingAt = [&](const ShowEpisodePublic& episode) {
        // The entry and the episode it resolves to are separate fields of the state, and both are
        // set here. The episode has to have an id, because it is dereferenced.
        PageState state;
        state.continueWatching = ResumePoint{*episode.id, 12};
        state.resumeEpisode = episode;
        return state;
    };
    const auto loadingOnly = [](bool PageState::*flag) {
        PageState state;
        state.*flag = true;
        return state;
    };
    // The start decision and the chosen episode are checked apart, since an episode can be named
    // while it may not start: during loading the answer is S1E1 but false. A resume episode that
    // cannot play is still the one chosen; the action does not slip to the playable S1E1. Only
    // when no episode has an id, or there are none, is nothing chosen.
    const struct {
        const char* name;
        Show show;
        PageState state;
        bool canStart;
        std::optional<std::string> episode;
    } cases[] = {
        {"the first playable episode", show, PageState{}, true, "S1E1"},
        {"the show has no id", rulesShow({1}, {{1, 1}}, false), PageState{}, false, "S1E1"},
        {"the show loads", show, loadingOnly(&PageState::isLoading), false, "S1E1"},
        {"the user's state loads", show, loadingOnly(&PageState::isPlaybackUserStateLoading), false, "S1E1"},
        {"the continue-watching entry loads", show, loadingOnly(&PageState::isContinueWatchingLoading), false, "S1E1"},
        {"no episode has an id", rulesShow({1}, {{1, 1, false}}), PageState{}, false, std::nullopt},
        {"the resume episode cannot play", show, resumingAt(noVideo), false, "S1E2"},
        {"the resume episode plays", rulesShow({1}, {{1, 1}, {1, 2}}), resumingAt(rulesEpisode({1, 2})), true, "S1E2"},
        {"no episodes at all", rulesShow({1}, {}), PageState{}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canStart(c.show, c.state), c.canStart) << c.name;
        const std::optional<ShowEpisodePublic> episode = primaryEpisode(c.show, c.state);
        // Titles are compared in place of whole episodes, with an empty optional for no choice.
        EXPECT_EQ(episode ? std::optional(episode->title) : std::nullopt, c.episode) << c.name;
    }
}

TEST(ShowDetailPageRules, AnEpisodePlaysFromTheRightMinuteWithTheLaterEpisodesQueued)
{
    // Seasons 1 and 2: S1E9 is followed by S1E10, S1E11 (no id), S1E12 (nothing to play, but
    // downloaded: it plays), S1E13 (nothing to play) and season 2.
    const Show show = rulesShow({1, 2}, {{2, 2}, {1, 10}, {1, 9}, {1, 11, false}, {1, 12, true, false},
                                         {1, 13, true, false}, {2, 1}, {1, 8}});
    // The show lists its episodes out of order, so the indexes below follow the fixture and not
    // the numbering: 0 is S2E2, 2 is S1E9, 3 is S1E11, 5 is S1E13 and 7 is S1E8.
    const ShowEpisodePublic s1e9 = show.episodes[2];
    PageState state;
    state.continueWatching = ResumePoint{*s1e9.id, 33};
    state.episodeDownloadedFiles.emplace(rulesEpisodeID(1, 9), rulesFile("s1e9.mp4"));
    state.episodeDownloadedFiles.emplace(rulesEpisodeID(1, 12), rulesFile("s1e12.mp4"));

    // Builds the request expected for an episode, title included, so the whole request can be
    // compared at once. An absent minute and minute 0 are different values here: queued episodes
    // carry none, while the started one carries a minute.
    const auto request = [&](std::int64_t season, std::int64_t number, std::optional<std::int64_t> minute, Start start,
                             std::optional<VantrelNetwork::URL> file) {
        return MacPlaybackRequest::episode(shownShowID, rulesEpisodeID(season, number),
                                           "Severance \u00B7 S" + std::to_string(season) + "E" + std::to_string(number),
                                           minute, std::move(file), start);
    };
    // What follows S1E9, in sorted order and across the season border. S1E11 drops out because it
    // has no id and S1E13 because it has nothing to play, while S1E12 stays thanks to its file,
    // which its request carries along.
    const std::vector<MacPlaybackRequest> queue{request(1, 10, std::nullopt, Start::resume, std::nullopt),
                                                request(1, 12, std::nullopt, Start::resume, rulesFile("s1e12.mp4")),
                                                request(2, 1, std::nullopt, Start::resume, std::nullopt),
                                                request(2, 2, std::nullopt, Start::resume, std::nullopt)};

    // The entry's minute 33 goes only to a request that plays S1E9 itself. Restart replaces it
    // with 0 and marks the start as a restart; another episode starts at 0 with the resume
    // behaviour. When S1E8 is played, S1E9 moves into the queue with its file but without the 33.
    // The last episode leaves the queue empty.
    const struct {
        const char* name;
        ShowEpisodePublic episode;
        bool restart;
        MacPlaybackRequest expected;
        std::vector<MacPlaybackRequest> upNext;
    } cases[] = {
        {"Play resumes at the entry's minute", s1e9, false, request(1, 9, 33, Start::resume, rulesFile("s1e9.mp4")), queue},
        {"Restart starts at 0", s1e9, true, request(1, 9, 0, Start::restart, rulesFile("s1e9.mp4")), queue},
        {"another episode starts at 0, not without a minute", show.episodes[7], false,
         request(1, 8, 0, Start::resume, std::nullopt),
         [&] {
             std::vector<MacPlaybackRequest> longer{request(1, 9, std::nullopt, Start::resume, rulesFile("s1e9.mp4"))};
             longer.insert(longer.end(), queue.begin(), queue.end());
             return longer;
         }()},
        {"the last episode of the last season", show.episodes[0], false, request(2, 2, 0, Start::resume, std::nullopt), {}},
    };
    for (const auto& c : cases) {
        const std::optional<EpisodePlay> play = episodePlay(show, c.episode, c.restart, state);
        ASSERT_TRUE(play.has_value()) << c.name;
        EXPECT_EQ(play->request, c.expected) << c.name;
        EXPECT_EQ(play->upNext, c.upNext) << c.name;
    }
    EXPECT_EQ(episodePlay(show, s1e9, false, state)->request.title, "Severance \u00B7 S1E9");

    // Nothing to play, no id, no show id or a loading flag: no request at all.
    EXPECT_FALSE(episodePlay(show, show.episodes[5], false, state));
    EXPECT_FALSE(episodePlay(show, show.episodes[3], true, state));
    Show withoutID = show;
    withoutID.id.reset();
    EXPECT_FALSE(episodePlay(withoutID, s1e9, false, state));
    // Even a restart, which does not need the stored minute, has to wait until the entry has
    // loaded.
    PageState loading = state;
    loading.isContinueWatchingLoading = true;
    EXPECT_FALSE(episodePlay(show, s1e9, true, loading));
}

TEST(ShowDetailPageRules, ResumeIsOfferedOnlyForAnEpisodeOfThisShow)
{
    const ShowEpisodePublic episode = rulesEpisode({2, 5, true, true, "Defiant Jazz"});
    // The entry is there but no episode was resolved for it, so the title stays "Play" and there
    // is no line. The entry alone must not offer a resume.
    PageState anotherShow;
    anotherShow.continueWatching = ResumePoint{rulesEpisodeID(7, 7), 20};
    EXPECT_EQ(primaryTitle(anotherShow), "Play") << "an entry the show cannot resume";
    EXPECT_FALSE(resumeLine(anotherShow));
    // The entry still names another id; the resolved episode alone turns the title to "Resume" and
    // supplies the line's numbers and title.
    PageState resuming = anotherShow;
    resuming.resumeEpisode = episode;
    EXPECT_EQ(primaryTitle(resuming), "Resume");
    ASSERT_EQ(resumeLine(resuming), (ResumeLine{2, 5, "Defiant Jazz"}));
    const ResumeLine line = *resumeLine(resuming);
    // The pieces fill the placeholders from left to right and are all passed as text, numbers
    // included.
    EXPECT_EQ(filledFormat(resumeLineKey, {std::to_string(line.season), std::to_string(line.episode), line.title}),
              "Resume Season 2, Episode 5 \u00B7 Defiant Jazz");
    // A doubled percent sign becomes a single one and uses up no piece: "40" fills %d, "it" fills
    // %@, and the second %d finds nothing left.
    EXPECT_EQ(filledFormat("%d%% of %@ %d", {"40", "it"}), "40% of it %d") << "a placeholder without a piece stays";
}

TEST(ShowDetailPageRules, RowsAndTheSeasonControlTakeTheirInputsFromTheModel)
{
    // Ten episodes of season 1, the tenth without an id; two downloaded, one failed.
    std::vector<EpisodeFixture> fixtures;
    for (std::int64_t number = 1; number <= 10; ++number) {
        // The tenth episode has no id and the fourth has no video. After sorting, an episode's
        // position is its number minus one, which the cases below rely on.
        fixtures.push_back({1, number, number != 10, number != 4});
    }
    const Show show = rulesShow({1}, fixtures);
    const std::vector<ShowEpisodePublic> episodes = seasonEpisodes(orderedEpisodes(show.episodes), 1);
    PageState state;
    state.continueWatching = ResumePoint{rulesEpisodeID(1, 2), 17};
    // Episodes 1 and 4 have both a downloaded state and a file, while episode 3 has a failed state
    // without a file, so a failed download must not offer offline play.
    state.episodeDownloadStates = {{rulesEpisodeID(1, 1), MediaDownloadState::downloaded},
                                   {rulesEpisodeID(1, 3), MediaDownloadState::failed},
                                   {rulesEpisodeID(1, 4), MediaDownloadState::downloaded}};
    state.episodeDownloadedFiles = {{rulesEpisodeID(1, 1), rulesFile("s1e1.mp4")}, {rulesEpisodeID(1, 4), rulesFile("s1e4.mp4")}};
    state.seasonDownloadStates = {{1, MediaDownloadState::downloading}};

    const std::string id2 = boost::uuids::to_string(rulesEpisodeID(1, 2));
    // Each case compares the whole row, so a change to any input of the row shows up. The minute
    // 17 and Restart belong to the entry's episode alone, and loading takes away playing but
    // leaves both on display. An episode without an id is keyed by its position, "#9" for the
    // tenth, and its download control is inert. A request in flight makes the download control
    // inert while playing stays possible.
    const struct {
        const char* name;
        std::size_t position;
        PageState state;
        EpisodeRow row;
    } cases[] = {
        {"downloaded: offline play", 0, state,
         {boost::uuids::to_string(rulesEpisodeID(1, 1)), true, std::nullopt, false, MediaDownloadState::downloaded, false,
          true, true}},
        {"the entry's episode: minute and Restart", 1, state, {id2, true, 17, true, std::nullopt, false, false, false}},
        {"a failed download", 2, state,
         {boost::uuids::to_string(rulesEpisodeID(1, 3)), true, std::nullopt, false, MediaDownloadState::failed, false,
          false, false}},
        {"no video but a file", 3, state,
         {boost::uuids::to_string(rulesEpisodeID(1, 4)), true, std::nullopt, false, MediaDownloadState::downloaded, false,
          true, true}},
        {"no id: keyed by position, nothing to play or download", 9, state,
         {"#9", false, std::nullopt, false, std::nullopt, true, false, false}},
        {"while loading: Restart shows but nothing plays", 1,
         [&] {
             PageState loading = state;
             loading.isPlaybackUserStateLoading = true;
             return loading;
         }(),
         {id2, false, 17, true, std::nullopt, false, false, false}},
        {"a download request in flight makes every control inert", 1,
         [&] {
             PageState busy = state;
             busy.isDownloadRequestInFlight = true;
             return busy;
         }(),
         {id2, true, 17, true, std::nullopt, true, false, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(episodeRow(show, episodes[c.position], c.position, c.state), c.row) << c.name;
    }
    // The first episode is downloaded and could otherwise play offline. Without the show's id no
    // playback request can be made, so even the file does not help.
    Show withoutID = show;
    withoutID.id.reset();
    const EpisodeRow orphan = episodeRow(withoutID, episodes[0], 0, state);
    EXPECT_FALSE(orphan.canPlay);
    EXPECT_FALSE(orphan.canPlayOffline);
    EXPECT_TRUE(orphan.isDownloadBusy);

    // The season control: 2 of 10 downloaded (the episode without an id counts only in "of").
    EXPECT_EQ(seasonControl(show, 1, episodes, state),
              (SeasonControl{MediaDownloadState::downloading, false, SeasonProgress{2, 10}}));
    // The control is inert when a request is in flight, when the show has no id, or when no
    // episode of the season has one, which includes a season without episodes. With nothing
    // downloaded there is no progress at all, rather than "0 of 2".
    const struct {
        const char* name;
        Show show;
        std::int64_t season;
        bool inFlight;
        SeasonControl control;
    } seasons[] = {
        {"nothing downloaded: no progress line", rulesShow({1}, {{1, 5}, {1, 6}}), 1, false,
         {MediaDownloadState::downloading, false, std::nullopt}},
        {"no episode with an id", rulesShow({1}, {{1, 1, false}}), 1, false, {MediaDownloadState::downloading, true, std::nullopt}},
        {"a season without episodes or a stored state", rulesShow({3}, {}), 3, false, {std::nullopt, true, std::nullopt}},
        {"a request in flight", rulesShow({1}, {{1, 5}}), 1, true, {MediaDownloadState::downloading, true, std::nullopt}},
        {"a show without an id", rulesShow({1}, {{1, 5}}, false), 1, false, {MediaDownloadState::downloading, true, std::nullopt}},
    };
    for (const auto& c : seasons) {
        PageState seasonState;
        seasonState.isDownloadRequestInFlight = c.inFlight;
        // A state is stored for season 1 alone, so the case of season 3 finds none and reports no
        // state.
        seasonState.seasonDownloadStates = {{1, MediaDownloadState::downloading}};
        EXPECT_EQ(seasonControl(c.show, c.season, seasonEpisodes(c.show.episodes, c.season), seasonState), c.control)
            << c.name;
    }
    EXPECT_EQ(filledFormat(seasonProgressKey, {"2", "10"}), "2 of 10 episodes downloaded");
}

TEST(ShowDetailPageRules, TheRowPutsTheStillBesideTheInformationFrom412PointsOn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // A geometry lists whether the still stands beside, the row's width and height, then the two
    // frames as x, y, width and height. Stacked, the still is at most 280 wide at 16:9: a row of
    // 200 gives 112.5 high, and the information starts 12 lower, at 124.5. Beside, the still is
    // 144 by 81 with a gap of 18, so at 412 the information gets 412 - 162 = 250. The row is as
    // high as the taller of the two.
    const struct {
        const char* name;
        std::optional<double> proposed;
        double information;
        EpisodeRowGeometry geometry;
    } cases[] = {
        {"just below the breakpoint", 411.9, 100,
         {false, 411.9, 157.5 + 12 + 100, {0, 0, 280, 157.5}, {0, 169.5, 411.9, 100}}},
        {"at the breakpoint", 412, 100, {true, 412, 100, {0, 0, 144, 81}, {162, 0, 250, 100}}},
        {"a small window", 200, 60, {false, 200, 112.5 + 12 + 60, {0, 0, 200, 112.5}, {0, 124.5, 200, 60}}},
        {"no proposal", std::nullopt, 90, {true, 760, 90, {0, 0, 144, 81}, {162, 0, 598, 90}}},
        {"an infinite proposal", infinity, 90, {true, 760, 90, {0, 0, 144, 81}, {162, 0, 598, 90}}},
        {"not a number", nan, 90, {true, 760, 90, {0, 0, 144, 81}, {162, 0, 598, 90}}},
        {"a negative width", -30, 40, {false, 0, 12 + 40, {0, 0, 0, 0}, {0, 12, 0, 40}}},
        {"information lower than the still", 800, 50, {true, 800, 81, {0, 0, 144, 81}, {162, 0, 638, 50}}},
        {"a broken measurement counts as nothing", 800, nan, {true, 800, 81, {0, 0, 144, 81}, {162, 0, 638, 0}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(episodeRowGeometry(c.proposed, c.information), c.geometry) << c.name;
        // The information's width can also be worked out without its height. Both ways have to
        // agree, or text measured at one width would be placed in a frame of another.
        EXPECT_EQ(episodeInformationWidth(episodeRowWidth(c.proposed)), c.geometry.information.width) << c.name;
    }
}

} // namespace ShowDetailPageRulesTests
} // namespace Vantrel
