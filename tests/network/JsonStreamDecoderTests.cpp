#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"
#include "network/coding/JsonStreamDecoder.h"
#include "network/coding/JsonTape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace VantrelNetwork;

namespace {

/// A document read the way record decoders read one: every key an object lists, each looked up
/// by its name (and through the one-pass reading where the rule allows it), a few names it does
/// not hold, then the values. The text says what every read found.
std::string streamEcho(const JsonReader& r)
{
    switch (r.kind()) {
    case JsonReader::Kind::null:
        return "null";
    case JsonReader::Kind::boolean:
        return r.readBool() ? "true" : "false";
    case JsonReader::Kind::number:
        return std::to_string(r.readDouble());
    case JsonReader::Kind::string:
        return "\"" + r.readString() + "\"";
    case JsonReader::Kind::array: {
        std::string text = "[";
        for (std::size_t index = 0; index < r.count(); ++index) {
            text += streamEcho(r.element(index)) + ",";
        }
        return text + "]";
    }
    case JsonReader::Kind::object: {
        std::string text = "{";
        for (const std::string& key : r.allKeys()) {
            text += key + (r.contains(key) ? "=" + streamEcho(r.nested(key)) + "@" + r.nested(key).codingPath() : "~") + ",";
        }
        for (const char* absent : {"userId", "aB", "missing", "eF"}) {
            text += r.contains(absent) ? std::string("+") + absent : "";
        }
        r.forEachNamedMember([&](std::string_view name, const JsonReader& value) {
            text += "|" + std::string(name) + ":" + std::to_string(static_cast<int>(value.kind()));
        });
        // A row reader's fixed list of names, whose slots a stream keeps with its names.
        static const char* const listed[] = {"aB", "userId", "countValue", "c"};
        r.forEachMemberInSlots(
            listed,
            [](const void*, std::string_view name) {
                for (std::uint8_t slot = 0; slot < 4; ++slot) {
                    if (name == listed[slot]) {
                        return slot;
                    }
                }
                return JsonReader::noSlot;
            },
            [&](std::size_t slot, const JsonReader& value) {
                text += "#" + std::string(listed[slot]) + ":" + std::to_string(static_cast<int>(value.kind()));
            });
        return text + "}";
    }
    }
    return "?";
}

struct StreamEcho {
    std::string text;
    static StreamEcho decode(const JsonReader& r) { return StreamEcho{streamEcho(r)}; }
};

/// A strict record: fails where a field is missing or of another kind.
struct StreamRecord {
    std::int64_t countValue;
    std::string userId;
    static StreamRecord decode(const JsonReader& r)
    {
        return StreamRecord{r.decode<std::int64_t>("countValue"), r.decode<std::string>("userId")};
    }
};

/// The decode's text, or its failure's.
template <class T, class Decoder>
std::string streamOutcome(Decoder& decoder, const std::string& json)
{
    try {
        if constexpr (std::is_same_v<T, StreamEcho>) {
            return decoder.template decode<StreamEcho>(json).text;
        } else {
            const StreamRecord counted = decoder.template decode<StreamRecord>(json);
            return std::to_string(counted.countValue) + " " + counted.userId;
        }
    } catch (const DecodingError& error) {
        return std::string("error: ") + error.what();
    }
}

/// A small generator of documents that repeat a few shapes: keys that convert alike, keys written
/// twice, escaped keys (whose text the parse keeps apart from the input), empty keys and objects
/// nested deeper than the reader's tables, now and then a document that is not JSON.
class StreamDocuments {
public:
    explicit StreamDocuments(std::uint32_t seed) : state_(seed) {}

    std::string next()
    {
        switch (below(12)) {
        case 0:
            return R"({"count_value":)" + std::to_string(below(100)) + R"(,"user_id":"u"})";
        case 1:
            return R"({"count_value":1,"user_id":"a","userId":"b"})";
        case 2:
            return R"({"user\u005fid":"e","count\u005Fvalue":2})";
        case 3:
            return R"({"count_value":"3","user_id":"u"})";
        case 4:
            return R"({"count_value":1,"user_id":)";
        default:
            return value(0);
        }
    }

private:
    std::uint32_t below(std::uint32_t bound)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % bound;
    }

    std::string value(int depth)
    {
        static const char* const keys[] = {"a_b",  "aB",   "c",     "user_id", "userId",  "e_f",   "",
                                           "A_B",  "x\\u0079z", "a__b", "count_value", "__", "id", "e_f_g"};
        const std::uint32_t kind = depth > 10 ? 3 : below(6);
        if (kind <= 1) {
            std::string text = "{";
            const std::uint32_t members = below(5);
            for (std::uint32_t member = 0; member < members; ++member) {
                text += std::string(member ? "," : "") + "\"" + keys[below(std::size(keys))] + "\":" + value(depth + 1);
            }
            return text + "}";
        }
        if (kind == 2) {
            std::string text = "[";
            const std::uint32_t elements = below(4);
            for (std::uint32_t element = 0; element < elements; ++element) {
                text += std::string(element ? "," : "") + value(depth + 1);
            }
            return text + "]";
        }
        const std::uint32_t scalar = below(4);
        return scalar == 0 ? "null" : scalar == 1 ? std::to_string(below(1000)) : scalar == 2 ? "true" : "\"t\\n\"";
    }

    std::uint32_t state_;
};

} // namespace

// A stream decoder keeps names and tables from one document to the next: over many documents
// of a few repeated shapes, each read gives what a fresh decode of that document alone gives,
// values and failures alike, before and after failures, under every key rule.
TEST(JsonStreamDecoder, EachDocumentReadsAsAFreshDecodeOfItAlone)
{
    const KeyConversion upperCase = [](std::string_view key, char* out) noexcept -> std::size_t {
        if (key.empty() || key.front() != 'a') {
            return std::string_view::npos;
        }
        for (std::size_t index = 0; index < key.size(); ++index) {
            out[index] = key[index] == '_' ? '-' : key[index];
        }
        return key.size();
    };
    const JSONDecoder decoders[] = {
        JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase),
        JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::useDefaultKeys),
        JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::matchSnakeCaseFieldNames),
        JSONCoder::decoder(std::nullopt, upperCase),
    };
    for (std::size_t which = 0; which < std::size(decoders); ++which) {
        SCOPED_TRACE(which);
        JsonStreamDecoder stream(decoders[which]);
        StreamDocuments documents(static_cast<std::uint32_t>(which) + 7);
        int failures = 0;
        for (int index = 0; index < 800 && failures < 5; ++index) {
            const std::string json = documents.next();
            const bool asRecord = index % 3 == 0;
            const std::string expected =
                asRecord ? streamOutcome<StreamRecord>(decoders[which], json) : streamOutcome<StreamEcho>(decoders[which], json);
            const std::string read = asRecord ? streamOutcome<StreamRecord>(stream, json) : streamOutcome<StreamEcho>(stream, json);
            if (read != expected) {
                ++failures;
                ADD_FAILURE() << "document " << index << ": " << json << "\n read: " << read
                              << "\n fresh: " << expected;
            }
        }
    }
}

// What a stream keeps stays within its bounds whatever one document holds, and a document
// past them is still read whole.
TEST(JsonStreamDecoder, KeepsNoMoreThanItsBoundsAfterALargeDocument)
{
    const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase);
    std::string manyKeys = "{";
    for (int index = 0; index < 3000; ++index) {
        manyKeys += std::string(index ? "," : "") + "\"field_number_" + std::to_string(index) + "\":" + std::to_string(index);
    }
    manyKeys += ",\"count_value\":7,\"user_id\":\"u\"}";
    std::string longArray = R"({"count_value":1,"user_id":"v","values":[)";
    for (int index = 0; index < 20000; ++index) {
        longArray += std::string(index ? "," : "") + "1";
    }
    longArray += "]}";
    const std::size_t bound = JsonStreamDecoder::maximumKeptBytes;

    JsonStreamDecoder stream(decoder);
    const std::string small = R"({"count_value":2,"user_id":"w"})";
    for (const std::string* json : {&small, &std::as_const(manyKeys), &small, &std::as_const(longArray), &small}) {
        EXPECT_EQ(streamOutcome<StreamRecord>(stream, *json), streamOutcome<StreamRecord>(decoder, *json));
        EXPECT_LE(stream.keptBytes(), bound);
    }
}

// Each thread parses its decodes into memory it keeps from one decode to the next: whatever the
// decode before it held or how it failed, a decode reads what it reads on a thread that kept
// nothing, and what is kept afterwards stays within its bound.
TEST(JsonDecoderParseMemory, EachDecodeReadsAsOnAFreshThreadAndKeepsWithinTheBound)
{
    std::string largeArray = "[";
    for (int index = 0; index < 200000; ++index) {
        largeArray += index ? ",1" : "1";
    }
    largeArray += "]";
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::vector<std::string> documents = {
        R"({"user_id":"a","counts":[1,2,{"x_y":null}]})",
        largeArray,
        R"({"user_id":"b"})",
        R"([1,[2,{"open_key":)",
        R"({"escaped_text":"line\nbreak \u00e9","plain":true})",
        deep,
        R"({"user_id":"c","user_id":"d","nested":{"deeper":{"list":[[],{}]}}})",
        "",
    };
    const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase);
    for (const std::string& json : documents) {
        SCOPED_TRACE(json.substr(0, 60));
        std::string fresh;
        std::thread([&] { fresh = streamOutcome<StreamEcho>(decoder, json); }).join();
        EXPECT_EQ(streamOutcome<StreamEcho>(decoder, json), fresh);
        EXPECT_LE(VantrelNetwork::detail::keptParseBytes(), VantrelNetwork::detail::maximumKeptParseBytes);
    }
    EXPECT_GT(VantrelNetwork::detail::keptParseBytes(), 0u);
}

namespace {

Date secondsAfter1970(std::int64_t seconds) { return Date(std::chrono::seconds(seconds)); }

struct Stamp {
    std::int64_t seconds;
    static Stamp decode(const JsonReader& r) { return Stamp{r.decode<std::int64_t>("seconds")}; }
};

struct Envelope {
    Date when;
    std::string name;
    std::vector<int> values;
    static Envelope decode(const JsonReader& r)
    {
        Date when = r.decode<Date>("when");
        return Envelope{when, r.decode<std::string>("name"), r.decode<std::vector<int>>("values")};
    }
};

} // namespace

// A decode that starts inside another on the same thread (here a date rule that decodes the
// date's text) leaves the outer document as it was.
TEST(JsonDecoderParseMemory, ADecodeInsideAnotherLeavesTheOuterDocumentWhole)
{
    const JSONDecoder decoder(DateDecodingStrategy::custom([](const JsonReader& r) {
                                  const JSONDecoder inner;
                                  return secondsAfter1970(inner.decode<Stamp>(r.readString()).seconds);
                              }),
                              KeyDecodingStrategy::useDefaultKeys);
    const Envelope read = decoder.decode<Envelope>(
        R"({"when":"{\"seconds\":1700000000,\"padding\":[1,2,3,4,5,6,7,8,9]}","name":"outer","values":[4,5,6]})");
    EXPECT_EQ(read.when, secondsAfter1970(1700000000));
    EXPECT_EQ(read.name, "outer");
    EXPECT_EQ(read.values, (std::vector<int>{4, 5, 6}));
}

namespace {

/// A row that names, in its own "ask" member, the names its reader asks for and their order:
/// the text says what each ask found.
struct AskingRow {
    std::string text;
    static AskingRow decode(const JsonReader& r)
    {
        std::string text;
        std::string asks = r.decode<std::string>("ask") + ",";
        std::string name;
        for (std::size_t start = 0, end = asks.find(','); end != std::string::npos;
             start = end + 1, end = asks.find(',', start)) {
            // One reused buffer for every asked name, as callers with names of their own have.
            name.assign(asks, start, end - start);
            text += name + (r.contains(name) ? "=" + streamEcho(r.nested(name)) : "~") + ";";
        }
        return AskingRow{text};
    }
};

} // namespace

// A row takes over the member table of the row before it when their keys are the same, and a
// look-up first tries the member after the last one found. Rows of one shape asked for their
// names in other orders, for names they do not hold (long ones too) and twice, and rows whose
// keys are written twice or convert alike, read in one document and as a stream what each row
// reads alone.
TEST(JsonReaderMemberTables, RowsReadWhatEachReadsAlone)
{
    const std::string longMissing = "aFieldNameLongerThanAnyKeptOne";
    const std::vector<std::string> rows = {
        R"({"ask":"a,userId,b,missing","a":1,"user_id":"u","b":2})",
        R"({"ask":"b,a,missing,userId","a":1,"user_id":"v","b":2})",
        R"({"ask":"a,userId,b,missing","a":3,"user_id":"w","b":4})",
        R"({"ask":"a,missing,b,missing,userId,a","a":5,"user_id":"x","b":6})",
        R"({"ask":"missing,a,userId,b","a":5,"user_id":"x","b":6,"missing":7})",
        R"({"ask":"a,userId,b,missing","a":1,"user_id":"u","b":2})",
        R"({"ask":"a,b,a","a":1,"b":2,"a":8})",
        R"({"ask":"a,b,a","a":1,"b":9,"a":10})",
        R"({"ask":"userId,a,user_id","user_id":"first","userId":"second","a":0})",
        R"({"ask":"user_id,userId,a","user_id":"first","userId":"second","a":0})",
        R"({"ask":")" + longMissing + R"(,a,)" + longMissing + R"(x,b","a":1,"user_id":"u","b":2})",
        R"({"ask":")" + longMissing + R"(x,a,)" + longMissing + R"(,b","a":1,"user_id":"u","b":2})",
        R"({"ask":"b,a,userId,missing","a":{"ask":"a","a":1},"user_id":"u","b":2})",
        R"({"ask":"A,a,userid,userId","a":1,"user_id":"u","b":2})",
    };
    std::string array = "[";
    for (const std::string& row : rows) {
        array += (array.size() > 1 ? "," : "") + row;
    }
    array += "]";
    for (const KeyDecodingStrategy rule : {KeyDecodingStrategy::convertFromSnakeCase, KeyDecodingStrategy::useDefaultKeys,
                                           KeyDecodingStrategy::matchSnakeCaseFieldNames}) {
        SCOPED_TRACE(static_cast<int>(rule));
        const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, rule);
        const std::vector<AskingRow> together = decoder.decode<std::vector<AskingRow>>(array);
        JsonStreamDecoder stream(decoder);
        ASSERT_EQ(together.size(), rows.size());
        for (std::size_t index = 0; index < rows.size(); ++index) {
            SCOPED_TRACE(rows[index]);
            const std::string alone = decoder.decode<AskingRow>(rows[index]).text;
            // Paths inside the array start at the row's index.
            std::string inArray = together[index].text;
            const std::string prefix = "@[" + std::to_string(index) + "].";
            for (std::size_t at = inArray.find(prefix); at != std::string::npos; at = inArray.find(prefix, at)) {
                inArray.replace(at, prefix.size(), "@");
            }
            EXPECT_EQ(inArray, alone);
            EXPECT_EQ(stream.decode<AskingRow>(rows[index]).text, alone);
        }
    }
}
