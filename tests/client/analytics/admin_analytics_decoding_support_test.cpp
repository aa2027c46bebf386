/*
 * Pins down the reading rules shared by the admin analytics types, from key conversion and dates
 * to integers and nested objects. `withReader` hands a `JsonReader` over a small JSON text to a
 * lambda, which calls one decoding helper and stores the result in a captured variable for the
 * checks that follow. The helpers are lenient: a value that can't be used counts as missing, and
 * the next key is tried. Page metadata is strict instead, so a wrong type there fails the decode.
 */
#include "client/domain/entities/analytics/AdminAnalyticsDecodingSupport.h"
#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"

#include "analytics_test_support.h"

#include <limits>
#include <optional>

namespace AnalyticsTests::SupportTests {

using namespace Vantrel;
using namespace Vantrel::AdminAnalyticsDecoding;

// Gives `nullopt` both when no key is found and when the value found is not a text, so callers
// that test for a missing key must use text values, as the table below does.
std::optional<std::string> textUnder(std::string_view json, Keys keys, const JSONDecoder& decoder = admin())
{
    std::optional<std::string> result;
    withReader(json, [&](const JsonReader& r) { result = decodeFirst<std::string>(keys, r); }, decoder);
    return result;
}

TEST(AdminAnalyticsConventions, KeysAreConvertedFromSnakeCaseBeforeLookUp)
{
    // The document's keys are converted, but the key asked for is taken as written. `user_id`
    // becomes `userId`, so `userId` finds it and `userID` does not, and `user_email` can no longer
    // be found under its own spelling. A leading underscore is kept, so `_id` is not found as
    // `id`.
    const struct {
        const char* json;
        const char* key;
        bool found;
    } cases[] = {
        {R"({"show_title":"A"})", "showTitle", true},
        {R"({"showTitle":"A"})", "showTitle", true},
        {R"({"SHOW_TITLE":"A"})", "showTitle", true},
        {R"({"_id":"A"})", "_id", true},
        {R"({"_id":"A"})", "id", false},
        {R"({"user_id":"A"})", "userId", true},
        {R"({"user_id":"A"})", "userID", false},
        {R"({"user_email":"A"})", "user_email", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textUnder(c.json, {c.key}).has_value(), c.found) << c.json << " " << c.key;
    }
    // Without conversion the snake-case keys are found as written.
    EXPECT_EQ(textUnder(R"({"user_email":"A"})", {"userEmail", "user_email"}, plain()), "A");
}

TEST(AdminAnalyticsConventions, DatesTakeTheDecodersFormsAndNothingElse)
{
    // `seconds` counts from the start of 1970, and `nullopt` marks a value that must not read.
    // Offsets are applied: 02:00 at +02:00 on 2 January is midnight UTC, one day in, hence 86400.
    // Numbers are accepted as text too, but not infinite ones, `nan` or 1e400, which is too large
    // for a double.
    const struct {
        const char* value;
        std::optional<double> seconds;
    } cases[] = {
        {"86400", 86400},
        {R"("86400")", 86400},
        {R"("1970-01-02T00:00:00.250Z")", 86400.25},
        {R"("1970-01-02T00:00:00Z")", 86400},
        {R"("1970-01-02T02:00:00+02:00")", 86400},
        {R"("1970-01-02")", std::nullopt},
        {R"("tomorrow")", std::nullopt},
        {R"("inf")", std::nullopt},
        {R"("-inf")", std::nullopt},
        {R"("nan")", std::nullopt},
        {R"("1e400")", std::nullopt},
        {"1e400", std::nullopt},
        {"true", std::nullopt},
    };
    for (const auto& c : cases) {
        // `e` serves the second read below. The first read asks for `d` alone and must not pick it
        // up.
        const std::string json = std::string(R"({"d":)") + c.value + R"(,"e":5})";
        std::optional<Date> date;
        withReader(json, [&](const JsonReader& r) { date = decodeDate({"d"}, r); });
        // Asserted because `date` is dereferenced below whenever a value is expected.
        ASSERT_EQ(date.has_value(), c.seconds.has_value()) << c.value;
        if (c.seconds) {
            EXPECT_EQ(*date, seconds(*c.seconds)) << c.value;
        }
        // A key that gives nothing moves on to the next.
        withReader(json, [&](const JsonReader& r) { date = decodeDate({"d", "e"}, r); });
        // Where `d` gives a date it wins over `e`; where it gives none, as with `"tomorrow"`, the
        // result must be 5 seconds, taken from `e`.
        EXPECT_EQ(*date, seconds(c.seconds.value_or(5))) << c.value;
    }
}

TEST(AdminAnalyticsPageMetadata, IsReadStrictly)
{
    const auto metadata =
        admin().decode<AdminAnalyticsPageMetadata>(std::string_view(R"({"page":2,"per":20,"total":57})"));
    EXPECT_EQ(metadata, AdminAnalyticsPageMetadata(2, 20, 57, std::nullopt, std::nullopt));
    // The snapshot stays a plain number, 86400.0, where `decodeDate` would turn the same value
    // into a date.
    EXPECT_EQ(admin().decode<AdminAnalyticsPageMetadata>(
                  std::string_view(R"({"page":2,"per":20,"total":57,"page_count":3,"snapshot":86400})")),
              AdminAnalyticsPageMetadata(2, 20, 57, 3, 86400.0));
    EXPECT_EQ(admin().decode<AdminAnalyticsPageMetadata>(
                  std::string_view(R"({"page":2,"per":20,"total":57,"pageCount":null,"snapshot":null})")),
              metadata);
    // Each text has a single fault: a quoted page, no page, a fractional `per`, a quoted page
    // count and a quoted snapshot. The last two fields may be absent or null, but once a value is
    // given its type has to be right.
    for (const char* json : {R"({"page":"2","per":20,"total":57})", R"({"per":20,"total":57})",
                             R"({"page":2,"per":20.5,"total":57})", R"({"page":2,"per":20,"total":57,"pageCount":"3"})",
                             R"({"page":2,"per":20,"total":57,"snapshot":"1"})"}) {
        (void)failure<AdminAnalyticsPageMetadata>(json);
    }
    // The snapshot takes part in equality, so pages that agree in all their numbers still differ
    // when their snapshots do, or when just one of them has a snapshot.
    EXPECT_NE(AdminAnalyticsPageMetadata(1, 1, 1, std::nullopt, 1.5), AdminAnalyticsPageMetadata(1, 1, 1, std::nullopt, 2.5));
    EXPECT_NE(AdminAnalyticsPageMetadata(1, 1, 1, std::nullopt, 1.5),
              AdminAnalyticsPageMetadata(1, 1, 1, std::nullopt, std::nullopt));
    // The snapshot ends in .5, so a round trip that cut it to whole seconds would fail.
    const AdminAnalyticsPageMetadata full(3, 10, 25, 3, 1700000000.5);
    EXPECT_EQ(roundTrip(full), full);
    // Comparing the whole text fixes the order of the keys and shows that absent optional fields
    // are left out, not written as null.
    EXPECT_EQ(encoded(metadata), R"({"page":2,"per":20,"total":57})");
}

// Fractions are cut toward zero, so 12.9 gives 12 and -12.9 gives -12, not -13. A text may have
// one sign and then digits alone: `+12` and `007` read, while `12.5`, `1e3`, `+-1` and a lone `-`
// do not.
TEST(AdminAnalyticsDecoding, DecodeIntTakesNumbersFractionsAndDigitTexts)
{
    // A value that can't be used, or that lies outside the 64-bit range, moves on to `b`; without
    // `b` the result is empty. Both ends of the range must come through exactly. Reading
    // 9223372036854775807 through a double would round it up to 9223372036854775808, which no
    // longer fits.
    const struct {
        const char* members;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {R"("a":12.9)", 12},
        {R"("a":-12.9)", -12},
        {R"("a":"12")", 12},
        {R"("a":"+12")", 12},
        {R"("a":"007")", 7},
        {R"("a":"-0")", 0},
        {R"("a":"12abc","b":5)", 5},
        {R"("a":"","b":"7")", 7},
        {R"("a":1e300,"b":3)", 3},
        {R"("a":1e400,"b":3)", 3},
        {R"("a":"NaN","b":3)", 3},
        {R"("a":"inf","b":3)", 3},
        {R"("a":"9223372036854775808","b":3)", 3},
        {R"("a":"-9223372036854775809","b":3)", 3},
        {R"("a":9223372036854775808,"b":3)", 3},
        {R"("a":true,"b":3)", 3},
        {R"("a":-9223372036854775808)", std::numeric_limits<std::int64_t>::min()},
        {R"("a":9223372036854775807)", std::numeric_limits<std::int64_t>::max()},
        {R"("a":"-9223372036854775808")", std::numeric_limits<std::int64_t>::min()},
        {R"("a":" 12")", std::nullopt},
        {R"("a":"12 ")", std::nullopt},
        {R"("a":"12.5")", std::nullopt},
        {R"("a":"1e3")", std::nullopt},
        {R"("a":"+-1")", std::nullopt},
        {R"("a":"-")", std::nullopt},
        {R"("a":true)", std::nullopt},
        {R"("a":{})", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string json = std::string("{") + c.members + "}";
        std::optional<std::int64_t> result;
        withReader(json, [&](const JsonReader& r) { result = decodeInt({"a", "b"}, r); });
        EXPECT_EQ(result, c.expected) << json;
    }
    // The text rule is the digit rule alone: no locale, no white space, ASCII digits only.
    EXPECT_EQ(integerFromText("\xd9\xa3"), std::nullopt); // ARABIC-INDIC DIGIT THREE
    EXPECT_EQ(integerFromText("1_000"), std::nullopt);
}

TEST(AdminAnalyticsDecoding, DecodeFirstTakesTheFirstKeyThatReads)
{
    // What counts is whether the value reads as the type asked for, not whether it is useful. The
    // empty title is a text and ends the search, while 5 and null are passed over.
    EXPECT_EQ(textUnder(R"({"title":"","name":"X"})", {"title", "name"}), "");
    EXPECT_EQ(textUnder(R"({"title":5,"name":"X"})", {"title", "name"}), "X");
    EXPECT_EQ(textUnder(R"({"title":null,"name":null})", {"title", "name"}), std::nullopt);

    const auto id = [](std::string_view json) {
        std::optional<boost::uuids::uuid> result;
        withReader(json, [&](const JsonReader& r) { result = decodeFirst<boost::uuids::uuid>({"movieID", "movieId", "id"}, r); });
        return result;
    };
    // `movie_id` converts to `movieId`, so it is the second key in the list that finds it.
    EXPECT_EQ(id(R"({"movie_id":")" + idText(1) + R"("})"), uuid(1));
    // A text that doesn't parse as an identifier is passed over like a missing key, and the search
    // goes on to `id`.
    EXPECT_EQ(id(R"({"movieID":"not-an-id","id":")" + idText(2) + R"("})"), uuid(2));
    EXPECT_EQ(id(R"({"movieID":")" + idText(3) + R"(","id":")" + idText(2) + R"("})"), uuid(3));
    std::optional<boost::uuids::uuid> snake;
    // With `movieID` alone in the list, the converted `movieId` is not found. A list therefore
    // needs both spellings if it is to accept snake-case input.
    withReader(R"({"movie_id":")" + idText(1) + R"("})",
               [&](const JsonReader& r) { snake = decodeFirst<boost::uuids::uuid>({"movieID"}, r); });
    EXPECT_EQ(snake, std::nullopt);

    // Whole JSON numbers only for the plain integer read.
    std::optional<std::int64_t> whole;
    withReader(R"({"a":12.5,"b":"12","c":12})",
               [&](const JsonReader& r) { whole = decodeFirst<std::int64_t>({"a", "b", "c"}, r); });
    EXPECT_EQ(whole, 12);
}

TEST(AdminAnalyticsDecoding, NestedObjectsResolveOrAreDroppedWhole)
{
    std::optional<AdminNestedMovie> movie;
    // A null field counts as absent and doesn't cost the object, so the title falls back to
    // `name`.
    withReader(R"({"movie":{"title":null,"name":"X","runtime_minutes":95}})",
               [&](const JsonReader& r) { movie = decodeNested<AdminNestedMovie>(r, "movie"); });
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->resolvedTitle(), "X");
    EXPECT_EQ(movie->resolvedRuntimeMinutes(), 95);

    // A runtime of `"95"` or a bad identifier loses the whole movie, even with a usable title
    // beside it, so a caller does not receive a half-read object. A text, a null and a missing key
    // give the same empty result.
    const char* dropped[] = {
        R"({"movie":{"title":"X","runtime":"95"}})", R"({"movie":{"id":"not-an-id","title":"X"}})",
        R"({"movie":"X"})", R"({"movie":null})", R"({})",
    };
    for (const char* json : dropped) {
        // `movie` still holds the value read above, so the first pass also shows that a failed
        // read replaces an earlier result with nothing.
        withReader(json, [&](const JsonReader& r) { movie = decodeNested<AdminNestedMovie>(r, "movie"); });
        EXPECT_FALSE(movie) << json;
    }

    std::optional<AdminNestedShow> show;
    withReader(R"({"show":{"title":"","name":"X"}})",
               [&](const JsonReader& r) { show = decodeNested<AdminNestedShow>(r, "show"); });
    // An empty title is still a title, so `name` is used only when `title` is absent or null.
    EXPECT_EQ(show->resolvedTitle(), "");
    withReader(R"({"show":{"show_name":"Y"}})",
               [&](const JsonReader& r) { show = decodeNested<AdminNestedShow>(r, "show"); });
    EXPECT_EQ(show->resolvedTitle(), "Y");

    // One mistyped field drops the object, its identifier too.
    std::optional<AdminNestedEpisode> episode;
    withReader(R"({"episode":{"id":")" + idText(4) + R"(","number":3,"runtime":"47"}})",
               [&](const JsonReader& r) { episode = decodeNested<AdminNestedEpisode>(r, "episode"); });
    EXPECT_FALSE(episode);
    // The same identifier without the mistyped runtime is kept, and the short keys `season` and
    // `number` supply the resolved numbers.
    withReader(R"({"episode":{"id":")" + idText(4) + R"(","season":2,"number":3}})",
               [&](const JsonReader& r) { episode = decodeNested<AdminNestedEpisode>(r, "episode"); });
    ASSERT_TRUE(episode);
    EXPECT_EQ(episode->id, uuid(4));
    EXPECT_EQ(episode->resolvedSeasonNumber(), 2);
    EXPECT_EQ(episode->resolvedEpisodeNumber(), 3);

    std::optional<AdminNestedProgress> progress;
    // Both dates are given and differ, so the result shows which one is preferred: 86400 from
    // `played_at`, not 0 from `updatedAt`.
    withReader(R"({"progress":{"progress":95,"played_at":86400,"updatedAt":0}})",
               [&](const JsonReader& r) { progress = decodeNested<AdminNestedProgress>(r, "progress"); });
    EXPECT_EQ(progress->resolvedProgressSeconds(), 95);
    EXPECT_EQ(progress->resolvedLastPlayedAt(), seconds(86400));
}

} // namespace AnalyticsTests::SupportTests
