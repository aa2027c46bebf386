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

} // namespace Vantrel::MediaRequestButtonRules
