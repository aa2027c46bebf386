#include "network/coding/JsonTape.h"

#include <boost/json/array.hpp>
#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace VantrelNetwork::detail {

namespace {

/// Sets `whole` and `wholeOffset` of a `double_` token from its literal, as the parser
/// accepted it: -?digits(.digits)?([eE][+-]?digits)?. The whole number is read from the
/// literal's digits, never through the double.
void classifyWhole(JsonToken& token, std::string_view literal) noexcept
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = 0;
    const bool negative = at < literal.size() && literal[at] == '-';
    at += negative ? 1 : 0;
    const std::size_t integerStart = at;
    while (at < literal.size() && isDigit(literal[at])) {
        ++at;
    }
    const std::size_t integerEnd = at;
    std::size_t fractionStart = at;
    std::size_t fractionEnd = at;
    if (at < literal.size() && literal[at] == '.') {
        fractionStart = ++at;
        while (at < literal.size() && isDigit(literal[at])) {
            ++at;
        }
        fractionEnd = at;
    }
    long long exponent = 0;
    if (at < literal.size() && (literal[at] == 'e' || literal[at] == 'E')) {
        ++at;
        const bool negativeExponent = at < literal.size() && literal[at] == '-';
        at += at < literal.size() && (literal[at] == '-' || literal[at] == '+') ? 1 : 0;
        while (at < literal.size() && isDigit(literal[at])) {
            exponent = std::min(exponent * 10 + (literal[at] - '0'), 1'000'000'000'000LL);
            ++at;
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    token.whole = JsonToken::Whole::no;
    if (integerStart == integerEnd || at != literal.size()) {
        return; // not the whole literal: never read as a whole number
    }
    // The digits of both parts as one sequence, the last one standing for 10^exponent.
    const std::size_t integerDigits = integerEnd - integerStart;
    const std::size_t digitCount = integerDigits + (fractionEnd - fractionStart);
    const auto digitAt = [&](std::size_t i) {
        return literal[i < integerDigits ? integerStart + i : fractionStart + (i - integerDigits)] - '0';
    };
    exponent -= static_cast<long long>(fractionEnd - fractionStart);
    std::size_t first = 0;
    while (first < digitCount && digitAt(first) == 0) {
        ++first;
    }
    unsigned __int128 magnitude = 0;
    if (first < digitCount) {
        std::size_t last = digitCount - 1;
        while (digitAt(last) == 0) {
            --last;
            ++exponent;
        }
        if (exponent < 0) {
            return; // a fraction that is not zero
        }
        // 2^64 has 20 digits; anything longer is out of range.
        if (static_cast<long long>(last - first + 1) + exponent > 20) {
            token.whole = JsonToken::Whole::outOfRange;
            return;
        }
        for (std::size_t i = first; i <= last; ++i) {
            magnitude = magnitude * 10 + static_cast<unsigned>(digitAt(i));
        }
        for (long long i = 0; i < exponent; ++i) {
            magnitude *= 10;
        }
    }
    constexpr unsigned __int128 twoTo63 = static_cast<unsigned __int128>(1) << 63;
    constexpr unsigned __int128 twoTo64 = static_cast<unsigned __int128>(1) << 64;
    if (negative ? magnitude > twoTo63 : magnitude >= twoTo64) {
        token.whole = JsonToken::Whole::outOfRange;
        return;
    }
    const __int128 value = negative ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
    // The double lies within a few units of a number this size, so the offset is small.
    if (!(std::fabs(token.double_) < 2 * static_cast<double>(twoTo64))) {
        token.whole = JsonToken::Whole::outOfRange;
        return;
    }
    const __int128 offset = value - static_cast<__int128>(token.double_);
    if (offset < std::numeric_limits<std::int32_t>::min() || offset > std::numeric_limits<std::int32_t>::max()) {
        token.whole = JsonToken::Whole::outOfRange;
        return;
    }
    token.whole = JsonToken::Whole::exact;
    token.wholeOffset = static_cast<std::int32_t>(offset);
}

/// The double nearest to `literal`. The parser's own reading of a literal with many digits
/// can be a step of the double off, enough to move a date in seconds to the next microsecond.
/// Where the text is out of the double's range, the parser's value (an infinity or zero) stays.
double nearestDouble(std::string_view literal, double parsed) noexcept
{
    double value = 0;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    return error == std::errc() && end == literal.data() + literal.size() ? value : parsed;
}

/// Receives the parser's events and writes the tape. Each container's entries are gathered on
/// a stack while its values are parsed and moved to the tape's entries when it ends, so the
/// entries of one container are consecutive.
class TapeWriter {
public:
    // The limits of Boost.JSON's own containers, so that the same documents are accepted.
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    TapeWriter(JsonTape& tape, std::string_view input, JsonTapeStacks& stacks)
        : tape_(tape), input_(input), open_(stacks.open), pending_(stacks.pending)
    {
        // Room for the nesting and entries of the usual records without growing.
        open_.reserve(16);
        pending_.reserve(64);
    }

    bool on_document_begin(boost::json::error_code&) { return true; }
    bool on_document_end(boost::json::error_code&) { return true; }

    bool on_object_begin(boost::json::error_code&)
    {
        open(JsonToken::Kind::object);
        return true;
    }
    bool on_object_end(std::size_t, boost::json::error_code&)
    {
        close();
        return true;
    }
    bool on_array_begin(boost::json::error_code&)
    {
        open(JsonToken::Kind::array);
        return true;
    }
    bool on_array_end(std::size_t, boost::json::error_code&)
    {
        close();
        return true;
    }

    bool on_key_part(boost::json::string_view part, std::size_t, boost::json::error_code&)
    {
        partial_.append(part.data(), part.size());
        return true;
    }
    bool on_key(boost::json::string_view part, std::size_t size, boost::json::error_code&)
    {
        // The key's token is its member's entry; the value follows it.
        pending_.push_back(static_cast<std::uint32_t>(tape_.tokens.size()));
        pushText(JsonToken::Kind::key, part, size);
        return true;
    }
    bool on_string_part(boost::json::string_view part, std::size_t, boost::json::error_code&)
    {
        partial_.append(part.data(), part.size());
        return true;
    }
    bool on_string(boost::json::string_view part, std::size_t size, boost::json::error_code&)
    {
        beginValue();
        pushText(JsonToken::Kind::string, part, size);
        return true;
    }

    bool on_number_part(boost::json::string_view, boost::json::error_code&) { return true; }
    bool on_int64(std::int64_t value, boost::json::string_view, boost::json::error_code&)
    {
        JsonToken& token = push(JsonToken::Kind::int64);
        token.int64 = value;
        return true;
    }
    bool on_uint64(std::uint64_t value, boost::json::string_view, boost::json::error_code&)
    {
        JsonToken& token = push(JsonToken::Kind::uint64);
        token.uint64 = value;
        return true;
    }
    bool on_double(double value, boost::json::string_view literal, boost::json::error_code&)
    {
        JsonToken& token = push(JsonToken::Kind::double_);
        token.double_ = nearestDouble(std::string_view(literal.data(), literal.size()), value);
        classifyWhole(token, std::string_view(literal.data(), literal.size()));
        return true;
    }
    bool on_bool(bool value, boost::json::error_code&)
    {
        push(JsonToken::Kind::boolean).boolean = value;
        return true;
    }
    bool on_null(boost::json::error_code&)
    {
        push(JsonToken::Kind::null);
        return true;
    }

    // Comments are refused by the options; the parser still needs the events.
    bool on_comment_part(boost::json::string_view, boost::json::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::json::error_code&) { return true; }

private:
    using Open = JsonTapeStacks::Open;

    /// An element of an array is an entry of it; a member's entry is its key, pushed before.
    void beginValue()
    {
        if (!open_.empty() && open_.back().isArray) {
            pending_.push_back(static_cast<std::uint32_t>(tape_.tokens.size()));
        }
    }
    JsonToken& push(JsonToken::Kind kind)
    {
        beginValue();
        JsonToken& token = tape_.tokens.emplace_back();
        token.kind = kind;
        token.boolean = false;
        token.whole = JsonToken::Whole::no;
        token.size = 0;
        token.uint64 = 0;
        return token;
    }
    void open(JsonToken::Kind kind)
    {
        const auto token = static_cast<std::uint32_t>(tape_.tokens.size());
        push(kind);
        open_.push_back(Open{token, static_cast<std::uint32_t>(pending_.size()), kind == JsonToken::Kind::array});
    }
    void close()
    {
        const Open container = open_.back();
        open_.pop_back();
        JsonToken& token = tape_.tokens[container.token];
        token.size = static_cast<std::uint32_t>(pending_.size() - container.firstPending);
        token.entries = static_cast<std::uint32_t>(tape_.entries.size());
        tape_.entries.insert(tape_.entries.end(), pending_.begin() + container.firstPending, pending_.end());
        pending_.resize(container.firstPending);
    }
    /// A text stays a view of the input when the parser handed it over whole from there (no
    /// escape in it); any other is put together from its parts and copied to the arena.
    void pushText(JsonToken::Kind kind, boost::json::string_view last, std::size_t size)
    {
        // Most texts have no escape and come whole from the input: kept inline, they cost a
        // token and nothing more. A new token is all zeros (no boolean, no whole number).
        if (partial_.empty() && last.size() == size && last.data() >= input_.data() &&
            last.data() + size <= input_.data() + input_.size()) [[likely]] {
            JsonToken& token = tape_.tokens.emplace_back();
            token.kind = kind;
            token.size = static_cast<std::uint32_t>(size);
            token.text = last.data();
            return;
        }
        pushCopiedText(kind, last, size);
    }
    [[gnu::noinline]] void pushCopiedText(JsonToken::Kind kind, boost::json::string_view last, std::size_t size)
    {
        JsonToken& token = tape_.tokens.emplace_back();
        token.kind = kind;
        token.size = static_cast<std::uint32_t>(size);
        if (partial_.empty()) {
            // Whole, from the parser's own buffer.
            token.text = copyToArena(last.data(), last.size());
            return;
        }
        partial_.append(last.data(), last.size());
        token.text = copyToArena(partial_.data(), partial_.size());
        partial_.clear();
    }
    const char* copyToArena(const char* text, std::size_t size)
    {
        char* copy = static_cast<char*>(tape_.arena->allocate(size + 1, 1));
        std::memcpy(copy, text, size);
        return copy;
    }

    JsonTape& tape_;
    std::string_view input_;
    std::pmr::vector<Open>& open_;
    std::pmr::vector<std::uint32_t>& pending_;
    std::string partial_;
};

} // namespace

bool parseJsonTape(std::string_view json, std::size_t maxDepth, JsonTape& tape)
{
    JsonTapeStacks stacks(tape.arena);
    return parseJsonTape(json, maxDepth, tape, stacks);
}

bool parseJsonTape(std::string_view json, std::size_t maxDepth, JsonTape& tape, JsonTapeStacks& stacks)
{
    // Token and entry indexes are 32 bits: a document has fewer values than bytes.
    if (json.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    tape.inputBytes = json.size();
    // Room for the usual documents (a token per 8 bytes or so) without growing.
    tape.tokens.reserve(json.size() / 6 + 8);
    tape.entries.reserve(json.size() / 12 + 8);
    boost::json::parse_options options;
    options.max_depth = maxDepth;
    boost::json::basic_parser<TapeWriter> parser(options, tape, json, stacks);
    boost::json::error_code error;
    const std::size_t used = parser.write_some(false, json.data(), json.size(), error);
    // A failed parse leaves containers open.
    stacks.open.clear();
    stacks.pending.clear();
    return !error && used == json.size();
}

namespace {

/// The token just past the value at `index`: a value's tokens are consecutive, its last
/// member's or element's coming last.
std::uint32_t endOf(const JsonTape& tape, std::uint32_t index) noexcept
{
    for (;;) {
        const JsonToken& token = tape.tokens[index];
        if ((token.kind != JsonToken::Kind::array && token.kind != JsonToken::Kind::object) || token.size == 0) {
            return index + 1;
        }
        const std::uint32_t last = tape.entriesOf(token)[token.size - 1];
        index = token.kind == JsonToken::Kind::object ? last + 1 : last;
    }
}

} // namespace

// A value's tokens are consecutive (from `index` to `end`), and so are the entries of its
// containers: they are written as each container ends, and only the value's own containers
// end between its first token and its last. The copy is therefore the two ranges moved as they
// are, with the entries' token indexes, the containers' entry offsets and the texts moved to
// their new places.
std::optional<JsonValueExtent> measureJsonValue(const JsonTape& tape, std::uint32_t index)
{
    JsonValueExtent extent;
    extent.first = index;
    extent.end = endOf(tape, index);
    extent.firstEntry = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t endEntry = 0;
    for (std::uint32_t at = index; at < extent.end; ++at) {
        const JsonToken& token = tape.tokens[at];
        switch (token.kind) {
        case JsonToken::Kind::double_:
            if (!std::isfinite(token.double_)) {
                return std::nullopt;
            }
            break;
        case JsonToken::Kind::string:
        case JsonToken::Kind::key:
            extent.texts += token.size;
            break;
        case JsonToken::Kind::array:
        case JsonToken::Kind::object:
            extent.firstEntry = std::min(extent.firstEntry, token.entries);
            endEntry = std::max(endEntry, token.entries + token.size);
            break;
        default:
            break;
        }
    }
    if (extent.firstEntry > endEntry) {
        extent.firstEntry = endEntry;
    }
    extent.tokens = extent.end - index;
    extent.entries = endEntry - extent.firstEntry;
    return extent;
}

void copyJsonValue(const JsonTape& from, const JsonValueExtent& extent, JsonTape& to)
{
    to.inputBytes = extent.bytes();
    to.tokens.assign(from.tokens.begin() + extent.first, from.tokens.begin() + extent.end);
    to.entries.resize(extent.entries);
    const std::uint32_t* entries = from.entries.data() + extent.firstEntry;
    for (std::size_t i = 0; i < extent.entries; ++i) {
        to.entries[i] = entries[i] - extent.first;
    }
    char* texts = static_cast<char*>(to.arena->allocate(extent.texts + 1, 1));
    for (JsonToken& token : to.tokens) {
        switch (token.kind) {
        case JsonToken::Kind::string:
        case JsonToken::Kind::key:
            if (token.size > 0) {
                std::memcpy(texts, token.text, token.size);
            }
            token.text = texts;
            texts += token.size;
            break;
        case JsonToken::Kind::array:
        case JsonToken::Kind::object:
            token.entries -= extent.firstEntry;
            break;
        default:
            break;
        }
    }
}

} // namespace VantrelNetwork::detail
