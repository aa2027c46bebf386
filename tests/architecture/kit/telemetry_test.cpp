/*
 * Pins down how telemetry metadata values turn into text, when values and events compare equal,
 * and how sinks pass events on. The value and event tests compare freshly built objects and need
 * no sink. The sink tests submit one event to a composite and read back what the recording sinks
 * stored. Recorders that share a journal also show the order of delivery across sinks, which their
 * separate event lists could not.
 */
#include "architecture/telemetry/TelemetryEvent.h"
#include "architecture/telemetry/TelemetrySink.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

using namespace Architecture;

namespace {

// Stores a copy of each submitted event and, when given a journal, appends its name there. The
// journal is borrowed, so it must outlive the sink; null turns the naming off. Nothing here locks,
// so concurrent submits would race.
struct RecordingSink final : TelemetrySink {
    explicit RecordingSink(std::vector<std::string>* journal = nullptr, std::string name = {})
        : journal(journal), name(std::move(name)) {}
    void submit(const TelemetryEvent& event) override {
        events.push_back(event);
        if (journal) {
            journal->push_back(name);
        }
    }
    std::vector<TelemetryEvent> events;
    std::vector<std::string>* journal;
    std::string name;
};

// Written in upper case while StringValue expects lower case, so that test also covers the change
// of case.
const boost::uuids::uuid kID = boost::uuids::string_generator()("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// Builds an equal event on each call, so a recorded event can be compared with a fresh one.
TelemetryEvent screenEvent() {
    return TelemetryEvent::screen(ScreenTelemetry{"home", {{"count", TelemetryMetadataValue::publicInteger(3)}}});
}

} // namespace

TEST(TelemetryMetadataValueTest, StringValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        TelemetryMetadataValue value;
        std::optional<std::string> text;
    };
    // Non-finite decimals and redacted values must give no text, which nullopt keeps distinct from
    // an empty string. The int64 minimum is a case of its own because its magnitude does not fit
    // in an int64, so negating it before formatting would overflow.
    const Case cases[] = {
        {TelemetryMetadataValue::publicText("a b"), "a b"},
        {TelemetryMetadataValue::publicIdentifier(kID), "6f9619ff-8b86-d011-b42d-00c04fc964ff"},
        {TelemetryMetadataValue::publicInteger(-42), "-42"},
        {TelemetryMetadataValue::publicInteger(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {TelemetryMetadataValue::publicDecimal(0.1), "0.1"},
        {TelemetryMetadataValue::publicDecimal(2.5), "2.5"},
        {TelemetryMetadataValue::publicDecimal(inf), std::nullopt},
        {TelemetryMetadataValue::publicDecimal(-inf), std::nullopt},
        {TelemetryMetadataValue::publicDecimal(nan), std::nullopt},
        {TelemetryMetadataValue::publicBoolean(false), "false"},
        {TelemetryMetadataValue::publicBoolean(true), "true"},
        {TelemetryMetadataValue::redacted(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.stringValue(), c.text);
    }
}

TEST(TelemetryMetadataValueTest, DecimalTextReadsBackAsTheSameDouble) {
    // Covers a repeating fraction, negative zero, the smallest subnormal and the largest finite
    // double, where text with too few digits would read back as another number.
    for (double d : {1.0 / 3.0, 1e-300, 123456789.125, -0.0, 5e-324, 1.7976931348623157e308}) {
        const auto text = TelemetryMetadataValue::publicDecimal(d).stringValue();
        ASSERT_TRUE(text.has_value());
        double back = 0;
        // On failure from_chars leaves back at 0, which differs from the nonzero inputs; for -0.0
        // the sign check below catches it.
        std::from_chars(text->data(), text->data() + text->size(), back);
        EXPECT_EQ(back, d) << *text;
        // -0.0 == 0.0 holds, so the comparison above would accept a lost minus sign.
        EXPECT_EQ(std::signbit(back), std::signbit(d)) << *text;
    }
}

TEST(TelemetryMetadataValueTest, EqualityByCaseAndPayload) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Decimals compare as doubles, not as bits: NaN differs from itself and the two zeros are
    // equal.
    EXPECT_NE(TelemetryMetadataValue::publicDecimal(nan), TelemetryMetadataValue::publicDecimal(nan));
    EXPECT_EQ(TelemetryMetadataValue::publicDecimal(0.0), TelemetryMetadataValue::publicDecimal(-0.0));
    EXPECT_EQ(TelemetryMetadataValue::redacted(), TelemetryMetadataValue::redacted());
    EXPECT_NE(TelemetryMetadataValue::publicText("1"), TelemetryMetadataValue::publicInteger(1));
    EXPECT_EQ(TelemetryMetadataValue::publicIdentifier(kID), TelemetryMetadataValue::publicIdentifier(kID));
}

TEST(TelemetryEventTest, EqualityNeverCrossesCases) {
    const TelemetryMetadata metadata{{"k", TelemetryMetadataValue::publicText("v")}};
    // Name and metadata match on both sides, so only the event's case can make them differ.
    EXPECT_NE(TelemetryEvent::screen(ScreenTelemetry{"x", metadata}), TelemetryEvent::error(ErrorTelemetry{"x", metadata}));
    EXPECT_EQ(TelemetryEvent::error(ErrorTelemetry{"x", metadata}), TelemetryEvent::error(ErrorTelemetry{"x", metadata}));

    ActionTelemetry submitted{"home", "refresh", TelemetryMetadataValue::publicInteger(1), metadata,
                              TelemetryActionOrigin::submitted};
    // Each variant copies the same action and changes one field, so that field alone must break
    // equality.
    ActionTelemetry system = submitted;
    system.origin = TelemetryActionOrigin::system;
    EXPECT_NE(TelemetryEvent::action(submitted), TelemetryEvent::action(system));

    ActionTelemetry noTarget = submitted;
    noTarget.target.reset();
    EXPECT_NE(submitted, noTarget);

    // A NaN anywhere inside makes the event unequal to itself.
    const TelemetryEvent withNan = TelemetryEvent::span(
        SpanTelemetry{kID, "load", SpanTelemetry::Phase::failed,
                      {{"ratio", TelemetryMetadataValue::publicDecimal(std::numeric_limits<double>::quiet_NaN())}}});
    EXPECT_NE(withNan, withNan);
}

TEST(TelemetrySinkTest, CompositeHandsEachEventToEverySinkInOrder) {
    std::vector<std::string> journal;
    auto first = std::make_shared<RecordingSink>(&journal, "first");
    auto second = std::make_shared<RecordingSink>(&journal, "second");
    // The same sink is listed twice: duplicates are not merged, so one submit reaches it twice.
    CompositeTelemetrySink composite({first, second, first});

    composite.submit(screenEvent());

    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "first"}));
    EXPECT_EQ(first->events, (std::vector<TelemetryEvent>{screenEvent(), screenEvent()}));
    EXPECT_EQ(second->events, (std::vector<TelemetryEvent>{screenEvent()}));
}

TEST(TelemetrySinkTest, CompositeNestsAndEmptyOrNoopSinksAcceptEvents) {
    auto leaf = std::make_shared<RecordingSink>();
    // The vector type is spelled out because make_shared cannot deduce a braced list.
    auto inner = std::make_shared<CompositeTelemetrySink>(std::vector<std::shared_ptr<TelemetrySink>>{leaf});
    // The empty composite and the no-op sink stand before inner, so the leaf gets the event only
    // if neither stops the pass.
    CompositeTelemetrySink outer({std::make_shared<CompositeTelemetrySink>(std::vector<std::shared_ptr<TelemetrySink>>{}),
                                  std::make_shared<NoopTelemetrySink>(), inner});
    outer.submit(screenEvent());
    EXPECT_EQ(leaf->events.size(), 1u);
}
