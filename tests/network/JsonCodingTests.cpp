#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"
#include "network/coding/KeyConversion.h"
#include "network/coding/ResponseDecoding.h"
#include "network/coding/SharedJsonValue.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>

using namespace VantrelNetwork;
using namespace std::chrono;

namespace {

Date at(double secondsSince1970)
{
    return Date(duration_cast<Date::duration>(duration<double>(secondsSince1970)));
}

struct Stamped {
    Date date;
    static Stamped decode(const JsonReader& r) { return Stamped{r.decode<Date>("date")}; }
};

Date decodeDate(const std::string& literal, const JSONDecoder& decoder = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::useDefaultKeys))
{
    return decoder.decode<Stamped>(R"({"date":)" + literal + "}").date;
}

enum class Kind { movie, show };

struct Person {
    std::string name;
    static Person decode(const JsonReader& r) { return Person{r.decode<std::string>("name")}; }
    friend bool operator==(const Person&, const Person&) = default;
};

struct Title {
    std::string userID;
    std::string mediaType;
    Kind kind;
    std::optional<int> year;
    std::vector<Person> cast;
    std::map<std::string, int> counts;
    std::optional<Date> releasedAt;

    static Title decode(const JsonReader& r)
    {
        return Title{r.decode<std::string>("userId"),
                     r.decode<std::string>("mediaType"),
                     r.decode<Kind>("kind"),
                     r.decodeIfPresent<int>("year"),
                     r.decode<std::vector<Person>>("cast"),
                     r.decodeIfPresent<std::map<std::string, int>>("counts").value_or(std::map<std::string, int>{}),
                     r.decodeIfPresent<Date>("releasedAt")};
    }
};

} // namespace

template <>
struct VantrelNetwork::JsonCoding<Kind> {
    static Kind decode(const JsonReader& r)
    {
        const std::string text = r.readString();
        if (text == "movie") {
            return Kind::movie;
        }
        if (text == "show") {
            return Kind::show;
        }
        r.failDataCorrupted("Unknown kind");
    }
    static void encode(JsonWriter& w, Kind kind) { w.writeString(kind == Kind::movie ? "movie" : "show"); }
};

TEST(JSONCoderDates, TheLibraryRuleAcceptsTheServersForms)
{
    struct Case {
        const char* json;
        double seconds;
    };
    const Case accepted[] = {
        {"0", 0},
        {"90.5", 90.5},
        {"-60", -60},
        {"\"90.5\"", 90.5},
        {"\"1e3\"", 1000},
        {"\"2024-05-01T12:30:45.123Z\"", 1714566645.123},
        {"\"2024-05-01T12:30:45Z\"", 1714566645},
        {"\"2024-05-01T14:30:45+02:00\"", 1714566645},
        {"\"2024-05-01T10:00:45.5-02:30\"", 1714566645.5},
    };
    for (const Case& c : accepted) {
        EXPECT_EQ(duration_cast<milliseconds>(decodeDate(c.json).time_since_epoch()).count(),
                  std::llround(c.seconds * 1000))
            << c.json;
    }

    for (const char* rejected : {"\" 90.5\"", "\"90.5 \"", "\"\"", "\"2024-05-01\"", "\"2024-05-01 12:30:45\"",
                                 "\"2024-02-30T00:00:00Z\"", "\"2024-05-01T12:30:45.Z\"", "\"nan\"", "\"inf\"",
                                 "\"-inf\"", "\"Infinity\"", "\"1e400\"", "\"-1e400\"", "true", "{}"}) {
        try {
            (void)decodeDate(rejected);
            ADD_FAILURE() << rejected << " was accepted";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << rejected;
            EXPECT_EQ(error.debugDescription(), "Unsupported date format") << rejected;
            EXPECT_EQ(error.codingPath(), "date");
        }
    }
}

// Stores write dates as seconds and compare what they read back with what they wrote; a
// server's decimal fraction must survive the double in between.
TEST(JSONCoderDates, DecimalFractionsReadBackEqualFromSeconds)
{
    const JSONEncoder seconds =
        JSONCoder::encoder(DateEncodingStrategy::secondsSince1970(), KeyEncodingStrategy::useDefaultKeys);
    const JSONDecoder secondsDecoder =
        JSONCoder::decoder(DateDecodingStrategy::secondsSince1970(), KeyDecodingStrategy::useDefaultKeys);
    const struct {
        const char* text;
        long long microseconds;
    } cases[] = {
        {"2024-05-01T12:30:45.123Z", 1714566645123000},
        {"2024-05-01T12:30:45.1Z", 1714566645100000},
        {"2024-05-01T12:30:45.7Z", 1714566645700000},
        {"2024-05-01T12:30:45.999Z", 1714566645999000},
        {"2024-05-01T12:30:45.000001Z", 1714566645000001},
        {"2024-05-01T12:30:45.999999Z", 1714566645999999},
        {"1969-12-31T23:59:58.3Z", -1700000},
        {"2200-01-01T00:00:00.654321Z", 7258118400654321},
        // Digits past the sixth round to the microsecond, as the seconds form does.
        {"2024-05-01T12:30:45.1234565Z", 1714566645123457},
        {"2024-05-01T12:30:45.99999949Z", 1714566645999999},
        {"2024-05-01T12:30:45.9999996Z", 1714566646000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Date read = decodeDate('"' + std::string(c.text) + '"');
        EXPECT_EQ(read, Date(microseconds(c.microseconds)));
        const Date back = secondsDecoder.decode<Date>(seconds.encode(read).bytes());
        EXPECT_EQ(back, read);
        // The library rule reads the number form the same way.
        EXPECT_EQ(decodeDate(seconds.encode(read).bytes()), read);
    }
    // A literal with more digits than a double holds is read as its nearest double, then to the
    // microsecond: read a step of the double off, each of these lands on the next microsecond.
    const struct {
        const char* literal;
        long long microseconds;
    } longLiterals[] = {
        {"1714613050.73882637817068098", 1714613050738826},
        {"4297618642.63933027637522955", 4297618642639330}, // 2106
        {"7258136904.80584420124293557", 7258136904805844}, // 2200
        {"8589012389.33456230745809280", 8589012389334562}, // 2242
    };
    for (const auto& c : longLiterals) {
        SCOPED_TRACE(c.literal);
        const Date read = decodeDate(c.literal);
        EXPECT_EQ(read, Date(microseconds(c.microseconds)));
        EXPECT_EQ(secondsDecoder.decode<Date>(seconds.encode(read).bytes()), read);
    }
    // A number between two microseconds goes to the nearer one, across a whole second too.
    EXPECT_EQ(decodeDate("0.0000004"), Date(microseconds(0)));
    EXPECT_EQ(decodeDate("1.9999996"), Date(microseconds(2'000'000)));
    EXPECT_EQ(decodeDate("-0.0000006"), Date(microseconds(-1)));
}

// Seconds in text read as the number form does, to the microsecond, whether the text is a plain
// decimal or one of the other forms the text rule reads.
TEST(JSONCoderDates, SecondsInTextReadAsTheNumberForm)
{
    const struct {
        const char* text;
        long long microseconds;
    } cases[] = {
        {"1714613050.73882637817068098", 1714613050738826},
        {"8589012389.33456230745809280", 8589012389334562},
        {"-0.0000006", -1},
        {"1E3", 1'000'000'000},
        {"1e+3", 1'000'000'000},
        {"-0", 0},
        {"00012", 12'000'000},
        {"1e-400", 0},
        {"+90.5", 90'500'000},
        {".5", 500'000},
        {"5.", 5'000'000},
        {"0x10", 16'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decodeDate('"' + std::string(c.text) + '"'), Date(microseconds(c.microseconds)));
    }
}

TEST(JSONCoderDates, FarDatesAreHeldAtTheLimitsInsteadOfOverflowing)
{
    EXPECT_EQ(decodeDate("\"9999-12-31T23:59:59Z\""), Date::max());
    EXPECT_EQ(decodeDate("1e300"), Date::max());
    // Finite seconds in text are held the same way; "inf" is no date at all (see above).
    EXPECT_EQ(decodeDate("\"1e300\""), Date::max());
    EXPECT_EQ(decodeDate("\"-1e300\""), Date::min());
}

TEST(JSONCoderDates, AnExplicitStrategyReplacesTheRule)
{
    const JSONDecoder iso = JSONCoder::decoder(DateDecodingStrategy::iso8601(), KeyDecodingStrategy::useDefaultKeys);
    EXPECT_EQ(decodeDate("\"1970-01-01T00:01:00Z\"", iso), at(60));
    EXPECT_THROW((void)decodeDate("60", iso), DecodingError);
    EXPECT_THROW((void)decodeDate("\"1970-01-01T00:01:00.5Z\"", iso), DecodingError);

    const JSONDecoder seconds =
        JSONCoder::decoder(DateDecodingStrategy::secondsSince1970(), KeyDecodingStrategy::useDefaultKeys);
    EXPECT_THROW((void)decodeDate("\"60\"", seconds), DecodingError);
}

TEST(JSONDecoder, ReadsTypesWithSnakeCaseKeys)
{
    const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase);
    const Title title = decoder.decode<Title>(
        R"({"user_id":"u1","media_type":"movie","kind":"show","year":null,"cast":[{"name":"A"},{"name":"B"}],
            "counts":{"season_one":3},"released_at":"2024-05-01T12:30:45Z","ignored_key":[1,2]})");
    EXPECT_EQ(title.userID, "u1");
    EXPECT_EQ(title.mediaType, "movie");
    EXPECT_EQ(title.kind, Kind::show);
    EXPECT_FALSE(title.year.has_value());
    EXPECT_EQ(title.cast, (std::vector<Person>{{"A"}, {"B"}}));
    EXPECT_EQ(title.counts, (std::map<std::string, int>{{"season_one", 3}})); // map keys are data
    EXPECT_EQ(title.releasedAt, at(1714566645));

    // Without the conversion the snake-case keys are not found.
    EXPECT_THROW((void)JSONDecoder().decode<Title>(R"({"user_id":"u1"})"), DecodingError);

    // Keys in any order; of two that convert alike the first in document order wins.
    const Title reordered = decoder.decode<Title>(
        R"({"cast":[],"USER_ID":"first","kind":"movie","mediaType":"plain","user_id":"second","media_type":"snake"})");
    EXPECT_EQ(reordered.userID, "first");
    EXPECT_EQ(reordered.mediaType, "plain");
    EXPECT_FALSE(reordered.releasedAt.has_value());
}


namespace {
/// A record whose field names the snake-case rules do not invert ("movieID" → "movie_id" →
/// "movieId").
struct Marked {
    std::string movieID;
    std::string myURLValue;
    std::map<std::string, int> countsByName;
    static Marked decode(const JsonReader& r)
    {
        return Marked{r.decode<std::string>("movieID"), r.decode<std::string>("myURLValue"),
                      r.decode<std::map<std::string, int>>("countsByName")};
    }
    void encode(JsonWriter& w) const
    {
        w.encode("movieID", movieID);
        w.encode("myURLValue", myURLValue);
        w.encode("countsByName", countsByName);
    }
    bool operator==(const Marked&) const = default;
};
} // namespace

TEST(JSONDecoder, TheSnakeCaseFieldRuleReadsWhatTheSnakeCaseWriterWrote)
{
    const Marked value{"m1", "u", {{"someKey", 1}}};
    const std::string written =
        std::string(JSONCoder::encoder(DateEncodingStrategy::secondsSince1970(), KeyEncodingStrategy::convertToSnakeCase)
                        .encode(value)
                        .view());
    EXPECT_EQ(written, R"({"counts_by_name":{"someKey":1},"movie_id":"m1","my_url_value":"u"})");
    const JSONDecoder matching = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::matchSnakeCaseFieldNames);
    EXPECT_EQ(matching.decode<Marked>(written), value);
    // The server's rule turns "movie_id" into "movieId", which is not the field.
    EXPECT_THROW((void)JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase).decode<Marked>(written),
                 DecodingError);
    // Document keys are compared as written: a camel-case key is not the snake-case form.
    EXPECT_THROW((void)matching.decode<Marked>(R"({"movieID":"m","my_url_value":"u","counts_by_name":{}})"),
                 DecodingError);
}

// Records of one array mostly share their keys; each is still read by its own keys, also
// where a neighbour has the same number of keys or the same keys in another order.
TEST(JSONDecoder, EachRecordOfAnArrayIsReadByItsOwnKeys)
{
    const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase);
    const auto titles = decoder.decode<std::vector<Title>>(R"([
        {"user_id":"a","media_type":"m1","kind":"movie","cast":[{"name":"A"}],"year":1},
        {"user_id":"b","media_type":"m2","kind":"show","cast":[],"year":2},
        {"user_id":"c","media_type":"m3","kind":"show","cast":[],"years":3},
        {"year":4,"cast":[{"name":"D"}],"kind":"movie","media_type":"m4","user_id":"d"},
        {"USER_ID":"e","media_type":"m5","kind":"movie","cast":[],"user_id":"not this"}])");
    ASSERT_EQ(titles.size(), 5u);
    const std::pair<const char*, std::optional<int>> expected[] = {
        {"a", 1}, {"b", 2}, {"c", std::nullopt}, {"d", 4}, {"e", std::nullopt}};
    for (std::size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(titles[i].userID, expected[i].first) << i;
        EXPECT_EQ(titles[i].mediaType, "m" + std::to_string(i + 1)) << i;
        EXPECT_EQ(titles[i].year, expected[i].second) << i;
    }
    EXPECT_EQ(titles[3].cast, (std::vector<Person>{{"D"}}));
}

// A decoder's own key rule (here: upper-case "X" prefixes dropped) is applied to each
// document key before it is matched, in nested records and in the keys it lists; a key the
// rule leaves alone is matched as written.
TEST(JSONDecoder, AKeyRuleOfTheCallersOwnConvertsDocumentKeys)
{
    const KeyConversion dropX = [](std::string_view key, char* out) noexcept -> std::size_t {
        if (!key.starts_with('X')) {
            return std::string_view::npos;
        }
        key.copy(out, key.size() - 1, 1);
        return key.size() - 1;
    };
    const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, dropX);
    const auto titles = decoder.decode<std::vector<Title>>(R"([
        {"XuserId":"a","mediaType":"m1","Xkind":"movie","cast":[{"Xname":"A"}]},
        {"userId":"b","XuserId":"not this","XmediaType":"m2","kind":"show","cast":[]}])");
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0].userID, "a");
    EXPECT_EQ(titles[0].cast, (std::vector<Person>{{"A"}}));
    // Of two keys that convert alike, the first counts.
    EXPECT_EQ(titles[1].userID, "b");
    EXPECT_EQ(titles[1].mediaType, "m2");
    struct Keys {
        std::vector<std::string> keys;
        static Keys decode(const JsonReader& r) { return Keys{r.allKeys()}; }
    };
    EXPECT_EQ(decoder.decode<Keys>(R"({"Xa":1,"b":2})").keys, (std::vector<std::string>{"a", "b"}));
}

TEST(JSONDecoder, ErrorsNameThePathOfTheFailingValue)
{
    const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase);
    // A mismatch or a missing value also names the type expected there (the innermost one).
    struct Case {
        const char* json;
        DecodingError::Kind kind;
        const char* path;
        const char* expectedType;
    };
    const Case cases[] = {
        {R"({"user_id":"u","media_type":"m","kind":"movie","cast":[{"name":"A"},{"nom":"B"}]})",
         DecodingError::Kind::keyNotFound, "cast[1].name", ""},
        {R"({"user_id":"u","media_type":"m","kind":"movie","cast":[{"name":7}]})", DecodingError::Kind::typeMismatch,
         "cast[0].name", "String"},
        {R"({"user_id":null,"media_type":"m","kind":"movie","cast":[]})", DecodingError::Kind::valueNotFound,
         "user_id", "String"},
        {R"({"user_id":"u","media_type":"m","kind":"film","cast":[]})", DecodingError::Kind::dataCorrupted, "kind", ""},
        {R"({"user_id":"u","media_type":"m","kind":"movie","cast":[],"year":1.5})", DecodingError::Kind::dataCorrupted,
         "year", ""},
        {R"({"user_id":"u","media_type":"m","kind":"movie","cast":[],"year":"1999"})",
         DecodingError::Kind::typeMismatch, "year", "Int"},
        {R"({"user_id":"u","media_type":"m","kind":"movie","cast":{}})", DecodingError::Kind::typeMismatch, "cast",
         "Array<Person>"},
        {R"({"user_id":"u","media_type":"m","kind":"movie","cast":[3]})", DecodingError::Kind::typeMismatch, "cast[0]",
         "Person"},
        {R"({"user_id":"u","media_type":"m","kind":"movie","cast":[],"counts":{"a":true}})",
         DecodingError::Kind::typeMismatch, "counts.a", "Int"},
        {R"([1,2])", DecodingError::Kind::typeMismatch, "", "Title"},
        {R"({"user_id":)", DecodingError::Kind::dataCorrupted, "", ""},
    };
    for (const Case& c : cases) {
        try {
            (void)decoder.decode<Title>(c.json);
            ADD_FAILURE() << c.json << " decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.json;
            EXPECT_EQ(error.codingPath(), c.path) << c.json;
            EXPECT_EQ(error.expectedType(), c.expectedType) << c.json;
        }
    }
}

TEST(JSONDecoder, NumbersMustFitTheirType)
{
    const JSONDecoder decoder;
    EXPECT_EQ(decoder.decode<std::int64_t>("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(decoder.decode<int>("3.0"), 3);
    EXPECT_EQ(decoder.decode<double>("7"), 7.0);
    EXPECT_EQ(decoder.decode<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_THROW((void)decoder.decode<std::int8_t>("128"), DecodingError);
    EXPECT_THROW((void)decoder.decode<unsigned>("-1"), DecodingError);
    EXPECT_THROW((void)decoder.decode<std::int64_t>("9223372036854775808"), DecodingError);
    EXPECT_THROW((void)decoder.decode<int>("1e300"), DecodingError);
    EXPECT_THROW((void)decoder.decode<bool>("1"), DecodingError);
}

namespace {

struct Counted {
    std::int64_t count;
    std::optional<std::uint64_t> size;
    static Counted decode(const JsonReader& r)
    {
        return Counted{r.decode<std::int64_t>("count"), r.decodeIfPresent<std::uint64_t>("size")};
    }
};

} // namespace

// Integer fields read the literal as written, not the double nearest to it: a fraction or a
// value one past the range is refused even where the double would be whole and in range.
TEST(JSONDecoder, IntegerFieldsReadTheLiteralExactly)
{
    const JSONDecoder decoder;
    const struct {
        const char* count;
        std::int64_t expected;
    } kept[] = {
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775808.0", INT64_MIN},
        {"9.223372036854775807e18", INT64_MAX},
        {"1e3", 1000},
        {"1.5E1", 15},
        {"3.000", 3},
        {"-0.0", 0},
        {"0e99", 0},
        {"4503599627370497e0", 4503599627370497},
        {"12300e-2", 123},
        {"42", 42},
    };
    for (const auto& c : kept) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(decoder.decode<Counted>(std::string(R"({"count":)") + c.count + "}").count, c.expected);
    }
    for (const char* count : {"-9223372036854775809", "4503599627370497.5", "-9223372036854775808.5",
                              "9223372036854775808", "9223372036854775807.5", "9.2233720368547758075e18", "1e19",
                              "1e300", "1.5", "1e-1", "0.000001"}) {
        SCOPED_TRACE(count);
        try {
            (void)decoder.decode<Counted>(std::string(R"({"count":)") + count + "}");
            ADD_FAILURE() << "accepted";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error.codingPath(), "count");
        }
    }

    const auto size = [&](const char* literal) {
        return decoder.decode<Counted>(std::string(R"({"count":0,"size":)") + literal + "}").size;
    };
    EXPECT_EQ(size("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(size("1.8446744073709551615e19"), UINT64_MAX);
    EXPECT_EQ(size("-0.0"), 0u);
    for (const char* literal : {"1.8446744073709551616e19", "18446744073709551615.5", "-1e0", "2.5"}) {
        SCOPED_TRACE(literal);
        try {
            (void)size(literal);
            ADD_FAILURE() << "accepted";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.codingPath(), "size");
        }
    }
    // A number read as a double keeps reading as one.
    EXPECT_EQ(decoder.decode<double>("4503599627370497.5"), 4503599627370497.5);
}

// A literal beyond a double parses as infinity; reading it fails as corrupted data, so no value
// that cannot be written back is ever made. Finite far dates are still held at the limits.
TEST(JSONDecoder, NumbersBeyondADoubleAreCorrupted)
{
    const JSONDecoder decoder;
    for (const char* json : {"1e400", "-1e400", "[1e400]"}) {
        SCOPED_TRACE(json);
        try {
            if (json[0] == '[') {
                (void)decoder.decode<std::vector<double>>(json);
            } else {
                (void)decoder.decode<double>(json);
            }
            ADD_FAILURE() << "accepted";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        }
    }
    EXPECT_EQ(decoder.decode<double>("1.7976931348623157e308"), 1.7976931348623157e308);

    try {
        (void)decodeDate("1e400");
        ADD_FAILURE() << "a date of 1e400 was accepted";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.codingPath(), "date");
    }
    EXPECT_EQ(decodeDate("-1e300"), Date::min());
}

namespace {

// The reader's answer for one document, as text: what `probe` makes of the top value.
std::function<std::string(const JsonReader&)> probe;
struct Probed {
    std::string text;
    static Probed decode(const JsonReader& r) { return Probed{probe(r)}; }
};

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

int depthOf(const JsonReader& r) { return r.kind() == JsonReader::Kind::array && r.count() > 0 ? 1 + depthOf(r.element(0)) : 1; }

struct Kept {
    std::optional<SharedJsonValue> json;
    static Kept decode(const JsonReader& r) { return Kept{r.keep()}; }
};

} // namespace

// What reading the parsed document can get wrong on its own: texts and keys with escapes
// (also longer than the parser's buffer), surrogate pairs, numbers at the edges of their types,
// keys written twice, the nesting limit and empty containers.
TEST(JSONDecoder, ReadsDocumentsAsWritten)
{
    const std::string longEscaped = "\\n" + std::string(10000, 'x') + "\\t";
    struct Case {
        const char* name;
        std::string json;
        KeyDecodingStrategy keys;
        std::function<std::string(const JsonReader&)> read;
        std::string expected; // the answer, or "fails: <path>" with the error's kind in `kind`
        DecodingError::Kind kind = DecodingError::Kind::dataCorrupted;
    };
    const auto member = [](const char* key) {
        return [key](const JsonReader& r) { return r.decode<std::string>(key); };
    };
    const auto integerAt = [](std::size_t index) {
        return [index](const JsonReader& r) { return std::to_string(r.element(index).decode<std::int64_t>()); };
    };
    const auto keysAndValues = [](const JsonReader& r) {
        std::string text;
        for (const std::string& key : r.allKeys()) {
            text += key + ",";
        }
        for (const auto& [key, value] : r.decode<std::map<std::string, int>>()) {
            text += key + "=" + std::to_string(value) + ",";
        }
        r.forEachMember([&text](std::string_view key, const JsonReader& value) {
            text += std::string(key) + ":" + std::to_string(value.decode<int>()) + ",";
        });
        return text;
    };
    const auto useDefault = KeyDecodingStrategy::useDefaultKeys;
    const auto snake = KeyDecodingStrategy::convertFromSnakeCase;
    const Case cases[] = {
        {"escapes in a text", R"({"text":"a\"b\\c\/d\n\t\u00e9"})", useDefault, member("text"), "a\"b\\c/d\n\t\xC3\xA9"},
        {"escapes in a key", R"({"us\u0065r_\u0069d":"u"})", snake, member("userId"), "u"},
        {"an escaped text longer than the parser's buffer", R"({"text":")" + longEscaped + R"("})", useDefault,
         [](const JsonReader& r) {
             const std::string text = r.decode<std::string>("text");
             return std::to_string(text.size()) + text.front() + text.back();
         },
         "10002\n\t"},
        {"a surrogate pair", R"(["\ud83d\ude00"])", useDefault,
         [](const JsonReader& r) { return r.element(0).readString(); }, "\xF0\x9F\x98\x80"},
        {"a lone surrogate", R"(["\ud800"])", useDefault, member("x"), "fails: "},
        {"the smallest signed integer", "[-9223372036854775808]", useDefault, integerAt(0), "-9223372036854775808"},
        {"the largest signed integer", "[9223372036854775807]", useDefault, integerAt(0), "9223372036854775807"},
        {"beyond the smallest (read as a double)", "[1,-9223372036854779000]", useDefault, integerAt(1), "fails: [1]"},
        {"the largest unsigned integer", "18446744073709551615", useDefault,
         [](const JsonReader& r) { return std::to_string(r.decode<std::uint64_t>()); }, "18446744073709551615"},
        {"the largest unsigned integer as a signed one", "[18446744073709551615]", useDefault, integerAt(0),
         "fails: [0]"},
        {"one above the largest unsigned integer", "{\"n\":18446744073709551616}", useDefault,
         [](const JsonReader& r) { return std::to_string(r.decode<std::uint64_t>("n")); }, "fails: n"},
        {"a key written twice", R"({"a":1,"b":2,"a":3})", useDefault, keysAndValues, "a,b,a=3,b=2,a:3,b:2,"},
        {"a key written twice, converted", R"({"a_b":1,"aB":2,"a_b":3})", snake,
         [](const JsonReader& r) { return std::to_string(r.decode<int>("aB")); }, "3"},
        {"a converted key after its twin", R"({"aB":1,"a_b":2,"a_b":3})", snake,
         [](const JsonReader& r) { return std::to_string(r.decode<int>("aB")); }, "1"},
        {"the deepest nesting read", nested(256), useDefault,
         [](const JsonReader& r) { return std::to_string(depthOf(r)); }, "256"},
        {"one level deeper", nested(257), useDefault, member("x"), "fails: "},
        {"empty containers and text", R"({"list":[],"map":{},"text":""})", useDefault,
         [](const JsonReader& r) {
             return std::to_string(r.nested("list").count()) + std::to_string(r.nested("map").allKeys().size()) + "[" +
                    r.decode<std::string>("text") + "]" + (r.nested("map").contains("text") ? "!" : "");
         },
         "00[]"},
        {"no element in an empty array", R"({"list":[]})", useDefault,
         [](const JsonReader& r) { return std::to_string(r.nested("list").element(0).decode<int>()); }, "fails: list",
         DecodingError::Kind::valueNotFound},
        {"a second value after the first", "[1] 2", useDefault, member("x"), "fails: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe = c.read;
        const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, c.keys);
        try {
            EXPECT_EQ(decoder.decode<Probed>(c.json).text, c.expected);
        } catch (const DecodingError& error) {
            EXPECT_EQ("fails: " + error.codingPath(), c.expected);
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
    probe = nullptr;

    // A kept value owns its texts, those read from the document and those with escapes alike.
    std::optional<Kept> kept;
    {
        std::string json = R"({"plain":"text","escaped":"a\u0062c","list":[1,{"k":"v"}],"k":2,"k":3})";
        kept = JSONDecoder().decode<Kept>(json);
        std::fill(json.begin(), json.end(), ' ');
    }
    ASSERT_TRUE(kept->json);
    kept->json->read([](const JsonReader& r) {
        EXPECT_EQ(r.decode<std::string>("plain"), "text");
        EXPECT_EQ(r.decode<std::string>("escaped"), "abc");
        EXPECT_EQ(r.nested("list").element(1).decode<std::string>("k"), "v");
        EXPECT_EQ(r.decode<int>("k"), 3);
        EXPECT_EQ(r.allKeys(), (std::vector<std::string>{"plain", "escaped", "list", "k"}));
    });
}

// Objects with many keys, of every length from none to forty-odd characters, some of them
// converting alike: every member is found by its name in any order, a name the object lacks is
// missing even where another object of the document has it, and the first of two keys that
// convert alike counts.
TEST(JSONDecoder, FindsEveryMemberOfLargeObjects)
{
    std::vector<std::string> written;
    std::vector<std::string> names;
    for (std::size_t length = 0; length <= 44; ++length) {
        std::string key(length, 'k');
        if (length > 0) {
            key.back() = static_cast<char>('a' + length % 26);
        }
        written.push_back(key);
        names.push_back(key);
    }
    for (int index = 0; index < 300; ++index) {
        written.push_back("field_" + std::to_string(index));
        names.push_back("field" + std::to_string(index));
    }
    std::string json = "[{";
    for (std::size_t place = 0; place < written.size(); ++place) {
        json += (place ? ",\"" : "\"") + written[place] + "\":" + std::to_string(place);
    }
    // Converts like "field7", which comes first.
    json += R"(,"field7":-1},{"only_here":1}])";

    const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase);
    probe = [&names](const JsonReader& r) {
        const JsonReader large = r.element(0);
        const JsonReader small = r.element(1);
        std::string failures;
        for (std::size_t place = names.size(); place-- > 0;) {
            if (large.decode<int>(names[place]) != static_cast<int>(place)) {
                failures += names[place] + " ";
            }
        }
        for (std::size_t place = 0; place < names.size(); place += 7) {
            if (small.contains(names[place]) || large.contains(names[place] + "x")) {
                failures += "+" + names[place] + " ";
            }
        }
        if (large.contains("onlyHere") || !small.contains("onlyHere") || large.decode<int>("field7") != 52) {
            failures += "onlyHere or field7";
        }
        return failures;
    };
    EXPECT_EQ(decoder.decode<Probed>(json).text, "");
    probe = nullptr;
}

// The one-pass reading of an object gives each member under the name a look-up finds it by,
// with the value that look-up gives: converted names, nulls, keys written twice and keys that
// convert alike, also when reading a value takes the object's table for other objects.
TEST(JSONDecoder, NamedMembersAreWhatLookUpsFind)
{
    const auto named = [](const JsonReader& r) {
        std::string text;
        const bool read = r.forEachNamedMember([&](std::string_view name, const JsonReader& value) {
            const std::string shown = value.isNull() ? "null" : std::to_string(value.decode<int>());
            const JsonReader found = r.nested(name);
            const std::string lookedUp = found.isNull() ? "null" : std::to_string(found.decode<int>());
            text += std::string(name) + "=" + shown + (shown == lookedUp ? "" : "!") + "@" + value.codingPath() + ",";
        });
        return read ? text : "not read";
    };
    const auto snake = KeyDecodingStrategy::convertFromSnakeCase;
    const auto useDefault = KeyDecodingStrategy::useDefaultKeys;
    const struct {
        const char* json;
        KeyDecodingStrategy keys;
        std::string expected;
    } cases[] = {
        {R"({"user_id":1,"userId":2,"x":null})", snake, "userId=1@user_id,x=null@x,"},
        {R"({"userId":1,"user_id":2})", snake, "userId=1@userId,"},
        {R"({"a_b":1,"c":2,"a_b":3})", snake, "aB=3@a_b,c=2@c,"},
        {R"({"user_id":1,"userId":2})", useDefault, "user_id=1@user_id,userId=2@userId,"},
        {R"({})", snake, ""},
        {R"({"user_id":1})", KeyDecodingStrategy::matchSnakeCaseFieldNames, "not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        probe = named;
        EXPECT_EQ(JSONCoder::decoder(std::nullopt, c.keys).decode<Probed>(c.json).text, c.expected);
    }

    // An object of more members than the pass names on the stack, with a key written twice and
    // one that converts like another.
    std::string wide = "{";
    std::string wideExpected;
    for (int member = 0; member < 70; ++member) {
        wide += "\"m_" + std::to_string(member) + "\":" + std::to_string(member) + ",";
        wideExpected += "m" + std::to_string(member) + "=" + (member == 5 ? "100" : std::to_string(member)) + "@m_" +
                        std::to_string(member) + ",";
    }
    wide += R"("m_5":100,"m69":7})";
    probe = named;
    EXPECT_EQ(JSONCoder::decoder(std::nullopt, snake).decode<Probed>(wide).text, wideExpected);

    // Objects eight levels below share the top object's tables: reading four of other shapes
    // there, from within the pass, takes them all.
    const std::string deep = "[[[[[[[" R"({"p":1},{"q":1},{"r":1},{"s":1})" "]]]]]]]";
    const std::string json = R"({"first":)" + deep + R"(,"second_key":2,"third":3})";
    probe = [](const JsonReader& r) {
        std::string text;
        r.forEachNamedMember([&](std::string_view name, const JsonReader& value) {
            text += std::string(name) + ",";
            if (value.kind() == JsonReader::Kind::array) {
                JsonReader level = value;
                for (int depth = 0; depth < 6; ++depth) {
                    level = level.element(0);
                }
                for (std::size_t index = 0; index < level.count(); ++index) {
                    text += std::to_string(level.element(index).allKeys().size() + level.element(index).contains("p"));
                }
                text += ",";
            }
        });
        return text;
    };
    EXPECT_EQ(JSONCoder::decoder(std::nullopt, snake).decode<Probed>(json).text, "first,2111,secondKey,third,");
    probe = nullptr;
}

// The slotted reading of rows gives each member of a caller's list under its slot with what a
// look-up by its name finds, asks the list about each name once per decode, and stays right when
// more lists are read in one decode than it keeps slots for, and when rows write their keys in
// changing spellings and orders.
TEST(JSONDecoder, MembersInSlotsAreWhatLookUpsFind)
{
    struct List {
        std::vector<std::string> names;
        int asked = 0;
    };
    const auto slotOf = [](const void* list, std::string_view name) -> std::uint8_t {
        auto& self = *static_cast<List*>(const_cast<void*>(list));
        ++self.asked;
        for (std::size_t slot = 0; slot < self.names.size(); ++slot) {
            if (self.names[slot] == name) {
                return static_cast<std::uint8_t>(slot);
            }
        }
        return JsonReader::noSlot;
    };
    const auto slotted = [&slotOf](List& list, const JsonReader& row) {
        std::string text;
        const bool read = row.forEachMemberInSlots(&list, slotOf, [&](std::size_t slot, const JsonReader& value) {
            const std::string& name = list.names[slot];
            const std::string shown = value.isNull() ? "null" : std::to_string(value.decode<int>());
            const JsonReader found = row.nested(name);
            const std::string lookedUp = found.isNull() ? "null" : std::to_string(found.decode<int>());
            text += name + "=" + shown + (shown == lookedUp ? "" : "!") + "@" + value.codingPath() + ",";
        });
        return read ? text : "not read";
    };
    const auto snake = KeyDecodingStrategy::convertFromSnakeCase;

    // One list over rows of mixed spellings and orders, a key written twice, keys that convert
    // alike and keys the list does not hold.
    List list{{"userId", "aB", "c"}};
    probe = [&](const JsonReader& r) {
        std::string text;
        for (std::size_t index = 0; index < r.count(); ++index) {
            text += slotted(list, r.element(index)) + ";";
        }
        return text;
    };
    const char* rows = R"([{"user_id":1,"a_b":2,"zz":9},{"userId":3,"a_b":4},{"a_b":5,"user_id":6},)"
                       R"({"c":7,"c":8,"user_id":null},{"userId":1,"user_id":2},{"zz":1},{}])";
    EXPECT_EQ(JSONCoder::decoder(std::nullopt, snake).decode<Probed>(rows).text,
              "userId=1@[0].user_id,aB=2@[0].a_b,;userId=3@[1].userId,aB=4@[1].a_b,;aB=5@[2].a_b,userId=6@[2].user_id,;"
              "c=8@[3].c,userId=null@[3].user_id,;userId=1@[4].userId,;;;");
    // Names: userId, aB, zz, c; each asked once in the decode.
    EXPECT_EQ(list.asked, 4);
    EXPECT_EQ(JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::matchSnakeCaseFieldNames).decode<Probed>(rows).text,
              "not read;not read;not read;not read;not read;not read;not read;");

    // Ten lists of two names each in turn over the same rows, more than are kept: each row reads
    // as a look-up does, whichever list's slots were let go of meanwhile.
    const std::string all[] = {"aB", "userId", "c", "zz"};
    std::vector<List> lists;
    for (std::size_t which = 0; which < 10; ++which) {
        lists.push_back(List{{all[which % 4], all[(which + 1) % 4]}});
    }
    probe = [&](const JsonReader& r) {
        std::string text;
        for (std::size_t round = 0; round < 3; ++round) {
            for (List& each : lists) {
                text += slotted(each, r.element(round)) + ";";
            }
        }
        return text;
    };
    const std::string read = JSONCoder::decoder(std::nullopt, snake).decode<Probed>(rows).text;
    // The first three rows' members in document order: name, value, key as written.
    const std::vector<std::vector<std::array<std::string, 3>>> members = {
        {{"userId", "1", "user_id"}, {"aB", "2", "a_b"}, {"zz", "9", "zz"}},
        {{"userId", "3", "userId"}, {"aB", "4", "a_b"}},
        {{"aB", "5", "a_b"}, {"userId", "6", "user_id"}},
    };
    std::string expected;
    for (std::size_t round = 0; round < 3; ++round) {
        for (const List& each : lists) {
            for (const auto& [name, value, key] : members[round]) {
                if (name == each.names[0] || name == each.names[1]) {
                    expected += name + "=" + value + "@[" + std::to_string(round) + "]." + key + ",";
                }
            }
            expected += ";";
        }
    }
    EXPECT_EQ(read, expected);
    probe = nullptr;
}

TEST(KeyConversion, SnakeCaseBothWays)
{
    const std::pair<const char*, const char*> fromSnake[] = {
        {"media_type", "mediaType"}, {"USER_ID", "userId"},         {"userID", "userID"},
        {"a__b", "aB"},              {"_private_key_", "_privateKey_"}, {"___", "___"},
        {"", ""},                    {"url", "url"},
    };
    for (const auto& [input, expected] : fromSnake) {
        EXPECT_EQ(convertFromSnakeCase(input), expected) << input;
        // The reader converts keys into its arena; it must agree.
        std::string converted(std::string_view(input).size(), '?');
        const std::size_t length = writeConvertedFromSnakeCase(input, converted.data());
        EXPECT_EQ(length == std::string_view::npos ? std::string(input) : converted.substr(0, length), expected) << input;
    }
    const std::pair<const char*, const char*> toSnake[] = {
        {"mediaType", "media_type"}, {"userID", "user_id"}, {"myURLValue", "my_url_value"},
        {"userIdValue", "user_id_value"}, {"url", "url"}, {"", ""}, {"aBcD", "a_bc_d"},
        {"aB", "a_b"},
    };
    for (const auto& [input, expected] : toSnake) {
        EXPECT_EQ(convertToSnakeCase(input), expected) << input;
        // The snake-case field match writes on the stack; it must agree.
        std::string written(2 * std::string_view(input).size(), '?');
        EXPECT_EQ(written.substr(0, writeConvertedToSnakeCase(input, written.data())), expected) << input;
    }
    // Not an inverse: userID goes out as user_id and comes back as userId.
    EXPECT_EQ(convertFromSnakeCase(convertToSnakeCase("userID")), "userId");
}

namespace {
struct Outgoing {
    std::string zeta;
    std::string userID;
    Date createdAt;
    std::optional<int> skipped;
    std::optional<int> explicitNull;
    std::vector<Kind> kinds;
    std::map<std::string, std::string> labels;

    void encode(JsonWriter& w) const
    {
        w.encode("zeta", zeta);
        w.encode("userID", userID);
        w.encode("createdAt", createdAt);
        w.encodeIfPresent("skipped", skipped);
        w.encode("explicitNull", explicitNull);
        w.encode("kinds", kinds);
        w.encode("labels", labels);
    }
};
struct Nothing {
    std::optional<int> value;
    void encode(JsonWriter& w) const { w.encodeIfPresent("value", value); }
};
struct Scores {
    std::vector<std::map<std::string, double>> rounds;
    void encode(JsonWriter& w) const { w.encode("rounds", rounds); }
};
} // namespace

TEST(JSONEncoder, WritesSortedCompactDocuments)
{
    const Outgoing value{"z\"\n", "u1", at(90.5), std::nullopt, std::nullopt, {Kind::movie, Kind::show}, {{"b_key", "2"}, {"a", "1"}}};
    const JSONEncoder snake = JSONCoder::encoder(DateEncodingStrategy::secondsSince1970(), KeyEncodingStrategy::convertToSnakeCase);
    const std::string expected =
        R"({"created_at":90.5,"explicit_null":null,"kinds":["movie","show"],"labels":{"a":"1","b_key":"2"},"user_id":"u1","zeta":"z\"\n"})";
    EXPECT_EQ(snake.encode(value).bytes(), expected);
    EXPECT_EQ(snake.encode(value), snake.encode(value));

    const JSONEncoder iso = JSONCoder::encoder(DateEncodingStrategy::iso8601(), KeyEncodingStrategy::useDefaultKeys);
    EXPECT_EQ(iso.encode(value).bytes(),
              R"({"createdAt":"1970-01-01T00:01:30Z","explicitNull":null,"kinds":["movie","show"],"labels":{"a":"1","b_key":"2"},"userID":"u1","zeta":"z\"\n"})");

    // A value whose members are all absent is still an object.
    EXPECT_EQ(iso.encode(Nothing{}).bytes(), "{}");
    EXPECT_THROW((void)iso.encode(std::nan("")), EncodingError);
    // A value that cannot be written is named by where it sits.
    try {
        (void)iso.encode(Scores{{{{"a", 1.0}}, {{"b", 2.0}, {"c", INFINITY}}}});
        ADD_FAILURE() << "encoded";
    } catch (const EncodingError& error) {
        EXPECT_EQ(error.codingPath(), "rounds[1].c");
    }
}

TEST(ResponseDecoding, HandlesRawEmptyAndOptionalAnswers)
{
    const JSONDecoder decoder;
    EXPECT_EQ(ResponseDecoding::decode<Data>(Data(), decoder), Data());
    EXPECT_EQ(ResponseDecoding::decode<Data>(Data::fromString("not json"), decoder).bytes(), "not json");

    EXPECT_FALSE(ResponseDecoding::decode<std::optional<Person>>(Data(), decoder).has_value());
    EXPECT_FALSE(ResponseDecoding::decode<std::optional<Person>>(Data::fromString(" \r\n\t\xC2\xA0"), decoder).has_value());
    EXPECT_FALSE(ResponseDecoding::decode<std::optional<Person>>(Data::fromString("null"), decoder).has_value());
    EXPECT_EQ(ResponseDecoding::decode<std::optional<Person>>(Data::fromString(R"({"name":"A"})"), decoder), Person{"A"});

    for (const char* body : {"", "  ", "{}", "[]", "1", "null", "\"x\"", R"({"a":{"b":[1]}})"}) {
        EXPECT_EQ(ResponseDecoding::decode<EmptyResponse>(Data::fromString(body), decoder), EmptyResponse()) << body;
    }

    for (const char* body : {"OK", "", "\xFF\xFE"}) {
        try {
            (void)ResponseDecoding::decode<Person>(Data::fromString(body), decoder);
            ADD_FAILURE() << body;
        } catch (const NetworkError& error) {
            ASSERT_TRUE(error.isDecoding());
            EXPECT_THROW(std::rethrow_exception(error.asDecoding()->error), DecodingError);
        }
    }
    EXPECT_THROW((void)ResponseDecoding::decode<EmptyResponse>(Data::fromString("OK"), decoder), NetworkError);
    // Bytes that are not UTF-8 are not "empty": they reach the decoder and fail there.
    EXPECT_FALSE(ResponseDecoding::isSemanticallyEmptyPayload(Data::fromString("\xFF")));
    const std::pair<const char*, bool> bodies[] = {
        {" \t\r\n", true},
        {" \xC2\xA0\xE2\x80\xA8\n", true},  // no-break space and line separator are white space too
        {" \xC2\xA0{}", false},
        {"\n{\"a\":1}", false},
        {" \xC2", false}, // cut short: not UTF-8
    };
    for (const auto& [body, empty] : bodies) {
        EXPECT_EQ(ResponseDecoding::isSemanticallyEmptyPayload(Data::fromString(body)), empty) << body;
    }
}

// Under the snake-case field rule each asked name's snake-case form is made once per decode and
// kept by the name's text: names asked from one reused buffer, names that pick the same kept
// entry, and more names than are kept each find their own member, in either order.
TEST(JSONDecoder, TheSnakeCaseFieldRuleFindsEachNameAskedFromOneReusedBuffer)
{
    std::vector<std::pair<std::string, std::string>> names; // asked, written
    for (int n = 0; n < 40; ++n) {
        names.emplace_back("member" + std::to_string(n) + "Value", "member" + std::to_string(n) + "_value");
    }
    // Of one length, with the same first, middle and last letters.
    for (const char c : std::string("abcdefgh")) {
        names.emplace_back(std::string("k") + c + "YmidQ", std::string("k") + c + "_ymid_q");
    }
    std::string json = "{";
    std::string expected;
    for (std::size_t n = 0; n < names.size(); ++n) {
        json += (n == 0 ? "\"" : ",\"") + names[n].second + "\":" + std::to_string(n);
        expected += std::to_string(n) + ",";
    }
    json += "}";
    for (std::size_t n = names.size(); n-- > 0;) {
        expected += std::to_string(n) + ",";
    }
    probe = [&names](const JsonReader& r) {
        std::string text;
        std::string asked;
        for (const bool forward : {true, false}) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                asked = names[forward ? i : names.size() - 1 - i].first;
                text += std::to_string(r.decode<int>(asked)) + ",";
            }
        }
        asked = "memberValue";
        return text + (r.contains(asked) ? "member_value found" : "");
    };
    EXPECT_EQ(JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::matchSnakeCaseFieldNames).decode<Probed>(json).text,
              expected);
}
