/*
 * Pins down the canned data and the simulated request changes that UI tests of the detail screens
 * rely on. The fixture tests build movies, shows and people from ids, compare their fields with
 * literal values and pass some of them through the JSON coders to show that nothing is lost. The
 * simulation test drives request and removal through one table, with `summaryWith` filling the
 * fields that must be cleared or kept. `utc` supplies expected instants that do not depend on the
 * process time zone, which matters because one test changes that zone.
 */
#include "client/presentation/shared/DetailUITestFixtures.h"
#include "client/presentation/shared/MediaRequestSimulation.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "client/account_test_support.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>

#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

namespace Fixtures = DetailUITestFixtures;
using AccountTesting::encoded;
using AccountTesting::plainDecoder;

/// The value written and read back by the catalog's own coders.
template <class T>
T roundTripped(const T& value)
{
    // Encoding and decoding use the same shared helpers as the comparisons below, so a field that
    // the coders drop shows up as a difference from the fixture.
    return plainDecoder().decode<T>(encoded(value));
}

// Turns calendar fields read as UTC into an instant. `std::tm` counts years from 1900 and months
// from 0, so January 2024 is stored as year 124, month 0. `timegm` ignores the TZ variable;
// `mktime` would shift the expected values in the time zone test.
Architecture::Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return std::chrono::system_clock::from_time_t(timegm(&fields));
}

// A linked id selects the matched variant and other ids get the plain one, yet the result carries
// the id that was passed in.
TEST(DetailUITestFixtures, MoviesAndShowsCarryTheGivenIDsAndTheirVariantsValues)
{
    const boost::uuids::uuid fresh = boost::uuids::random_generator()();
    // The stock id and a random one must give the same plain movie, which shows that an unknown id
    // falls back to it and is not refused.
    for (const boost::uuids::uuid& id : {Fixtures::movieID(), fresh}) {
        const Movie movie = Fixtures::movie(id);
        EXPECT_EQ(movie.id, id);
        EXPECT_EQ(movie.title, "UI Test Movie");
        EXPECT_EQ(movie.tmdbID, 1001);
    }
    const Movie matched = Fixtures::movie(Fixtures::linkedMovieID());
    EXPECT_EQ(matched.title, "Matched Credit Movie");
    EXPECT_EQ(matched.tmdbID, 1003);
    // The variant's number and title are repeated in the nested metadata. All copies must change
    // together, or a screen would show different values depending on which one it reads.
    EXPECT_EQ(matched.tmdb->core.tmdbID, 1003);
    EXPECT_EQ(matched.tmdb->core.homepage, "https://example.com/matched-credit-movie");
    EXPECT_EQ(matched.tmdb->locales.at(0).title, "Matched Credit Movie");

    const Show matchedShow = Fixtures::show(Fixtures::linkedShowID());
    EXPECT_EQ(matchedShow.title, "Matched Credit Show");
    EXPECT_EQ(matchedShow.tmdbID, 2004);
    EXPECT_EQ(matchedShow.tmdb->externalIDs->imdbID, "tt2002004");
    // The nested core refers back to its show by id, so it has to carry the id given to `show`.
    EXPECT_EQ(matchedShow.tmdb->core->showID, Fixtures::linkedShowID());
    const Show plainShow = Fixtures::show(fresh);
    EXPECT_EQ(plainShow.title, "UI Test Show");
    EXPECT_EQ(plainShow.tmdbID, 2002);
    EXPECT_EQ(plainShow.id, fresh);

    EXPECT_EQ(Fixtures::tmdbMovieDetail(42).title, "Remote Only Movie");
    // The title is fixed, but the number follows the argument: asking for 42 gives 42.
    EXPECT_EQ(Fixtures::tmdbMovieDetail(42).tmdbID, 42);
    EXPECT_EQ(Fixtures::tmdbShowDetail(9002).title, "Remote Only Show");
    EXPECT_EQ(Fixtures::tmdbShowDetail(9002).homepage, "https://example.com/remote-only-show");

    // The linked id counts as a fixture too, and the movie and show checks must each refuse the
    // other kind's id.
    EXPECT_TRUE(Fixtures::isMovieFixtureID(Fixtures::linkedMovieID()));
    EXPECT_FALSE(Fixtures::isMovieFixtureID(Fixtures::showID()));
    EXPECT_FALSE(Fixtures::isShowFixtureID(Fixtures::movieID()));
    EXPECT_TRUE(Fixtures::isShowFixtureID(Fixtures::showID()));
    // New values on every call, equal to each other.
    EXPECT_EQ(encoded(Fixtures::show(fresh)), encoded(plainShow));
}

// Some fixture fields disagree with each other on purpose. The coders must keep them as they are
// and not recompute one from the other.
TEST(DetailUITestFixtures, TheDeliberateOdditiesSurviveTheCoders)
{
    const Movie movie = roundTripped(Fixtures::movie(Fixtures::movieID()));
    // The stored count says 0 while the list has one subtitle. A coder that derived the count from
    // the list would give 1 here.
    EXPECT_EQ(movie.subtitleCount, 0);
    EXPECT_EQ(movie.subtitles.size(), 1u);
    ASSERT_TRUE(movie.tmdb->core.genresJSON);
    // Both sides are compared as decoded JSON values and not as text, so spacing does not matter.
    EXPECT_EQ(*movie.tmdb->core.genresJSON,
              plainDecoder().decode<AnyCodable>(R"([{"name":"Drama"},{"name":"Thriller"}])"));
    // Covers the fields not checked one by one: the movie that went through the coders must encode
    // to the same output as a new one.
    EXPECT_EQ(encoded(movie), encoded(Fixtures::movie(Fixtures::movieID())));

    const Show show = roundTripped(Fixtures::show(Fixtures::showID()));
    // Two episodes are announced, here and in the season, but only one is listed, and that one
    // names no season.
    EXPECT_EQ(show.tmdb->core->numberOfEpisodes, 2);
    ASSERT_EQ(show.seasons.size(), 1u);
    EXPECT_EQ(show.seasons[0].episodeCount, 2);
    EXPECT_EQ(show.episodes.size(), 1u);
    EXPECT_FALSE(show.episodes[0].seasonID.has_value());
    EXPECT_FALSE(show.seasons[0].localTrailers.has_value()) << "absent, not empty";
    ASSERT_TRUE(show.seasons[0].videos);
    // The same instant as timestamp 1705000000, which the next test checks directly.
    EXPECT_EQ(show.seasons[0].videos->at(0).publishedAt, utc(2024, 1, 11, 19, 6, 40));
    EXPECT_EQ(*show.tmdb->core->genresJSON, plainDecoder().decode<AnyCodable>(R"([{"name":"Drama"},{"name":"Sci-Fi"}])"));
    EXPECT_EQ(*show.tmdb->core->nextEpisodeJSON, plainDecoder().decode<AnyCodable>(R"({"air_date":"2025-01-15"})"));
}

// The two kinds of date follow different rules: `fixedDate` gives midnight in the zone of the
// process, while `fixedTimestamp` counts seconds from the start of 1970 in UTC and is the same
// everywhere.
TEST(DetailUITestFixtures, DatesAreDaysInTheProcessTimeZoneAndTimestampsAreUTC)
{
    EXPECT_EQ(Fixtures::fixedTimestamp(1705000000), utc(2024, 1, 11, 19, 6, 40));
    struct Row {
        const char* zone;
        Architecture::Date midnight; // of 15 March 2024 there
    };
    // New York is already on summer time on 15 March 2024, four hours behind UTC, so its midnight
    // is 04:00 UTC. Tokyo is nine hours ahead, so its midnight is 15:00 UTC on the day before.
    for (const Row& row : {Row{"UTC", utc(2024, 3, 15)}, Row{"America/New_York", utc(2024, 3, 15, 4)},
                           Row{"Asia/Tokyo", utc(2024, 3, 14, 15)}}) {
        SCOPED_TRACE(row.zone);
        Testing::ScopedEnvironmentVariable zone("TZ", std::string(row.zone));
        // The C library may keep the zone it read earlier, so it has to be told to read TZ again
        // after the change.
        tzset();
        EXPECT_EQ(Fixtures::fixedDate("2024-03-15"), row.midnight);
        // The fixture must work out its release date on each call. A value cached from the first
        // row would still be midnight UTC when New York is checked.
        EXPECT_EQ(Fixtures::movie(Fixtures::movieID()).tmdb->core.releaseDate, row.midnight);
    }
    // The last row's scoped variable has ended by now. Without this call the C library could keep
    // that row's zone for the tests that follow in the same process.
    tzset();
    // The format is strict: two-digit months, the year first and nothing after the day. The day
    // must also exist, so 30 February is refused even though 2024 is a leap year.
    for (const char* bad : {"2024-3-15", "2024-02-30", "2024-13-01", "15/03/2024", "", "2024-03-15T00:00"}) {
        EXPECT_FALSE(Fixtures::fixedDate(bad)) << bad;
    }
}

// Covers the three known people: one mostly with movies, one mostly with shows, and one with no
// credits at all.
TEST(DetailUITestFixtures, PersonFixtures)
{
    // The known ids have a gap: 5001, 5002 and 5004 exist, while 5003 between them does not.
    for (const std::int64_t id : {5003, 0, 5005}) {
        EXPECT_FALSE(Fixtures::personFixture(id)) << id;
    }
    const auto alpha = Fixtures::personFixture(5001);
    // Stops the test here when there is no fixture, as the lines below dereference it.
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha, Fixtures::personFixture(5001));
    // Six movie credits and one show credit, each on a single page of up to 20.
    EXPECT_EQ(alpha->moviePage.metadata, PersonFilmographyPageMetadata(1, 20, 6, 1));
    EXPECT_EQ(alpha->showPage.metadata, PersonFilmographyPageMetadata(1, 20, 1, 1));
    const PersonCreditReference& local = alpha->moviePage.items.at(0);
    EXPECT_EQ(local.id, "person-5001-movie-local");
    // The local credit points at the linked movie, so following it leads to a fixture that `movie`
    // can build. The next credit has no resource id and must not claim to be in the library.
    EXPECT_EQ(local.resourceID, Fixtures::linkedMovieID());
    EXPECT_TRUE(local.isAvailableInLibrary);
    EXPECT_FALSE(alpha->moviePage.items.at(1).resourceID);
    EXPECT_FALSE(alpha->moviePage.items.at(1).isAvailableInLibrary);
    EXPECT_EQ(alpha->person.homepage, "https://example.com/person/5001");
    EXPECT_EQ(alpha->person.imdbID, "nm5001");

    const auto delta = Fixtures::personFixture(5002);
    ASSERT_TRUE(delta);
    EXPECT_EQ(delta->person.biography, "Delta Fixture is a fixture actor used to validate show-based person navigation.");
    EXPECT_EQ(delta->person.aliases, std::vector<std::string>{"Delta Fixture Alias"});
    const PersonCreditReference& extra = delta->showPage.items.at(3);
    // The number in the id counts from 1 and the position from 0, so the item at position 3 ends
    // in 4.
    EXPECT_EQ(extra.id, "person-5002-show-extra-4");
    EXPECT_EQ(delta->showPage.items.at(2).posterPath, "/signal-coast-poster.jpg");
    EXPECT_EQ(delta->showPage.items.at(2).backdropPath, "/signal-coast-backdrop.jpg");
    EXPECT_EQ(delta->showPage.items.at(5).overview, "Sixth show credit used to verify Load More on iOS.");
    std::size_t available = 0;
    // Walks all four lists of the two people with credits. In each, the "-local" ending of the id
    // and the library flag must agree, and only three credits in total may have them. A new local
    // credit changes that total.
    for (const auto* page : {&delta->moviePage, &delta->showPage, &alpha->moviePage, &alpha->showPage}) {
        for (const PersonCreditReference& item : page->items) {
            available += item.isAvailableInLibrary ? 1 : 0;
            EXPECT_EQ(item.isAvailableInLibrary, item.id.ends_with("-local")) << item.id;
        }
    }
    EXPECT_EQ(available, 3u);

    const auto bravo = Fixtures::personFixture(5004);
    ASSERT_TRUE(bravo);
    for (const auto* page : {&bravo->moviePage, &bravo->showPage}) {
        EXPECT_TRUE(page->items.empty());
        // An empty filmography still reports page 1 of 1, with 0 items, and not zero pages.
        EXPECT_EQ(page->metadata, PersonFilmographyPageMetadata(1, 20, 0, 1));
    }
    EXPECT_EQ(bravo->person.name, "Bravo Fixture");
    EXPECT_EQ(bravo->person.profilePath, "/person-5004.jpg");
}

// Builds a summary in which the fields the simulation clears or keeps start out filled, because a
// field that was empty before could not show that it was cleared. The dates are left unset for the
// caller to choose.
MediaRequestSummary summaryWith(std::optional<boost::uuids::uuid> requestID, std::int64_t count, bool byUser,
                                MediaRequestStatus status = MediaRequestStatus::available)
{
    MediaRequestSummary summary;
    summary.requestID = requestID;
    summary.tmdbID = 9001;
    summary.title = "Remote Only Movie";
    summary.requesterCount = count;
    summary.requestedByCurrentUser = byUser;
    summary.status = status;
    summary.logoPath = "/logo.png";
    summary.logoPathEn = "/logo-en.png";
    summary.logoPathEs = "/logo-es.png";
    summary.videos = {VideoItem(std::string("YouTube"), std::string("k"), std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)};
    summary.videosEn = summary.videos;
    summary.videosEs = summary.videos;
    // Random ids here and below make two summaries from equal arguments unequal, so a test that
    // needs the earlier state has to copy it and not build it again.
    summary.requesters = {MediaRequestRequester{boost::uuids::random_generator()(), std::nullopt, "a@example.com", std::nullopt}};
    summary.linkedTorrentDownloadID = boost::uuids::random_generator()();
    summary.linkedTorrentDownloadStatus = MediaRequestTorrentStatus::downloading;
    MediaRequestAcquisitionProgress acquisition;
    acquisition.progress = 0.5;
    acquisition.message = "Downloading";
    summary.acquisition = acquisition;
    return summary;
}

TEST(MediaRequestSimulation, RequestAndRemovalAsOneTable)
{
    Architecture::ManualClock clock(utc(2025, 6, 1, 12));
    // The clock is read once and moves only when told to, so `now` can be compared exactly with
    // the dates in the results.
    const Architecture::Date now = Architecture::blockingWait(clock.now());
    const Architecture::Date earlier = utc(2025, 1, 1);
    const boost::uuids::uuid held = boost::uuids::string_generator()("11111111-2222-3333-4444-555555555555");
    // Adding one to this would overflow a signed integer, which is undefined in C++; the request
    // row that uses it expects the count to stay put.
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    enum class Op { request, removal };
    struct Row {
        const char* name;
        Op op;
        std::optional<boost::uuids::uuid> requestID;
        std::int64_t count;
        bool byUser;
        MediaRequestStatus status;
        // Expected:
        bool keepsID; // false: none (removal) or a new one (request without one)
        std::int64_t resultCount;
        MediaRequestStatus resultStatus;
    };
    using S = MediaRequestStatus;
    // A request adds one requester unless the user is already counted, and then the count is only
    // raised to at least 1: 2 becomes 3, 3 stays 3, 0 becomes 1. A removal takes one away and
    // stops at 0, even from the lowest possible number. The request id survives a removal only
    // while somebody is left: 2 becomes 1 and keeps it, 1 becomes 0 and loses it. A request sets
    // the status to pending, whereas a removal leaves it alone.
    const std::vector<Row> rows{
        {"request anew", Op::request, std::nullopt, 0, false, S::unknown, false, 1, S::pending},
        {"request held by others", Op::request, held, 2, false, S::downloading, true, 3, S::pending},
        {"requested already, 3 stays", Op::request, held, 3, true, S::available, true, 3, S::pending},
        {"requested already, 0 becomes 1", Op::request, held, 0, true, S::available, true, 1, S::pending},
        {"request at the largest count saturates", Op::request, held, largest, false, S::pending, true, largest,
         S::pending},
        {"removal of the only request", Op::removal, held, 1, true, S::downloading, false, 0, S::downloading},
        {"removal with another requester", Op::removal, held, 2, true, S::available, true, 1, S::available},
        {"removal at 0 stays 0", Op::removal, held, 0, true, S::failed, false, 0, S::failed},
        {"removal of a negative count", Op::removal, held, std::numeric_limits<std::int64_t>::min(), true, S::failed,
         false, 0, S::failed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MediaRequestSummary before = summaryWith(row.requestID, row.count, row.byUser, row.status);
        // A removal starts with a creation date, to show that it is kept; a request starts without
        // one, to show that `now` is filled in.
        before.createdAt = row.op == Op::removal ? std::optional(earlier) : std::nullopt;
        // Copied before the call, because the simulation has to return a new summary and leave its
        // argument as it was.
        const MediaRequestSummary copy = before;
        const MediaRequestSummary after = row.op == Op::request
                                              ? MediaRequestSimulation::simulatingCurrentUserRequest(before, now)
                                              : MediaRequestSimulation::simulatingCurrentUserRemoval(before, now);
        EXPECT_EQ(before, copy) << "the summary given is unchanged";
        EXPECT_EQ(after.requesterCount, row.resultCount);
        EXPECT_EQ(after.status, row.resultStatus);
        EXPECT_EQ(after.requestedByCurrentUser, row.op == Op::request);
        EXPECT_EQ(after.updatedAt, now);
        if (row.keepsID) {
            // Whoever joins an existing request shares its id, and it stays the same for those who
            // remain after a removal.
            EXPECT_EQ(after.requestID, row.requestID);
        } else if (row.op == Op::request) {
            // A failure here ends the whole test and not just this row, so later rows are not
            // tried.
            ASSERT_TRUE(after.requestID);
            EXPECT_NE(after.requestID, row.requestID);
        } else {
            EXPECT_FALSE(after.requestID);
        }
        if (row.op == Op::request) {
            EXPECT_EQ(after.requestedAt, now);
            EXPECT_EQ(after.createdAt, now);
            // A new request starts without a download, so the link to the earlier one and its
            // status are both dropped.
            EXPECT_FALSE(after.linkedTorrentDownloadID);
            EXPECT_FALSE(after.linkedTorrentDownloadStatus);
        } else {
            EXPECT_FALSE(after.requestedAt);
            EXPECT_EQ(after.createdAt, earlier);
            // A removal leaves the download link in place, even in the rows where no requester
            // remains.
            EXPECT_EQ(after.linkedTorrentDownloadID, before.linkedTorrentDownloadID);
            EXPECT_EQ(after.linkedTorrentDownloadStatus, before.linkedTorrentDownloadStatus);
        }
        // Always: logos, videos and requesters go; the acquisition and the title stay.
        EXPECT_FALSE(after.logoPath || after.logoPathEn || after.logoPathEs);
        EXPECT_TRUE(after.videos.empty() && after.videosEn.empty() && after.videosEs.empty());
        EXPECT_TRUE(after.requesters.empty());
        // The acquisition is kept even by a request, which drops the download link beside it.
        EXPECT_EQ(after.acquisition, before.acquisition);
        EXPECT_EQ(after.title, before.title);
        EXPECT_EQ(after.tmdbID, 9001);
    }
    // Two requests of a summary without an id get two ids.
    const MediaRequestSummary none = summaryWith(std::nullopt, 0, false);
    EXPECT_NE(MediaRequestSimulation::simulatingCurrentUserRequest(none, now).requestID,
              MediaRequestSimulation::simulatingCurrentUserRequest(none, now).requestID);
    // A kept creation date stays on request.
    MediaRequestSummary created = summaryWith(held, 1, false);
    // The table's request rows have no creation date, so only this case shows that `now` fills a
    // gap and does not overwrite an earlier date.
    created.createdAt = earlier;
    EXPECT_EQ(MediaRequestSimulation::simulatingCurrentUserRequest(created, now).createdAt, earlier);
}

} // namespace
} // namespace Vantrel
