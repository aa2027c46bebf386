// The movie page's decisions: the one playback request of its controls, the cast rail's
// grouping, the overview's fold and the plain movie detail's lines.

#include "client/presentation/detail/MacCastMember.h"
#include "client/presentation/detail/MovieDetailPageRules.h"

#include "client/domain/entities/movie/MovieListItem.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"

#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace MovieDetailPageRulesTests {

using MovieDetailPageRules::PlaybackState;
using Start = MacPlaybackRequest::StartBehavior;

// Parsed from lower-case text on purpose: the request's identity is expected in upper case, so the
// test also pins the spelling.
const boost::uuids::uuid shownMovieID = boost::uuids::string_generator()("6f1c2b9e-8a4d-4c3e-9b2a-1d5e7f9a0b3c");

std::optional<VantrelNetwork::URL> downloadedFile()
{
    // Each call builds an equal URL, so a state and the expected request can each take their own
    // and still compare equal.
    return VantrelNetwork::URL::make("file:///home/user/.local/share/vantrel/downloads/arrival.mp4");
}

TEST(MovieDetailPageRules, EveryControlPlaysTheRequestTheUserMeant)
{
    // `minute` and `start` are the expected results. An entry at 42 gives 42 on resume and 0 on
    // restart; without an entry the minute stays empty instead of becoming 0. The downloaded file
    // changes neither of them.
    const struct {
        const char* name;
        std::optional<std::int64_t> entryMinute;
        bool downloaded;
        bool canStart;
        bool restart;
        std::optional<std::int64_t> minute;
        Start start;
    } cases[] = {
        {"resume at the entry's minute", 42, false, true, false, 42, Start::resume},
        {"restart from minute 0", 42, false, true, true, 0, Start::restart},
        {"no entry: no minute", std::nullopt, false, true, false, std::nullopt, Start::resume},
        {"the downloaded file rides on a resume", 42, true, true, false, 42, Start::resume},
        {"and on a restart", 42, true, true, true, 0, Start::restart},
        {"and on a first play", std::nullopt, true, true, false, std::nullopt, Start::resume},
    };
    for (const auto& c : cases) {
        const PlaybackState state{shownMovieID, "Arrival", c.entryMinute, c.downloaded ? downloadedFile() : std::nullopt,
                                  c.canStart};
        const std::optional<MacPlaybackRequest> request = MovieDetailPageRules::playbackRequest(state, c.restart);
        ASSERT_TRUE(request.has_value()) << c.name;
        // The whole request is compared, so a change to the media, title, file or the empty last
        // argument shows up here as well as a wrong minute.
        EXPECT_EQ(*request, MacPlaybackRequest(MacPlaybackRequest::Media::movie(shownMovieID), "Arrival", c.minute,
                                               c.downloaded ? downloadedFile() : std::nullopt, c.start, std::nullopt))
            << c.name;
        EXPECT_EQ(request->identity(), "movie:6F1C2B9E-8A4D-4C3E-9B2A-1D5E7F9A0B3C") << c.name;
    }

    // Nothing playable, or the user's state still loading: no request from any control.
    for (const bool restart : {false, true}) {
        // The state has an entry and a downloaded file, so `canStart` being false is the one
        // reason for the missing request, with and without restart.
        EXPECT_EQ(MovieDetailPageRules::playbackRequest({shownMovieID, "Arrival", 42, downloadedFile(), false}, restart),
                  std::nullopt);
    }
}

TEST(MovieDetailPageRules, TheActionRowFollowsTheEntryAndTheDownloadedFile)
{
    // The presence of an entry decides, not its minute: an entry at minute 0 still gives "Resume"
    // and a restart button. Without an entry the title is "Play" and restart is hidden.
    const struct {
        std::optional<std::int64_t> entryMinute;
        bool downloaded;
        bool canStart;
        const char* primary;
        bool restart;
        bool offline;
    } cases[] = {
        {42, false, true, "Resume", true, false},
        {0, false, true, "Resume", true, false},
        {std::nullopt, false, true, "Play", false, false},
        {std::nullopt, true, true, "Play", false, true},
        // A file the user cannot play now is not offered.
        {42, true, false, "Resume", true, false},
    };
    for (const auto& c : cases) {
        const PlaybackState state{shownMovieID, "Arrival", c.entryMinute, c.downloaded ? downloadedFile() : std::nullopt,
                                  c.canStart};
        EXPECT_EQ(MovieDetailPageRules::primaryTitle(state), c.primary);
        EXPECT_EQ(MovieDetailPageRules::showsRestart(state), c.restart);
        // The same downloaded file is offered in the fourth row and withheld in the last, where
        // `canStart` is false.
        EXPECT_EQ(MovieDetailPageRules::offersOfflinePlay(state), c.offline);
    }
}

// `Person` takes a row of optionals, so a value in the wrong place would still compile in many
// cases. Here the id is second, the name third and the photo sixth.
Person castPerson(std::int64_t id, std::string name, std::optional<std::string> photo = std::nullopt)
{
    return Person(std::nullopt, id, std::move(name), std::nullopt, std::nullopt, std::move(photo), std::nullopt, std::nullopt);
}

// Character and job are both optional texts and are easy to swap: the character is the third
// argument of `MovieCredit`, the job the sixth.
MoviePublicCredit movieCredit(std::optional<Person> person, bool isCast, std::optional<std::string> character,
                              std::optional<std::string> job)
{
    return MoviePublicCredit(MovieCredit(std::nullopt, isCast, std::move(character), std::nullopt, std::nullopt,
                                         std::move(job), "c", std::nullopt),
                             std::move(person));
}

TEST(MacCastMember, OnePersonOneEntryWithEveryRoleOnce)
{
    using Roles = std::vector<std::string>;
    // The photo is left out here because these people have none. The show credits at the end of
    // the test check it.
    struct Expected {
        std::int64_t id;
        std::string name;
        Roles roles;
    };
    // A cast credit gives its character as the role and a crew credit its job; the other text is
    // ignored. Amy as cast with "Ann" and "Producer", then as crew with "Ann" and "Director", ends
    // with the roles "Ann" and "Director".
    const struct {
        const char* name;
        std::vector<MoviePublicCredit> credits;
        std::vector<Expected> members;
    } cases[] = {
        {"no credits", {}, {}},
        {"credits without a person are skipped", {movieCredit(std::nullopt, true, "Ann", std::nullopt)}, {}},
        {"a cast and a crew credit of one person",
         {movieCredit(castPerson(7, "Amy"), true, "Ann", "Producer"), movieCredit(castPerson(7, "Amy"), false, "Ann", "Director")},
         {{7, "Amy", {"Ann", "Director"}}}},
        {"a job twice is one role; jobs differing in case are two",
         {movieCredit(castPerson(3, "Denis"), false, std::nullopt, "Director"),
          movieCredit(castPerson(3, "Denis"), false, std::nullopt, "Director"),
          movieCredit(castPerson(3, "Denis"), false, std::nullopt, "director")},
         {{3, "Denis", {"Director", "director"}}}},
        {"a blank character gives no role even with a job; so does a blank job",
         {movieCredit(castPerson(4, "Jeremy"), true, " \n", "Stunts"), movieCredit(castPerson(5, "Forest"), false, "Ian", "  "),
          movieCredit(castPerson(6, "Tzi"), true, std::nullopt, "Stunts")},
         {{4, "Jeremy", {}}, {5, "Forest", {}}, {6, "Tzi", {}}}},
        {"roles are trimmed before the repeat check",
         {movieCredit(castPerson(7, "Amy"), true, " Louise Banks\n", std::nullopt),
          movieCredit(castPerson(7, "Amy"), true, "Louise Banks", std::nullopt)},
         {{7, "Amy", {"Louise Banks"}}}},
        {"the first credit names the entry and keeps its place",
         {movieCredit(castPerson(7, "Amy"), true, "Louise", std::nullopt), movieCredit(castPerson(8, "Jeremy"), true, "Ian", std::nullopt),
          movieCredit(castPerson(7, "Amy Adams"), false, std::nullopt, "Producer")},
         {{7, "Amy", {"Louise", "Producer"}}, {8, "Jeremy", {"Ian"}}}},
        {"people without a movie-database id stay apart",
         {movieCredit(castPerson(0, "Extra One"), true, "Soldier", std::nullopt),
          movieCredit(castPerson(0, "Extra Two"), false, std::nullopt, "Grip"),
          movieCredit(castPerson(-1, "Extra Three"), true, "Soldier", std::nullopt),
          movieCredit(castPerson(1, "First"), true, "Lead", std::nullopt), movieCredit(castPerson(1, "First"), false, std::nullopt, "Writer")},
         {{0, "Extra One", {"Soldier"}}, {0, "Extra Two", {"Grip"}}, {-1, "Extra Three", {"Soldier"}}, {1, "First", {"Lead", "Writer"}}}},
    };
    for (const auto& c : cases) {
        const std::vector<MacCastMember> members = MacCastMember::grouped(c.credits);
        // The sizes must match before the loop, which indexes both lists with one counter. The
        // order is checked that way too: an entry stands where its person's first credit stood.
        ASSERT_EQ(members.size(), c.members.size()) << c.name;
        for (std::size_t index = 0; index < members.size(); ++index) {
            EXPECT_EQ(members[index].id, c.members[index].id) << c.name;
            EXPECT_EQ(members[index].name, c.members[index].name) << c.name;
            EXPECT_EQ(members[index].roles, c.members[index].roles) << c.name;
            // Ids from 1 up can be opened. The entries with 0 and -1 are still listed but cannot
            // be selected, and two people sharing id 0 are not merged.
            EXPECT_EQ(members[index].isSelectable(), c.members[index].id >= 1) << c.name;
        }
    }

    // The show form follows the same rule, photo included.
    const ShowCredit crew(std::nullopt, std::nullopt, std::nullopt, false, std::string("Ann"), std::nullopt, std::nullopt,
                          std::nullopt, std::string(" Director "), std::nullopt, "c", std::nullopt);
    // This credit is declared second but passed first below, so its person "Amy" with "/amy.jpg"
    // must win over "Other" with "/other.jpg".
    const ShowCredit cast(std::nullopt, std::nullopt, std::nullopt, true, std::string("Ann"), std::nullopt, 1, std::nullopt,
                          std::nullopt, std::nullopt, "c", std::nullopt);
    const std::vector<MacCastMember> show =
        MacCastMember::grouped(std::vector<ShowPublicCredit>{ShowPublicCredit(cast, castPerson(9, "Amy", "/amy.jpg")),
                                                             ShowPublicCredit(crew, castPerson(9, "Other", "/other.jpg"))});
    // The crew credit adds its trimmed job, " Director " becoming "Director", and nothing else:
    // name and photo stay those of the first credit.
    EXPECT_EQ(show, (std::vector<MacCastMember>{{9, "Amy", "/amy.jpg", {"Ann", "Director"}}}));
}

TEST(MovieDetailPageRules, TheOverviewFoldsOnlyWhenTheFullTextIsReallyTaller)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The full text must be more than 0.5 taller than the collapsed one: 10.5 against 10 does not
    // fold, 10.51 does. A collapsed height of 0 gives no fold even with a full height of 40, and
    // neither does a height that is not finite.
    const struct {
        double full;
        double collapsed;
        bool overflow;
    } cases[] = {
        {0, 0, false},       {10, 10, false},      {10.5, 10, false}, {10.51, 10, true}, {40, 0, false},
        {nan, 10, false},    {40, nan, false},     {infinity, 10, false}, {40, infinity, false}, {-infinity, -infinity, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MovieDetailPageRules::hasOverflow(c.full, c.collapsed), c.overflow) << c.full << " / " << c.collapsed;
    }
}

TEST(MovieDetailPageRules, TrimmedNonEmptyKeepsInnerSpaces)
{
    // Blanks, tabs and line ends go at both ends, and a text left empty becomes no value. The two
    // spaces inside "Blade  Runner" must survive.
    const struct {
        const char* text;
        std::optional<std::string> trimmed;
    } cases[] = {
        {"  Arrival \n", "Arrival"}, {" \t\r\n  ", std::nullopt}, {"", std::nullopt}, {"Blade  Runner", "Blade  Runner"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetailPresentationFormatter::trimmedNonEmpty(std::string_view(c.text)), c.trimmed) << c.text;
    }
}

// The parameters follow the order of the page, title, year, tagline, overview, but `MovieListItem`
// takes the overview before the tagline and the year after the genres. Both texts have the same
// type, so the compiler would not notice a swap.
MovieListItem listedMovie(std::optional<std::string> title, std::optional<std::int64_t> year, std::optional<std::string> tagline,
                          std::optional<std::string> overview, std::vector<std::string> genres)
{
    return MovieListItem(shownMovieID, std::move(title), std::move(overview), std::move(tagline), std::nullopt, std::nullopt,
                         std::move(genres), year, std::nullopt, std::nullopt, std::nullopt, {});
}

TEST(MovieDetailPageRules, TheSimpleDetailShowsFallbacksOnlyForMissingTexts)
{
    using Lines = MovieDetailPageRules::SimpleDetailLines;
    // A missing text and an empty one are different: no title gives "Untitled Movie", while ""
    // stays "". The tagline is hidden when missing or empty, yet one of three blanks is shown, so
    // no trimming happens here.
    const struct {
        const char* name;
        MovieListItem movie;
        const char* locale;
        Lines lines;
    } cases[] = {
        {"nothing known", listedMovie(std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}), "en-US",
         {"Untitled Movie", std::nullopt, std::nullopt, "No overview is available.", std::nullopt}},
        {"empty texts stay empty; an empty tagline is hidden", listedMovie("", std::nullopt, "", "", {}), "en-US",
         {"", std::nullopt, std::nullopt, "", std::nullopt}},
        {"a blank tagline is shown as it is", listedMovie("Arrival", 2016, "   ", "Linguists.", {"Drama"}), "en-US",
         {"Arrival", "2016", "   ", "Linguists.", "Drama"}},
        {"a year has no grouping in English", listedMovie("The Matrix", 1999, std::nullopt, "Neo.", {"Action", "Science Fiction"}),
         "en-US", {"The Matrix", "1999", std::nullopt, "Neo.", "Action \u00B7 Science Fiction"}},
        {"nor in German", listedMovie("The Matrix", 1999, std::nullopt, "Neo.", {"Action", "Sci-Fi", "Drama"}), "de-DE",
         {"The Matrix", "1999", std::nullopt, "Neo.", "Action \u00B7 Sci-Fi \u00B7 Drama"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MovieDetailPageRules::simpleDetailLines(c.movie, c.locale), c.lines) << c.name;
    }
    // The optional third argument translates the fall-back texts by their English key. The lambda
    // returns other keys unchanged, so only the title differs from the English result.
    const Lines german = MovieDetailPageRules::simpleDetailLines(
        listedMovie(std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}), "de-DE",
        [](std::string_view key) { return key == "Untitled Movie" ? std::string("Unbenannter Film") : std::string(key); });
    EXPECT_EQ(german.title, "Unbenannter Film");
}

} // namespace MovieDetailPageRulesTests
} // namespace Vantrel
