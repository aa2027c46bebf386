/*
 * Checks the conversion of C++ model values into the forms QML sees, `toQt`, and the way back,
 * `fromQt`. One helper sends samples through both directions; the other tests pin the exact Qt
 * form, the refusals and the values a JavaScript engine hands over. `fromQt` answers with an
 * optional whose empty state means the value was refused, so for a type that is itself optional
 * there are two layers to keep apart: refused, and accepted as absent.
 */
#include "desktop/bridge/QtValues.h"

#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>

#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Vantrel::Desktop::fromQt;
using Vantrel::Desktop::toQt;

// The gap before 7 shows that the number itself is carried, not a position in the list. The
// one-byte type holds at most 255, which is why 300 is refused further down.
enum class Kind : std::uint8_t { movie, show, person = 7 };

const boost::uuids::uuid someID = boost::uuids::string_generator()(std::string("0f8fad5b-d9cb-469f-a165-70867728950e"));

/// Shows `value` as QML would read it and writes it back.
template <class T>
void expectRoundTrip(const T& value, const char* name)
{
    const QVariant shown = QVariant::fromValue(toQt(value));
    const std::optional<T> back = fromQt<T>(shown);
    // A failure here leaves only this helper, so the calling test still tries its remaining
    // values; `name` tells which one failed.
    ASSERT_TRUE(back.has_value()) << name << ": " << shown.toString().toStdString();
    EXPECT_EQ(*back, value) << name;
}

TEST(QtValues, EveryKindOfModelValueComesBackAsItWent)
{
    // The count ends in 456 ms, which a conversion keeping whole seconds would lose.
    const Architecture::Date date{std::chrono::milliseconds(1'765'000'123'456)};
    expectRoundTrip(std::string("Amélie"), "text");
    expectRoundTrip(true, "bool");
    expectRoundTrip(-17, "int");
    expectRoundTrip(0.25, "double");
    // This is 2^53 + 1. Passed through a double it would come back as 9007199254740992.
    expectRoundTrip(std::int64_t{9'007'199'254'740'993}, "int64 beyond a double's precision");
    expectRoundTrip(std::uint64_t{42}, "uint64");
    expectRoundTrip(Kind::person, "enumeration");
    expectRoundTrip(someID, "UUID");
    expectRoundTrip(date, "date");
    expectRoundTrip(VantrelNetwork::URL("https://media.example.test/a%20b?q=1#top"), "URL");
    expectRoundTrip(std::optional<std::string>("x"), "optional text");
    expectRoundTrip(std::optional<boost::uuids::uuid>(someID), "optional UUID");
    // For an absent value the outer optional is filled and the inner one empty, so it passes the
    // helper's has_value check and then compares equal to the input.
    expectRoundTrip(std::optional<boost::uuids::uuid>(), "absent UUID");
    expectRoundTrip(std::optional<Architecture::Date>(date), "optional date");
    expectRoundTrip(std::optional<std::int64_t>(), "absent int64");
    expectRoundTrip(std::optional<Kind>(Kind::show), "optional enumeration");
    expectRoundTrip(std::vector<std::string>{"a", "b"}, "texts");
    expectRoundTrip(std::vector<std::int64_t>{1, -2, 3}, "int64s");
    expectRoundTrip(std::vector<boost::uuids::uuid>{someID, boost::uuids::uuid{}}, "UUIDs");
}

TEST(QtValues, ShowsValuesInTheirQtForm)
{
    EXPECT_EQ(QVariant::fromValue(toQt(std::uint64_t{5})).metaType(), QMetaType::fromType<qint64>());
    // The shown form is signed, so a value above its range is held at the largest qint64 instead
    // of wrapping round to -1.
    EXPECT_EQ(toQt(std::numeric_limits<std::uint64_t>::max()), std::numeric_limits<qint64>::max());
    EXPECT_EQ(toQt(someID), QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    const QDateTime date = toQt(Architecture::Date{std::chrono::milliseconds(0)});
    EXPECT_EQ(date.timeSpec(), Qt::UTC);
    EXPECT_EQ(date.toString(Qt::ISODate), QStringLiteral("1970-01-01T00:00:00Z"));
    // An absent number gives an invalid variant, while an absent text gives an empty string.
    EXPECT_FALSE(toQt(std::optional<int>()).isValid());
    EXPECT_EQ(toQt(std::optional<std::string>()), QString());
}

TEST(QtValues, RefusesValuesOfAnotherKind)
{
    struct Case {
        const char* name;
        bool converted;
    };
    // The conversions run while this table is built, and only whether a value came out is kept.
    // For "beyond int", 1 << 40 is 1,099,511,627,776, above the int limit of 2,147,483,647.
    const std::vector<Case> cases{
        {"number as text", fromQt<std::string>(QVariant(3)).has_value()},
        {"text as bool", fromQt<bool>(QVariant(QStringLiteral("true"))).has_value()},
        {"fraction as int", fromQt<int>(QVariant(1.5)).has_value()},
        {"beyond int", fromQt<int>(QVariant(qint64{1} << 40)).has_value()},
        {"negative as unsigned", fromQt<std::uint64_t>(QVariant(-1)).has_value()},
        {"beyond an enumeration's type", fromQt<Kind>(QVariant(300)).has_value()},
        {"NaN as int64", fromQt<std::int64_t>(QVariant(std::numeric_limits<double>::quiet_NaN())).has_value()},
        {"text as double", fromQt<double>(QVariant(QStringLiteral("1"))).has_value()},
        {"short UUID", fromQt<boost::uuids::uuid>(QVariant(QStringLiteral("0f8fad5b-d9cb"))).has_value()},
        {"UUID with braces", fromQt<boost::uuids::uuid>(QVariant(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950}"))).has_value()},
        {"number as UUID", fromQt<boost::uuids::uuid>(QVariant(7)).has_value()},
        {"text as date", fromQt<Architecture::Date>(QVariant(QStringLiteral("2026-01-01"))).has_value()},
        {"invalid date", fromQt<Architecture::Date>(QVariant(QDateTime())).has_value()},
        {"empty URL text", fromQt<VantrelNetwork::URL>(QVariant(QString())).has_value()},
        {"number as URL", fromQt<VantrelNetwork::URL>(QVariant(1)).has_value()},
        {"wrong inner kind of an optional", fromQt<std::optional<int>>(QVariant(QStringLiteral("1"))).has_value()},
        {"text as a list", fromQt<std::vector<std::string>>(QVariant(QStringLiteral("a"))).has_value()},
        {"list with a wrong element", fromQt<std::vector<int>>(QVariant(QVariantList{1, QStringLiteral("2")})).has_value()},
        {"undefined as text", fromQt<std::string>(QVariant()).has_value()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.converted) << c.name;
    }
}

TEST(QtValues, ReadsJavaScriptValuesAsQmlPassesThem)
{
    QJSEngine engine;
    const QJSValue list = engine.evaluate(QStringLiteral("[1, 2, 3]"));
    EXPECT_EQ(fromQt<std::vector<int>>(QVariant::fromValue(list)), (std::vector<int>{1, 2, 3}));
    // Null is accepted as "absent", so the expected value is a filled outer optional around an
    // empty one. Comparing with a plain empty optional would mean a refusal instead.
    EXPECT_EQ(fromQt<std::optional<int>>(QVariant::fromValue(engine.evaluate(QStringLiteral("null")))), std::optional<std::optional<int>>(std::optional<int>()));
    // A default QJSValue is JavaScript's undefined, and an optional reads it like null.
    EXPECT_EQ(fromQt<std::optional<int>>(QVariant::fromValue(QJSValue())), std::optional<std::optional<int>>(std::optional<int>()));
}

} // namespace
