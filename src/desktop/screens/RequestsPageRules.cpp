/*
 * Turns request data and window conditions into the plain values the requests page shows or sends.
 * The free functions depend on their arguments alone. `ActivityReport` keeps state between calls:
 * each event updates its own inputs, then `follow` compares the resulting activity with the last
 * one and appends a change.
 */
#include "desktop/screens/RequestsPageRules.h"

#include <utility>

namespace Vantrel::RequestsPage {

std::optional<MacContentRoute> detailRoute(const MediaRequestSummary& request)
{
    const bool isShow = request.mediaType == MediaRequestMediaType::show;
    // An available title without a library item falls through to the movie-database route.
    if (request.isAvailable() && request.libraryItemID) {
        return isShow ? MacContentRoute::show(*request.libraryItemID) : MacContentRoute::movie(*request.libraryItemID);
    }
    // The window keeps no movie-database route below 1: such a row opens nothing.
    if (request.tmdbID < 1) {
        return std::nullopt;
    }
    return isShow ? MacContentRoute::tmdbShow(request.tmdbID) : MacContentRoute::tmdbMovie(request.tmdbID);
}

std::string_view colorName(StatusColor color) noexcept
{
    switch (color) {
    case StatusColor::green:
        return "green";
    case StatusColor::blue:
        return "blue";
    case StatusColor::red:
        return "red";
    case StatusColor::orange:
        return "orange";
    }
    return "orange";
}

// The order decides overlaps: an available title that is still acquiring is green with a notice
// and blue without one.
StatusColor statusColor(const MediaRequestSummary& request, bool hasAvailabilityNotice)
{
    if (request.isAvailable() && hasAvailabilityNotice) {
        return StatusColor::green;
    }
    if (request.isActivelyAcquiring()) {
        return StatusColor::blue;
    }
    if (request.isAvailable()) {
        return StatusColor::green;
    }
    if (request.status == MediaRequestStatus::failed) {
        return StatusColor::red;
    }
    return StatusColor::orange;
}

bool showsEmptyState(bool isEmpty, bool isLoading, bool hasError) noexcept { return isEmpty && !isLoading && !hasError; }

bool isActive(bool sceneActive, bool isAwake, bool networkAvailable) noexcept
{
    return sceneActive && isAwake && networkAvailable;
}

std::vector<bool> ActivityReport::conditions(bool sceneActive, bool networkAvailable)
{
    sceneActive_ = sceneActive;
    networkAvailable_ = networkAvailable;
    const bool first = !reported_;
    reported_ = true;
    std::vector<bool> sent = follow({});
    if (first && sent.empty()) {
        sent.push_back(*activity_);
    }
    return sent;
}

std::vector<bool> ActivityReport::sleep()
{
    isAwake_ = false;
    if (!reported_) {
        return {};
    }
    // Sleeping while active gives {false, false}; sleeping while already inactive gives {false}.
    return follow({false});
}

std::vector<bool> ActivityReport::wake()
{
    isAwake_ = true;
    // Before the first report only the awake flag is kept, and that report then takes it into
    // account.
    return reported_ ? follow({}) : std::vector<bool>{};
}

std::vector<bool> ActivityReport::follow(std::vector<bool> sent)
{
    const bool activity = isActive(sceneActive_, isAwake_, networkAvailable_);
    // `activity_` is empty at first, and an empty optional differs from false, so a first value of
    // false is sent too.
    if (activity_ != activity) {
        activity_ = activity;
        sent.push_back(activity);
    }
    return sent;
}

} // namespace Vantrel::RequestsPage
