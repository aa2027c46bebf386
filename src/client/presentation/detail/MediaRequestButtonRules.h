#pragma once

// The request box of the movie-database pages: whether the primary button is enabled, its title
// and icon, and the remove button, from the title's request summary and the page's busy flags.
// Titles are localized; icons are icon-map keys. Pure; any thread.

#include "client/domain/entities/requests/MediaRequestSummary.h"

#include <optional>
#include <string>

namespace Vantrel::MediaRequestButtonRules {

/// What the rules read of a page.
struct RequestBoxState {
    bool hasDetail = false;
    bool isSubmittingRequest = false;
    bool isRemovingRequest = false;
    const MediaRequestSummary* summary = nullptr;
};

bool isPrimaryButtonEnabled(const RequestBoxState& state);
std::string primaryButtonTitle(const RequestBoxState& state);
std::string primaryButtonSymbol(const RequestBoxState& state);
bool shouldShowRemoveButton(const RequestBoxState& state);
std::string removeButtonTitle(const RequestBoxState& state);

/// The one-line status of a request: "Partially available", "Available", the active
/// acquisition stage ("Searching", "Currently unavailable", "Release found", "Queued",
/// "Downloading", …), else by status "Pending", "Downloading", "Available" or "Failed".
std::string statusText(const MediaRequestSummary& summary);

/// What the "Request Status" box shows: the status line ("Not requested" without a summary),
/// the primary button, the remove button (none: hidden), the busy indicator and the last error
/// (none: no error line; an empty one still takes its line).
struct RequestBox {
    std::string statusLine;
    std::string primaryTitle;
    std::string primarySymbol;
    bool isPrimaryEnabled = false;
    bool isBusy = false;
    std::optional<std::string> removeTitle;
    bool isRemoving = false;
    std::optional<std::string> error;
    friend bool operator==(const RequestBox&, const RequestBox&) = default;
};
RequestBox requestBox(const RequestBoxState& state, std::optional<std::string> error);

} // namespace Vantrel::MediaRequestButtonRules
