#pragma once

// What the requests page decides in plain values: the page a row opens, the colour of its
// status, when the empty state shows, and which activity the page reports to its model.

#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "shell/model/MacContentRoute.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Vantrel::RequestsPage {

/// The library page of an available title with a library item, else the movie-database page
/// of its id; none when that id is below 1 (the row's links are disabled).
std::optional<MacContentRoute> detailRoute(const MediaRequestSummary& request);

/// The system colours a status is drawn in.
enum class StatusColor { green, blue, red, orange };
/// "green", "blue", "red", "orange": names of the style table's colours.
std::string_view colorName(StatusColor color) noexcept;
/// The first matching rule: available with a notice green, actively acquiring blue, available
/// green, failed red, anything else orange.
StatusColor statusColor(const MediaRequestSummary& request, bool hasAvailabilityNotice);

/// The empty state shows for no requests, nothing loading and no error.
bool showsEmptyState(bool isEmpty, bool isLoading, bool hasError) noexcept;

/// The page may refresh itself: its window is active, the machine awake, the server reachable.
bool isActive(bool sceneActive, bool isAwake, bool networkAvailable) noexcept;

/// The activity values a requests page sends to its model, in order: the current one when the
/// page first reports its conditions, then each change; going to sleep sends false at once
/// (and again as the activity falls), waking sends only the change it makes.
class ActivityReport {
public:
    /// The window's state or the server's reachability changed (or is reported first).
    std::vector<bool> conditions(bool sceneActive, bool networkAvailable);
    std::vector<bool> sleep();
    std::vector<bool> wake();
    bool isAwake() const noexcept { return isAwake_; }

private:
    std::vector<bool> follow(std::vector<bool> sent);

    bool isAwake_ = true;
    bool sceneActive_ = false;
    bool networkAvailable_ = false;
    bool reported_ = false;
    std::optional<bool> activity_;
};

} // namespace Vantrel::RequestsPage
