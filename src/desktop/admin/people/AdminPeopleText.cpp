/*
 * Carries values between QML and the rules in AdminPeopleRules, which work on standard-library
 * types. A call converts its arguments, asks one rule and converts the answer back to a Qt string,
 * map or list. Optional arguments pass through the helpers of the anonymous namespace, so that the
 * rules see std::nullopt for a missing value. The class keeps no state and its invokable methods
 * are static, so C++ code calls them without an instance too.
 */
#include "desktop/admin/people/AdminPeopleText.h"

#include "client/config/DeviceLocale.h"
#include "desktop/admin/people/AdminPeopleRules.h"
#include "desktop/components/MacComponents.h"
#include "network/core/URL.h"

#include <QtCore/QLocale>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Desktop {

namespace PeopleRules = AdminPeopleRules;

namespace {

// QML's undefined arrives as an invalid QVariant and its null as a valid one holding a null
// pointer, so both are tested.
bool peopleTextAbsent(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

std::optional<std::string> peopleOptionalText(const QVariant& value)
{
    return peopleTextAbsent(value) ? std::nullopt : std::optional<std::string>(value.toString().toStdString());
}

std::optional<std::int64_t> peopleOptionalCount(const QVariant& value)
{
    // `ok` stays false when the value is absent, because toLongLong is then not called. Absent and
    // unconvertible values thus share one result: "12" gives 12, "abc" gives nullopt, and a real 0
    // stays a count.
    bool ok = false;
    const qint64 count = peopleTextAbsent(value) ? 0 : value.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(count) : std::nullopt;
}

QString peopleQString(const std::string& text) { return QString::fromStdString(text); }

} // namespace

AdminPeopleText::AdminPeopleText(QObject* parent) : QObject(parent) {}

QVariantMap AdminPeopleText::personRow(const QString& email, const QVariant& displayName, bool isAdmin)
{
    const PeopleRules::PersonRow row = PeopleRules::personRow(email.toStdString(), peopleOptionalText(displayName), isAdmin);
    // The rule only says whether there is a badge; its word is translated here.
    return {{QStringLiteral("title"), peopleQString(row.title)},
            {QStringLiteral("subtitle"), peopleQString(row.subtitle)},
            {QStringLiteral("symbol"), peopleQString(row.symbol)},
            {QStringLiteral("badge"), row.badge ? tr("Admin") : QString()}};
}

QString AdminPeopleText::episodeContext(const QVariant& title, const QVariant& season, const QVariant& episode)
{
    return peopleQString(
        PeopleRules::episodeContext(peopleOptionalText(title), peopleOptionalCount(season), peopleOptionalCount(episode)));
}

QString AdminPeopleText::deviceSymbol(const QVariant& label)
{
    return peopleQString(PeopleRules::deviceSymbol(peopleOptionalText(label)));
}

QString AdminPeopleText::progressTime(qint64 seconds) { return peopleQString(PeopleRules::progressTime(seconds)); }

QString AdminPeopleText::runtimeText(const QVariant& minutes)
{
    return peopleQString(PeopleRules::runtimeText(peopleOptionalCount(minutes)));
}

QString AdminPeopleText::counterText(const QVariant& count)
{
    // The locale is asked for on each call, not kept. The formatter borrows this local by
    // reference, so it may run only while counterText does.
    const QLocale locale(QString::fromStdString(deviceLocaleIdentifier()));
    return peopleQString(PeopleRules::counterText(peopleOptionalCount(count), [&locale](std::int64_t value) {
        return MacComponents::countText(value, locale).toStdString();
    }));
}

QString AdminPeopleText::serverName(const QString& baseURL)
{
    // The rule takes a parsed URL, so text that does not parse skips it.
    const std::optional<VantrelNetwork::URL> url = VantrelNetwork::URL::make(baseURL.toStdString());
    return url ? peopleQString(PeopleRules::serverName(*url)) : baseURL;
}

QStringList AdminPeopleText::confirmationLines(Confirmation confirmation, const QVariant& email)
{
    // The last branch takes whatever is not one of the first two, so a new enumerator needs a
    // branch of its own here.
    const PeopleRules::Confirmation which = confirmation == AdminAccess ? PeopleRules::Confirmation::adminAccess
                                      : confirmation == Deletion  ? PeopleRules::Confirmation::deletion
                                                                  : PeopleRules::Confirmation::passwordReset;
    QStringList lines;
    for (const std::string& line : PeopleRules::confirmationLines(which, peopleOptionalText(email))) {
        lines.append(peopleQString(line));
    }
    return lines;
}

} // namespace Vantrel::Desktop
