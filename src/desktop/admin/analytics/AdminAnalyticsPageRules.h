#pragma once

// The rules the console's analytics pages show their data by, Qt-free: the load-more rule of
// paged lists, the headline metrics, counts and dates as texts, the seasons of a show's
// episodes, an episode's heading line, the overview's card columns and an error row's subtitle.
// Texts are looked up for the current locale by their English keys; ICU stays in the .cpp.

#include "architecture/core/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {
struct AdminAnalyticsPageMetadata;
struct AdminContentAggregateStats;
} // namespace Vantrel

namespace Vantrel::AdminAnalyticsPageRules {

/// Whether "Load more" is offered: at least one item loaded and, with a known page count, the
/// page below it, else fewer items loaded than the total.
bool hasMore(std::int64_t page, std::optional<std::int64_t> pageCount, std::int64_t total, std::int64_t loadedCount);
/// The same over a list's page metadata; never without metadata.
bool hasMore(const AdminAnalyticsPageMetadata* metadata, std::int64_t loadedCount);

/// One headline tile: `key` names it for accessibility ("mac.admin.metric.<key>"); tiles are
/// identified by their position, so two with the same key both show.
struct Metric {
    std::string key;
    std::string title;
    std::string value;
    bool operator==(const Metric&) const = default;
};

/// The count in the locale's digits with grouping separators, "Not recorded" when absent.
/// `locale` empty: the current locale.
std::string count(std::optional<std::int64_t> value, std::string_view locale = {});
/// "%d min" filled with the minutes, never grouped nor turned into hours.
std::string minutes(std::int64_t value, std::string_view locale = {});
/// Viewers, total plays and recorded runtime, in that order.
std::vector<Metric> metrics(const AdminContentAggregateStats& stats, std::string_view locale = {});

/// The locale's numeric date with the short time ("1/5/2024, 3:04 PM"), in the process's time
/// zone unless one is given.
std::string dateTime(Architecture::Date date, std::string_view locale = {},
                     const std::optional<std::string>& timeZone = std::nullopt);

/// The locale's abbreviated date with the short time ("Jan 5, 2024, 3:04 PM").
std::string abbreviatedDateTime(Architecture::Date date, std::string_view locale = {},
                                const std::optional<std::string>& timeZone = std::nullopt);

/// Display name, else e-mail, else "Person".
std::string viewerName(const std::optional<std::string>& displayName, const std::optional<std::string>& email);

/// "S%d · E%d" when both numbers are present, else empty.
std::string episodeCode(std::optional<std::int64_t> season, std::optional<std::int64_t> episode);
/// An episode page's second heading line: the show's title (or "Show") when opened from a show,
/// then the episode code, joined by " · ".
std::string headingContext(bool hasShowContext, const std::optional<std::string>& showTitle,
                           std::optional<std::int64_t> season, std::optional<std::int64_t> episode);

/// One episode as the seasons grouping reads it: its position in the model's list.
struct EpisodeNumbers {
    std::optional<std::int64_t> season;
    std::optional<std::int64_t> episode;
};
struct Season {
    std::optional<std::int64_t> number;
    /// Positions in the given list, by episode number (absent last), stable.
    std::vector<std::size_t> episodes;
    bool operator==(const Season&) const = default;
};
/// Seasons by number ascending, the season without number last.
std::vector<Season> seasons(const std::vector<EpisodeNumbers>& episodes);
/// "Season %d", or "Season not recorded".
std::string seasonTitle(std::optional<std::int64_t> number);

/// Columns of an equal-column grid: the whole part of (width + spacing) / (minimum + spacing),
/// at least 1.
int gridColumns(double width, double minimum, double spacing);
/// The overview's cards: 280 minimum, 16 apart.
int overviewColumns(double width);
/// Metric tiles: 150 minimum, 12 apart.
int metricColumns(double width);

/// The present values among platform, device label and time, joined by " · ".
std::string errorSubtitle(const std::optional<std::string>& platform, const std::optional<std::string>& deviceLabel,
                          const std::optional<std::string>& occurredAt);

} // namespace Vantrel::AdminAnalyticsPageRules
