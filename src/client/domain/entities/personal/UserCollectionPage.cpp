/*
 * Packs a list offset into a short URL-safe text cursor, reads it back, and works out which slice
 * of a list a page covers. The cursor is the prefix and the decimal offset in Base64, and a cursor
 * that fails any check reads as offset 0, so a bad one leads to the first page instead of an
 * error. The cut function starts from that offset and adds the page size without overflowing.
 */
#include "client/domain/entities/personal/UserCollectionPage.h"

#include "client/support/Base64.h"
#include "network/support/Text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Vantrel::LegacyCollectionCursor {

namespace {

constexpr std::string_view prefix = "v1:";

/// The whole text as a decimal integer with at most one leading sign; absent for anything else
/// and for a number beyond 64 bits.
std::optional<std::int64_t> decimalInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only one sign was removed, so "+-5" and a lone "-" both end here.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // The magnitude is read unsigned so that the most negative 64-bit integer still reads.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // A negative number may reach one further than a positive one, hence largest + 1 below.
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (magnitude > largest) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > largest + 1) {
        return std::nullopt;
    }
    // Unsigned subtraction wraps instead of overflowing: for 5 it gives 2^64 - 5, which converts
    // to -5.
    return static_cast<std::int64_t>(0 - magnitude);
}

} // namespace

std::string encoded(std::int64_t offset)
{
    // Offset 20 becomes "v1:20", in Base64 "djE6MjA=", and "djE6MjA" once the padding is dropped.
    std::string text = Base64::encoded(std::string(prefix) + std::to_string(offset));
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    return text;
}

std::int64_t offset(const std::optional<std::string>& cursor)
{
    if (!cursor || cursor->empty()) {
        return 0;
    }
    std::string text = *cursor;
    std::replace(text.begin(), text.end(), '-', '+');
    std::replace(text.begin(), text.end(), '_', '/');
    // Restores the dropped padding from the length: the seven characters of "djE6MjA" get one "=".
    while (text.size() % 4 != 0) {
        text += '=';
    }
    const std::optional<std::string> bytes = Base64::decoded(text);
    if (!bytes || !VantrelNetwork::Text::isValidUTF8(*bytes)) {
        return 0;
    }
    const std::string_view decodedText = *bytes;
    if (!decodedText.starts_with(prefix)) {
        return 0;
    }
    const std::optional<std::int64_t> value = decimalInteger(decodedText.substr(prefix.size()));
    // A negative offset can be encoded but reads back as 0.
    if (!value || *value < 0) {
        return 0;
    }
    return *value;
}

std::string Cut::revision(std::int64_t count) const
{
    // Count 45, offset 20 and upper 40 give "legacy-45-20-40", so a changed count changes the
    // text.
    return "legacy-" + std::to_string(count) + "-" + std::to_string(offset) + "-" + std::to_string(upper);
}

Cut cut(std::int64_t count, std::int64_t limit, const std::optional<std::string>& cursor)
{
    const std::int64_t start = offset(cursor);
    // A limit of zero or less still asks for one item.
    const std::int64_t size = std::max<std::int64_t>(limit, 1);
    // Both are positive, so only the sum can leave the range.
    const std::int64_t end =
        start > std::numeric_limits<std::int64_t>::max() - size ? std::numeric_limits<std::int64_t>::max() : start + size;
    // With count 45, start 40 and limit 20 this holds 40, 60 and 45. A start beyond the count
    // leaves the last value below the first.
    return Cut{start, end, std::min(count, end)};
}

} // namespace Vantrel::LegacyCollectionCursor
