/*
 * Checks how a poster's source is worked out from download jobs, release feed items and movie
 * database links, and how sources and requests behave as keys. Most tests walk a table of named
 * cases and compare an optional result, where no value means that the input is missing, invalid or
 * contradictory. The feed item cases combine what the link and category tests cover one by one: an
 * id and a kind taken from a link, and a kind taken from a word.
 */
#include "client/presentation/admin/posters/AdminPosterSource.h"

#include "client/domain/entities/admin/RorAravItem.h"
#include "client/domain/entities/admin/TorrentDownload.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <unordered_set>

namespace Vantrel {
namespace {

using Source = AdminPosterSource;
using MediaType = TorrentDownload::MediaType;

const boost::uuids::uuid someTitle = boost::uuids::string_generator()("6c1c4b0e-0d0b-4a1c-9f55-0a8f0c1d2e3f");

TEST(AdminPosterSource, EqualityAndHashingTellKindsAndPayloadsApart)
{
    // The same number names a different title as a movie and as a show, so the kind has to be part
    // of equality.
    EXPECT_NE(Source::tmdbMovie(5), Source::tmdbShow(5));
    EXPECT_NE(Source::tmdbMovie(5), Source::tmdbMovie(6));
    EXPECT_NE(Source::libraryMovie(someTitle), Source::libraryShow(someTitle));
    EXPECT_EQ(Source::libraryShow(someTitle), Source::libraryShow(someTitle));
    const std::unordered_set<Source> sources{Source::tmdbMovie(5), Source::tmdbShow(5), Source::tmdbMovie(5),
                                             Source::libraryMovie(someTitle), Source::libraryShow(someTitle)};
    // Five sources go in and movie 5 is among them twice, which leaves four.
    EXPECT_EQ(sources.size(), 4u);

    const AdminPosterRequest request{Source::tmdbMovie(5), "https://a|", "pt-BR"};
    // The other two requests differ from the first in server or locale alone, and both parts must
    // keep them apart. Of four entries one is a repeat, so three remain.
    const std::unordered_set<AdminPosterRequest> requests{request, {Source::tmdbMovie(5), "https://b|", "pt-BR"},
                                                          {Source::tmdbMovie(5), "https://a|", "en-US"}, request};
    EXPECT_EQ(requests.size(), 3u);

    // A library source is valid even with an all-zero id; only the movie database kinds need a
    // number of at least one.
    EXPECT_TRUE(Source::libraryMovie(boost::uuids::uuid{}).isValid());
    EXPECT_FALSE(Source::tmdbMovie(0).isValid());
    EXPECT_FALSE(Source::tmdbShow(-3).isValid());
    EXPECT_TRUE(Source::tmdbShow(1).isValid());
}

TEST(AdminPosterSource, AcquisitionJobs)
{
    struct Case {
        const char* name;
        std::optional<MediaType> mediaType;
        std::optional<std::int64_t> tmdbID;
        std::optional<std::int64_t> showTMDBID;
        std::optional<Source> expected;
    };
    // For a show, showTMDBID decides whenever it is present, even when it is unusable: with 1399
    // and 0 the 0 is chosen, found invalid, and there is no falling back to 1399. A movie uses
    // tmdbID alone, so the 99 beside it changes nothing. Without a known media type neither id is
    // used.
    const Case cases[] = {
        {"movie", MediaType::movie, 603, 99, Source::tmdbMovie(603)},
        {"movie without id", MediaType::movie, std::nullopt, 99, std::nullopt},
        {"movie with id 0", MediaType::movie, 0, std::nullopt, std::nullopt},
        {"show id wins", MediaType::show, 1399, 1400, Source::tmdbShow(1400)},
        {"show id 0 wins over 1399", MediaType::show, 1399, 0, std::nullopt},
        {"negative show id wins", MediaType::show, 1399, -1, std::nullopt},
        {"show falls back to tmdbID", MediaType::show, 1399, std::nullopt, Source::tmdbShow(1399)},
        {"show without ids", MediaType::show, std::nullopt, std::nullopt, std::nullopt},
        {"unknown media type", MediaType::unknown, 603, 603, std::nullopt},
        {"no media type", std::nullopt, 603, 603, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new job for each row, so no field carries over from the case before.
        TorrentDownload job;
        job.mediaType = c.mediaType;
        job.tmdbID = c.tmdbID;
        job.showTMDBID = c.showTMDBID;
        EXPECT_EQ(Source::download(job), c.expected) << c.name;
    }
}

TEST(AdminPosterSource, ReleaseFeedItems)
{
    struct Case {
        const char* name;
        std::optional<std::int64_t> tmdbID;
        std::optional<std::string> link;
        std::optional<std::string> itemType;
        std::optional<std::string> detailCategory;
        std::optional<std::string> category;
        std::optional<Source> expected;
    };
    const std::string site = "https://www.themoviedb.org";
    // An id may come from the field or the link, and a kind from the link or the words, but the
    // clues must not contradict each other. Field 603 with a link to 604 gives nothing, and so
    // does the word Movie with a /tv/ link. An id of 0 is not replaced by a good one from the
    // link, while a link that cannot be read is ignored: 42 with an ftp link and a movie word
    // still gives movie 42.
    const Case cases[] = {
        {"link and category", std::nullopt, site + "/movie/603-the-matrix", std::nullopt, std::nullopt, "Movies",
         Source::tmdbMovie(603)},
        {"link alone names the kind", std::nullopt, site + "/tv/1399", std::nullopt, std::nullopt, std::nullopt,
         Source::tmdbShow(1399)},
        {"bare host", std::nullopt, "https://themoviedb.org/movie/603", std::nullopt, std::nullopt, std::nullopt,
         Source::tmdbMovie(603)},
        {"id and link disagree", 603, site + "/movie/604", std::nullopt, std::nullopt, "Movies", std::nullopt},
        {"two kinds", 603, std::nullopt, "Movie", std::nullopt, "TV Shows", std::nullopt},
        {"category alone", 603, std::nullopt, std::nullopt, std::nullopt, "TV Shows", Source::tmdbShow(603)},
        {"word against link", 603, site + "/tv/603", "Movie", std::nullopt, std::nullopt, std::nullopt},
        {"no word and no link", 603, std::nullopt, "Documentary", std::nullopt, std::nullopt, std::nullopt},
        {"id 0", 0, site + "/movie/603", std::nullopt, std::nullopt, "Movies", std::nullopt},
        {"negative id", -5, std::nullopt, std::nullopt, std::nullopt, "Movies", std::nullopt},
        {"no id, no link", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Movies", std::nullopt},
        {"detail category counts", 42, std::nullopt, std::nullopt, " TV-Series ", std::nullopt, Source::tmdbShow(42)},
        {"unusable link leaves the words", 42, "ftp://www.themoviedb.org/movie/42", std::nullopt, std::nullopt,
         "PELÍCULA", Source::tmdbMovie(42)},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so that a clue left empty in the table is empty in the item.
        RorAravItem item;
        item.tmdbID = c.tmdbID;
        item.tmdbLink = c.link;
        item.itemType = c.itemType;
        item.detailCategory = c.detailCategory;
        item.category = c.category;
        EXPECT_EQ(Source::rorArav(item), c.expected) << c.name;
    }
}

TEST(AdminPosterSource, MovieDatabaseLinks)
{
    const std::vector<std::string> hosts = adminPosterSiteHosts();
    // The comparison is exact, so adding a host or changing the order means updating this list as
    // well.
    EXPECT_EQ(hosts, (std::vector<std::string>{"themoviedb.org", "www.themoviedb.org"}));
    using Identity = std::optional<std::pair<std::int64_t, AdminPosterMediaKind>>;
    const Identity movie603 = std::pair(std::int64_t{603}, AdminPosterMediaKind::movie);
    // The id is the number at the start of the segment after the kind, so "603-the-matrix" gives
    // 603, and "the-matrix" gives nothing. Scheme, host and kind ignore case, empty segments are
    // skipped, and whatever follows the id is ignored. The host must match a listed one in full;
    // beginning with a known name is not enough. The twenty-digit id does not fit in 64 bits and
    // is refused, not cut short.
    const std::pair<const char*, Identity> cases[] = {
        {"https://www.themoviedb.org/movie/603-the-matrix", movie603},
        {"https://www.themoviedb.org/movie/603", movie603},
        {"https://www.themoviedb.org/movie/+603", movie603},
        {"HTTPS://WWW.TheMovieDB.org/MOVIE/603", movie603},
        {"http://themoviedb.org//movie//603/", movie603},
        {"https://www.themoviedb.org/tv/1399-thrones/season/1", std::pair(std::int64_t{1399}, AdminPosterMediaKind::show)},
        {"ftp://www.themoviedb.org/movie/603", std::nullopt},
        {"https://www.example.org/movie/603", std::nullopt},
        {"https://evil.themoviedb.org.example/movie/603", std::nullopt},
        {"https://www.themoviedb.org/person/603-keanu", std::nullopt},
        {"https://www.themoviedb.org/movie/the-matrix", std::nullopt},
        {"https://www.themoviedb.org/movie/0", std::nullopt},
        {"https://www.themoviedb.org/movie/99999999999999999999", std::nullopt},
        {"https://www.themoviedb.org/movie", std::nullopt},
        {"not a link at all", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [link, expected] : cases) {
        EXPECT_EQ(adminPosterLinkIdentity(std::string(link), hosts), expected) << link;
    }
    // A missing link gives the same result as an empty or unreadable one.
    EXPECT_EQ(adminPosterLinkIdentity(std::nullopt, hosts), std::nullopt);
}

TEST(AdminPosterSource, CategoryWordsFoldCaseAndAccents)
{
    // Surrounding space, case, accents and the hyphen make no difference, so " TV-Series " and
    // "PELÍCULA" are recognised. The text has to match as a whole: "movies and shows" contains
    // known words but names no single kind, and "Serie" is not accepted as a short form.
    const std::pair<const char*, std::optional<AdminPosterMediaKind>> cases[] = {
        {" TV-Series ", AdminPosterMediaKind::show}, {"PELÍCULA", AdminPosterMediaKind::movie},
        {"Películas\n", AdminPosterMediaKind::movie}, {"tv shows", AdminPosterMediaKind::show},
        {"TV", AdminPosterMediaKind::show},          {"Serie", std::nullopt},
        {"Documentary", std::nullopt},               {"", std::nullopt},
        {"movies and shows", std::nullopt},
    };
    for (const auto& [word, expected] : cases) {
        EXPECT_EQ(adminPosterMediaKind(std::string(word)), expected) << word;
    }
    // An absent category is no clue, just like an unknown word.
    EXPECT_EQ(adminPosterMediaKind(std::nullopt), std::nullopt);
}

} // namespace
} // namespace Vantrel
