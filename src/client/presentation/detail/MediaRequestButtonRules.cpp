#include "client/presentation/detail/MediaRequestButtonRules.h"

#include "client/text/LocalizedText.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Vantrel::MediaRequestButtonRules {

namespace {

using Status = MediaRequestStatus;
using Stage = AcquisitionStage;

std::string requestText(const char* english)
{
    return LocalizedText::resolved(english);
}

bool isRequestedByMe(const MediaRequestSummary& summary)
{
    return summary.requestedByCurrentUser;
}

bool hasFailedStatus(const MediaRequestSummary& summary)
{
    return summary.status == Status::failed || summary.status == Status::unknown;
}

const char* stageLabel(Stage stage)
{
    switch (stage) {
    case Stage::searching: return "Searching";
    case Stage::waitingForRelease: return "Currently unavailable";
    case Stage::releaseFound: return "Release found";
    case Stage::queued: return "Queued";
    case Stage::downloading: return "Downloading";
    case Stage::waitingForPackaging: return "Waiting for packaging";
    case Stage::preparing: return "Preparing";
    case Stage::packaging: return "Remuxing for playback";
    case Stage::finalizing: return "Finalizing";
    case Stage::importing: return "Importing";
    case Stage::failed: return "Failed";
    case Stage::unknown: return "Pending";
    }
    return "Pending";
}

/// Lowest first: every stage has its own place.
int stagePriority(Stage stage)
{
    static constexpr std::array<Stage, 12> order{Stage::failed,   Stage::unknown,     Stage::waitingForRelease,
                                                 Stage::searching, Stage::releaseFound, Stage::queued,
                                                 Stage::downloading, Stage::waitingForPackaging, Stage::preparing,
                                                 Stage::packaging, Stage::finalizing,  Stage::importing};
    return static_cast<int>(std::find(order.begin(), order.end(), stage) - order.begin());
}

/// The furthest stage the acquisition or one of its running downloads has reached.
Stage activeStage(const MediaRequestAcquisitionProgress& acquisition)
{
    std::vector<Stage> candidates{acquisition.stage};
    bool anyRunning = false;
    for (const auto& download : acquisition.downloads) {
        if (download.isTerminal()) {
            continue;
        }
        anyRunning = true;
        candidates.push_back(download.stage);
        if (download.downloadStatus == MediaRequestTorrentStatus::processing) {
            candidates.push_back(Stage::waitingForPackaging);
        }
        if (download.hlsStage) {
            switch (*download.hlsStage) {
            case AcquisitionHLSStage::preparing: candidates.push_back(Stage::preparing); break;
            case AcquisitionHLSStage::packaging: candidates.push_back(Stage::packaging); break;
            case AcquisitionHLSStage::finalizing: candidates.push_back(Stage::finalizing); break;
            case AcquisitionHLSStage::completed: candidates.push_back(Stage::importing); break;
            default: break;
            }
        }
    }
    if (!anyRunning) {
        return acquisition.stage;
    }
    return *std::max_element(candidates.begin(), candidates.end(),
                             [](Stage lhs, Stage rhs) { return stagePriority(lhs) < stagePriority(rhs); });
}

} // namespace

std::string statusText(const MediaRequestSummary& summary)
{
    if (summary.status == Status::partiallyAvailable) {
        return requestText("Partially available");
    }
    if (summary.isAvailable() && summary.availabilityNoticeKind == MediaRequestAvailabilityNoticeKind::englishOnlyFallback) {
        return requestText("Available");
    }
    if (summary.acquisition && summary.isActivelyAcquiring()) {
        const Stage stage = activeStage(*summary.acquisition);
        return requestText(stage == Stage::unknown ? "Downloading" : stageLabel(stage));
    }
    if (summary.acquisition && summary.acquisition->stage != Stage::unknown) {
        return requestText(stageLabel(summary.acquisition->stage));
    }
    if (!summary.acquisition && summary.isActivelyAcquiring()) {
        return requestText("Downloading");
    }
    switch (summary.status) {
    case Status::pending: return requestText("Pending");
    case Status::downloading: return requestText("Downloading");
    case Status::failed:
    case Status::unknown: return requestText("Failed");
    default: return requestText("Available");
    }
}

bool isPrimaryButtonEnabled(const RequestBoxState& state)
{
    if (!state.hasDetail || state.isSubmittingRequest || state.isRemovingRequest) {
        return false;
    }
    if (!state.summary) {
        return true;
    }
    const MediaRequestSummary& summary = *state.summary;
    if (summary.isAvailable()) {
        return summary.libraryItemID.has_value();
    }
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
    return !state.isSubmittingRequest && state.summary && state.summary->allowsCurrentUserRemoval();
}

std::string removeButtonTitle(const RequestBoxState& state)
{
    return requestText(state.isRemovingRequest ? "Removing request…" : "Remove Request");
}

} // namespace Vantrel::MediaRequestButtonRules
