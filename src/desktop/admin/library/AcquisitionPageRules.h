#pragma once

// The acquisition pages' decisions as plain values, without Qt: the job list's filter summary,
// heading and row texts, the history categories, the job page's rows, colour and enabling, and
// the release page's heading, facts, links and description rows.

#include "client/domain/entities/admin/RorAravItem.h"
#include "client/domain/entities/admin/TorrentDownload.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Desktop::AcquisitionPageRules {

using Status = TorrentDownload::Status;
using MediaType = TorrentDownload::MediaType;

/// The status and type menus' rows, in this order ("unknown" is never offered).
inline constexpr std::array<Status, 6> statusOptions{Status::queued,    Status::downloading, Status::processing,
                                                     Status::completed, Status::failed,      Status::cancelled};
inline constexpr std::array<MediaType, 2> mediaTypeOptions{MediaType::movie, MediaType::show};

/// "All statuses" or the statuses' titles by raw value (", "), " · ", then "Movies and shows" or
/// the types' titles by raw value.
std::string filterSummary(const std::set<Status>& statuses, const std::set<MediaType>& types);

/// A history category page's heading: the one selected status's title, else "Download history";
/// none on the jobs page itself (no category).
std::optional<std::string> categoryHeading(std::optional<Status> historyCategory, std::optional<Status> selectedStatus);

/// The set after switching `option` on or off in `current`.
template <class E>
std::set<E> toggled(std::set<E> current, E option, bool on)
{
    if (on) {
        current.insert(option);
    } else {
        current.erase(option);
    }
    return current;
}

/// A job row's title: the job's title, else its torrent name, else "Untitled".
std::string jobTitle(const TorrentDownload& job);
/// A job row's subtitle: the status title under the effective severity, " · ", the source.
std::string jobSubtitle(const TorrentDownload& job);

/// The history categories, in this order, and each one's symbol.
inline constexpr std::array<Status, 3> historyCategories{Status::failed, Status::cancelled, Status::completed};
std::string_view historySymbol(Status status) noexcept;
/// The route payload of a category: the status's raw value, whatever the language.
std::string_view categoryRouteValue(Status status) noexcept;

/// One labelled row of the job page.
struct Row {
    std::string label;
    std::string value;
    bool selectable = false;
    friend bool operator==(const Row&, const Row&) = default;
};
/// The "Torrent" group's rows: name, file, path and source through the provider filter, the info
/// hash as it stands (an empty one included).
std::vector<Row> torrentRows(const TorrentDownload& job);
/// The "Transfer" group's directory rows, through the provider filter.
std::vector<Row> directoryRows(const TorrentDownload& job);
/// The status row is orange only for a `warning` effective severity.
bool statusIsWarning(const TorrentDownload& job) noexcept;

/// What the job page's controls allow.
struct DetailControls {
    bool retry = false;
    bool forceRetry = false;
    bool cancelPipeline = false;
    bool refresh = false;
    friend bool operator==(const DetailControls&, const DetailControls&) = default;
};
DetailControls detailControls(bool canRetry, bool canForceRetry, bool canCancelPipeline, bool isPerformingAction,
                              bool isRefreshing) noexcept;

/// A release's heading: its title (an empty one kept), else its name, else "Untitled".
std::string releaseTitle(const RorAravItem& item);
/// A release's resolution and size, trimmed, blanks dropped, joined by " · "; none when empty.
std::optional<std::string> releaseFacts(const RorAravItem& item);

/// A link block: the label opens the value only for http, https and magnet (any case) written
/// as a URL with that scheme; otherwise a plain label over the value. None for a missing or
/// blank value. The value is kept untrimmed.
struct LinkBlock {
    std::string label;
    std::string value;
    bool opens = false;
    friend bool operator==(const LinkBlock&, const LinkBlock&) = default;
};
std::optional<LinkBlock> linkBlock(std::string label, const std::optional<std::string>& value);
/// The URL scheme of `value` in lower case, none when it does not start with one.
std::optional<std::string> urlScheme(std::string_view value);
bool opensLink(std::string_view value);

/// The description rows in plain byte order of their keys ("A", "a", "b").
std::vector<std::pair<std::string, std::string>> descriptionRows(
    const std::optional<std::map<std::string, std::string>>& fields);

} // namespace Vantrel::Desktop::AcquisitionPageRules
