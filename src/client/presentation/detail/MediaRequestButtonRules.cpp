/*
 * Derives the contents of the request box from one RequestBoxState: status line, button titles,
 * icon key, and enabled and busy flags. requestBox gathers them by calling the other functions on
 * the same state, so the parts describe the same moment. Nothing is stored between calls. The
 * order of the checks carries the rules: the title and the icon look at a running submission
 * first, then a missing summary, then the summary itself.
 */
#include "client/presentation/detail/MediaRequestButtonRules.h"

#include "client/presentation/myvantrel/MediaRequestAcquisitionPresentation.h"
#include "client/text/LocalizedText.h"

#include <utility>

namespace Vantrel::MediaRequestButtonRules {

namespace {

using Status = MediaRequestStatus;

std::string requestText(const char* english)
{
    return LocalizedText::resolved(english);
}

bool isRequestedByMe(const MediaRequestSummary& summary)
{
    return summary.requestedByCurrentUser;
}

// Unknown counts as failed, so both allow another try and show the same title and warning icon.
bool hasFailedStatus(const MediaRequestSummary& summary)
{
    return summary.status == Status::failed || summary.status == Status::unknown;
}

} // namespace

std::string statusText(const MediaRequestSummary& summary)
{
    return MediaRequestAcquisitionPresentationBuilder::statusText(summary);
}

bool isPrimaryButtonEnabled(const RequestBoxState& state)
{
    // Either busy flag disables the button, so a second press cannot start while a request is
    // being sent or removed.
    if (!state.hasDetail || state.isSubmittingRequest || state.isRemovingRequest) {
        return false;
    }
    if (!state.summary) {
        return true;
    }
    const MediaRequestSummary& summary = *state.summary;
    // Checked before ownership: whoever asked for it, an available title enables the button only
    // when it has a library item ID.
    if (summary.isAvailable()) {
        return summary.libraryItemID.has_value();
    }
    // The user's own request can be pressed again only after it failed; somebody else's falls
    // through and stays enabled.
    if (isRequestedByMe(summary)) {
        return hasFailedStatus(summary);
    }
    return true;
}

std::string primaryButtonTitle(const RequestBoxState& state)
{
    if (state.isSubmittingRequest) {
        return requestText("Requesting download…");
    }
    if (!state.summary) {
        return requestText("Request");
    }
    const MediaRequestSummary& summary = *state.summary;
    // Stands before the ownership check, so users who did not request the title see it too.
    if (summary.status == Status::partiallyAvailable) {
        return requestText("Partially available");
    }
    if (!isRequestedByMe(summary)) {
        return requestText(summary.isAvailable() ? "Available" : "Request");
    }
    if (summary.isActivelyAcquiring()) {
        return statusText(summary);
    }
    if (summary.isAvailable()) {
        return requestText("Available");
    }
    switch (summary.status) {
    case Status::failed:
    case Status::unknown: return requestText("Failed");
    case Status::pending: return requestText("Pending");
    case Status::downloading: return requestText("Downloading");
    default: return requestText("Available");
    }
}

std::string primaryButtonSymbol(const RequestBoxState& state)
{
    if (state.isSubmittingRequest) {
        return "arrow.down.circle";
    }
    if (!state.summary) {
        return "plus";
    }
    const MediaRequestSummary& summary = *state.summary;
    // This matters for the user's own request that is available yet still acquiring: the checkmark
    // then wins over the arrow below.
    if (summary.isAvailable() && summary.availabilityNoticeKind == MediaRequestAvailabilityNoticeKind::englishOnlyFallback) {
        return "checkmark.circle.fill";
    }
    if (isRequestedByMe(summary)) {
        if (summary.isActivelyAcquiring()) {
            return "arrow.down.circle";
        }
        if (summary.isAvailable()) {
            return "checkmark.circle.fill";
        }
        if (hasFailedStatus(summary)) {
            return "exclamationmark.triangle.fill";
        }
        if (summary.status == Status::pending) {
            return "clock";
        }
        if (summary.status == Status::downloading) {
            return "arrow.down.circle";
        }
        return "checkmark.circle.fill";
    }
    return summary.isAvailable() ? "checkmark.circle.fill" : "plus";
}

bool shouldShowRemoveButton(const RequestBoxState& state)
{
    // The button stays during a removal, as long as the summary allows it, so that it can show the
    // "Removing request…" title.
    return !state.isSubmittingRequest && state.summary && state.summary->allowsCurrentUserRemoval();
}

std::string removeButtonTitle(const RequestBoxState& state)
{
    return requestText(state.isRemovingRequest ? "Removing request…" : "Remove Request");
}

RequestBox requestBox(const RequestBoxState& state, std::optional<std::string> error)
{
    // The values are matched to the fields by position, so reordering RequestBox means reordering
    // this list; swapped neighbours of one type would still compile.
    return RequestBox{
        state.summary ? statusText(*state.summary) : requestText("Not requested"),
        primaryButtonTitle(state),
        primaryButtonSymbol(state),
        isPrimaryButtonEnabled(state),
        state.isSubmittingRequest || state.isRemovingRequest,
        shouldShowRemoveButton(state) ? std::optional<std::string>(removeButtonTitle(state)) : std::nullopt,
        state.isRemovingRequest,
        std::move(error),
    };
}

} // namespace Vantrel::MediaRequestButtonRules
