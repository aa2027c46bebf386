/*
 * Builds deterministic movies, shows, remote TMDB titles and people for the detail UI tests, with
 * no network or stored data. The small helpers in the first unnamed namespace make credits, genre
 * lists and paths; movie() and show() assemble them into library titles, the two tmdb functions
 * into titles outside the library, and personFixture() into people with filmographies. The pieces
 * refer to each other by number: a credit's person id leads to personFixture(), and a filmography
 * entry leads back through its library id or TMDB id. The same literals therefore appear in
 * several functions and have to change together.
 */
#include "client/presentation/shared/DetailUITestFixtures.h"

#include <boost/uuid/string_generator.hpp>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::DetailUITestFixtures {

namespace {

using OptionalText = std::optional<std::string>;

// Boost's string_generator throws on malformed text, so a mistyped literal shows up as an
// exception when the fixture is first built, not as a wrong id.
boost::uuids::uuid fixtureUUID(const char* text)
{
    return boost::uuids::string_generator()(text);
}

// Nothing is put between host and path, so the paths passed here all begin with a slash.
std::string fixtureHomepage(std::string_view path)
{
    return std::string(webHost) + std::string(path);
}

// One name fills both name slots, and the picture path comes from the id: 5001 gives
// "/person-5001.jpg". fixturePersonDetail builds the same path, so a person's picture is the same
// in a credit and on the person's own page.
Person fixturePerson(std::int64_t tmdbPersonID, const std::string& name)
{
    return Person(std::nullopt, tmdbPersonID, name, name, std::nullopt,
                  "/person-" + std::to_string(tmdbPersonID) + ".jpg", std::nullopt, std::nullopt);
}

// The true flag marks a cast entry, which carries a role and leaves the job empty. Each cast entry
// gets the same 0, so that number cannot order two of them; their place in the vector does.
MoviePublicCredit movieCastCredit(std::string creditID, std::int64_t personTMDBID, const std::string& name,
                                  std::string role)
{
    return MoviePublicCredit(MovieCredit(std::nullopt, true, std::move(role), 0, std::nullopt, std::nullopt,
                                         std::move(creditID), std::nullopt),
                             fixturePerson(personTMDBID, name));
}

// The reverse of movieCastCredit: the flag is false, the role is empty and the job is filled.
// "Directing" is fixed, so a job from another field would need a further parameter.
MoviePublicCredit movieCrewCredit(std::string creditID, std::int64_t personTMDBID, const std::string& name,
                                  std::string job)
{
    return MoviePublicCredit(MovieCredit(std::nullopt, false, std::nullopt, 99, std::string("Directing"),
                                         std::move(job), std::move(creditID), std::nullopt),
                             fixturePerson(personTMDBID, name));
}

// The show id is optional because tmdbShowDetail() describes a title with no library record and
// passes nullopt, while show() passes the id it was asked for.
ShowPublicCredit showCastCredit(std::optional<boost::uuids::uuid> showID, std::string creditID,
                                std::int64_t personTMDBID, const std::string& name, std::string role)
{
    return ShowPublicCredit(ShowCredit(std::nullopt, showID, std::nullopt, true, std::move(role), std::nullopt, 0,
                                       std::nullopt, std::nullopt, std::nullopt, std::move(creditID), std::nullopt),
                            fixturePerson(personTMDBID, name));
}

// "Production" is fixed beside the job, as "Directing" is for movies, so the jobs passed here
// should belong to it.
ShowPublicCredit showCrewCredit(std::optional<boost::uuids::uuid> showID, std::string creditID,
                                std::int64_t personTMDBID, const std::string& name, std::string job)
{
    return ShowPublicCredit(ShowCredit(std::nullopt, showID, std::nullopt, false, std::nullopt, std::nullopt, 99,
                                       std::string("Production"), std::move(job), std::nullopt, std::move(creditID),
                                       std::nullopt),
                            fixturePerson(personTMDBID, name));
}

/// A list of objects each holding one "name".
AnyCodable fixtureNamedObjects(std::initializer_list<const char*> names)
{
    // Order is kept: {"Drama", "Thriller"} becomes an array of two objects, {"name": "Drama"} and
    // then {"name": "Thriller"}. The remote TMDB details take their genres as plain strings
    // instead and do not come through here.
    AnyCodable::Array array;
    for (const char* name : names) {
        array.emplace_back(AnyCodable::Object{{"name", AnyCodable(name)}});
    }
    return AnyCodable(std::move(array));
}

// Only the key and the name vary. Library titles do not use this type; they build MovieVideo,
// ShowVideo or ShowSeasonVideo records themselves.
VideoItem fixtureVideoItem(std::string key, std::string name)
{
    return VideoItem(std::string("YouTube"), std::move(key), std::string("Trailer"), std::move(name), true,
                     std::nullopt, std::string("en"), std::string("US"), 1080, std::nullopt);
}

/// "/signal-coast-poster.jpg" for "Signal Coast" and "poster".
std::string fixtureArtworkPath(const std::string& title, const char* kind)
{
    // Works byte by byte on ASCII and ignores the locale: each space becomes one hyphen, A to Z
    // are lowered, and anything else passes unchanged. The result has to equal the literals
    // written elsewhere: "Remote Only Movie" with "poster" gives the
    // "/remote-only-movie-poster.jpg" that tmdbMovieDetail() names, so a filmography entry and the
    // page it opens show the same picture.
    std::string slug;
    for (const char c : title) {
        slug.push_back(c == ' ' ? '-' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return "/" + slug + "-" + kind + ".jpg";
}

} // namespace

const boost::uuids::uuid& movieID()
{
    // Parsed on the first call and kept until the program ends, so the returned reference stays
    // valid and the id is ready even if another static initialiser asks for it. The three ids
    // below work the same way.
    static const boost::uuids::uuid id = fixtureUUID("00000000-0000-0000-0000-00000000B001");
    return id;
}

const boost::uuids::uuid& showID()
{
    static const boost::uuids::uuid id = fixtureUUID("00000000-0000-0000-0000-00000000B002");
    return id;
}

// Selects the "Matched Credit Movie" content in movie() and is the library id of the "movie-local"
// entry in person 5001's filmography.
const boost::uuids::uuid& linkedMovieID()
{
    static const boost::uuids::uuid id = fixtureUUID("00000000-0000-0000-0000-00000000B003");
    return id;
}

// The show counterpart, used by the "show-local" entries of both person 5001 and person 5002.
const boost::uuids::uuid& linkedShowID()
{
    static const boost::uuids::uuid id = fixtureUUID("00000000-0000-0000-0000-00000000B004");
    return id;
}

// movie() accepts any id and falls back to the "UI Test Movie" content, so it cannot report an
// unknown one; this check can.
bool isMovieFixtureID(const boost::uuids::uuid& id)
{
    return id == movieID() || id == linkedMovieID();
}

// The show and movie ids do not overlap, so no id passes both checks.
bool isShowFixtureID(const boost::uuids::uuid& id)
{
    return id == showID() || id == linkedShowID();
}

// Accepts exactly the form "2024-03-15" and returns local midnight at the start of that day. The
// instant therefore depends on the machine's time zone, while the calendar day read back in that
// zone does not. Bad input gives nullopt, not an exception.
std::optional<Architecture::Date> fixedDate(std::string_view day)
{
    // The length is tested first because the reads of positions 4 and 7, and all reads in the loop
    // below, rely on there being ten characters.
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') {
        return std::nullopt;
    }
    int parts[3] = {0, 0, 0};
    // Where year, month and day begin, with their lengths below: in "2024-03-15" the year is
    // characters 0 to 3, the month 5 to 6 and the day 8 to 9.
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < lengths[i]; ++j) {
            // Testing each character rules out signs and blanks, which a library number parser
            // might let through.
            const char c = day[starts[i] + j];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            // Builds the number digit by digit, for the year 2, 20, 202, 2024. Four digits at
            // most, so an int cannot overflow.
            parts[i] = parts[i] * 10 + (c - '0');
        }
    }
    // Zeroing the structure sets hour, minute and second to midnight. std::tm counts years from
    // 1900 and months from 0, so 2024-03-15 is stored as 124, 2 and 15.
    std::tm fields{};
    fields.tm_year = parts[0] - 1900;
    fields.tm_mon = parts[1] - 1;
    fields.tm_mday = parts[2];
    fields.tm_isdst = -1; // the zone's own rule for that day
    // mktime also rewrites the fields to the date it settled on: 2023-02-30 comes back with month
    // 2 and day 2, that is 2 March, and the comparison with the parsed parts then rejects it. The
    // fields must not be reset before that comparison.
    const std::time_t seconds = std::mktime(&fields);
    // A day that does not exist (13th month, 30 February) comes back moved.
    if (seconds == static_cast<std::time_t>(-1) || fields.tm_year != parts[0] - 1900 || fields.tm_mon != parts[1] - 1 ||
        fields.tm_mday != parts[2]) {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(seconds);
}

// Takes an exact instant, so unlike fixedDate the result does not move with the machine's time
// zone.
Architecture::Date fixedTimestamp(std::int64_t seconds)
{
    return Architecture::Date(std::chrono::seconds(seconds));
}

// The id chooses between two sets of content and is stored in the result unchanged. Apart from
// linkedMovieID(), every id gets the "UI Test Movie" set.
Movie movie(const boost::uuids::uuid& id)
{
    const bool matched = id == linkedMovieID();
    const std::string title = matched ? "Matched Credit Movie" : "UI Test Movie";
    // 1003 is also the TMDB id of the "movie-local" entry in personFixture(), which repeats this
    // movie's title, release date, score 7.6 and vote count 1245. Change them in both places.
    const std::int64_t tmdbID = matched ? 1003 : 1001;
    const std::string homepage = fixtureHomepage(matched ? "/matched-credit-movie" : "/ui-test-movie");
    const std::string overview = matched ? "Fixture movie detail opened from a matched person credit."
                                         : "Fixture movie detail used for routed detail UI tests.";
    // The "tt" id is "tt100" followed by the TMDB id, so 1003 gives "tt1001003". A mistyped day
    // passed to fixedDate would raise no error and only leave the release date empty.
    MovieTMDBCore core(std::nullopt, tmdbID, std::string(matched ? "tt1001003" : "tt1001001"), std::string("en"), 120,
                       std::nullopt, std::nullopt, std::string("Released"), fixedDate("2024-03-15"), 88.4, 7.6, 1245,
                       std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                       fixtureNamedObjects({"Drama", "Thriller"}), homepage,
                       std::string(matched ? "/matched-credit-movie-backdrop.jpg" : "/ui-test-movie-backdrop.jpg"),
                       std::string(matched ? "/matched-credit-movie-poster.jpg" : "/ui-test-movie-poster.jpg"),
                       std::nullopt, std::nullopt);
    // The movie core is given no title or overview, so within the TMDB data they are found only in
    // this locale. The show core below does receive both.
    MovieLocale locale(std::nullopt, "en-US", title, overview, std::string("Everything routes."), homepage,
                       std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Both movies carry this same trailer, so its key and name cannot tell a test which of the two
    // is open.
    MovieVideo trailer(std::nullopt, std::string("YouTube"), std::string("matched-credit-movie-trailer"),
                       std::string("Trailer"), std::string("Matched Credit Movie Trailer"), true, std::nullopt,
                       std::string("en"), std::string("US"), 1080);
    // Cast and crew share one vector and differ by their flag. The three people cover different
    // cases: 5001 has a filled filmography, 5004 has empty ones, and personFixture() returns
    // nullopt for 5003.
    std::vector<MoviePublicCredit> credits{movieCastCredit("movie-cast-1", 5001, "Alpha Fixture", "Lead"),
                                           movieCastCredit("movie-cast-2", 5004, "Bravo Fixture", "Supporting"),
                                           movieCrewCredit("movie-crew-1", 5003, "Charlie Fixture", "Director")};
    MoviePublicTMDB tmdb(std::move(core), {std::move(locale)}, {}, {std::move(trailer)}, {}, std::move(credits), {},
                         {}, {}, {}, {});
    // The subtitle count says 0 beside one subtitle: the pages must not trust the counts.
    return Movie(id, title, 2024, tmdbID, std::nullopt, std::nullopt, std::nullopt, "", std::nullopt, 120.0, 1, 1, 0,
                 std::nullopt, std::nullopt,
                 {MovieVideoVariant(std::nullopt, "UHD", "2160p HDR", true, true, std::nullopt)},
                 {MovieAudioTrack(std::nullopt, "eng", "lossless", std::string("en"), std::string("5.1"), true)},
                 {MovieSubtitle(std::nullopt, "eng", "English SDH", "eng.srt", std::string("en"), false)},
                 std::move(tmdb));
}

// Chooses content the way movie() does. The id is also written into the core, locale, trailer,
// credits, external ids, season and episode, so these all point at the requested show whichever id
// came in.
Show show(const boost::uuids::uuid& id)
{
    const bool matched = id == linkedShowID();
    const std::string title = matched ? "Matched Credit Show" : "UI Test Show";
    // 2004 is repeated by the "show-local" entries of persons 5001 and 5002, together with the
    // title, first air date, score 7.8 and vote count 876.
    const std::int64_t tmdbID = matched ? 2004 : 2002;
    const std::string homepage = fixtureHomepage(matched ? "/matched-credit-show" : "/ui-test-show");
    // Held in a variable because the season further down uses the show's poster too.
    const std::string poster = matched ? "/matched-credit-show-poster.jpg" : "/ui-test-show-poster.jpg";
    const std::string overview = matched ? "Fixture show detail opened from a matched person credit."
                                         : "Fixture show detail used for routed detail UI tests.";
    // Dates are plain text here, not instants as in the movie core, so they do not pass through
    // fixedDate and nothing checks them.
    ShowTMDBCore core(std::nullopt, id, tmdbID, title, std::string("en"), overview, homepage,
                      std::string("Returning Series"), std::string("Scripted"), true, std::string("2024-04-05"),
                      std::string("2024-04-12"), 1, 2, std::nullopt, std::nullopt,
                      AnyCodable(AnyCodable::Array{AnyCodable("US")}), fixtureNamedObjects({"Drama", "Sci-Fi"}),
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, 72.5, 7.8, 876, poster,
                      std::string(matched ? "/matched-credit-show-backdrop.jpg" : "/ui-test-show-backdrop.jpg"),
                      AnyCodable(AnyCodable::Object{{"air_date", AnyCodable("2025-01-15")}}), std::nullopt,
                      std::nullopt, std::nullopt);
    ShowLocale locale(std::nullopt, id, "en-US", title, overview, std::string("Episodes keep routing."), homepage,
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ShowVideo trailer(std::nullopt, id, "en-US", std::string("YouTube"), std::string("matched-credit-show-trailer"),
                      std::string("Trailer"), std::string("Matched Credit Show Trailer"), true, std::nullopt,
                      std::string("en"), std::string("US"), 1080, std::nullopt);
    // Person 5002 leads to six show credits and person 5004 to empty lists, so one show page
    // reaches both kinds of person page.
    std::vector<ShowPublicCredit> credits{showCastCredit(id, "show-cast-1", 5002, "Delta Fixture", "Lead"),
                                          showCrewCredit(id, "show-crew-1", 5004, "Echo Fixture", "Executive Producer")};
    ShowExternalIDs externalIDs(std::nullopt, id, std::string(matched ? "tt2002004" : "tt2002002"), std::nullopt,
                                std::nullopt, std::nullopt, std::nullopt);
    ShowPublicTMDB tmdb(std::move(core), {std::move(locale)}, {}, {std::move(trailer)}, {}, std::move(credits), {}, {},
                        std::move(externalIDs));

    // Named because the season and its trailer must carry the same id. It does not depend on the
    // show, so both fixture shows have a season with this id and only the show id separates them.
    const boost::uuids::uuid seasonID = fixtureUUID("00000000-0000-0000-0000-000000005201");
    ShowSeasonVideo seasonTrailer(fixtureUUID("00000000-0000-0000-0000-000000006201"), seasonID, "en-US",
                                  std::string("YouTube"), std::string("ui-test-show-season-1-trailer"),
                                  std::string("Trailer"), std::string("Season 1 Official Trailer"), true,
                                  fixedTimestamp(1705000000), std::string("en"), std::string("US"), 1080,
                                  fixedTimestamp(1705000000));
    // Local trailers absent, not empty; the season counts two episodes while the show holds one.
    ShowSeasonPublic season(seasonID, id, 3001, 1, std::string("Season 1"), std::string("The first season."),
                            std::string("2024-04-05"), poster, 2,
                            std::vector<ShowSeasonVideo>{std::move(seasonTrailer)}, std::nullopt, std::nullopt,
                            std::nullopt);
    // The one episode has no season id.
    ShowEpisodePublic episode(fixtureUUID("00000000-0000-0000-0000-00000000E201"), id, std::nullopt, 1, 1, "Pilot",
                              std::string("A deterministic fixture episode."), std::string("2024-04-05"), 52, 4001,
                              std::string("/ui-test-show-still.jpg"), std::nullopt, std::nullopt, std::nullopt, "",
                              std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt, {}, {}, {});
    return Show(id, title, tmdbID, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::move(tmdb),
                {std::move(season)}, {std::move(episode)});
}

// Any number is accepted and returned as the TMDB id; the rest never varies. Title, release date,
// score 6.9 and vote count 321 match the "movie-tmdb" entries with id 9001, and the cast role
// "Guest Star" matches person 5001's entry.
TMDBMovieDetail tmdbMovieDetail(std::int64_t tmdbID)
{
    return TMDBMovieDetail(
        tmdbID, "Remote Only Movie", std::string("Remote Only Movie"),
        std::string("Fallback TMDB movie detail used when the title is not yet in the library."),
        std::string("Not in your library yet."), fixtureHomepage("/remote-only-movie"), std::string("tt9001001"),
        std::string("Released"), std::string("2025-01-10"), std::string("2025-02-03"), std::nullopt, 109, 6.9, 321, 44.6,
        {"Drama", "Mystery"}, std::string("/remote-only-movie-logo.png"), std::string("/remote-only-movie-poster.jpg"),
        std::string("/remote-only-movie-backdrop.jpg"),
        {movieCastCredit("tmdb-movie-cast-1", 5001, "Alpha Fixture", "Guest Star")},
        {fixtureVideoItem("remote-only-movie-trailer", "Remote Only Movie Trailer")});
}

// Works like tmdbMovieDetail(). The values match person 5002's "show-tmdb" entry with id 9002:
// first air date 2025-02-12, score 7.1, vote count 412 and the role "Host".
TMDBShowDetail tmdbShowDetail(std::int64_t tmdbID)
{
    return TMDBShowDetail(
        tmdbID, "Remote Only Show", std::string("Remote Only Show"),
        std::string("Fallback TMDB show detail used when the show is not yet in the library."),
        std::string("Streaming somewhere else."), fixtureHomepage("/remote-only-show"), std::string("tt9002002"),
        std::string("Ended"), std::string("2025-02-12"), std::string("2025-04-03"), std::string("2025-05-07"),
        std::nullopt, 1, 8, 7.1, 412, 40.2, {"Documentary", "Drama"}, std::string("/remote-only-show-logo.png"),
        std::string("/remote-only-show-poster.jpg"), std::string("/remote-only-show-backdrop.jpg"),
        {showCastCredit(std::nullopt, "tmdb-show-cast-1", 5002, "Delta Fixture", "Host")},
        {fixtureVideoItem("remote-only-show-trailer", "Remote Only Show Trailer")});
}

namespace {

/// One filmography entry of a fixture person.
struct FixtureCredit {
    // Does two jobs: it completes the entry's id, as in "person-5001-movie-local", and its ending
    // selects the overview text. Renaming a suffix can therefore change the overview as well.
    const char* suffix;
    std::int64_t tmdbID;
    // Set for the entries that lead to a library title, empty for the rest.
    std::optional<boost::uuids::uuid> resourceID;
    // Also the source of the poster and backdrop paths, so a new title means new picture paths.
    const char* title;
    const char* role;
    const char* releaseDate;
    double voteAverage;
    std::int64_t voteCount;
};

// Only the end of the suffix is compared; movie or show is decided by the type, not by the word in
// the suffix. The three endings exclude each other, so the order of the tests does not matter.
// "movie-extra-3" matches none and gets the pagination text.
const char* fixtureCreditOverview(PersonCreditMediaType type, std::string_view suffix)
{
    const bool movies = type == PersonCreditMediaType::movie;
    if (suffix.ends_with("local")) {
        return movies ? "Local movie detail fixture." : "Local show detail fixture.";
    }
    if (suffix.ends_with("tmdb")) {
        return movies ? "TMDB fallback movie detail fixture." : "TMDB fallback show detail fixture.";
    }
    if (suffix.ends_with("extra-6")) {
        return movies ? "Sixth movie credit used to verify Load More on iOS."
                      : "Sixth show credit used to verify Load More on iOS.";
    }
    return movies ? "Extra movie credit used to verify iOS pagination." : "Extra show credit used to verify iOS pagination.";
}

// Turns the table rows into one page, keeping their order. The literals behind the row pointers
// are copied into strings, so the page does not depend on the rows afterwards.
PersonFilmographyPage fixtureFilmography(std::int64_t personID, PersonCreditMediaType type,
                                         const std::vector<FixtureCredit>& credits)
{
    std::vector<PersonCreditReference> items;
    for (const FixtureCredit& credit : credits) {
        const std::string title = credit.title;
        // Availability is left to the entry's own rule: in the library exactly with a library id.
        items.emplace_back("person-" + std::to_string(personID) + "-" + credit.suffix, type, credit.tmdbID,
                           credit.resourceID, std::nullopt, title, title,
                           std::string(fixtureCreditOverview(type, credit.suffix)), std::string(credit.role),
                           fixtureArtworkPath(title, "poster"), fixtureArtworkPath(title, "backdrop"),
                           std::string(credit.releaseDate), credit.voteAverage, credit.voteCount);
    }
    // Counted before the return statement because the vector is moved there, and the order in
    // which arguments are evaluated is not fixed; a size read inside the call could be that of an
    // emptied vector. Person 5001's movies give 6, an empty table gives 0.
    const auto total = static_cast<std::int64_t>(items.size());
    return PersonFilmographyPage(std::move(items), PersonFilmographyPageMetadata(1, 20, total, 1));
}

// The biography is appended straight to the name, so the text passed in must begin with a space.
// The id feeds three derived values: for 5001 they are "/person-5001.jpg", the homepage path
// "/person/5001" and "nm5001".
PersonDetail fixturePersonDetail(std::int64_t tmdbPersonID, const std::string& name, const char* biography)
{
    const std::string id = std::to_string(tmdbPersonID);
    return PersonDetail(std::nullopt, tmdbPersonID, name, name, name + biography, std::string("1989-07-14"),
                        std::nullopt, std::string("New York, USA"), std::string("Acting"), "/person-" + id + ".jpg",
                        fixtureHomepage("/person/" + id), "nm" + id, std::nullopt, std::nullopt, std::nullopt, 1, 31.4,
                        {name + " Alias"}, std::nullopt, std::nullopt);
}

} // namespace

// Knows three people and returns nullopt for any other id. Each result holds the detail, then the
// movie filmography, then the show filmography, and the type passed to each must agree with the
// suffixes in its table.
std::optional<PersonFixture> personFixture(std::int64_t tmdbPersonID)
{
    using Type = PersonCreditMediaType;
    switch (tmdbPersonID) {
    // Six movies and one show. The first movie has a library id and the second, 9001, has none, so
    // the list offers both ways of opening a movie page; the others make it long enough for
    // paging.
    case 5001:
        return PersonFixture{
            fixturePersonDetail(5001, "Alpha Fixture", " is a fixture performer used to validate person detail navigation."),
            fixtureFilmography(5001, Type::movie,
                               {{"movie-local", 1003, linkedMovieID(), "Matched Credit Movie", "Lead", "2024-03-15", 7.6, 1245},
                                {"movie-tmdb", 9001, std::nullopt, "Remote Only Movie", "Guest Star", "2025-01-10", 6.9, 321},
                                {"movie-extra-3", 3003, std::nullopt, "Skyline Actor", "Supporting", "2023-09-22", 6.4, 210},
                                {"movie-extra-4", 3004, std::nullopt, "Night Shift Hearts", "Ensemble", "2022-05-14", 6.7, 188},
                                {"movie-extra-5", 3005, std::nullopt, "Harbor Lights", "Cameo", "2021-11-03", 6.1, 143},
                                {"movie-extra-6", 3006, std::nullopt, "Last Train Home", "Detective", "2020-02-19", 7.0, 402}}),
            fixtureFilmography(5001, Type::show,
                               {{"show-local", 2004, linkedShowID(), "Matched Credit Show", "Crossover Guest", "2024-04-05",
                                 7.8, 876}})};
    // The mirror image of 5001: one movie and six shows, so the show list is the one that needs
    // paging.
    case 5002:
        return PersonFixture{
            fixturePersonDetail(5002, "Delta Fixture", " is a fixture actor used to validate show-based person navigation."),
            fixtureFilmography(5002, Type::movie,
                               {{"movie-tmdb", 9001, std::nullopt, "Remote Only Movie", "Narrator", "2025-01-10", 6.9, 321}}),
            fixtureFilmography(5002, Type::show,
                               {{"show-local", 2004, linkedShowID(), "Matched Credit Show", "Lead", "2024-04-05", 7.8, 876},
                                {"show-tmdb", 9002, std::nullopt, "Remote Only Show", "Host", "2025-02-12", 7.1, 412},
                                {"show-extra-3", 4003, std::nullopt, "Signal Coast", "Recurring", "2023-01-18", 7.0, 320},
                                {"show-extra-4", 4004, std::nullopt, "West Arcade", "Guest", "2022-08-08", 6.8, 208},
                                {"show-extra-5", 4005, std::nullopt, "Blue Meridian", "Co-Lead", "2021-10-27", 7.3, 275},
                                {"show-extra-6", 4006, std::nullopt, "Fifth Avenue Files", "Anchor", "2020-12-01", 7.5, 366}})};
    // Both pages exist but hold no items and have a total of 0. A known person without credits is
    // thus distinct from an unknown person, who yields nullopt.
    case 5004:
        return PersonFixture{
            fixturePersonDetail(5004, "Bravo Fixture",
                                " is a fixture performer used to validate focus fallback when filmography is empty."),
            fixtureFilmography(5004, Type::movie, {}), fixtureFilmography(5004, Type::show, {})};
    default:
        return std::nullopt;
    }
}

} // namespace Vantrel::DetailUITestFixtures
