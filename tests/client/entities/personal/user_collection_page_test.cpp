/*
 * Checks pages of a user's collection from two sources: those decoded from JSON, whose origin is
 * versioned, and those cut locally from a complete list, whose origin is legacyFallback. History
 * entries serve the JSON tests, while plain integers serve the cutting tests, because there an
 * item equals its index. The cursor tests tie the two ends of paging together: the offset a page
 * writes into its next cursor is the one the following call reads back.
 */
#include "client/entities/movie/movie_test_support.h"

#include "client/domain/entities/personal/UserCollectionPage.h"
#include "client/domain/entities/playback/HistoryEntry.h"
#include "client/support/Base64.h"

#include <algorithm>
#include <limits>
#include <numeric>

using namespace Vantrel;
using namespace Vantrel::MovieTesting;
using Origin = UserCollectionPageOrigin;

namespace {

using HistoryPage = UserCollectionPage<HistoryEntry>;
using NumberPage = UserCollectionPage<int>;

std::string entryJSON(unsigned char last)
{
    // The two shifts split the byte into hexadecimal digits for the end of the identifier: 26
    // gives "1a" there and a runtimeMinute of 26. A byte keeps both indexes within 0 to 15, so the
    // lookup stays inside the digit string.
    return R"({"movieID":"00000000-0000-0000-0000-0000000000)" + std::string(1, "0123456789abcdef"[last >> 4]) +
           std::string(1, "0123456789abcdef"[last & 0xF]) + R"(","runtimeMinute":)" + std::to_string(last) + "}";
}

HistoryEntry entry(unsigned char last)
{
    // Uses the same byte for identifier and minutes as entryJSON, so the text and the value for
    // one number describe the same entry.
    return HistoryEntry(uuidOf(last), last, std::nullopt, std::nullopt, std::nullopt);
}

/// Unpadded base64url of any text, as the cursor of a page would carry it.
std::string cursorOf(const std::string& text)
{
    std::string cursor = Base64::encoded(text);
    std::replace(cursor.begin(), cursor.end(), '+', '-');
    std::replace(cursor.begin(), cursor.end(), '/', '_');
    // Drops the trailing padding: "v1:20" encodes to "djE6MjA=" and becomes "djE6MjA". With no
    // other character to find, npos + 1 wraps to 0 and the result is empty.
    cursor.erase(cursor.find_last_not_of('=') + 1);
    return cursor;
}

std::vector<int> numbers(int count)
{
    // Yields 0 to count - 1, so numbers(5) is 0, 1, 2, 3, 4. The count must not be negative, as
    // the cast would turn it into a huge size.
    std::vector<int> list(static_cast<std::size_t>(count));
    std::iota(list.begin(), list.end(), 0);
    return list;
}

} // namespace

TEST(UserCollectionPageTest, DecodesVersionedPagesWithTheirDefaults)
{
    struct Case {
        const char* label;
        std::string json;
        HistoryPage expected;
    };
    // Version falls back to 1 whether it is missing or null. The second case also has hasMore true
    // without a cursor: decoding accepts that pair as sent and does not check one against the
    // other.
    const Case cases[] = {
        {"version and revision missing", R"({"items":[)" + entryJSON(1) + R"(],"hasMore":false})",
         HistoryPage(1, {entry(1)}, std::nullopt, false, "", Origin::versioned)},
        {"nulls give the defaults",
         R"({"version":null,"items":[],"nextCursor":null,"hasMore":true,"revision":null})",
         HistoryPage(1, {}, std::nullopt, true, "", Origin::versioned)},
        {"everything sent, extra keys ignored",
         R"({"version":3,"items":[)" + entryJSON(1) + "," + entryJSON(2) +
             R"(],"nextCursor":"abc","hasMore":true,"revision":"r-9","total":40})",
         HistoryPage(3, {entry(1), entry(2)}, "abc", true, "r-9", Origin::versioned)},
        {"snake-case keys", R"({"items":[],"next_cursor":"abc","has_more":true})",
         HistoryPage(1, {}, "abc", true, "", Origin::versioned)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(snakeCaseDecoder().decode<HistoryPage>(c.json), c.expected);
    }

    // Items and hasMore have no default, and null does not stand in for them. A member that does
    // have a default still fails when its type is wrong, so version "1" is not replaced by 1. In
    // the last text one entry without a movieID fails the whole page. The std::string wrappers
    // give the braced list a single element type, which the loop needs.
    for (const std::string& json : {
             std::string(R"({"hasMore":false})"),
             std::string(R"({"items":[]})"),
             std::string(R"({"items":[],"hasMore":null})"),
             std::string(R"({"items":null,"hasMore":false})"),
             std::string(R"({"items":[],"hasMore":"false"})"),
             std::string(R"({"items":[],"hasMore":false,"version":"1"})"),
             std::string(R"({"items":[],"hasMore":false,"revision":7})"),
             std::string(R"({"items":[],"hasMore":false,"nextCursor":7})"),
             R"({"items":[)" + entryJSON(1) + R"(,{"runtimeMinute":1}],"hasMore":false})",
         }) {
        SCOPED_TRACE(json);
        decodingFailure<HistoryPage>(snakeCaseDecoder(), json);
    }
}

TEST(UserCollectionPageTest, EncodesWithoutItsOriginSoAReadPageIsVersioned)
{
    const HistoryPage bare(1, {entry(1)}, std::nullopt, false, "", Origin::versioned);
    // The exact text fixes three things: keys in ascending order, no nextCursor when there is
    // none, and no trace of the origin.
    EXPECT_EQ(encoded(bare), R"({"hasMore":false,"items":[{"movieID":"00000000-0000-0000-0000-000000000001",)"
                             R"("runtimeMinute":1}],"revision":"","version":1})");
    EXPECT_EQ(roundTripped(bare), bare);

    // Three entries with a limit of 2 give entries 1 and 2, hasMore true and a next cursor, so the
    // round trip below carries a filled page.
    const HistoryPage legacy = HistoryPage::legacyPage({entry(1), entry(2), entry(3)}, 2, std::nullopt);
    const HistoryPage read = roundTripped(legacy);
    EXPECT_EQ(read.origin, Origin::versioned);
    EXPECT_NE(read, legacy); // only the origin differs
    // Rebuilding the page from the legacy fields with the other origin shows that the remaining
    // fields survived the round trip.
    EXPECT_EQ(read, HistoryPage(legacy.version, legacy.items, legacy.nextCursor, legacy.hasMore, legacy.revision,
                                Origin::versioned));
}

TEST(UserCollectionPageTest, LegacyPagesAreCutFromTheCompleteList)
{
    const auto at = [](std::int64_t offset) { return std::optional<std::string>(LegacyCollectionCursor::encoded(offset)); };
    struct Case {
        const char* label;
        int count;
        std::int64_t limit;
        std::optional<std::string> cursor;
        std::vector<int> items;
        std::optional<std::string> nextCursor;
        const char* revision;
    };
    // The revision reads count, start, end, where end is the smaller of the count and start plus
    // limit. With 5 items, limit 2 and offset 2 the page runs from 2 to 4, and since 4 is below 5
    // a cursor for 4 follows. An offset past the end is kept as the start, hence "legacy-5-7-5"
    // with no items. The two largest values would overflow 64 bits if simply added; the end must
    // come out as 5 instead.
    const Case cases[] = {
        {"first page", 5, 2, std::nullopt, {0, 1}, at(2), "legacy-5-0-2"},
        {"middle page", 5, 2, at(2), {2, 3}, at(4), "legacy-5-2-4"},
        {"last entry", 5, 2, at(4), {4}, std::nullopt, "legacy-5-4-5"},
        {"end meets the count", 5, 2, at(3), {3, 4}, std::nullopt, "legacy-5-3-5"},
        {"offset past the end", 5, 2, at(7), {}, std::nullopt, "legacy-5-7-5"},
        {"offset at the end", 5, 2, at(5), {}, std::nullopt, "legacy-5-5-5"},
        {"empty list", 0, 2, std::nullopt, {}, std::nullopt, "legacy-0-0-0"},
        {"limit 0 is 1", 5, 0, std::nullopt, {0}, at(1), "legacy-5-0-1"},
        {"negative limit is 1", 5, -3, at(1), {1}, at(2), "legacy-5-1-2"},
        {"malformed cursor starts over", 5, 2, std::string("not a cursor"), {0, 1}, at(2), "legacy-5-0-2"},
        {"the largest offset saturates", 5, 50, at(std::numeric_limits<std::int64_t>::max()), {}, std::nullopt,
         "legacy-5-9223372036854775807-5"},
        {"the largest limit saturates", 5, std::numeric_limits<std::int64_t>::max(), at(2), {2, 3, 4}, std::nullopt,
         "legacy-5-2-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const NumberPage page = NumberPage::legacyPage(numbers(c.count), c.limit, c.cursor);
        // hasMore is derived from the expected cursor, so the two must agree on a legacy page.
        EXPECT_EQ(page, NumberPage(1, c.items, c.nextCursor, c.nextCursor.has_value(), c.revision,
                                   Origin::legacyFallback));
    }

    // A list too long for the table: offset 20 plus limit 20 ends at 40, below 45, so the next
    // cursor is 40.
    const NumberPage page = NumberPage::legacyPage(numbers(45), 20, at(20));
    EXPECT_EQ(page.revision, "legacy-45-20-40");
    EXPECT_EQ(page.items.front(), 20);
    EXPECT_EQ(page.items.size(), 20U);
    EXPECT_EQ(page.nextCursor, at(40));

    // Paging by the returned cursors visits every entry once, in order.
    std::vector<int> visited;
    std::optional<std::string> cursor;
    // Seven items by threes take three pages, starting at 0, 3 and 6. The bound of 10 ends the
    // loop if hasMore stays true by mistake, and the comparison below then fails.
    for (int pages = 0; pages < 10; ++pages) {
        const NumberPage next = NumberPage::legacyPage(numbers(7), 3, cursor);
        visited.insert(visited.end(), next.items.begin(), next.items.end());
        cursor = next.nextCursor;
        if (!next.hasMore) {
            break;
        }
    }
    EXPECT_EQ(visited, numbers(7));
}

TEST(UserCollectionPageTest, CursorsAreUnpaddedBase64URLOfTheirOffset)
{
    EXPECT_EQ(LegacyCollectionCursor::encoded(2), "djE6Mg");
    EXPECT_EQ(LegacyCollectionCursor::encoded(20), "djE6MjA");
    EXPECT_EQ(LegacyCollectionCursor::encoded(0), cursorOf("v1:0"));

    struct Case {
        const char* label;
        std::optional<std::string> cursor;
        std::int64_t offset;
    };
    // Whatever cannot be read as "v1:" plus a 64-bit number gives offset 0, which means the first
    // page, not an error. A plus sign is accepted, while negative numbers become 0. The largest
    // 64-bit value is kept, but one more gives 0 rather than being capped. The text "djE6MjAx1"
    // has nine characters, a length base64 cannot have, so it is not cut back to the valid eight.
    const Case cases[] = {
        {"absent", std::nullopt, 0},
        {"empty", std::string(), 0},
        {"unpadded", std::string("djE6MjA"), 20},
        {"padded", std::string("djE6MjA="), 20},
        {"sign", cursorOf("v1:+12"), 12},
        {"negative", cursorOf("v1:-3"), 0},
        {"nothing after the prefix", cursorOf("v1:"), 0},
        {"another version", cursorOf("v2:5"), 0},
        {"prefix in capitals", cursorOf("V1:5"), 0},
        {"not base64url", std::string("%%%"), 0},
        {"one character too many", std::string("djE6MjAx1"), 0},
        {"trailing text", cursorOf("v1:5x"), 0},
        {"blank inside", cursorOf("v1: 5"), 0},
        {"two signs", cursorOf("v1:+-5"), 0},
        {"not UTF-8", cursorOf("v1:5\xff"), 0},
        {"largest 64-bit offset", cursorOf("v1:9223372036854775807"), std::numeric_limits<std::int64_t>::max()},
        {"beyond 64 bits", cursorOf("v1:9223372036854775808"), 0},
        {"far beyond 64 bits", cursorOf("v1:123456789012345678901234567890"), 0},
        {"most negative", cursorOf("v1:-9223372036854775808"), 0},
        {"a server's own cursor", std::string("eyJpZCI6IjQyIn0"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(LegacyCollectionCursor::offset(c.cursor), c.offset);
    }
}
