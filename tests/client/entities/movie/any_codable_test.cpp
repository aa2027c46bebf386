#include "movie_test_support.h"

#include "client/domain/entities/movie/AnyCodable.h"

#include <cmath>
#include <limits>
#include <thread>

using namespace Vantrel;
using namespace Vantrel::MovieTesting;

namespace {

AnyCodable decoded(const std::string& json) { return plainDecoder().decode<AnyCodable>(json); }

} // namespace

// Every JSON kind decodes to its own case and encodes back to the same text.
TEST(AnyCodableTest, DecodesEachKindAndEncodesItBack)
{
    struct Case {
        std::string json;
        std::size_t kind; // index into AnyCodable::Value
        std::string written;
    };
    const std::vector<Case> cases = {
        {"null", 0, "null"},
        {"true", 1, "true"},
        {"42", 2, "42"},
        {"-9223372036854775808", 2, "-9223372036854775808"},
        {"42.5", 3, "42.5"},
        // Too large for a signed 64-bit integer: a floating-point number (2^64, written whole).
        {"18446744073709551615", 3, "18446744073709551616"},
        {R"("42")", 4, R"("42")"},
        {R"([1,{"b":null,"a":[]},null])", 5, R"([1,{"a":[],"b":null},null])"},
        {R"({"snake_key":{"z":1,"a":"x"}})", 6, R"({"snake_key":{"a":"x","z":1}})"},
    };
    for (const auto& [json, kind, written] : cases) {
        SCOPED_TRACE(json);
        for (const auto& [name, decoder] : bothDecoders()) {
            const AnyCodable value = decoder.decode<AnyCodable>(json);
            EXPECT_EQ(value.value().index(), kind) << name;
            // Object keys are data: no key rule touches them either way.
            EXPECT_EQ(encoded(value, VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase), written) << name;
        }
    }
    // Beyond a double: it could never be written again.
    EXPECT_EQ(decodingFailure<AnyCodable>(plainDecoder(), R"([1,-1e400])").debugDescription(), "Unsupported value");

    const AnyCodable nested = decoded(R"([{"a":1},null])");
    const auto& array = std::get<AnyCodable::Array>(nested.value());
    ASSERT_EQ(array.size(), 2u);
    EXPECT_EQ(std::get<std::int64_t>(std::get<AnyCodable::Object>(array[0].value()).at("a").value()), 1);
    EXPECT_TRUE(array[1].isNull());
}

TEST(AnyCodableTest, EqualityComparesCanonicalJSON)
{
    EXPECT_EQ(decoded(R"({"a":1,"b":[true,"x"]})"), decoded(R"({"b":[true,"x"],"a":1})"));
    EXPECT_EQ(AnyCodable(AnyCodable::Array{1, 2}), decoded("[1,2]"));
    EXPECT_EQ(AnyCodable(), decoded("null"));
    EXPECT_NE(decoded("true"), decoded("1"));
    EXPECT_NE(decoded(R"("1")"), decoded("1"));
    EXPECT_NE(decoded("[1,2]"), decoded("[2,1]"));
    EXPECT_NE(decoded(R"({"a":null})"), decoded("{}"));

    // A non-finite number is the one value that cannot be written: two such values are equal,
    // and never equal to a value that can be written.
    const AnyCodable infinite(std::numeric_limits<double>::infinity());
    EXPECT_THROW(encoded(infinite), VantrelNetwork::EncodingError);
    EXPECT_EQ(infinite, AnyCodable(std::nan("")));
    EXPECT_NE(infinite, AnyCodable());
    EXPECT_THROW(encoded(AnyCodable(AnyCodable::Object{{"a", infinite}})), VantrelNetwork::EncodingError);
}

// A decoded array or object is shared by its copies and its tree is built on first use: copies
// read on several threads at once all see the same, whole value.
TEST(AnyCodableTest, CopiesOfADecodedValueCanBeReadOnManyThreads)
{
    const AnyCodable original = decoded(R"({"cast":[{"name":"A","popularity":7.5},{"name":"B"}],"n":1})");
    const AnyCodable expected(AnyCodable::Object{
        {"cast", AnyCodable(AnyCodable::Array{AnyCodable(AnyCodable::Object{{"name", "A"}, {"popularity", 7.5}}),
                                              AnyCodable(AnyCodable::Object{{"name", "B"}})})},
        {"n", 1}});
    std::vector<std::thread> readers;
    std::vector<int> results(4, 0);
    for (std::size_t i = 0; i < results.size(); ++i) {
        readers.emplace_back([copy = original, &expected, &result = results[i], i] {
            if (i % 2 == 0) {
                result = std::get<AnyCodable::Object>(copy.value()).size() == 2 && copy == expected ? 1 : 2;
            } else {
                result = encoded(copy) == R"({"cast":[{"name":"A","popularity":7.5},{"name":"B"}],"n":1})" ? 1 : 2;
            }
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(results, std::vector<int>(4, 1));
    EXPECT_EQ(original, expected);
}
