#include "network/coding/JSONCoder.h"

#include "network/coding/CodingError.h"
#include "network/coding/DateFormats.h"
#include "network/coding/JsonContext.h"
#include "network/coding/JsonNode.h"
#include "network/coding/JsonTape.h"
#include "network/support/Text.h"

#include <charconv>
#include <cmath>
#include <memory_resource>
#include <utility>

namespace VantrelNetwork {

namespace {

Date dateOrUnsupported(const JsonReader& reader, std::optional<Date> date)
{
    if (!date) {
        reader.failDataCorrupted("Unsupported date format");
    }
    return *date;
}

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

/// True for a text that starts with four digits and "-", as every ISO 8601 date does: no
/// number continues that way, so such a text is not read as seconds.
bool looksLikeCalendarDate(std::string_view text) noexcept
{
    return text.size() > 4 && isDigit(text[0]) && isDigit(text[1]) && isDigit(text[2]) && isDigit(text[3]) &&
           text[4] == '-';
}

/// The seconds a numeric text names, by the rule of `Text::parseDouble`. A plain decimal text
/// ([-]digits[.digits][e[+-]digits], which that rule reads whole, to the nearest double as this
/// does) is read in place; any other, and one beyond the range of a double, goes to the rule.
std::optional<double> secondsFromText(std::string_view text)
{
    std::size_t at = text.starts_with('-') ? 1 : 0;
    const auto digitsFrom = [&text, &at] {
        const std::size_t start = at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
        }
        return at > start;
    };
    bool plain = digitsFrom();
    if (plain && at < text.size() && text[at] == '.') {
        ++at;
        plain = digitsFrom();
    }
    if (plain && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        at += at < text.size() && (text[at] == '+' || text[at] == '-') ? 1 : 0;
        plain = digitsFrom();
    }
    if (plain && at == text.size()) {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size()) {
            return value;
        }
    }
    return Text::parseDouble(text);
}

Date decodeStandardDate(const JsonReader& reader)
{
    switch (reader.kind()) {
    case JsonReader::Kind::number:
        return dateOrUnsupported(reader, detail::dateFromSeconds(reader.readDouble()));
    case JsonReader::Kind::string: {
        const std::string_view text = reader.readStringView();
        // A numeric text counts only when it is finite, as the number form requires: "inf" or
        // "1e400" is no point in time, not the last one a date can hold.
        if (const std::optional<double> seconds = looksLikeCalendarDate(text) ? std::nullopt : secondsFromText(text);
            seconds && std::isfinite(*seconds)) {
            return dateOrUnsupported(reader, detail::dateFromSeconds(*seconds));
        }
        if (auto date = detail::parseInternetDateTime(text, true)) {
            return *date;
        }
        return dateOrUnsupported(reader, detail::parseInternetDateTime(text, false));
    }
    default:
        reader.failDataCorrupted("Unsupported date format");
    }
}

void appendEscaped(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

template <class Number>
void appendNumber(std::string& out, Number value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

namespace detail {

void serialize(const JsonNode& node, std::string& out)
{
    switch (node.kind) {
    case JsonNode::Kind::null:
        out += "null";
        break;
    case JsonNode::Kind::boolean:
        out += node.boolean ? "true" : "false";
        break;
    case JsonNode::Kind::integer:
        appendNumber(out, node.integer);
        break;
    case JsonNode::Kind::unsignedInteger:
        appendNumber(out, node.unsignedInteger);
        break;
    case JsonNode::Kind::number:
        // Shortest text that reads back as the same double; whole numbers have no fraction.
        appendNumber(out, node.number);
        break;
    case JsonNode::Kind::string:
        appendEscaped(out, node.string);
        break;
    case JsonNode::Kind::array: {
        out += '[';
        bool first = true;
        for (const auto& element : node.elements) {
            if (!first) {
                out += ',';
            }
            first = false;
            serialize(*element, out);
        }
        out += ']';
        break;
    }
    case JsonNode::Kind::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : node.members) {
            if (!first) {
                out += ',';
            }
            first = false;
            appendEscaped(out, key);
            out += ':';
            serialize(*member, out);
        }
        out += '}';
        break;
    }
    }
}

} // namespace detail

Date DateDecodingStrategy::decode(const JsonReader& reader) const
{
    switch (kind_) {
    case Kind::standard:
        return decodeStandardDate(reader);
    case Kind::secondsSince1970:
        return dateOrUnsupported(reader, detail::dateFromSeconds(reader.readDouble()));
    case Kind::iso8601:
        if (auto date = detail::parseInternetDateTime(reader.readStringView(), false)) {
            return *date;
        }
        reader.failDataCorrupted("Expected date string to be ISO8601-formatted.");
    case Kind::custom:
        return custom_(reader);
    }
    reader.failDataCorrupted("Unsupported date format");
}

void DateEncodingStrategy::encode(Date date, JsonWriter& writer) const
{
    switch (kind_) {
    case Kind::secondsSince1970:
        writer.writeDouble(detail::secondsSince1970(date));
        return;
    case Kind::iso8601:
        writer.writeString(detail::formatInternetDateTime(date));
        return;
    case Kind::custom:
        custom_(date, writer);
        return;
    }
}

JSONDecoder::JSONDecoder()
    : dateDecodingStrategy_(DateDecodingStrategy::standard()), keyDecodingStrategy_(KeyDecodingStrategy::useDefaultKeys)
{
}

JSONDecoder::JSONDecoder(DateDecodingStrategy dateDecodingStrategy, KeyDecodingStrategy keyDecodingStrategy)
    : dateDecodingStrategy_(std::move(dateDecodingStrategy)), keyDecodingStrategy_(keyDecodingStrategy)
{
}

JSONDecoder::JSONDecoder(DateDecodingStrategy dateDecodingStrategy, KeyConversion keyConversion)
    : dateDecodingStrategy_(std::move(dateDecodingStrategy)), keyDecodingStrategy_(KeyDecodingStrategy::useDefaultKeys),
      keyConversion_(keyConversion)
{
}

namespace {

/// The tape and working stacks of the decodes on one thread, reused from one decode to the next.
/// A tape made and freed for each decode had glibc grow the heap and trim it again in some
/// programs (two `brk` calls and some fifty page faults for a page of fifty channels), which
/// made the same decode take half as long again. A decode that starts while another one on its
/// thread is reading (a custom date rule that decodes, say) parses into memory of its own.
struct KeptParseMemory {
    detail::JsonTape tape{std::pmr::new_delete_resource()};
    detail::JsonTapeStacks stacks{std::pmr::new_delete_resource()};
    bool inUse = false;

    std::size_t bytes() const noexcept
    {
        return tape.tokens.capacity() * sizeof(detail::JsonToken) + tape.entries.capacity() * sizeof(std::uint32_t) +
               stacks.capacityBytes();
    }

    /// Empties the tape for the next decode, giving its memory back when it passes the bound.
    void endDecode() noexcept
    {
        tape.tokens.clear();
        tape.entries.clear();
        stacks.open.clear();
        stacks.pending.clear();
        tape.arena = std::pmr::new_delete_resource();
        if (bytes() > detail::maximumKeptParseBytes) {
            std::pmr::vector<detail::JsonToken>(std::pmr::new_delete_resource()).swap(tape.tokens);
            std::pmr::vector<std::uint32_t>(std::pmr::new_delete_resource()).swap(tape.entries);
            std::pmr::vector<detail::JsonTapeStacks::Open>(std::pmr::new_delete_resource()).swap(stacks.open);
            std::pmr::vector<std::uint32_t>(std::pmr::new_delete_resource()).swap(stacks.pending);
        }
        inUse = false;
    }
};

KeptParseMemory& keptParseMemory() noexcept
{
    thread_local KeptParseMemory kept;
    return kept;
}

[[noreturn]] void failNotJSON()
{
    throw DecodingError(DecodingError::Kind::dataCorrupted, "", "The given data was not valid JSON.");
}

} // namespace

std::size_t detail::keptParseBytes() noexcept { return keptParseMemory().bytes(); }

void JSONDecoder::withRootReader(std::string_view json, const std::function<void(const JsonReader&)>& body) const
{
    // Texts with escapes, which cannot stay in the input: a few in most documents.
    alignas(std::max_align_t) std::byte textBuffer[2048];
    std::pmr::monotonic_buffer_resource textArena(textBuffer, sizeof textBuffer);
    KeptParseMemory& kept = keptParseMemory();
    if (kept.inUse) [[unlikely]] {
        detail::JsonTape tape(&textArena);
        if (!detail::parseJsonTape(json, 256, tape)) {
            failNotJSON();
        }
        detail::readDocument(tape, keyDecodingStrategy_, dateDecodingStrategy_, body, keyConversion_);
        return;
    }
    kept.inUse = true;
    kept.tape.arena = &textArena;
    struct EndDecode {
        KeptParseMemory& kept;
        ~EndDecode() { kept.endDecode(); }
    } endDecode{kept};
    if (!detail::parseJsonTape(json, 256, kept.tape, kept.stacks)) {
        failNotJSON();
    }
    detail::readDocument(kept.tape, keyDecodingStrategy_, dateDecodingStrategy_, body, keyConversion_);
}

namespace detail {

void readDocument(const JsonTape& document, KeyDecodingStrategy keyDecodingStrategy,
                  const DateDecodingStrategy& dateDecodingStrategy,
                  const std::function<void(const JsonReader&)>& body, KeyConversion keyConversion)
{
    // A small document's coding path and key tables are kept without going to the heap.
    alignas(std::max_align_t) std::byte pathBuffer[4096];
    std::pmr::monotonic_buffer_resource pathArena(pathBuffer, sizeof pathBuffer);
    const auto table = [&pathArena](std::size_t) { return ConvertedKeys(&pathArena); };
    const auto tables = [&table]<std::size_t... Index>(std::index_sequence<Index...>) {
        return std::array<ConvertedKeys, sizeof...(Index)>{table(Index)...};
    };
    JsonDecodingContext context{&document,
                                keyDecodingStrategy,
                                &dateDecodingStrategy,
                                std::pmr::deque<JsonPathNode>(&pathArena),
                                tables(std::make_index_sequence<JsonDecodingContext::tablesPerDepth * JsonDecodingContext::depths>()),
                                {},
                                0,
                                keyConversion,
                                KeyNames(&pathArena, JsonDecodingContext::keyConversionFor(keyDecodingStrategy, keyConversion))};
    body(JsonReader(document.tokens.data(), &context));
}

} // namespace detail

JSONEncoder::JSONEncoder(DateEncodingStrategy dateEncodingStrategy, KeyEncodingStrategy keyEncodingStrategy)
    : dateEncodingStrategy_(std::move(dateEncodingStrategy)), keyEncodingStrategy_(keyEncodingStrategy)
{
}

Data JSONEncoder::encodeWith(const std::function<void(JsonWriter&)>& body) const
{
    detail::JsonNode root;
    const detail::JsonEncodingContext context{keyEncodingStrategy_, &dateEncodingStrategy_};
    JsonWriter writer(&root, &context);
    body(writer);
    std::string out;
    detail::serialize(root, out);
    return Data(std::move(out));
}

JSONEncoder JSONCoder::encoder(DateEncodingStrategy dateEncodingStrategy, KeyEncodingStrategy keyEncodingStrategy)
{
    return JSONEncoder(std::move(dateEncodingStrategy), keyEncodingStrategy);
}

JSONDecoder JSONCoder::decoder(std::optional<DateDecodingStrategy> dateDecodingStrategy,
                               KeyDecodingStrategy keyDecodingStrategy)
{
    return JSONDecoder(dateDecodingStrategy ? std::move(*dateDecodingStrategy) : DateDecodingStrategy::standard(),
                       keyDecodingStrategy);
}

JSONDecoder JSONCoder::decoder(std::optional<DateDecodingStrategy> dateDecodingStrategy, KeyConversion keyConversion)
{
    return JSONDecoder(dateDecodingStrategy ? std::move(*dateDecodingStrategy) : DateDecodingStrategy::standard(),
                       keyConversion);
}

} // namespace VantrelNetwork
