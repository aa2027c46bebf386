/*
 * Pins down the exact text a log record renders to, along with the rules of its metadata values,
 * trace contexts and levels. Rendering is checked through a table of records, each paired with a
 * reveal flag and the expected string. The remaining tests compare values directly: what a
 * metadata value shows of itself, how a child context derives from its parent, and how raw numbers
 * map to levels, labels and symbols.
 */
#include "architecture/logging/LogLevel.h"
#include "architecture/logging/LogRecord.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Architecture;

namespace {

// The identifiers are parsed from upper-case text while the expected strings use lower case, so
// the trace cases also pin the letter case of the output.
const auto kTrace = boost::uuids::string_generator()("A1B2C3D4-0000-4000-8000-00000000000A");
const auto kSpan = boost::uuids::string_generator()("A1B2C3D4-0000-4000-8000-00000000000B");
const auto kParent = boost::uuids::string_generator()("A1B2C3D4-0000-4000-8000-00000000000C");

struct RenderCase {
    const char* name;
    LogRecord record;
    bool reveal;
    std::string expected;
};

// Optional parts default to absent, which is a different input from an empty string even where
// both render to nothing. The level and source of the record stay as LogRecord sets them.
LogRecord record(std::string message, std::optional<std::string> subsystem = std::nullopt,
                 std::optional<std::string> category = std::nullopt, LogMetadata metadata = {},
                 std::optional<LogTraceContext> trace = std::nullopt)
{
    LogRecord r;
    r.message = std::move(message);
    r.subsystem = std::move(subsystem);
    r.category = std::move(category);
    r.metadata = std::move(metadata);
    r.traceContext = trace;
    return r;
}

TEST(LogRecordTest, RendersMessageText)
{
    // The keys are listed with b before a, so the sorted output cannot come from insertion order.
    const LogMetadata mixed{{"b", LogMetadataValue::public_("2")}, {"a", LogMetadataValue::private_("x")}};
    // Parts are joined by single spaces, and an empty message still counts as a part when others
    // surround it: "[s]", "" and "k=v" give two spaces in a row. With reveal on, an empty private
    // value prints as "p=", but a redacted one has no text to reveal and stays hidden. Byte order
    // puts B (0x42) before a (0x61) and b (0x62), and the key starting with 0xC3 last.
    const std::vector<RenderCase> cases{
        {"private hidden, keys sorted", record("loaded", "net", std::nullopt, mixed), false, "[net] loaded a=<redacted> b=2"},
        {"private revealed", record("loaded", "net", std::nullopt, mixed), true, "[net] loaded a=x b=2"},
        {"empty subsystem and category add nothing", record("m", "", ""), false, "m"},
        {"category alone", record("m", std::nullopt, "cat"), false, "[cat] m"},
        {"empty message still a part", record("", "s", std::nullopt, {{"k", LogMetadataValue::public_("v")}}), false,
         "[s]  k=v"},
        {"only an empty message", record(""), false, ""},
        {"values without text",
         record("m", std::nullopt, std::nullopt,
                {{"p", LogMetadataValue::private_("")}, {"q", LogMetadataValue::redacted()}}),
         true, "m p= q=<redacted>"},
        {"trace without parent", record("m", "s", "c", {}, LogTraceContext{kTrace, kSpan, std::nullopt}), false,
         "[s] [c] [trace_id=a1b2c3d4-0000-4000-8000-00000000000a span_id=a1b2c3d4-0000-4000-8000-00000000000b] m"},
        {"trace with parent", record("m", std::nullopt, std::nullopt, {}, LogTraceContext{kTrace, kSpan, kParent}),
         false,
         "[trace_id=a1b2c3d4-0000-4000-8000-00000000000a span_id=a1b2c3d4-0000-4000-8000-00000000000b "
         "parent_span_id=a1b2c3d4-0000-4000-8000-00000000000c] m"},
        {"nothing is escaped", record("a=b [c]\nd", "x y", std::nullopt, {{"k k", LogMetadataValue::public_("v=]")}}),
         false, "[x y] a=b [c]\nd k k=v=]"},
        {"keys in byte order", record("m", std::nullopt, std::nullopt,
                                      {{"b", LogMetadataValue::public_("1")}, {"B", LogMetadataValue::public_("2")},
                                       {"\xC3\xA9", LogMetadataValue::public_("3")}, {"a", LogMetadataValue::public_("4")}}),
         false, "m B=2 a=4 b=1 \xC3\xA9=3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.record.renderedMessage(c.reveal), c.expected) << c.name;
    }
}

TEST(LogRecordTest, MetadataDescriptionHidesAllButPublic)
{
    EXPECT_EQ(LogMetadataValue::public_("v").description(), "v");
    EXPECT_EQ(LogMetadataValue::private_("secret").description(), "<redacted>");
    EXPECT_EQ(LogMetadataValue::redacted().description(), "<redacted>");
    // Visibility takes part in equality, so the same text is not enough to make two values equal.
    EXPECT_NE(LogMetadataValue::public_("v"), LogMetadataValue::private_("v"));
}

TEST(LogRecordTest, ChildContextMovesSpanToParent)
{
    const LogTraceContext root{kTrace, kSpan, std::nullopt};
    // The argument becomes the child's own span, the root's span becomes its parent, and the trace
    // stays the same.
    const LogTraceContext child = root.child(kParent);
    EXPECT_EQ(child.traceID, kTrace);
    EXPECT_EQ(child.spanID, kParent);
    EXPECT_EQ(child.parentSpanID, kSpan);
    // The two contexts differ only in the parent span, so comparison has to include it.
    EXPECT_NE(root, (LogTraceContext{kTrace, kSpan, kSpan}));
}

TEST(LogLevelTest, RawValuesLabelsAndSymbols)
{
    // Written as code points, independently of the byte spelling in the header.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"TRACE", "\u25AB\uFE0F"}, {"DEBUG", "\U0001F539"},     {"INFO", "\u2139\uFE0F"}, {"NOTICE", "\U0001F514"},
        {"WARNING", "\u26A0\uFE0F"}, {"ERROR", "\u2757\uFE0F"}, {"FAULT", "\U0001F6D1"},
    };
    // The raw value doubles as the index into both tables, so inserting or reordering a level
    // means changing the expected list and these bounds together.
    for (int raw = 0; raw <= 6; ++raw) {
        const auto level = logLevelFromRawValue(raw);
        // A fatal check, because the next lines dereference the level.
        ASSERT_TRUE(level.has_value());
        EXPECT_EQ(*level, allLogLevels[raw]);
        EXPECT_EQ(label(*level), expected[raw].first);
        EXPECT_EQ(symbol(*level), expected[raw].second) << raw;
    }
    // The values just outside the range on either side give no level instead of being clamped.
    EXPECT_FALSE(logLevelFromRawValue(7));
    EXPECT_FALSE(logLevelFromRawValue(-1));
    EXPECT_LT(LogLevel::trace, LogLevel::fault);
}

} // namespace
