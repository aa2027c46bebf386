/*
 * Turns the records of one person into values QML can show. The adminPerson functions on the
 * optional detail serve as projections for the screen's properties, and the role tables pair each
 * role name with a lambda that computes its value from one row. Both draw on the small helpers at
 * the top, which fix how a missing value looks: an empty text, a null or the localized "Not
 * recorded". Nothing here keeps state, so a value depends only on the record and on the locale and
 * text services it passes through.
 */
#include "desktop/admin/people/AdminPersonScreen.h"

#include "client/presentation/admin/analytics/AdminAnalyticsText.h"
#include "desktop/admin/AdminDiagnosticsFormat.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/people/AdminPeopleRules.h"
#include "desktop/admin/people/AdminPeopleText.h"
#include "desktop/bridge/QtValues.h"

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <QtCore/QVariantMap>

#include <algorithm>
#include <cctype>

namespace Vantrel::Desktop {

namespace {

// The key is the English wording itself, looked up with no arguments to fill in.
QString personLocalized(const char* key)
{
    return toQt(AdminAnalyticsText::formatted(key, {}));
}

// A missing date gives an empty text here, which the caller can leave out; personCatalogueDate
// puts a visible wording in its place.
QString personDate(const std::optional<Architecture::Date>& date)
{
    return date ? toQt(AdminAnalyticsPageRules::dateTime(*date)) : QString();
}

QString personCatalogueDate(const std::optional<Architecture::Date>& date)
{
    return date ? toQt(AdminAnalyticsPageRules::abbreviatedDateTime(*date)) : personLocalized("Not recorded");
}

// A record that cannot be formatted yields an empty text, so the role still holds a string.
template <class Record>
QVariant personDiagnostics(const Record& record)
{
    return toQt(AdminDiagnosticsFormat::formatted(record).value_or(std::string()));
}

// Only a missing runtime reads "Not recorded". A stored 0 is a value and fills the pattern like
// any other: 95 gives "95 min" in English.
QVariant personRuntime(const std::optional<std::int64_t>& minutes)
{
    return minutes ? toQt(AdminAnalyticsText::formatted("%d min", {*minutes}))
                   : QVariant(personLocalized("Not recorded"));
}

// Null means that no progress was recorded, while 0 seconds is a progress and is formatted as a
// time.
QVariant personProgress(const std::optional<std::int64_t>& seconds)
{
    return seconds ? QVariant(toQt(AdminPeopleRules::progressTime(*seconds))) : QVariant();
}

QVariantMap personDateLine(const char* label, const std::optional<Architecture::Date>& date)
{
    return {{QStringLiteral("label"), personLocalized(label)}, {QStringLiteral("value"), personDate(date)}};
}

/// The dates that are there, in the order given.
QVariantList personDateLines(std::initializer_list<std::pair<const char*, const std::optional<Architecture::Date>*>> lines)
{
    // The pairs hold addresses of the record's own optionals, so the dates are not copied into the
    // list; they must stay alive until this returns. With a creation date and an expiry but no
    // last use, two lines come out, still in the caller's order.
    QVariantList shown;
    for (const auto& [label, date] : lines) {
        if (date->has_value()) {
            shown.push_back(personDateLine(label, *date));
        }
    }
    return shown;
}

/// The text of a session id when it is a UUID in its 36-character form, any letter case.
std::optional<boost::uuids::uuid> personSessionUUID(const std::optional<std::string>& id)
{
    // Boost's generator also reads braced and undashed forms, so the length check already rules
    // those out.
    if (!id || id->size() != 36) {
        return std::nullopt;
    }
    // The form is 8-4-4-4-12 hex digits, which puts the dashes at 8, 13, 18 and 23 and makes 32
    // digits and 4 dashes, 36 in all. A dash elsewhere, or a digit in a dash's place, rejects the
    // text.
    for (std::size_t index = 0; index < id->size(); ++index) {
        const char c = (*id)[index];
        const bool dash = index == 8 || index == 13 || index == 18 || index == 23;
        // The cast matters because isxdigit is undefined for a negative char, which a non-ASCII
        // byte can be.
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    // The generator throws on malformed text. The checks above leave only the shape it accepts, so
    // an odd session id ends as nullopt and not as an exception.
    return boost::uuids::string_generator()(*id);
}

// Goes through AdminPeopleText so that counts look the same here as when QML formats them; an
// invalid QVariant stands for the missing count. The cast is needed where std::int64_t is long, a
// type for which QVariant has no constructor of its own.
QString personCount(std::optional<std::int64_t> count)
{
    return AdminPeopleText::counterText(count ? QVariant(static_cast<qlonglong>(*count)) : QVariant());
}

// Boost writes UUIDs in lower case, so the letters are raised afterwards. toupper needs an
// unsigned value, hence the lambda's parameter type.
QString personUpperID(const boost::uuids::uuid& id)
{
    std::string text = boost::uuids::to_string(id);
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return toQt(text);
}

// Keeps Boost's lower-case form, unlike personUpperID; without an id the text is empty.
QString personIdText(const std::optional<boost::uuids::uuid>& id)
{
    return id ? toQt(boost::uuids::to_string(*id)) : QString();
}

} // namespace

bool adminPersonHasDetail(const std::optional<AdminUserDetail>& detail) { return detail.has_value(); }

// The e-mail stands in only when the display name is absent. A display name that is present but
// empty is returned as it is.
QString adminPersonName(const std::optional<AdminUserDetail>& detail)
{
    return detail ? toQt(detail->user.displayName().value_or(detail->user.email())) : QString();
}

QString adminPersonEmail(const std::optional<AdminUserDetail>& detail)
{
    return detail ? toQt(detail->user.email()) : QString();
}

// False covers both an ordinary account and a detail that is not loaded; adminPersonHasDetail
// tells the two apart.
bool adminPersonIsAdmin(const std::optional<AdminUserDetail>& detail) { return detail && detail->user.isAdmin(); }

QVariant adminPersonDisplayName(const std::optional<AdminUserDetail>& detail)
{
    return detail ? optionalText(detail->user.displayName()) : QVariant();
}

QString adminPersonCreated(const std::optional<AdminUserDetail>& detail)
{
    return detail ? personDate(detail->user.createdAt()) : QString();
}

QString adminPersonUpdated(const std::optional<AdminUserDetail>& detail)
{
    return detail ? personDate(detail->user.updatedAt()) : QString();
}

QVariant adminPersonProfileImage(const std::optional<AdminUserDetail>& detail)
{
    return detail ? optionalText(detail->user.profileImageURL()) : QVariant();
}

QString adminPersonLastSeen(const std::optional<AdminUserDetail>& detail)
{
    return detail ? personDate(detail->stats.lastSeenAt) : QString();
}

// Without a detail the list is empty, not four counters reading "Not recorded": that wording is
// kept for a loaded record that lacks a count.
QVariantList adminPersonCounters(const std::optional<AdminUserDetail>& detail)
{
    if (!detail) {
        return {};
    }
    const AdminUserStats& stats = detail->stats;
    // The key is a fixed identifier and stays untranslated, while the title goes through
    // localization. The order of the calls below is the order of the list.
    const auto metric = [](const char* key, const char* title, std::optional<std::int64_t> count) {
        return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("title"), personLocalized(title)},
                           {QStringLiteral("value"), personCount(count)}};
    };
    return {metric("movieProgress", "Movie progress", stats.movieProgressCount),
            metric("episodeProgress", "Episode progress", stats.showProgressCount),
            metric("movieWatchlist", "Movie watchlist", stats.movieWatchlistCount),
            metric("showWatchlist", "Show watchlist", stats.showWatchlistCount)};
}

QString adminPersonStatistics(const std::optional<AdminUserDetail>& detail)
{
    return detail ? toQt(AdminDiagnosticsFormat::formatted(detail->stats).value_or(std::string())) : QString();
}

// Offers the same ten role names as the episode table, so "headline" and "context" are present
// here with constant values. The role names are the contract with whoever reads the rows: renaming
// one means changing its readers too.
std::vector<ListRole<AdminUserMovieProgress>> adminPersonMovieProgressRoles()
{
    using Row = AdminUserMovieProgress;
    return {
        {"rowTitle", [](const Row& row) -> QVariant {
             // The row's own title wins; without it a row with a library id reads "Movie" and one
             // without reads "Untitled". value_or evaluates its argument even when a title is
             // there, and the fallback is converted to std::string to match the title's type.
             return toQt(row.movieTitle.value_or(personLocalized(row.movieID ? "Movie" : "Untitled").toStdString()));
         }},
        {"plain", [](const Row& row) -> QVariant { return !row.movieID.has_value(); }},
        {"headline", [](const Row&) -> QVariant { return false; }},
        {"context", [](const Row&) -> QVariant { return QVariant(); }},
        {"posterKind", [](const Row& row) -> QVariant { return row.movieID ? QStringLiteral("libraryMovie") : QString(); }},
        {"posterId", [](const Row& row) -> QVariant { return personIdText(row.movieID); }},
        {"runtime", [](const Row& row) -> QVariant { return personRuntime(row.runtimeMinute); }},
        {"progress", [](const Row& row) -> QVariant { return personProgress(row.progressSeconds); }},
        {"lastPlayed", [](const Row& row) -> QVariant { return personCatalogueDate(row.lastPlayedAt); }},
        {"diagnostics", [](const Row& row) -> QVariant { return personDiagnostics(row); }},
    };
}

// Here the row is titled by its show, and the id that decides "plain", "headline" and the poster
// roles is the show's. The episode itself appears only in "context".
std::vector<ListRole<AdminUserEpisodeProgress>> adminPersonEpisodeProgressRoles()
{
    using Row = AdminUserEpisodeProgress;
    return {
        {"rowTitle", [](const Row& row) -> QVariant {
             return toQt(row.showTitle.value_or(personLocalized(row.showID ? "Show" : "Untitled Show").toStdString()));
         }},
        {"plain", [](const Row& row) -> QVariant { return !row.showID.has_value(); }},
        {"headline", [](const Row& row) -> QVariant { return !row.showID.has_value(); }},
        {"context", [](const Row& row) -> QVariant {
             // Title, season and episode are passed on as optionals, so the rule decides the
             // wording when some of them are missing.
             return toQt(AdminPeopleRules::episodeContext(row.episodeTitle, row.seasonNumber, row.episodeNumber));
         }},
        {"posterKind", [](const Row& row) -> QVariant { return row.showID ? QStringLiteral("libraryShow") : QString(); }},
        {"posterId", [](const Row& row) -> QVariant { return personIdText(row.showID); }},
        {"runtime", [](const Row& row) -> QVariant { return personRuntime(row.runtimeMinute); }},
        {"progress", [](const Row& row) -> QVariant { return personProgress(row.progressSeconds); }},
        {"lastPlayed", [](const Row& row) -> QVariant { return personCatalogueDate(row.lastPlayedAt); }},
        {"diagnostics", [](const Row& row) -> QVariant { return personDiagnostics(row); }},
    };
}

// The poster roles depend on the id alone, not on the title: a row that kept its title but has no
// movie id still gets an empty kind and id, and "plain" is true.
std::vector<ListRole<AdminUserWatchlistMovie>> adminPersonWatchlistMovieRoles()
{
    using Row = AdminUserWatchlistMovie;
    return {
        {"rowTitle", [](const Row& row) -> QVariant {
             return toQt(row.movieTitle.value_or(personLocalized(row.movieID ? "Movie" : "Untitled").toStdString()));
         }},
        {"plain", [](const Row& row) -> QVariant { return !row.movieID.has_value(); }},
        {"posterKind", [](const Row& row) -> QVariant { return row.movieID ? QStringLiteral("libraryMovie") : QString(); }},
        {"posterId", [](const Row& row) -> QVariant { return personIdText(row.movieID); }},
        {"added", [](const Row& row) -> QVariant { return personCatalogueDate(row.addedAt); }},
        {"diagnostics", [](const Row& row) -> QVariant { return personDiagnostics(row); }},
    };
}

std::vector<ListRole<AdminUserWatchlistShow>> adminPersonWatchlistShowRoles()
{
    using Row = AdminUserWatchlistShow;
    return {
        {"rowTitle", [](const Row& row) -> QVariant {
             // The fallback without an id is "Untitled" here, whereas the episode progress rows
             // use "Untitled Show".
             return toQt(row.showTitle.value_or(personLocalized(row.showID ? "Show" : "Untitled").toStdString()));
         }},
        {"plain", [](const Row& row) -> QVariant { return !row.showID.has_value(); }},
        {"posterKind", [](const Row& row) -> QVariant { return row.showID ? QStringLiteral("libraryShow") : QString(); }},
        {"posterId", [](const Row& row) -> QVariant { return personIdText(row.showID); }},
        {"added", [](const Row& row) -> QVariant { return personCatalogueDate(row.addedAt); }},
        {"diagnostics", [](const Row& row) -> QVariant { return personDiagnostics(row); }},
    };
}

// The device id is always there and is shown in upper case, unlike a session's id, which is an
// optional text.
std::vector<ListRole<AdminUserDevice>> adminPersonDeviceRoles()
{
    using Row = AdminUserDevice;
    return {
        {"rowTitle", [](const Row& row) -> QVariant {
             // Only a missing label becomes "Unknown device"; an empty one stays empty. The symbol
             // role gets the same optional label.
             return row.deviceLabel ? toQt(*row.deviceLabel) : personLocalized("Unknown device");
         }},
        {"symbol", [](const Row& row) -> QVariant { return toQt(AdminPeopleRules::deviceSymbol(row.deviceLabel)); }},
        {"deviceId", [](const Row& row) -> QVariant { return personUpperID(row.id); }},
        {"dates", [](const Row& row) -> QVariant {
             // Devices lead with the last use, sessions with the creation. personDateLines keeps
             // this order and drops the dates that are missing.
             return personDateLines({{"Last used", &row.lastUsedAt}, {"Created", &row.createdAt}, {"Expires", &row.expiresAt}});
         }},
        {"tokens", [](const Row& row) -> QVariant { return personCount(row.accessTokenCount); }},
        {"diagnostics", [](const Row& row) -> QVariant { return personDiagnostics(row); }},
    };
}

// A session's id is free text that may be missing or not a UUID, so it feeds three roles.
// "sessionId" passes the text on unchanged, "hasId" tells a missing id from an empty one, which
// look alike in "sessionId", and "historyId" is filled only when the text parses as a UUID, then
// in lower case.
std::vector<ListRole<UserSessionSummary>> adminPersonSessionRoles()
{
    using Row = UserSessionSummary;
    return {
        {"rowTitle", [](const Row& row) -> QVariant {
             return row.deviceLabel() ? toQt(*row.deviceLabel()) : personLocalized("Unknown device");
         }},
        {"symbol", [](const Row& row) -> QVariant { return toQt(AdminPeopleRules::deviceSymbol(row.deviceLabel())); }},
        {"sessionId", [](const Row& row) -> QVariant { return toQt(row.id().value_or(std::string())); }},
        {"hasId", [](const Row& row) -> QVariant { return row.id().has_value(); }},
        {"isCurrent", [](const Row& row) -> QVariant { return row.isCurrent(); }},
        {"appVersion", [](const Row& row) -> QVariant { return optionalText(row.appVersion()); }},
        {"dates", [](const Row& row) -> QVariant {
             // Taking these addresses relies on the accessors returning references to the row's
             // own members; one that returned by value would not compile here.
             return personDateLines(
                 {{"Created", &row.createdAt()}, {"Last used", &row.lastUsedAt()}, {"Expires", &row.expiresAt()}});
         }},
        {"tokens", [](const Row& row) -> QVariant { return personCount(row.accessTokenCount()); }},
        {"historyId", [](const Row& row) -> QVariant { return personIdText(personSessionUUID(row.id())); }},
        {"diagnostics", [](const Row& row) -> QVariant { return personDiagnostics(row); }},
    };
}

} // namespace Vantrel::Desktop
