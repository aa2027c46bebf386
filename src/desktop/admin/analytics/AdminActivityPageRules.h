#pragma once

// The rules the console's activity feed, its entry page and the playback history show their
// records by, Qt-free: the feed's calendar days, an entry's symbol, titles, episode and metadata
// lines and tint, the error groups' titles and counts, the filter summary, the entry page's rows
// and links, and the playback history's card texts (its scope rows and quality
// summary are the session pages' rules). Texts are looked up for the
// current locale by their English keys; ICU stays in the .cpp.

#include "architecture/core/Clock.h"
#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "client/presentation/admin/analytics/AdminAnalyticsActivityViewModel.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::AdminActivityPageRules {

/// One calendar day of the feed: the start of the day (none for the entries without a time) and
/// the positions of its entries in the given list, in list order.
struct Day {
    std::optional<Architecture::Date> date;
    std::vector<std::size_t> items;
    bool operator==(const Day&) const = default;
};

/// The entries grouped by the calendar day of their time in `timeZone` (an ICU zone id; none:
/// the process's zone): the groups in the order of their first entry, the entries without a time
/// one group of their own, an entry joining the group of its day wherever it stands.
std::vector<Day> days(const std::vector<AdminActivityItem>& items,
                      const std::optional<std::string>& timeZone = std::nullopt);

/// A day's heading: the complete date style without a time ("Friday, January 5, 2024"), or
/// "Unknown date".
std::string dayHeading(const std::optional<Architecture::Date>& day, std::string_view locale = {},
                       const std::optional<std::string>& timeZone = std::nullopt);
/// The time of day in the locale's short form ("3:45 PM").
std::string timeOfDay(Architecture::Date date, std::string_view locale = {},
                      const std::optional<std::string>& timeZone = std::nullopt);

/// The symbol name of an entry type ("film.fill", …).
std::string_view symbol(AdminActivityType type) noexcept;
/// "Movie", "Episode", "Live TV", "Movie Download", "Show Download", "Error", "Unknown".
std::string typeTitle(AdminActivityType type);
/// The entry's title: its movie, show or channel (trimmed), the error's title, else the type's
/// fallback.
std::string title(const AdminActivityItem& item);
/// "S2 · E5 · The Return" for an episode entry; none for other types or without any part.
std::optional<std::string> episode(const AdminActivityItem& item);
/// The person, then the progress ("Watched 42%", clamped to 0…100) or the live-TV watch time
/// ("Watched for 1:02:03"), the runtime ("42 min", from 1 minute) and, for an error, its source,
/// device, platform and app version, joined by " · ".
std::string metadata(const AdminActivityItem& item);
/// The readable title of an error code: the fixed text of a known key (singular for a count of
/// exactly 1), else the trimmed title, else the trimmed message, else "Unknown error".
std::string errorTitle(const std::optional<std::string>& key, const std::optional<std::string>& title,
                       const std::optional<std::string>& message, std::int64_t count);
/// "%d captured event" for exactly 1, else "%d captured events".
std::string capturedEvents(std::int64_t count);
/// Seconds as "1:02:03" (hours unpadded, minutes and seconds two digits); a negative figure
/// keeps its sign ("-0:00:20").
std::string watchDuration(std::int64_t seconds);

/// An entry's colour: in a dark palette a system colour by name ("blue", "green", "purple",
/// "orange", "red"), in a light one a fixed sRGB colour; the secondary text colour in both for an
/// unknown entry.
struct Tint {
    bool secondary = false;
    std::string_view darkSystemColor;
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Tint&) const = default;
};
Tint tint(const AdminActivityItem& item);

/// "All activity", or "Active filters: " and the titles in the filters' order, joined by " · ".
std::string filterSummary(const std::set<AdminActivityFeedFilter>& filters);
/// What a click on a filter's menu row sends: the set with the filter switched (the complete new
/// set), for "All" the empty set while a filter is set and nothing while none is.
std::optional<std::set<AdminActivityFeedFilter>> filtersAfterClick(const std::set<AdminActivityFeedFilter>& current,
                                                                   AdminActivityFeedFilter clicked);
/// Whether a filter's menu row shows checked: "All" while no filter is set.
bool filterChecked(const std::set<AdminActivityFeedFilter>& current, AdminActivityFeedFilter filter);

/// One labelled value.
struct Row {
    std::string id;
    std::string label;
    std::string value;
    bool operator==(const Row&) const = default;
};

/// The entry page's "Activity" rows, each only with its value: episode, occurred, user (display
/// name, else e-mail, untrimmed), show, watch duration, runtime ("0 min" too) and progress
/// ("150%", unclamped).
std::vector<Row> detailRows(const AdminActivityItem& item, std::string_view locale = {},
                            const std::optional<std::string>& timeZone = std::nullopt);

/// One "Related" link of an entry: `key` "person", "movie", "show" or "error", its title and the
/// identifier it opens.
struct Link {
    std::string key;
    std::string title;
    boost::uuids::uuid id;
    bool operator==(const Link&) const = default;
};
/// The links whose identifier the entry holds, in that order; an episode links its show only,
/// and nothing leads to a live-TV channel.
std::vector<Link> relatedLinks(const AdminActivityItem& item);

// The playback history.

/// The display name when there is one (even empty), else the e-mail.
std::string playbackSubtitle(const AdminPlaybackHistoryItem& item);
/// The present ones of device label, platform and app version (empty ones too), joined by " · ".
std::string playbackFacts(const AdminPlaybackHistoryItem& item);
/// "End reported" or "No final report".
std::string endReport(const AdminPlaybackHistoryItem& item);

} // namespace Vantrel::AdminActivityPageRules
