/*
 * Feeds small JSON values to the lenient field readers and checks what each accepts, what it turns
 * down and which of several keys it settles on. A reader works on a JsonReader, so the tests
 * decode a throwaway type whose decode hands its JsonReader to a function that readObject has set
 * just before. readValue adds a one-member object around a single value and goes through
 * readObject; the tests on key order and required fields call readObject directly. A refused value
 * comes back as an empty optional, and only the required form throws.
 */
#include "movie_test_support.h"

#include "client/domain/entities/movie/LenientDecoding.h"

#include <functional>

using namespace Vantrel;
using namespace Vantrel::MovieTesting;
namespace Lenient = Vantrel::LenientDecoding;

namespace {

/// Hands its reader to the test's function: decoding needs a type to decode.
struct ReaderProbe {
    // Borrowed, not owned: it points to a local variable of the readObject call in progress, so it
    // may be followed only until that call ends. Two threads reading at once would overwrite each
    // other's function.
    static inline const std::function<void(const VantrelNetwork::JsonReader&)>* body = nullptr;
    static ReaderProbe decode(const VantrelNetwork::JsonReader& reader)
    {
        (*body)(reader);
        // The answer has already left through the function's captures, so the probe itself carries
        // nothing.
        return {};
    }
};

/// Runs `read` over the object `json` with the decoder given.
template <class T>
T readObject(const std::string& json, const std::function<T(const VantrelNetwork::JsonReader&)>& read,
             const JSONDecoder& decoder = plainDecoder())
{
    // Lets T lack a default constructor. When T is itself an optional, the outer layer says that
    // the read took place and the inner one is the reader's answer.
    std::optional<T> result;
    const std::function<void(const VantrelNetwork::JsonReader&)> body = [&](const VantrelNetwork::JsonReader& r) {
        result = read(r);
    };
    // Must come before the decode, because ReaderProbe::decode follows the pointer without a null
    // check.
    ReaderProbe::body = &body;
    decoder.decode<ReaderProbe>(json);
    // Reached only when nothing threw, so the result has been set. An exception from the read
    // passes out of here to the test, which the required-field test depends on.
    return std::move(*result);
}

/// The value of `{"v": <value>}` read by `read` over the key "v".
template <class T>
std::optional<T> readValue(const std::string& value,
                           std::optional<T> (*read)(const VantrelNetwork::JsonReader&, Lenient::Keys))
{
    // The value is pasted in as raw JSON, so a text case has to bring its own quotes: 42 is a
    // number and "42" with quotes is text.
    return readObject<std::optional<T>>(R"({"v":)" + value + "}",
                                        [read](const VantrelNetwork::JsonReader& r) { return read(r, {"v"}); });
}

} // namespace

TEST(LenientDecodingTest, IntegersFromNumbersAndStrictDecimalText)
{
    // A number needs a whole value in range: 42.0 gives 42, while 42.5 and 1e30 give nothing. Text
    // is held to an optional sign and digits, so "42.0" is refused although the number 42.0 is
    // not. Twenty nines overflow 64 bits, while the largest signed value still fits.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"42", 42},          {"-3", -3},           {"42.0", 42},         {"42.5", std::nullopt},
        {"1e30", std::nullopt}, {R"("42")", 42},   {R"("+7")", 7},       {R"("-0")", 0},
        {R"("-12")", -12},   {R"("")", std::nullopt}, {R"(" 42")", std::nullopt}, {R"("42 ")", std::nullopt},
        {R"("4 2")", std::nullopt}, {R"("42.0")", std::nullopt}, {R"("0x10")", std::nullopt},
        {R"("+")", std::nullopt}, {R"("-")", std::nullopt}, {R"("+-1")", std::nullopt},
        {R"("99999999999999999999")", std::nullopt}, {R"("9223372036854775807")", INT64_MAX},
        {"true", std::nullopt}, {"[1]", std::nullopt}, {"null", std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(readValue<std::int64_t>(value, Lenient::decodeInt), expected) << value;
    }
}

TEST(LenientDecodingTest, DoublesBoolsAndStringLikes)
{
    // Text follows a wider grammar here than for integers: "0x10" gives 16.0 and "1e3" gives
    // 1000.0. Surrounding spaces are still refused.
    const std::vector<std::pair<std::string, std::optional<double>>> doubles = {
        {"7", 7.0},           {"7.5", 7.5},         {R"("7.5")", 7.5},   {R"("1e3")", 1000.0},
        {R"("0x10")", 16.0},  {R"(" 7.5")", std::nullopt}, {R"("7.5 ")", std::nullopt}, {R"("")", std::nullopt},
        // Not-a-number and infinities would break every ordering by rating or popularity.
        {R"("nan")", std::nullopt}, {R"("inf")", std::nullopt}, {R"("-infinity")", std::nullopt},
        {R"("1e999")", std::nullopt}, {"1e999", std::nullopt}, {"false", std::nullopt},
    };
    for (const auto& [value, expected] : doubles) {
        EXPECT_EQ(readValue<double>(value, Lenient::decodeDouble), expected) << value;
    }

    // Words match in other letter cases too, and the texts "1" and "0" count, but the bare number
    // 1 does not.
    const std::vector<std::pair<std::string, std::optional<bool>>> bools = {
        {"true", true},          {"false", false},        {R"("TRUE")", true}, {R"("True")", true},
        {R"("1")", true},        {R"("FALSE")", false},   {R"("0")", false},   {R"("yes")", std::nullopt},
        {R"("on")", std::nullopt}, {"1", std::nullopt},
    };
    for (const auto& [value, expected] : bools) {
        EXPECT_EQ(readValue<bool>(value, Lenient::decodeBool), expected) << value;
    }

    // Whole numbers turn into their decimal text, fractions do not. Empty text is a value of its
    // own, not a missing one.
    const std::vector<std::pair<std::string, std::optional<std::string>>> stringLikes = {
        {"603", "603"}, {R"("603")", "603"}, {"-5", "-5"}, {"6.5", std::nullopt}, {R"("")", ""}, {"true", std::nullopt},
    };
    for (const auto& [value, expected] : stringLikes) {
        EXPECT_EQ(readValue<std::string>(value, Lenient::decodeStringLike), expected) << value;
    }
}

TEST(LenientDecodingTest, UUIDsDatesAndArrays)
{
    EXPECT_EQ(readValue<boost::uuids::uuid>(R"("00000000-0000-0000-0000-0000000000ab")", Lenient::decodeOptionalUUID),
              uuidOf(0xAB));
    // The last case has the right number of digits but lacks the hyphens, and that alone makes it
    // no identifier.
    for (const char* value : {R"("not-a-uuid")", "12", R"("00000000000000000000000000000000")"}) {
        EXPECT_EQ(readValue<boost::uuids::uuid>(value, Lenient::decodeOptionalUUID), std::nullopt) << value;
    }
    // One minute and forty seconds after the epoch is 100 seconds, so the text and the number name
    // the same moment.
    EXPECT_EQ(readValue<Date>(R"("1970-01-01T00:01:40Z")", Lenient::decodeDate), secondsAfter1970(100));
    EXPECT_EQ(readValue<Date>("100", Lenient::decodeDate), secondsAfter1970(100));
    EXPECT_EQ(readValue<Date>(R"("1970-01-01")", Lenient::decodeDate), std::nullopt);

    using Strings = std::vector<std::string>;
    EXPECT_EQ(readValue<Strings>(R"(["a","b"])", Lenient::decodeStringArray), (Strings{"a", "b"}));
    EXPECT_EQ(readValue<Strings>("[]", Lenient::decodeStringArray), Strings{});
    // One bad element rejects the whole list; "a" is not returned on its own.
    EXPECT_EQ(readValue<Strings>(R"(["a",null])", Lenient::decodeStringArray), std::nullopt);
}

// Keys are tried in order; a key whose value is not accepted hands over to the next one.
TEST(LenientDecodingTest, KeysAreTriedInOrder)
{
    const auto intOver = [](const std::string& json) {
        return readObject<std::optional<std::int64_t>>(
            json, [](const VantrelNetwork::JsonReader& r) { return Lenient::decodeInt(r, {"a", "b"}); });
    };
    EXPECT_EQ(intOver(R"({"a":"x","b":5})"), 5);
    // The text "12" is acceptable, so the search ends at "a" and the 5 is not used.
    EXPECT_EQ(intOver(R"({"a":"12","b":5})"), 12);
    EXPECT_EQ(intOver(R"({"b":5})"), 5);

    const auto stringOver = [](const std::string& json) {
        return readObject<std::optional<std::string>>(
            json, [](const VantrelNetwork::JsonReader& r) { return Lenient::decodeString(r, {"a", "b"}); });
    };
    EXPECT_EQ(stringOver(R"({"a":null,"b":"x"})"), "x");
    // Unlike decodeStringLike, this reader does not turn the number 5 into text, so "b" is used.
    EXPECT_EQ(stringOver(R"({"a":5,"b":"x"})"), "x");
    // Empty text is accepted and ends the search.
    EXPECT_EQ(stringOver(R"({"a":"","b":"x"})"), "");

    const auto arrayOver = [](const std::string& json) {
        return readObject<std::optional<std::vector<std::string>>>(
            json, [](const VantrelNetwork::JsonReader& r) { return Lenient::decodeStringArray(r, {"a", "b"}); });
    };
    // The good element "x" is dropped along with the null beside it, and the search goes on to
    // "b".
    EXPECT_EQ(arrayOver(R"({"a":["x",null],"b":["y"]})"), std::vector<std::string>{"y"});

    // Keys are matched after the decoder's key rule: "tmdb_id" is presented as "tmdbId".
    const auto converted = [](const std::string& key) {
        return readObject<std::optional<std::int64_t>>(
            R"({"tmdb_id":7})", [key](const VantrelNetwork::JsonReader& r) { return Lenient::decodeInt(r, {key}); },
            snakeCaseDecoder());
    };
    EXPECT_EQ(converted("tmdbId"), 7);
    // Letter case counts: "tmdbID" does not match the converted "tmdbId".
    EXPECT_EQ(converted("tmdbID"), std::nullopt);
    EXPECT_EQ(converted("tmdb_id"), std::nullopt);
}

TEST(LenientDecodingTest, RequiredFieldsNameTheirFieldWhenMissing)
{
    // Absent, null and present but unacceptable all end in the same error, since 1.5 is no whole
    // number and "x" no number at all.
    for (const char* json : {R"({})", R"({"a":null,"b":null})", R"({"a":"x","b":1.5})"}) {
        SCOPED_TRACE(json);
        try {
            readObject<std::int64_t>(json, [](const VantrelNetwork::JsonReader& r) {
                return Lenient::decodeRequiredInt(r, {"a", "b"}, "tmdbPersonID");
            });
            ADD_FAILURE() << "no failure";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
            // The error carries the name passed as the last argument, not the keys "a" and "b"
            // that were tried.
            EXPECT_EQ(error.debugDescription(), "No value associated with key tmdbPersonID");
            EXPECT_EQ(error.codingPath(), "tmdbPersonID");
        }
    }
}
