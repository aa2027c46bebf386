/*
 * Checks the texts and symbols that the people pages show, at three levels: the plain C++ rules
 * over standard types, `AdminPeopleText` taking the variants that QML passes, and a QML object
 * that calls it by name. Some cases recur from level to level, which helps to tell a wrong rule
 * from a wrong conversion or a missing registration. A theme throughout is that an absent value
 * differs from an empty string or a zero. The tests share no state and can run in any order.
 */
#include "desktop/admin/people/AdminPeopleRules.h"

#include "desktop/admin/people/AdminPeopleText.h"
#include "desktop/components/MacComponents.h"
#include "network/core/URL.h"

#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace AdminPeopleRulesTests {

using namespace Vantrel::Desktop::AdminPeopleRules;
using Text = std::optional<std::string>;
using Count = std::optional<std::int64_t>;

// The e-mail takes the title's place only when there is no display name, and it stays in the
// second field in both cases. An administrator differs in the symbol as well as in the badge.
TEST(AdminPeopleRulesTest, PersonRowsNameThePersonAndMarkAdministrators)
{
    EXPECT_EQ(personRow("ann@example.com", "Ann", false),
              (PersonRow{"Ann", "ann@example.com", "person", std::nullopt}));
    EXPECT_EQ(personRow("bo@example.com", std::nullopt, true),
              (PersonRow{"bo@example.com", "bo@example.com", "person.badge.key", "Admin"}));
    // An empty display name is a name the server gave: shown as it is.
    EXPECT_EQ(personRow("cy@example.com", "", false).title, "");
}

// Season and episode count only as a pair: with season 1 alone or episode 4 alone, just the title
// is left. An absent title adds no trailing separator, and a title is not trimmed, as "  Pilot "
// shows.
TEST(AdminPeopleRulesTest, EpisodeContextJoinsTheNumbersAndTheTitle)
{
    struct Case {
        Text title;
        Count season;
        Count episode;
        std::string context;
    };
    const std::vector<Case> cases{
        {"Pilot", 1, 3, "S1 \u00b7 E3 \u00b7 Pilot"},
        {std::nullopt, 2, 5, "S2 \u00b7 E5"},
        {"", 1, std::nullopt, ""},
        {"Pilot", 1, std::nullopt, "Pilot"},
        {"Pilot", std::nullopt, 4, "Pilot"},
        {"  Pilot ", std::nullopt, std::nullopt, "  Pilot "},
        {std::nullopt, std::nullopt, std::nullopt, ""},
        {"Finale", 10, 12, "S10 \u00b7 E12 \u00b7 Finale"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(episodeContext(c.title, c.season, c.episode), c.context) << c.title.value_or("(none)");
    }
}

// The order of the checks matters: "iPad and iPhone" matches both and must give ipad. The near
// misses fix the patterns: "AppleTV" without the space and "Linux box" without the separator both
// fall back to display, as do an absent and an empty label.
TEST(AdminPeopleRulesTest, DeviceSymbolsFollowTheLabelFirstMatchFirst)
{
    const std::vector<std::pair<Text, std::string>> cases{
        {std::nullopt, "display"},
        {"", "display"},
        {"iPad Pro", "ipad"},
        {"iPad and iPhone", "ipad"},
        {"iPhone 15", "iphone"},
        {"iOS Simulator", "iphone"},
        {"Apple TV 4K", "appletv"},
        {"tvOS", "appletv"},
        {"AppleTV", "display"},
        {"MacBook Air", "desktopcomputer"},
        {"macOS", "desktopcomputer"},
        {"ThinkPad X1 \u00b7 Linux 6.8.0", "desktopcomputer"},
        {"PC \u00b7 Linux 6.1.0", "desktopcomputer"},
        {"PC", "desktopcomputer"},
        {"Android Phone", "display"},
        {"Linux box", "display"},
    };
    for (const auto& [label, symbol] : cases) {
        EXPECT_EQ(deviceSymbol(label), symbol) << label.value_or("(none)");
    }
}

// Progress is given in seconds and shown with unpadded hours, while a runtime is given in minutes
// and never split into hours.
TEST(AdminPeopleRulesTest, ProgressAndRuntimeTexts)
{
    // 3725 is 1 × 3600 + 2 × 60 + 5, and minutes and seconds are padded to two digits.
    EXPECT_EQ(progressTime(3725), "1:02:05");
    EXPECT_EQ(progressTime(0), "0:00:00");
    EXPECT_EQ(progressTime(2537), "0:42:17");
    EXPECT_EQ(progressTime(36000), "10:00:00");
    // A negative position is shown as zero, not with a minus sign.
    EXPECT_EQ(progressTime(-5), "0:00:00");
    EXPECT_EQ(runtimeText(0), "0 min");
    EXPECT_EQ(runtimeText(125), "125 min");
    EXPECT_EQ(runtimeText(std::nullopt), "Not recorded");
}

TEST(AdminPeopleRulesTest, ServerNameIsTheHostElseTheWholeAddress)
{
    using VantrelNetwork::URL;
    EXPECT_EQ(serverName(URL("https://media.example.com:8443/api/v1")), "media.example.com");
    EXPECT_EQ(serverName(URL("http://127.0.0.1:9000")), "127.0.0.1");
    EXPECT_EQ(serverName(URL("urn:vantrel:server")), "urn:vantrel:server");
    EXPECT_EQ(serverName(URL("file:///srv/media")), "file:///srv/media");
}

// The rule takes the number format as a function, which lets the test fix the locale on each call.
// For an absent count there is no number to hand over, so the fixed text comes back whatever the
// locale.
TEST(AdminPeopleRulesTest, CountersGroupOrSayNotRecorded)
{
    // The pages group with the application's locale, as every count of the console does.
    const auto english = [](std::int64_t value) {
        return Vantrel::Desktop::MacComponents::countText(value, QLocale(QStringLiteral("en_US"))).toStdString();
    };
    const auto german = [](std::int64_t value) {
        return Vantrel::Desktop::MacComponents::countText(value, QLocale(QStringLiteral("de_DE"))).toStdString();
    };
    EXPECT_EQ(counterText(Count{1234}, english), "1,234");
    EXPECT_EQ(counterText(Count{1234}, german), "1.234");
    EXPECT_EQ(counterText(Count{0}, english), "0");
    EXPECT_EQ(counterText(std::nullopt, english), "Not recorded");
}

// The first line is always the e-mail's place, left empty when it is unknown, so the number of
// lines depends only on the kind of confirmation: two for access and deletion, one for a password
// reset.
TEST(AdminPeopleRulesTest, ConfirmationLinesLeadWithTheEmailEvenWhenItIsMissing)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(confirmationLines(Confirmation::adminAccess, "ann@example.com"),
              (Lines{"ann@example.com", "This changes permission to manage Vantrel."}));
    EXPECT_EQ(confirmationLines(Confirmation::deletion, std::nullopt),
              (Lines{"", "This permanently deletes the user account and all active sessions."}));
    EXPECT_EQ(confirmationLines(Confirmation::passwordReset, "ann@example.com"), (Lines{"ann@example.com"}));
    EXPECT_EQ(confirmationLines(Confirmation::passwordReset, std::nullopt), (Lines{""}));
}

TEST(AdminPeopleRulesTest, QmlValuesReadNullAndUndefinedAsAbsent)
{
    using Vantrel::Desktop::AdminPeopleText;
    // A default-constructed QVariant is how QML's undefined arrives, and one holding nullptr is
    // how null does. They are different variants, so both are tried.
    const QVariant undefined;
    const QVariant null = QVariant::fromValue(nullptr);
    const QVariantMap row = AdminPeopleText::personRow(QStringLiteral("ann@example.com"), null, true);
    EXPECT_EQ(row.value(QStringLiteral("title")).toString(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(row.value(QStringLiteral("badge")).toString(), QStringLiteral("Admin"));
    EXPECT_EQ(AdminPeopleText::personRow(QStringLiteral("a@b.c"), QStringLiteral("Ann"), false)
                  .value(QStringLiteral("badge"))
                  .toString(),
              QString());
    // Zero is a count, not a missing one.
    EXPECT_EQ(AdminPeopleText::runtimeText(0), QStringLiteral("0 min"));
    EXPECT_EQ(AdminPeopleText::runtimeText(undefined), QStringLiteral("Not recorded"));
    EXPECT_EQ(AdminPeopleText::counterText(null), QStringLiteral("Not recorded"));
    // No locale is passed at this level, so the comma depends on the default locale of the test
    // process.
    EXPECT_EQ(AdminPeopleText::counterText(1234), QStringLiteral("1,234"));
    EXPECT_EQ(AdminPeopleText::episodeContext(undefined, 1, null), QString());
    EXPECT_EQ(AdminPeopleText::episodeContext(QStringLiteral("Pilot"), 1, 3), QStringLiteral("S1 \u00b7 E3 \u00b7 Pilot"));
    EXPECT_EQ(AdminPeopleText::deviceSymbol(null), QStringLiteral("display"));
    EXPECT_EQ(AdminPeopleText::serverName(QStringLiteral("https://media.example.com:8443/api")),
              QStringLiteral("media.example.com"));
    // Text that is not an address comes back unchanged, so the page still has something to show.
    EXPECT_EQ(AdminPeopleText::serverName(QStringLiteral("not a url")), QStringLiteral("not a url"));
    // The result is a list with one empty string, which is not the same as an empty list.
    EXPECT_EQ(AdminPeopleText::confirmationLines(AdminPeopleText::PasswordReset, undefined), QStringList{QString()});
}

// Covers what the direct calls cannot: that the module can be imported and that the singleton's
// functions and enum values are reachable by name from QML.
TEST(AdminPeopleRulesTest, PagesReachTheTextsAsASingleton)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Vantrel.Desktop
        QtObject {
            property string symbol: AdminPeopleText.deviceSymbol("Apple TV 4K")
            property string count: AdminPeopleText.counterText(undefined)
            property var lines: AdminPeopleText.confirmationLines(AdminPeopleText.Deletion, null)
        })",
                      QUrl());
    // An unknown import or a syntax error surfaces here, with the engine's message, before
    // `create()` is tried.
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // The caller owns the created object. It is declared after the engine, so it is destroyed
    // first.
    const std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->property("symbol").toString(), QStringLiteral("appletv"));
    EXPECT_EQ(object->property("count").toString(), QStringLiteral("Not recorded"));
    EXPECT_EQ(object->property("lines").toStringList(),
              (QStringList{QString(), QStringLiteral("This permanently deletes the user account and all active sessions.")}));
}

} // namespace AdminPeopleRulesTests
