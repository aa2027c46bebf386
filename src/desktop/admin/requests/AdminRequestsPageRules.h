#pragma once

// The decisions of the admin requests, missing-episode and followed-show pages as plain values,
// without Qt: the requests filter summary, the current copy of a request and its linked
// downloads, the request header's layout, the missing-episode previews, notices and orders, the
// follow form's id reading and draft rule, and the recovery tones' colours.

#include "client/domain/entities/account/MediaRequestMediaType.h"
#include "client/domain/entities/admin/AdminMissingReleasedEpisodes.h"
#include "client/domain/entities/requests/MediaRequestStates.h"
#include "client/presentation/admin/operations/MissingReleasedEpisodes/AdminMissingReleasedEpisodesViewModel.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {
struct MediaRequestSummary;
} // namespace Vantrel

namespace Vantrel::Desktop::AdminRequestsRules {

/// The statuses the status menu offers, in menu order (`unknown` is never offered).
std::span<const MediaRequestStatus> offeredStatuses() noexcept;
/// "Pending", "Downloading", "Partially available", "Available", "Failed", "Unknown".
std::string_view statusTitle(MediaRequestStatus status) noexcept;
/// "Movies" or "Shows".
std::string_view mediaTypeTitle(MediaRequestMediaType type) noexcept;

/// "Filters: N", then the query (as given, when not empty), the status titles and the type titles
/// (each sorted by raw value, joined by ", "), all joined by " · ". N counts the statuses, the
/// types and 1 for a query.
std::string filterSummary(std::string_view query, const std::set<MediaRequestStatus>& statuses,
                          const std::set<MediaRequestMediaType>& types);

/// The first listed copy with the request's id, else the request as given.
const MediaRequestSummary& currentRequest(std::span<const MediaRequestSummary> listed,
                                          const MediaRequestSummary& request) noexcept;
/// The server downloads linked to a request, first occurrences only: the linked download, the
/// acquisition's download, then its download rows in order; absent ids add nothing.
std::vector<boost::uuids::uuid> linkedDownloadIDs(const MediaRequestSummary& request);

/// The request header: poster and text block side by side from 470 wide, else the text block
/// under the poster. Sizes in logical pixels.
namespace HeaderLayout {
inline constexpr double posterWidth = 110;
inline constexpr double posterHeight = 165;
inline constexpr double sideBySideTextX = 130;
inline constexpr double stackedTextY = 183;
inline constexpr double threshold = 470;

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
struct Placement {
    double textX = 0;
    double textY = 0;
    double textWidth = 0;
    friend bool operator==(const Placement&, const Placement&) = default;
};
/// The width of a proposal: at least the poster width; 470 without one or for a non-finite one.
double width(std::optional<double> proposed) noexcept;
/// The width offered to the text block for a header of that width.
double textWidth(double headerWidth) noexcept;
/// The header's size; `textHeight` measures the text block for a width (asked once). Any child
/// count other than two gives the width by 0 and measures nothing.
Size size(std::optional<double> proposed, int childCount, const std::function<double(double)>& textHeight);
/// Where the text block goes in bounds of that width (the poster is always at the origin, 110 by
/// 165). None for a child count other than two.
std::optional<Placement> placement(double boundsWidth, int childCount) noexcept;
} // namespace HeaderLayout

/// "S3 · E1": plain numbers.
std::string episodeLabel(std::int64_t season, std::int64_t episode);
/// A report row's detail: the first listed episode's label and its recovery text, or none for a
/// show without missing episodes.
std::optional<std::string> recoveryPreview(
    const AdminMissingReleasedEpisodesShow& show,
    const std::function<std::string(const AdminMissingReleasedEpisodesShow&, const AdminMissingReleasedEpisode&)>&
        recoveryText);
/// "No longer in the missing episode report" shows: a report is loaded and no entry of the show
/// lists the episode (every entry of the show is examined).
bool showsNoLongerReported(const std::optional<AdminMissingReleasedEpisodesReport>& report,
                           const boost::uuids::uuid& showID, const boost::uuids::uuid& episodeID);
/// The show's distinct season numbers, ascending.
std::vector<std::int64_t> seasons(const AdminMissingReleasedEpisodesShow& show);
/// A season's missing episodes by episode number, equal numbers by the id's upper-case text.
std::vector<AdminMissingReleasedEpisode> episodes(const AdminMissingReleasedEpisodesShow& show, std::int64_t season);

/// The movie-database id typed in the follow form: trimmed of Unicode white space, an optional
/// sign and ASCII digits in the 64-bit range, above 0. Anything else is none.
std::optional<std::int64_t> tmdbID(std::string_view text) noexcept;
/// Something was typed (untrimmed: spaces count).
bool hasDraft(std::string_view identifier, std::string_view title) noexcept;

/// The colour of a recovery line: active blue, neutral the secondary text colour, caution orange.
enum class RecoveryColor { blue, secondary, orange };
RecoveryColor recoveryColor(AdminMissingReleasedEpisodesViewModel::RecoveryPresentation::Tone tone) noexcept;

} // namespace Vantrel::Desktop::AdminRequestsRules
