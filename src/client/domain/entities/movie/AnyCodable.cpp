/*
 * Reads, holds, writes and compares JSON of any shape. Decoding turns a scalar into a value at
 * once, but keeps an array or object as read where the reader allows it, leaving the tree for
 * later. Encoding goes through value(), which builds that tree on first use, and equality goes
 * through encoding, so both may trigger the build. Copies share the kept JSON and its tree.
 */
#include "client/domain/entities/movie/AnyCodable.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <cmath>
#include <limits>
#include <optional>

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

AnyCodable AnyCodable::decode(const JsonReader& reader)
{
    const JsonReader::Kind kind = reader.kind();
    if (kind == JsonReader::Kind::array || kind == JsonReader::Kind::object) {
        // Kept as read; a number beyond the range of a double inside is found and named by
        // reading the tree.
        if (std::optional<VantrelNetwork::SharedJsonValue> json = reader.keep()) {
            // value_ stays Null in this object, so code must test kept_ before trusting value_, as
            // value() and isNull() do.
            AnyCodable result;
            result.kept_ = std::make_shared<Kept>(std::move(*json));
            return result;
        }
    }
    return decodeTree(reader);
}

// The reference points into this object for a plain value and into the shared Kept for a kept one,
// so it must not outlive its owner. If building throws, the once-flag stays unset and the next
// call tries again.
const AnyCodable::Value& AnyCodable::value() const
{
    if (!kept_) {
        return value_;
    }
    Kept& kept = *kept_;
    std::call_once(kept.built, [&kept] {
        // Must call decodeTree, not decode: decodeTree never sets kept_, so its value_ holds the
        // real content, while decode could keep the container again and leave value_ Null.
        kept.json.read([&kept](const JsonReader& reader) { kept.tree = std::move(decodeTree(reader).value_); });
    });
    return kept.tree;
}

AnyCodable AnyCodable::decodeTree(const JsonReader& reader)
{
    switch (reader.kind()) {
    case JsonReader::Kind::null:
        return AnyCodable();
    case JsonReader::Kind::boolean:
        return AnyCodable(reader.readBool());
    case JsonReader::Kind::number:
        // Integer first, double as the fallback: 9223372036854775807 stays an integer, while
        // 9223372036854775808 and 1.5 fail the first read and become doubles.
        try {
            return AnyCodable(reader.readInteger(std::numeric_limits<std::int64_t>::min(),
                                                 std::numeric_limits<std::int64_t>::max(), "signed integer"));
        } catch (const VantrelNetwork::DecodingError&) {
            // A number too large for a double is refused, so that every decoded value can be
            // written again.
            double value = 0;
            try {
                value = reader.readDouble();
            } catch (const VantrelNetwork::DecodingError&) {
                reader.failDataCorrupted("Unsupported value");
            }
            return AnyCodable(value);
        }
    case JsonReader::Kind::string:
        return AnyCodable(reader.readString());
    case JsonReader::Kind::array: {
        Array elements;
        const std::size_t count = reader.count();
        // Declared to the reader before reserve, so the size is accounted for ahead of the
        // allocation.
        reader.admitDecodedElements(count, sizeof(AnyCodable));
        elements.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            elements.push_back(decodeTree(reader.element(i)));
        }
        return AnyCodable(std::move(elements));
    }
    case JsonReader::Kind::object: {
        Object members;
        reader.forEachMember([&reader, &members](std::string_view key, const JsonReader& member) {
            // Entries are declared one by one as they arrive, each with four pointers added to the
            // pair's size, since a map allocates a node per entry.
            reader.admitDecodedElements(1, sizeof(Object::value_type) + 4 * sizeof(void*));
            // Should a key arrive twice, the later member replaces the earlier one.
            members.insert_or_assign(std::string(key), decodeTree(member));
        });
        return AnyCodable(std::move(members));
    }
    }
    reader.failDataCorrupted("Unsupported value");
}

void AnyCodable::encode(JsonWriter& writer) const
{
    struct Visitor {
        JsonWriter& writer;
        void operator()(Null) const { writer.writeNull(); }
        void operator()(bool value) const { writer.writeBool(value); }
        void operator()(std::int64_t value) const { writer.writeInteger(value); }
        void operator()(double value) const { writer.writeDouble(value); }
        void operator()(const std::string& value) const { writer.writeString(value); }
        void operator()(const Array& elements) const
        {
            // Called before the loop, so an empty array is still written as an array; the object
            // case does the same.
            writer.beginArray();
            for (const AnyCodable& element : elements) {
                JsonWriter slot = writer.appendElement();
                element.encode(slot);
            }
        }
        void operator()(const Object& members) const
        {
            writer.beginObject();
            for (const auto& [key, member] : members) {
                JsonWriter slot = writer.nestedVerbatim(key);
                member.encode(slot);
            }
        }
    };
    std::visit(Visitor{writer}, value());
}

namespace {

// Gives no text when the value cannot be encoded; other exceptions pass through to the caller of
// the comparison.
std::optional<std::string> canonicalJSON(const AnyCodable& value)
{
    // The encoder always writes object keys in sorted order. Made once and never destroyed.
    static const VantrelNetwork::JSONEncoder* const encoder =
        new VantrelNetwork::JSONEncoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                        VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    try {
        return std::string(encoder->encode(value).view());
    } catch (const VantrelNetwork::EncodingError&) {
        return std::nullopt;
    }
}

} // namespace

// Encodes both sides in full, so comparing large values is costly. NaN equals infinity here, since
// neither has a text, and neither equals a value that does.
bool operator==(const AnyCodable& lhs, const AnyCodable& rhs) { return canonicalJSON(lhs) == canonicalJSON(rhs); }

} // namespace Vantrel
