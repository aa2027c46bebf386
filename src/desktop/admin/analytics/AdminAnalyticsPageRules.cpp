/*
 * Holds the display rules of the analytics pages as stateless functions over plain values, so they
 * can be used without Qt. Texts come from the string table or from locale-aware formatters, and an
 * empty locale argument stands for the current one. Small rules feed larger ones: metrics builds
 * on count and minutes, headingContext on episodeCode, and both column helpers on gridColumns.
 * Absent optionals are handled here, as a fallback text, an empty text or a last place in the
 * order, so callers can pass them on unchecked.
 */
#include "AdminAnalyticsPageRules.h"

#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"
#include "client/domain/entities/analytics/AdminContentInsights.h"
#include "client/presentation/admin/analytics/AdminAnalyticsText.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "client/text/LocalizedText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace Vantrel::AdminAnalyticsPageRules {

namespace {

std::string analyticsLocale(std::string_view locale)
{
    return locale.empty() ? DetailLocaleText::currentLocaleIdentifier() : std::string(locale);
}

// The separator is added only once some text exists, so a single part stands alone and no parts
// give an empty text.
std::string joinedWithDots(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) {
            text += " \u00B7 ";
        }
        text += part;
    }
    return text;
}

// Stands in for a missing season or episode number, so that ordinary ascending order puts it last.
constexpr std::int64_t absentLast = std::numeric_limits<std::int64_t>::max();

} // namespace

bool hasMore(std::int64_t page, std::optional<std::int64_t> pageCount, std::int64_t total, std::int64_t loadedCount)
{
    // An empty list offers no further page, even when the page count says that more exist.
    if (loadedCount <= 0) {
        return false;
    }
    // A known page count decides alone: page 3 of 3 gives false even if fewer items are loaded
    // than the total. Without it, 20 loaded of 45 gives true.
    if (pageCount) {
        return page < *pageCount;
    }
    return loadedCount < total;
}

bool hasMore(const AdminAnalyticsPageMetadata* metadata, std::int64_t loadedCount)
{
    return metadata != nullptr && hasMore(metadata->page, metadata->pageCount, metadata->total, loadedCount);
}

std::string count(std::optional<std::int64_t> value, std::string_view locale)
{
    // Only an absent value reads "Not recorded"; a recorded zero is formatted as a number.
    if (!value) {
        return LocalizedText::resolved("Not recorded");
    }
    return DetailLocaleText::groupedCountText(*value, analyticsLocale(locale));
}

std::string minutes(std::int64_t value, std::string_view locale)
{
    return AdminAnalyticsText::formatted("%d min", {value}, locale);
}

std::vector<Metric> metrics(const AdminContentAggregateStats& stats, std::string_view locale)
{
    // The keys are fixed identifiers, while the titles are translated. The runtime's absence is
    // checked here because minutes takes a plain integer.
    return {
        {"viewers", LocalizedText::resolved("Viewers"), count(stats.viewerCount, locale)},
        {"plays", LocalizedText::resolved("Total plays"), count(stats.totalPlays, locale)},
        {"runtime", LocalizedText::resolved("Recorded runtime"),
         stats.totalRuntimeMinutes ? minutes(*stats.totalRuntimeMinutes, locale)
                                   : LocalizedText::resolved("Not recorded")},
    };
}

std::string dateTime(Architecture::Date date, std::string_view locale, const std::optional<std::string>& timeZone)
{
    // An ICU skeleton names the wanted fields, not their order: the locale arranges them, and "j"
    // picks its 12- or 24-hour clock.
    return DetailLocaleText::templatedDate(date, "yMdjmm", analyticsLocale(locale), timeZone);
}

std::string abbreviatedDateTime(Architecture::Date date, std::string_view locale,
                                const std::optional<std::string>& timeZone)
{
    return DetailLocaleText::templatedDate(date, "yMMMdjmm", analyticsLocale(locale), timeZone);
}

std::string viewerName(const std::optional<std::string>& displayName, const std::optional<std::string>& email)
{
    // Presence decides, not content: a display name that is present but empty is still the one
    // returned.
    if (displayName) {
        return *displayName;
    }
    if (email) {
        return *email;
    }
    return LocalizedText::resolved("Person");
}

std::string episodeCode(std::optional<std::int64_t> season, std::optional<std::int64_t> episode)
{
    if (!season || !episode) {
        return {};
    }
    return AdminAnalyticsText::formatted("S%d \u00B7 E%d", {*season, *episode});
}

std::string headingContext(bool hasShowContext, const std::optional<std::string>& showTitle,
                           std::optional<std::int64_t> season, std::optional<std::int64_t> episode)
{
    std::vector<std::string> parts;
    if (hasShowContext) {
        parts.push_back(showTitle ? *showTitle : LocalizedText::resolved("Show"));
    }
    // An incomplete code is left out so that it adds no stray separator. With show context, no
    // title, season 2 and episode 5, the line reads "Show · S2 · E5".
    if (std::string code = episodeCode(season, episode); !code.empty()) {
        parts.push_back(std::move(code));
    }
    return joinedWithDots(parts);
}

// Groups positions rather than episodes, so the caller's list stays untouched. For (season,
// episode) pairs (2,1), (none,none), (1,3), (1,none), (1,1) the result is season 1 with positions
// 4, 2, 3, then season 2 with 0, then the unnumbered season with 1.
std::vector<Season> seasons(const std::vector<EpisodeNumbers>& episodes)
{
    std::map<std::int64_t, std::vector<std::size_t>> groups;
    std::map<std::int64_t, bool> numbered;
    for (std::size_t position = 0; position < episodes.size(); ++position) {
        const auto& season = episodes[position].season;
        const std::int64_t key = season.value_or(absentLast);
        groups[key].push_back(position);
        // A season numbered INT64_MAX and the season without number share the last place; the
        // group keeps the number when any of its episodes has one.
        numbered[key] = numbered[key] || season.has_value();
    }
    std::vector<Season> result;
    // std::map iterates by ascending key, which already puts the seasons in order; only the
    // episodes within each still need sorting. The stable sort keeps equal or missing episode
    // numbers in list order.
    for (auto& [key, positions] : groups) {
        std::ranges::stable_sort(positions, [&](std::size_t left, std::size_t right) {
            return episodes[left].episode.value_or(absentLast) < episodes[right].episode.value_or(absentLast);
        });
        result.push_back({numbered[key] ? std::optional(key) : std::nullopt, std::move(positions)});
    }
    return result;
}

std::string seasonTitle(std::optional<std::int64_t> number)
{
    if (!number) {
        return LocalizedText::resolved("Season not recorded");
    }
    return AdminAnalyticsText::formatted("Season %d", {*number});
}

int gridColumns(double width, double minimum, double spacing)
{
    if (!std::isfinite(width) || minimum + spacing <= 0) {
        return 1;
    }
    // n columns take n minimum widths and n - 1 gaps, so one extra gap is added to the width
    // before dividing. For 900 with 280 and 16, 916 / 296 is about 3.09, giving 3.
    const double columns = std::floor((width + spacing) / (minimum + spacing));
    // The clamp to 1..1000 comes before the cast, because converting a double outside int's range
    // is undefined behaviour.
    return columns < 1 ? 1 : columns > 1000 ? 1000 : static_cast<int>(columns);
}

int overviewColumns(double width) { return gridColumns(width, 280, 16); }

int metricColumns(double width) { return gridColumns(width, 150, 12); }

std::string errorSubtitle(const std::optional<std::string>& platform, const std::optional<std::string>& deviceLabel,
                          const std::optional<std::string>& occurredAt)
{
    std::vector<std::string> parts;
    // The loop goes over pointers to avoid copying the optionals; the first dereference tests for
    // presence, the second reaches the string.
    for (const auto* part : {&platform, &deviceLabel, &occurredAt}) {
        if (*part) {
            parts.push_back(**part);
        }
    }
    return joinedWithDots(parts);
}

} // namespace Vantrel::AdminAnalyticsPageRules
