/*
 * Checks how TMDB movie JSON becomes the app's movie detail, using JSON text written in the tests.
 * The small helpers wrap a fragment in the object it needs and decode it, so a test can work on a
 * whole response or on one block. The first tests pin the text rules for languages, regions and
 * dates. The next pin which absent or mistyped members make decoding fail, and how a
 * certification, digital release date and logo are chosen for a locale. The last runs a full
 * response through `detail(locale)`, where those choices meet the plain field mapping.
 */
#include "client/entities/movie/movie_test_support.h"

#include "client/data/remote/TMDBMovieResponse.h"

using namespace Vantrel;
using namespace Vantrel::MovieTesting;

namespace {

using Locale = std::optional<std::string>;

TMDBMovieDetailResponse response(const std::string& json)
{
    return plainDecoder().decode<TMDBMovieDetailResponse>(json);
}

/// A movie response of "id", "title" and "genres" plus the given members.
std::string movieJSON(const std::string& members)
{
    // The comma is added only when members follow, because JSON allows no trailing comma. An empty
    // argument therefore gives a valid movie with just the three members.
    return R"({"id":949,"title":"Heat","genres":[{"id":80,"name":"Crime"}])" + (members.empty() ? "" : "," + members) +
           "}";
}

// Takes the bare results array and adds the enclosing object, so the cases below can choose
// regions without a whole movie around them.
TMDBMovieReleaseDatesBlock releaseDates(const std::string& results)
{
    return plainDecoder().decode<TMDBMovieReleaseDatesBlock>(R"({"results":)" + results + "}");
}

TMDBMovieImagesBlock logos(const std::string& logos)
{
    return plainDecoder().decode<TMDBMovieImagesBlock>(R"({"logos":)" + logos + "}");
}

} // namespace

TEST(TMDBTextRulesTest, LanguageCodesAndRegionOrder)
{
    // A hyphen ends the language part and an underscore does not: "pt-BR" gives "pt", but "pt_BR"
    // stays whole as "pt_br". An empty piece in front is passed over, so "-fr" gives "fr", while
    // "--" leaves nothing and gives no code.
    const std::vector<std::pair<Locale, Locale>> languages = {
        {"pt-BR", "pt"}, {"EN", "en"}, {"pt_BR", "pt_br"}, {" de-DE\n", "de"}, {"-fr", "fr"},
        {"  ", std::nullopt}, {"--", std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& [locale, expected] : languages) {
        SCOPED_TRACE(locale.value_or("(absent)"));
        EXPECT_EQ(normalizedLanguageCode(locale), expected);
    }

    using Codes = std::vector<std::string>;
    // Here an underscore does separate, unlike in the language rule, so "pt_br" gives BR. The
    // region may follow a script, as in "zh-Hant-TW". A lone "DE" is read as a language and "419"
    // is not taken as a region, so both leave just US. US closes the list and is not repeated for
    // "en-US".
    const std::vector<std::pair<Locale, Codes>> regions = {
        {"de-DE", {"DE", "US"}}, {"zh-Hant-TW", {"TW", "US"}}, {"pt_br", {"BR", "US"}}, {"en-US", {"US"}},
        {"es-419", {"US"}},      {"fr", {"US"}},               {"DE", {"US"}},          {std::nullopt, {"US"}}};
    for (const auto& [locale, expected] : regions) {
        SCOPED_TRACE(locale.value_or("(absent)"));
        EXPECT_EQ(orderedPreferredRegionCodes(locale), expected);
    }
}

TEST(TMDBTextRulesTest, DateTimesAndReleaseDates)
{
    // 1567011609 seconds is 17:00:09 UTC on 2019-08-28. Fractional seconds, outer white space and
    // an offset must all lead to this instant: 19:00:09 at +02:00 is two hours less in UTC.
    const auto instant = secondsAfter1970(1567011609);
    EXPECT_EQ(tmdbDateTime("2019-08-28T17:00:09.000Z"), instant);
    EXPECT_EQ(tmdbDateTime(" 2019-08-28T17:00:09Z\n"), instant);
    EXPECT_EQ(tmdbDateTime("2019-08-28T19:00:09+02:00"), instant);
    // A date without a time is not accepted as a date-time, and unusable text gives no value
    // instead of an error.
    for (const Locale& unusable : {Locale("2019-08-28"), Locale(" \t"), Locale("yesterday"), Locale()}) {
        EXPECT_EQ(tmdbDateTime(unusable), std::nullopt);
    }

    // The text is trimmed and then cut to its first ten characters, with no check that it is a
    // date. Shorter text such as "2023-05" stays as it is, and blank text counts as absent.
    const std::vector<std::pair<Locale, Locale>> dates = {
        {"2023-05-12T00:00:00.000Z", "2023-05-12"},
        {" 2023-05 ", "2023-05"},
        {"２０２３-０５-１２T00", "２０２３-０５-１２"}, // ten characters, not ten bytes
        {"2023-05-1e\u0301xyz", "2023-05-1e\u0301"},       // an accent stays with its letter
        {" ", std::nullopt},
        {std::nullopt, std::nullopt}};
    for (const auto& [text, expected] : dates) {
        SCOPED_TRACE(text.value_or("(absent)"));
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas inside them would split the macro's arguments.
        EXPECT_EQ((TMDBMovieReleaseDate{std::nullopt, text, 4}.normalizedReleaseDate()), expected);
    }
    EXPECT_EQ((TMDBMovieReleaseDate{" 12 ", std::nullopt, std::nullopt}.normalizedCertification()), "12");
}

TEST(TMDBMovieResponseTest, IncompleteBlocksFailNamingTheirPath)
{
    // A block such as credits, images or release_dates may be left out, but once present it must
    // hold its required lists, and their items their required members. Values are not converted
    // either: "170" is no number and "yes" no boolean. The path names the exact member, with list
    // positions counted from 0.
    const std::vector<std::pair<std::string, std::string>> failures = {
        {R"({"id":1,"title":"T"})", "genres"},
        {movieJSON(R"("credits":{"cast":[]})"), "credits.crew"},
        {movieJSON(R"("credits":{"cast":[{"id":1,"name":"A"}],"crew":[]})"), "credits.cast[0].credit_id"},
        {movieJSON(R"("release_dates":{"results":[{"release_dates":[]}]})"), "release_dates.results[0].iso_3166_1"},
        {movieJSON(R"("images":{"posters":[]})"), "images.logos"},
        {movieJSON(R"("runtime":"170")"), "runtime"},
        {movieJSON(R"("videos":{"results":[{"official":"yes"}]})"), "videos.results[0].official"}};
    for (const auto& [json, path] : failures) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodingFailure<TMDBMovieDetailResponse>(plainDecoder(), json).codingPath(), path);
    }
}

TEST(TMDBMovieResponseTest, CertificationFollowsTheLocaleRegionThenUSThenAnyRegion)
{
    // An empty `expected` means that no usable certification is found.
    struct Case {
        const char* results;
        Locale locale;
        Locale expected;
    };
    // For "de-DE" the order is DE, then US, then whatever region has one. So "12" wins although US
    // is listed first, and the empty certification before it is skipped. A DE region with only a
    // blank certification gives way to the US "PG-13". With neither DE nor US in the list, FR has
    // nothing to offer and GB answers with "15".
    const std::vector<Case> cases = {
        {R"([{"iso_3166_1":"us","release_dates":[{"certification":"PG-13"}]}])", "en-US", "PG-13"},
        {R"([{"iso_3166_1":"US","release_dates":[{"certification":"PG-13"}]},)"
         R"({"iso_3166_1":"DE","release_dates":[{"certification":""},{"certification":"12","type":3}]}])",
         "de-DE", "12"},
        {R"([{"iso_3166_1":"DE","release_dates":[{"certification":" "}]},)"
         R"({"iso_3166_1":"US","release_dates":[{"certification":"PG-13"}]}])",
         "de-DE", "PG-13"},
        {R"([{"iso_3166_1":"FR","release_dates":[{}]},{"iso_3166_1":"GB","release_dates":[{"certification":"15"}]}])",
         "de-DE", "15"},
        // Only the first DE region answers for DE; the second is reached by the last fallback.
        {R"([{"iso_3166_1":"DE","release_dates":[]},{"iso_3166_1":"GB","release_dates":[{"certification":"15"}]},)"
         R"({"iso_3166_1":"DE","release_dates":[{"certification":"16"}]}])",
         "de-DE", "15"},
        {R"([{"iso_3166_1":"US","release_dates":[{"certification":""}]}])", "en-US", std::nullopt},
        {R"([])", std::nullopt, std::nullopt}};
    for (const auto& [results, locale, expected] : cases) {
        // Names the failing JSON in the test output, since the cases share one expectation.
        SCOPED_TRACE(results);
        EXPECT_EQ(releaseDates(results).certification(locale), expected);
    }
}

TEST(TMDBMovieResponseTest, DigitalReleaseIsTheEarliestTypeFourDate)
{
    struct Case {
        const char* results;
        Locale locale;
        Locale expected;
    };
    // Type 4 entries alone count, so the January date of type 3 loses to 12 May, which in turn
    // beats 1 June. The region comes before the date: "pt_BR" takes the BR date in July although
    // the US one in May is earlier. "es-419" names no usable region and goes to US. With no
    // preferred region present, the earlier FR date in August beats the GB one listed first, and
    // the blank date is ignored instead of sorting ahead of it. An entry without a type does not
    // count.
    const std::vector<Case> cases = {
        {R"([{"iso_3166_1":"US","release_dates":[{"release_date":"2023-06-01T00:00:00.000Z","type":4},)"
         R"({"release_date":"2023-01-01T00:00:00.000Z","type":3},{"release_date":"2023-05-12T00:00:00.000Z","type":4}]}])",
         "en-US", "2023-05-12"},
        {R"([{"iso_3166_1":"BR","release_dates":[{"release_date":"2023-07-01","type":4}]},)"
         R"({"iso_3166_1":"US","release_dates":[{"release_date":"2023-05-01","type":4}]}])",
         "pt_BR", "2023-07-01"},
        {R"([{"iso_3166_1":"BR","release_dates":[{"release_date":"2023-07-01","type":4}]},)"
         R"({"iso_3166_1":"US","release_dates":[{"release_date":"2023-05-01","type":4}]}])",
         "es-419", "2023-05-01"},
        {R"([{"iso_3166_1":"GB","release_dates":[{"release_date":"2023-09-01","type":4}]},)"
         R"({"iso_3166_1":"FR","release_dates":[{"release_date":"2023-08-01","type":4},{"release_date":" ","type":4}]}])",
         "de-DE", "2023-08-01"},
        {R"([{"iso_3166_1":"US","release_dates":[{"release_date":"2023-05-01","type":3},{"release_date":"2023-05-02"}]}])",
         "en-US", std::nullopt}};
    for (const auto& [results, locale, expected] : cases) {
        SCOPED_TRACE(results);
        EXPECT_EQ(releaseDates(results).digitalReleaseDate(locale), expected);
    }
}

TEST(TMDBMovieResponseTest, LogoChoiceFollowsLanguageStepsOverAStableOrder)
{
    // The logo with the highest vote, 7.0, has no language, so a case that expects another path
    // shows that language outranks votes. The two English logos tie at 5.3 and differ in width,
    // and one has its code in capitals.
    const std::string mixed = R"([{"file_path":"/ja.png","iso_639_1":"ja","vote_average":5.3},)"
                              R"({"file_path":"/en500.png","iso_639_1":"en","vote_average":5.3,"width":500},)"
                              R"({"file_path":"/en800.png","iso_639_1":"EN","vote_average":5.3,"width":800},)"
                              R"({"file_path":"/none.png","vote_average":7.0}])";
    struct Case {
        std::string logos;
        Locale locale;
        Locale expected;
    };
    // "de-DE" finds no German logo in the mixed list and falls to English, where width 800 beats
    // 500. An absent path moves the choice on to the next step, but an empty one does not: the
    // French logo with "" is returned even though an English logo has a path and a vote of 9. A
    // logo in an unrelated language is still used when it is the only one.
    const std::vector<Case> cases = {
        {mixed, "de-DE", "/en800.png"},
        {mixed, "ja-JP", "/ja.png"},
        {mixed, "pt_BR", "/en800.png"},
        // The best German logo has no path: English wins over the other German logo.
        {R"([{"iso_639_1":"de","vote_average":9},{"file_path":"/de.png","iso_639_1":"de"},)"
         R"({"file_path":"/en.png","iso_639_1":"en"}])",
         "de", "/en.png"},
        {R"([{"file_path":"/b.png","iso_639_1":" "},{"file_path":"/a.png"},{"file_path":"/ja.png","iso_639_1":"ja"}])",
         "fr", "/a.png"},
        {R"([{"file_path":"/ja.png","iso_639_1":"ja"}])", "fr", "/ja.png"},
        {R"([{"file_path":"","iso_639_1":"fr"},{"file_path":"/en.png","iso_639_1":"en","vote_average":9}])", "fr", ""},
        // No vote counts as 0: the positive vote ranks first.
        {R"([{"file_path":"/a.png","iso_639_1":"en"},{"file_path":"/b.png","iso_639_1":"en","vote_average":0.1}])",
         std::nullopt, "/b.png"},
        {R"([{"iso_639_1":"ja"}])", "fr", std::nullopt},
        {"[]", "fr", std::nullopt}};
    // The binding is called `assets` because the name `logos` would hide the helper function
    // called below.
    for (const auto& [assets, locale, expected] : cases) {
        SCOPED_TRACE(assets);
        EXPECT_EQ(logos(assets).preferredLogoPath(locale), expected);
    }

    // With vote and width equal, the path decides, which makes the result independent of the input
    // order. An asset must not come before itself: standard sorting needs a strict ordering.
    const TMDBImageAsset first{"/a.png", std::nullopt, 5.0, 100};
    const TMDBImageAsset second{"/b.png", std::nullopt, 5.0, 100};
    EXPECT_TRUE(compareTMDBImageAssets(first, second));
    EXPECT_FALSE(compareTMDBImageAssets(second, first));
    EXPECT_FALSE(compareTMDBImageAssets(first, first));
}

TEST(TMDBMovieResponseTest, MapsEveryFieldWithCastBeforeCrew)
{
    // Crew stands before cast in this JSON, so the order checked below has to come from the
    // mapping and not from the input.
    const auto detail = response(movieJSON(
        R"("original_title":"Heat ","imdb_id":"tt0113277","release_date":" 1995-12-15","runtime":170,)"
        R"("vote_average":8,"vote_count":9,"popularity":1.5,"poster_path":"/p.jpg","backdrop_path":"/b.jpg",)"
        R"("credits":{"crew":[{"id":2,"name":"Mann","department":"Directing","job":"Director","credit_id":"w1"},)"
        R"({"id":2,"name":"Mann","department":"Writing","job":"Writer","credit_id":"w2"}],)"
        R"("cast":[{"id":1,"name":"Al","original_name":"Alfredo","gender":2,"profile_path":"/al.jpg",)"
        R"("character":"Vincent","order":0,"credit_id":"c1"}]},)"
        R"("videos":{"results":[{"site":"Vimeo","key":"v","type":"Teaser","published_at":"  "},)"
        R"({"site":"YouTube","key":"y","official":true,"iso_639_1":"en","iso_3166_1":"US","size":1080,)"
        R"("published_at":"2019-08-28T17:00:09.000Z"}]},)"
        R"("images":{"logos":[{"file_path":"/logo.png","iso_639_1":"de"}]},)"
        R"("release_dates":{"results":[{"iso_3166_1":"DE","release_dates":[{"certification":"16","type":4,)"
        R"("release_date":"1996-02-22T00:00:00.000Z"}]}]})"))
                            .detail("de-DE");
    EXPECT_EQ(detail.tmdbID, 949);
    // Title and release date keep their outer spaces, since they are passed on as received. The
    // digital release date does go through the trimming and cutting rule, so its time part is
    // gone.
    EXPECT_EQ(detail.originalTitle, "Heat ");
    EXPECT_EQ(detail.releaseDate, " 1995-12-15");
    EXPECT_EQ(detail.digitalReleaseDate, "1996-02-22");
    EXPECT_EQ(detail.certification, "16");
    // A whole number in the JSON, here 8, is accepted for a fractional field.
    EXPECT_EQ(detail.voteAverage, 8.0);
    EXPECT_EQ(detail.genres, std::vector<std::string>{"Crime"});
    EXPECT_EQ(detail.logoPath, "/logo.png");

    // Stops the test here on a wrong count, because the lines below index into the list.
    ASSERT_EQ(detail.credits.size(), 3u);
    const MoviePublicCredit& cast = detail.credits[0];
    EXPECT_EQ(cast.credit,
              MovieCredit(std::nullopt, true, "Vincent", 0, std::nullopt, std::nullopt, "c1", std::nullopt));
    EXPECT_EQ(cast.person, Person(std::nullopt, 1, "Al", "Alfredo", 2, "/al.jpg", std::nullopt, std::nullopt));
    // A crew credit carries department and job but no character or order; a cast credit is the
    // reverse.
    EXPECT_EQ(detail.credits[1].credit,
              MovieCredit(std::nullopt, false, std::nullopt, std::nullopt, "Directing", "Director", "w1", std::nullopt));
    // The same person with two jobs stays as two credits, told apart by their credit IDs and not
    // merged by person.
    EXPECT_EQ(detail.credits[2].credit.creditID, "w2");
    EXPECT_EQ(detail.credits[2].person->tmdbPersonID, 2);

    ASSERT_EQ(detail.videos.size(), 2u);
    EXPECT_EQ(detail.videos[0].site, "Vimeo");
    // A blank publishing time leaves the video in the list without a date; it does not make
    // decoding fail.
    EXPECT_EQ(detail.videos[0].publishedAt, std::nullopt);
    EXPECT_EQ(detail.videos[1], VideoItem("YouTube", "y", std::nullopt, std::nullopt, true, secondsAfter1970(1567011609),
                                          "en", "US", 1080, std::nullopt));

    // Genre names are passed on in order, with repeats and empty names kept, and a genre needs no
    // id here.
    const auto repeated = response(R"({"id":1,"title":"T","genres":[{"name":"A"},{"name":""},{"name":"A"}]})");
    EXPECT_EQ(repeated.detail(std::nullopt).genres, (std::vector<std::string>{"A", "", "A"}));
    // Absent blocks turn into empty lists or absent values, not into a failure.
    const auto empty = response(movieJSON("")).detail(std::nullopt);
    EXPECT_TRUE(empty.credits.empty());
    EXPECT_TRUE(empty.videos.empty());
    EXPECT_EQ(empty.logoPath, std::nullopt);
    EXPECT_EQ(empty.certification, std::nullopt);
    EXPECT_EQ(empty.digitalReleaseDate, std::nullopt);
}
