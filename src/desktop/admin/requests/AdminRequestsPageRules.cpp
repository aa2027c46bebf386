/*
 * Pure functions that turn requests, filters, missing-episode reports and typed text into what the
 * admin pages show. They keep no state between calls, so results depend on the arguments alone.
 * The header rules work as a pair: `size` picks the arrangement and height for a width, and
 * `placement` must be given that same width to arrive at the same arrangement. Lists are put in a
 * fixed order, so equal input gives equal output.
 */
#include "AdminRequestsPageRules.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "network/support/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace Vantrel::Desktop::AdminRequestsRules {

namespace {

constexpr std::array requestsPageOfferedStatuses{MediaRequestStatus::pending, MediaRequestStatus::downloading,
                                                 MediaRequestStatus::partiallyAvailable, MediaRequestStatus::available,
                                                 MediaRequestStatus::failed};

constexpr std::string_view requestsPageSeparator = " \u00B7 ";

template <class Value>
std::string requestsPageJoinedTitles(const std::set<Value>& values, std::string_view (*title)(Value) noexcept)
{
    std::vector<Value> sorted(values.begin(), values.end());
    // The set is ordered by the enum's own comparison; sorting by raw value keeps the text
    // independent of the order in which the enumerators are declared.
    std::ranges::sort(sorted, [](Value lhs, Value rhs) { return rawValue(lhs) < rawValue(rhs); });
    std::string joined;
    for (const auto value : sorted) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += title(value);
    }
    return joined;
}

} // namespace

std::span<const MediaRequestStatus> offeredStatuses() noexcept { return requestsPageOfferedStatuses; }

std::string_view statusTitle(MediaRequestStatus status) noexcept
{
    switch (status) {
    case MediaRequestStatus::pending: return "Pending";
    case MediaRequestStatus::downloading: return "Downloading";
    case MediaRequestStatus::partiallyAvailable: return "Partially available";
    case MediaRequestStatus::available: return "Available";
    case MediaRequestStatus::failed: return "Failed";
    // `unknown` leaves the switch for the shared return, which also catches a value outside the
    // enumerators.
    case MediaRequestStatus::unknown: break;
    }
    return "Unknown";
}

std::string_view mediaTypeTitle(MediaRequestMediaType type) noexcept
{
    return type == MediaRequestMediaType::show ? "Shows" : "Movies";
}

std::string filterSummary(std::string_view query, const std::set<MediaRequestStatus>& statuses,
                          const std::set<MediaRequestMediaType>& types)
{
    // A query, two statuses and one type count as 4, yet add only three parts to the text, since
    // each set is joined into a single part.
    const auto count = statuses.size() + types.size() + (query.empty() ? 0 : 1);
    std::string summary = "Filters: " + std::to_string(count);
    const auto append = [&summary](std::string_view part) {
        summary += requestsPageSeparator;
        summary += part;
    };
    if (!query.empty()) {
        append(query);
    }
    if (!statuses.empty()) {
        append(requestsPageJoinedTitles(statuses, &statusTitle));
    }
    if (!types.empty()) {
        append(requestsPageJoinedTitles(types, &mediaTypeTitle));
    }
    return summary;
}

// The result refers to an element of `listed` or to `request` itself, so both must outlive its
// use; a temporary passed as `request` would leave it dangling.
const MediaRequestSummary& currentRequest(std::span<const MediaRequestSummary> listed,
                                          const MediaRequestSummary& request) noexcept
{
    const auto id = request.id();
    const auto found = std::ranges::find_if(listed, [&id](const MediaRequestSummary& item) { return item.id() == id; });
    return found == listed.end() ? request : *found;
}

std::vector<boost::uuids::uuid> linkedDownloadIDs(const MediaRequestSummary& request)
{
    // The order of candidates decides the order shown. With A as the linked download, A again as
    // the acquisition's and rows B and A, the result is A, B.
    std::vector<std::optional<boost::uuids::uuid>> candidates{request.linkedTorrentDownloadID};
    if (request.acquisition) {
        candidates.push_back(request.acquisition->downloadID);
        for (const auto& download : request.acquisition->downloads) {
            candidates.push_back(download.downloadID);
        }
    }
    std::vector<boost::uuids::uuid> taken;
    for (const auto& candidate : candidates) {
        if (candidate && std::ranges::find(taken, *candidate) == taken.end()) {
            taken.push_back(*candidate);
        }
    }
    return taken;
}

namespace HeaderLayout {

double width(std::optional<double> proposed) noexcept
{
    // This test must come before the `max`, which would let NaN or infinity through. Falling back
    // to the threshold gives the narrowest side-by-side header, with 340 left for the text.
    if (!proposed || !std::isfinite(*proposed)) {
        return threshold;
    }
    return std::max(*proposed, posterWidth);
}

double textWidth(double headerWidth) noexcept
{
    // The threshold itself counts as side by side: 470 gives the text 340, while 469 gives it the
    // full 469.
    return headerWidth >= threshold ? headerWidth - sideBySideTextX : headerWidth;
}

Size size(std::optional<double> proposed, int childCount, const std::function<double(double)>& textHeight)
{
    const auto headerWidth = width(proposed);
    if (childCount != 2) {
        return {headerWidth, 0};
    }
    // The text is measured at the width `placement` will give it; a different width could wrap it
    // differently and make the height wrong.
    const auto measured = textHeight(textWidth(headerWidth));
    if (headerWidth >= threshold) {
        // Short text can't make the header lower than the poster: text 120 high gives 165 here,
        // but 120 + 183 = 303 when stacked.
        return {headerWidth, std::max(measured, posterHeight)};
    }
    return {headerWidth, measured + stackedTextY};
}

std::optional<Placement> placement(double boundsWidth, int childCount) noexcept
{
    if (childCount != 2) {
        return std::nullopt;
    }
    if (boundsWidth >= threshold) {
        return Placement{sideBySideTextX, 0, boundsWidth - sideBySideTextX};
    }
    // `boundsWidth` is used unclamped, so the minimum of the poster's width holds only if the
    // caller passes the width returned by `size`.
    return Placement{0, stackedTextY, boundsWidth};
}

} // namespace HeaderLayout

std::string episodeLabel(std::int64_t season, std::int64_t episode)
{
    return "S" + std::to_string(season) + " \u00B7 E" + std::to_string(episode);
}

std::optional<std::string> recoveryPreview(
    const AdminMissingReleasedEpisodesShow& show,
    const std::function<std::string(const AdminMissingReleasedEpisodesShow&, const AdminMissingReleasedEpisode&)>&
        recoveryText)
{
    if (show.missingEpisodes.empty()) {
        return std::nullopt;
    }
    // "First" means the report's own order, not the sorted order of `episodes`. The empty case has
    // already returned, as `front()` on an empty list is undefined.
    const auto& first = show.missingEpisodes.front();
    return episodeLabel(first.seasonNumber, first.episodeNumber) + std::string(requestsPageSeparator) +
           recoveryText(show, first);
}

bool showsNoLongerReported(const std::optional<AdminMissingReleasedEpisodesReport>& report,
                           const boost::uuids::uuid& showID, const boost::uuids::uuid& episodeID)
{
    // Without a report nothing can be said about the episode, so no notice is shown; a loaded
    // report with no items does show it.
    if (!report) {
        return false;
    }
    const auto listsEpisode = [&](const AdminMissingReleasedEpisodesShow& show) {
        return show.showID == showID && std::ranges::any_of(show.missingEpisodes, [&](const auto& episode) {
                   return episode.episodeID == episodeID;
               });
    };
    // The search goes on past an entry of the show that lacks the episode, because the same show
    // may appear in more than one entry.
    return std::ranges::none_of(report->items, listsEpisode);
}

std::vector<std::int64_t> seasons(const AdminMissingReleasedEpisodesShow& show)
{
    // The set both drops repeated seasons and sorts them: episodes of seasons 3, 1 and 3 give 1,
    // 3.
    std::set<std::int64_t> numbers;
    for (const auto& episode : show.missingEpisodes) {
        numbers.insert(episode.seasonNumber);
    }
    return {numbers.begin(), numbers.end()};
}

std::vector<AdminMissingReleasedEpisode> episodes(const AdminMissingReleasedEpisodesShow& show, std::int64_t season)
{
    // The id's text is built once per episode and carried along as a key, rather than being
    // rebuilt in every comparison of the sort.
    std::vector<std::pair<std::string, AdminMissingReleasedEpisode>> keyed;
    for (const auto& episode : show.missingEpisodes) {
        if (episode.seasonNumber == season) {
            keyed.emplace_back(AccountCoding::uuidText(episode.episodeID), episode);
        }
    }
    std::ranges::stable_sort(keyed, [](const auto& lhs, const auto& rhs) {
        if (lhs.second.episodeNumber != rhs.second.episodeNumber) {
            return lhs.second.episodeNumber < rhs.second.episodeNumber;
        }
        // Equal episode numbers are settled by id, so their order doesn't change when the report
        // lists them differently.
        return lhs.first < rhs.first;
    });
    std::vector<AdminMissingReleasedEpisode> sorted;
    sorted.reserve(keyed.size());
    for (auto& [key, episode] : keyed) {
        sorted.push_back(std::move(episode));
    }
    return sorted;
}

std::optional<std::int64_t> tmdbID(std::string_view text) noexcept
{
    auto trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text);
    bool negative = false;
    // One sign is taken off by hand because `from_chars` doesn't accept a leading plus. A second
    // sign then fails the digit test, so "+42" gives 42 and "+-42" gives none.
    if (!trimmed.empty() && (trimmed.front() == '+' || trimmed.front() == '-')) {
        negative = trimmed.front() == '-';
        trimmed.remove_prefix(1);
    }
    // A lone sign or blank text is empty by now and is rejected here, as is anything with a space
    // or letter inside, such as "12a".
    if (trimmed.empty() || !std::ranges::all_of(trimmed, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // Digits alone don't ensure a fit: 9223372036854775808 is one above the 64-bit maximum and
    // comes back as an error. Zero is rejected by the last test, while leading zeros are harmless:
    // "0042" gives 42.
    if (error != std::errc{} || end != trimmed.data() + trimmed.size() || negative || value <= 0) {
        // A negative value is never an id; its magnitude need not be read.
        return std::nullopt;
    }
    return value;
}

bool hasDraft(std::string_view identifier, std::string_view title) noexcept
{
    return !identifier.empty() || !title.empty();
}

RecoveryColor recoveryColor(AdminMissingReleasedEpisodesViewModel::RecoveryPresentation::Tone tone) noexcept
{
    using Tone = AdminMissingReleasedEpisodesViewModel::RecoveryPresentation::Tone;
    switch (tone) {
    case Tone::active: return RecoveryColor::blue;
    case Tone::caution: return RecoveryColor::orange;
    // `neutral` shares the return below, so a value outside the enumerators also gets the
    // secondary colour.
    case Tone::neutral: break;
    }
    return RecoveryColor::secondary;
}

} // namespace Vantrel::Desktop::AdminRequestsRules
