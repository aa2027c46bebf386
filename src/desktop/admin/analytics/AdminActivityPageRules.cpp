/*
 * Holds the feed's and entry page's rules as free functions without stored state: they take
 * activity entries, filters or playback items and return texts, symbols, tints, rows and links.
 * Times pass through ICU, which does the calendar arithmetic for day groups and the formatting of
 * day headings. `days` returns positions into the caller's list, so they hold only for that list
 * unchanged. Where a locale or time zone parameter exists, leaving it out means the current one,
 * and `days` and `dayHeading` must be given the same zone.
 */
#include "AdminActivityPageRules.h"

#include "client/presentation/admin/analytics/AdminAnalyticsText.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "client/text/LocalizedText.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <map>
#include <memory>

namespace Vantrel::AdminActivityPageRules {

namespace {

// An empty locale stands for the current one, so callers can pass their own parameter straight
// through.
std::string activityLocale(std::string_view locale)
{
    return locale.empty() ? DetailLocaleText::currentLocaleIdentifier() : std::string(locale);
}

std::string activityText(const char* key) { return LocalizedText::resolved(key); }

// Puts a middle dot between parts, not before the first or after the last: "S2", "E5", "Pilot"
// becomes "S2 · E5 · Pilot". No parts give an empty string.
std::string joinedActivityParts(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Empty parts keep their place between separators.
        text += i == 0 ? parts[i] : " \u00B7 " + parts[i];
    }
    return text;
}

/// Leading and trailing white space and line breaks removed; none when nothing is left.
std::optional<std::string> normalizedActivityText(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    // Only these ASCII characters count as blank, so the search never cuts into a multi-byte UTF-8
    // character. For "  Up \n" the first kept position is 2 and the last 3, which gives "Up".
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const std::size_t first = text->find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t last = text->find_last_not_of(blanks);
    return text->substr(first, last - first + 1);
}

// ICU counts time as milliseconds since the Unix epoch in a double. Anything finer than a
// millisecond is dropped here, and `activityDateOf` cannot bring it back.
UDate activityUDate(Architecture::Date date)
{
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

Architecture::Date activityDateOf(UDate value)
{
    return Architecture::Date(std::chrono::duration_cast<Architecture::Date::duration>(
        std::chrono::milliseconds(static_cast<std::int64_t>(value))));
}

icu::Locale activityICULocale(const std::string& identifier)
{
    std::string tag = identifier;
    // `forLanguageTag` expects hyphens, while locale identifiers may use underscores: "en_US" is
    // turned into "en-US". A tag ICU rejects falls back to the root locale instead of failing.
    std::ranges::replace(tag, '_', '-');
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    return U_SUCCESS(status) && !locale.isBogus() ? locale : icu::Locale::getRoot();
}

std::string activityUTF8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

/// The calendar day containing a time: its start and the next day's start.
class ActivityDayFinder {
public:
    // The calendar takes ownership of the zone passed to it, so the zone must not be deleted here.
    // If ICU cannot build the calendar, it is dropped and `startOfDay` returns each time
    // unchanged.
    explicit ActivityDayFinder(const std::optional<std::string>& timeZone)
    {
        UErrorCode status = U_ZERO_ERROR;
        calendar_ = std::make_unique<icu::GregorianCalendar>(
            timeZone ? icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*timeZone))
                     : icu::TimeZone::createDefault(),
            status);
        if (U_FAILURE(status)) {
            calendar_.reset();
        }
    }

    Architecture::Date startOfDay(Architecture::Date date)
    {
        const UDate instant = activityUDate(date);
        // Entries of one day mostly follow each other: the last day found answers again.
        if (known_ && instant >= start_ && instant < end_) {
            return activityDateOf(start_);
        }
        if (!calendar_) {
            return date;
        }
        UErrorCode status = U_ZERO_ERROR;
        // Setting the time first fixes the date in the calendar's zone; zeroing the four time
        // fields then moves back to that day's start.
        calendar_->setTime(instant, status);
        calendar_->set(UCAL_HOUR_OF_DAY, 0);
        calendar_->set(UCAL_MINUTE, 0);
        calendar_->set(UCAL_SECOND, 0);
        calendar_->set(UCAL_MILLISECOND, 0);
        const UDate start = calendar_->getTime(status);
        // Adds a calendar day rather than 24 hours, so days of 23 or 25 hours around a clock
        // change end where they should. It alters the calendar itself, which is why `start` is
        // read before it.
        calendar_->add(UCAL_DATE, 1, status);
        const UDate end = calendar_->getTime(status);
        // ICU calls do nothing once the status holds a failure, so this one check covers all the
        // calls above. The cached day is dropped and the time stands in for its own day.
        if (U_FAILURE(status)) {
            known_ = false;
            return date;
        }
        start_ = start;
        end_ = end;
        known_ = true;
        return activityDateOf(start);
    }

private:
    std::unique_ptr<icu::Calendar> calendar_;
    // `start_` and `end_` mean something only while this is true.
    bool known_ = false;
    UDate start_ = 0;
    UDate end_ = 0;
};

// Live TV is left out: `metadata` shows a watched percentage for these two types and a watched
// duration for live TV.
bool isProgress(AdminActivityType type)
{
    return type == AdminActivityType::movieProgress || type == AdminActivityType::episodeProgress;
}

bool isEpisodeEntry(AdminActivityType type)
{
    return type == AdminActivityType::episodeProgress || type == AdminActivityType::episodeDownload;
}

} // namespace

// Groups come out in the order their day is first met, without sorting. Entries on Monday, Tuesday
// and Monday again give Monday with positions 0 and 2, then Tuesday with position 1. The days
// therefore run newest first only if the list does.
std::vector<Day> days(const std::vector<AdminActivityItem>& items, const std::optional<std::string>& timeZone)
{
    std::vector<Day> groups;
    if (items.empty()) {
        return groups;
    }
    ActivityDayFinder finder(timeZone);
    // The group of each day seen, by its start (none: the undated group).
    std::map<std::optional<Architecture::Date>, std::size_t> byDay;
    for (std::size_t position = 0; position < items.size(); ++position) {
        const auto& occurred = items[position].occurredAt;
        const std::optional<Architecture::Date> key =
            occurred ? std::optional(finder.startOfDay(*occurred)) : std::nullopt;
        // `groups.size()` is the index the new group will get, so it is stored before the push.
        // `try_emplace` leaves a day already seen untouched, and `found` then points to its
        // existing group. Entries without a time share the single key without a value.
        const auto [found, added] = byDay.try_emplace(key, groups.size());
        if (added) {
            groups.push_back({key, {}});
        }
        groups[found->second].items.push_back(position);
    }
    return groups;
}

// `day` is the start of a day in the zone given to `days`. Formatted in another zone it can name
// the wrong date: midnight in Tokyo is still the previous day in UTC.
std::string dayHeading(const std::optional<Architecture::Date>& day, std::string_view locale,
                       const std::optional<std::string>& timeZone)
{
    if (!day) {
        return activityText("Unknown date");
    }
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kFull, activityICULocale(activityLocale(locale))));
    if (!format) {
        return {};
    }
    if (timeZone) {
        // The format takes ownership of the zone. Without this call it uses ICU's default zone,
        // the same one `ActivityDayFinder` falls back to.
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*timeZone)));
    }
    icu::UnicodeString out;
    format->format(activityUDate(*day), out);
    return activityUTF8(out);
}

std::string timeOfDay(Architecture::Date date, std::string_view locale, const std::optional<std::string>& timeZone)
{
    // The "j" in the skeleton stands for the locale's preferred hour, on a 12 or 24 hour clock.
    return DetailLocaleText::templatedDate(date, "jmm", activityLocale(locale), timeZone);
}

// Each result must stay a string literal: the screens pass `data()` on as a C string without the
// length, which relies on the terminating null. The switch has no default, so a compiler can warn
// when a new type is not handled.
std::string_view symbol(AdminActivityType type) noexcept
{
    switch (type) {
    case AdminActivityType::movieProgress:
        return "film.fill";
    case AdminActivityType::episodeProgress:
        return "play.rectangle.fill";
    case AdminActivityType::liveTVWatch:
        return "tv.fill";
    case AdminActivityType::movieDownload:
        return "arrow.down.circle.fill";
    case AdminActivityType::episodeDownload:
        return "arrow.down.square.fill";
    case AdminActivityType::error:
        return "exclamationmark.triangle.fill";
    case AdminActivityType::unknown:
        break;
    }
    return "questionmark.circle.fill";
}

std::string typeTitle(AdminActivityType type)
{
    switch (type) {
    case AdminActivityType::movieProgress:
        return activityText("Movie");
    case AdminActivityType::episodeProgress:
        return activityText("Episode");
    case AdminActivityType::liveTVWatch:
        return activityText("Live TV");
    case AdminActivityType::movieDownload:
        return activityText("Movie Download");
    case AdminActivityType::episodeDownload:
        return activityText("Show Download");
    case AdminActivityType::error:
        return activityText("Error");
    case AdminActivityType::unknown:
        break;
    }
    return activityText("Unknown");
}

// A title that is missing or only blanks falls back to a general word for its type, so the result
// always comes from the entry or from a fixed text. Errors go through `errorTitle` with a count of
// 1, for the singular wording. An unknown type tries the movie title, then the episode title.
std::string title(const AdminActivityItem& item)
{
    switch (item.type) {
    case AdminActivityType::movieProgress:
    case AdminActivityType::movieDownload:
        return normalizedActivityText(item.movieTitle).value_or(activityText("Movie"));
    case AdminActivityType::episodeProgress:
    case AdminActivityType::episodeDownload:
        return normalizedActivityText(item.showTitle).value_or(activityText("Show"));
    case AdminActivityType::liveTVWatch:
        return normalizedActivityText(item.channelName).value_or(activityText("Live TV"));
    case AdminActivityType::error:
        return errorTitle(item.errorGroupKey, item.errorTitle, item.errorMessage, 1);
    case AdminActivityType::unknown:
        break;
    }
    if (auto movie = normalizedActivityText(item.movieTitle)) {
        return *movie;
    }
    return normalizedActivityText(item.episodeTitle).value_or(activityText("Unknown activity"));
}

// Season and episode numbers below 1 are left out, so an episode with season 0, number 3 and the
// title "Pilot" reads "E3 · Pilot". With no part left the result is none rather than an empty
// line, and `detailRows` then adds no episode row.
std::optional<std::string> episode(const AdminActivityItem& item)
{
    if (!isEpisodeEntry(item.type)) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    if (item.seasonNumber && *item.seasonNumber >= 1) {
        parts.push_back(AdminAnalyticsText::formatted("S%d", {*item.seasonNumber}));
    }
    if (item.episodeNumber && *item.episodeNumber >= 1) {
        parts.push_back(AdminAnalyticsText::formatted("E%d", {*item.episodeNumber}));
    }
    if (auto name = normalizedActivityText(item.episodeTitle)) {
        parts.push_back(std::move(*name));
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    return joinedActivityParts(parts);
}

// Hours are not padded and have no upper limit, while minutes and seconds take two digits: 3725
// gives "1:02:05" and -65 gives "-0:01:05".
std::string watchDuration(std::int64_t seconds)
{
    const bool negative = seconds < 0;
    // The magnitude as unsigned, so the most negative figure has one too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    const std::uint64_t hours = magnitude / 3600;
    const auto minutes = static_cast<int>(magnitude / 60 % 60);
    const auto rest = static_cast<int>(magnitude % 60);
    // Large enough for the longest case: the hours of a 64-bit count of seconds have at most 16
    // digits, plus a sign, six characters for the rest and the terminating null.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%llu:%02d:%02d", negative ? "-" : "",
                  static_cast<unsigned long long>(hours), minutes, rest);
    return buffer;
}

// The first part names the user: display name, else email, else a fixed text, so the line never
// lacks one. What follows depends on the type, with the runtime added for any type that has one.
std::string metadata(const AdminActivityItem& item)
{
    std::vector<std::string> parts;
    if (auto name = normalizedActivityText(item.userDisplayName)) {
        parts.push_back(std::move(*name));
    } else if (auto email = normalizedActivityText(item.userEmail)) {
        parts.push_back(std::move(*email));
    } else {
        parts.push_back(activityText("Unknown User"));
    }
    if (isProgress(item.type) && item.watchedPercentage) {
        // Keeps the figure within 0 to 100, so a recorded 130 reads as 100 percent. `detailRows`
        // shows the recorded value instead.
        parts.push_back(AdminAnalyticsText::formatted("Watched %d%%", {std::clamp<std::int64_t>(*item.watchedPercentage, 0, 100)}));
    }
    if (item.type == AdminActivityType::liveTVWatch && item.watchDurationSeconds) {
        // A negative duration counts as zero here and reads "0:00:00", whereas the detail row
        // keeps its sign.
        const std::string duration = watchDuration(std::max<std::int64_t>(*item.watchDurationSeconds, 0));
        parts.push_back(AdminAnalyticsText::formatted("Watched for %@", {std::string_view(duration)}));
    }
    if (item.runtimeMinute && *item.runtimeMinute >= 1) {
        parts.push_back(AdminAnalyticsText::formatted("%d min", {*item.runtimeMinute}));
    }
    if (item.type == AdminActivityType::error) {
        // Pointers to the fields let the loop read them without copying; the order in this list is
        // the order on the line.
        for (const auto* field : {&item.errorSource, &item.errorDeviceLabel, &item.errorPlatform, &item.errorAppVersion}) {
            if (auto value = normalizedActivityText(*field)) {
                parts.push_back(std::move(*value));
            }
        }
    }
    return joinedActivityParts(parts);
}

// A key with its own wording wins over the recorded texts. Otherwise the trimmed title is used,
// then the trimmed message, then a fixed text. Recorded texts are returned as they are, so `count`
// affects only the known keys.
std::string errorTitle(const std::optional<std::string>& key, const std::optional<std::string>& title,
                       const std::optional<std::string>& message, std::int64_t count)
{
    struct Known {
        std::string_view key;
        const char* one;
        const char* other;
    };
    // `other` is used for every count except 1, zero included. Keys must match exactly, letter
    // case included.
    static constexpr Known known[] = {
        {"auth.invalid_credentials", "Incorrect email or password attempt", "Incorrect email or password attempts"},
        {"auth.invalid_or_expired_refresh_token", "Invalid or expired refresh token", "Invalid or expired refresh tokens"},
        {"auth.expired_refresh_token", "Expired refresh token request", "Expired refresh token requests"},
        {"auth.refresh_token_required", "Missing refresh token", "Missing refresh token"},
        {"playback.stale_session", "Expired or replaced playback session", "Expired or replaced playback sessions"},
        {"playback.invalid_session", "Invalid playback session", "Invalid playback sessions"},
        {"auth.authentication_required", "Authentication required", "Authentication required"},
    };
    const bool one = count == 1;
    if (key) {
        // This key stays out of the table because its wording also depends on the recorded title,
        // which is compared exactly, before any trimming.
        if (*key == "auth.invalid_refresh_token") {
            if (title && *title == "Invalid or expired refresh token") {
                return activityText(one ? "Invalid or expired refresh token" : "Invalid or expired refresh tokens");
            }
            return activityText(one ? "Invalid refresh token request" : "Invalid refresh token requests");
        }
        for (const Known& entry : known) {
            if (*key == entry.key) {
                return activityText(one ? entry.one : entry.other);
            }
        }
    }
    if (auto trimmed = normalizedActivityText(title)) {
        return *trimmed;
    }
    if (auto trimmed = normalizedActivityText(message)) {
        return *trimmed;
    }
    return activityText("Unknown error");
}

std::string capturedEvents(std::int64_t count)
{
    return AdminAnalyticsText::formatted(count == 1 ? "%d captured event" : "%d captured events", {count});
}

// The values are, in order, whether to use the secondary text colour, the system colour's name for
// a dark palette, and the red, green and blue of the light one. When the first is true,
// `activityTintColor` ignores the others.
Tint tint(const AdminActivityItem& item)
{
    switch (item.type) {
    case AdminActivityType::movieProgress:
        return {false, "blue", 0, 87, 184};
    case AdminActivityType::episodeProgress:
        return {false, "green", 20, 115, 51};
    case AdminActivityType::liveTVWatch:
        return {false, "purple", 105, 45, 170};
    case AdminActivityType::movieDownload:
    case AdminActivityType::episodeDownload:
        return {false, "orange", 164, 70, 0};
    case AdminActivityType::error: {
        std::string severity = item.errorSeverity.value_or("");
        // Severity is compared in lower case, so "Warning" gives orange; anything but info and
        // warning gives red. The lambda takes an unsigned char because `std::tolower` is undefined
        // for negative values, which bytes beyond ASCII can be as plain char.
        std::ranges::transform(severity, severity.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (severity == "info") {
            return {false, "blue", 25, 61, 143};
        }
        if (severity == "warning") {
            return {false, "orange", 164, 70, 0};
        }
        return {false, "red", 179, 38, 30};
    }
    case AdminActivityType::unknown:
        break;
    }
    return {true, {}, 0, 0, 0};
}

std::string filterSummary(const std::set<AdminActivityFeedFilter>& filters)
{
    std::vector<std::string> titles;
    // Walks the full list of filters rather than the set, so the titles follow the order of the
    // menu, which `filterOptions` builds from the same list.
    for (const AdminActivityFeedFilter filter : AdminActivityFeedFilters::allCases) {
        if (filters.contains(filter)) {
            titles.push_back(AdminActivityFeedFilters::title(filter));
        }
    }
    if (titles.empty()) {
        return activityText("All activity");
    }
    const std::string joined = joinedActivityParts(titles);
    return AdminAnalyticsText::formatted("Active filters: %@", {std::string_view(joined)});
}

// Returns the complete next selection, or none when the click changes nothing. Clicking a selected
// filter removes it, so clicking the only one selected leaves the empty set, the same state as
// "all".
std::optional<std::set<AdminActivityFeedFilter>> filtersAfterClick(const std::set<AdminActivityFeedFilter>& current,
                                                                   AdminActivityFeedFilter clicked)
{
    if (clicked == AdminActivityFeedFilter::all) {
        // "All" stands for the empty set: it clears a selection and leaves none as it is.
        if (current.empty()) {
            return std::nullopt;
        }
        return std::set<AdminActivityFeedFilter>{};
    }
    std::set<AdminActivityFeedFilter> next = current;
    next.erase(AdminActivityFeedFilter::all);
    // `erase` returns how many elements it removed; zero means the filter was not selected, so it
    // is added.
    if (!next.erase(clicked)) {
        next.insert(clicked);
    }
    return next;
}

bool filterChecked(const std::set<AdminActivityFeedFilter>& current, AdminActivityFeedFilter filter)
{
    if (filter == AdminActivityFeedFilter::all) {
        // A set holding just `all` counts the same as the empty set.
        return current.empty() || (current.size() == 1 && current.contains(AdminActivityFeedFilter::all));
    }
    return current.contains(filter);
}

// Adds a row only for a value the entry has, and shows it as recorded: texts are not trimmed and
// numbers not limited, unlike in `metadata`. Row ids are fixed strings, while labels go through
// the localized texts.
std::vector<Row> detailRows(const AdminActivityItem& item, std::string_view locale,
                            const std::optional<std::string>& timeZone)
{
    std::vector<Row> rows;
    if (auto line = episode(item)) {
        rows.push_back({"episode", activityText("Episode"), std::move(*line)});
    }
    if (item.occurredAt) {
        rows.push_back({"occurred", activityText("Occurred"),
                        DetailLocaleText::templatedDate(*item.occurredAt, "yMdjmm", activityLocale(locale), timeZone)});
    }
    if (item.userDisplayName || item.userEmail) {
        // The email is used only when there is no display name at all; the condition above
        // guarantees that one of the two can be read.
        rows.push_back({"user", activityText("User"), item.userDisplayName ? *item.userDisplayName : *item.userEmail});
    }
    if (item.showTitle) {
        rows.push_back({"show", activityText("Show"), *item.showTitle});
    }
    if (item.watchDurationSeconds) {
        rows.push_back({"watchDuration", activityText("Watch duration"), watchDuration(*item.watchDurationSeconds)});
    }
    if (item.runtimeMinute) {
        rows.push_back({"runtime", activityText("Runtime"),
                        AdminAnalyticsText::formatted("%d min", {*item.runtimeMinute}, activityLocale(locale))});
    }
    if (item.watchedPercentage) {
        rows.push_back({"progress", activityText("Progress"),
                        DetailLocaleText::groupedCountText(*item.watchedPercentage, activityLocale(locale)) + "%"});
    }
    return rows;
}

// `AdminActivityEntryScreen::openLink` chooses its route by these keys, so a key added here also
// needs a branch there, or its link opens nothing. The order here is the order in which the page
// receives the links.
std::vector<Link> relatedLinks(const AdminActivityItem& item)
{
    std::vector<Link> links;
    if (item.userID) {
        links.push_back({"person", activityText("Person"), *item.userID});
    }
    if (item.movieID) {
        links.push_back({"movie", activityText("Movie insights"), *item.movieID});
    }
    if (item.showID) {
        links.push_back({"show", activityText("Show insights"), *item.showID});
    }
    if (item.errorID) {
        links.push_back({"error", activityText("Open error report"), *item.errorID});
    }
    return links;
}

std::string playbackSubtitle(const AdminPlaybackHistoryItem& item)
{
    return item.userDisplayName ? *item.userDisplayName : item.userEmail;
}

// Missing values are skipped rather than leaving a gap between separators, and with none of the
// three the result is empty.
std::string playbackFacts(const AdminPlaybackHistoryItem& item)
{
    std::vector<std::string> parts;
    for (const auto* field : {&item.deviceLabel, &item.platform, &item.appVersion}) {
        if (*field) {
            parts.push_back(**field);
        }
    }
    return joinedActivityParts(parts);
}

std::string endReport(const AdminPlaybackHistoryItem& item)
{
    return activityText(item.hasEndReport ? "End reported" : "No final report");
}

} // namespace Vantrel::AdminActivityPageRules
