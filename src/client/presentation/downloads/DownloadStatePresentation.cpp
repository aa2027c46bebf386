/*
 * Maps a download's state, job stage and progress to one localized line. `stateText` first cleans
 * the progress with `shownProgress`, then picks a text by state, handing queued and preparing
 * downloads with a known stage to `activeStageText`. The functions keep no state of their own.
 */
#include "client/presentation/downloads/DownloadStatePresentation.h"

#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/presentation/downloads/DownloadsTextFormat.h"
#include "client/text/LocalizedText.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

// Expects a progress that has passed `shownProgress`: the format leaves "%.0f" unfilled for a
// non-finite number. Remuxing at 0.42 gives "Remuxing 42%", and without progress "Current stage:
// Remuxing".
std::string activeStageText(DownloadJobStage stage, std::optional<double> progress)
{
    const std::string title = DownloadStatePresentation::stageTitle(stage);
    if (!progress) {
        return DownloadsTextFormat::filled("Current stage: %@", {std::string_view(title)});
    }
    return DownloadsTextFormat::filled("%@ %.0f%%", {std::string_view(title), *progress * 100});
}

} // namespace

std::string DownloadStatePresentation::stageTitle(DownloadJobStage stage)
{
    switch (stage) {
    case DownloadJobStage::probing: return LocalizedText::resolved("Probing");
    case DownloadJobStage::selectingStreams: return LocalizedText::resolved("Selecting streams");
    case DownloadJobStage::remuxing: return LocalizedText::resolved("Remuxing");
    case DownloadJobStage::tagging: return LocalizedText::resolved("Tagging");
    case DownloadJobStage::uploading: return LocalizedText::resolved("Uploading");
    case DownloadJobStage::ready: return LocalizedText::resolved("Ready");
    }
    // Reached only by a value outside the enumerators. The switch has no default case, so
    // compilers can warn when a new stage is not handled.
    return LocalizedText::resolved("Ready");
}

std::optional<double> DownloadStatePresentation::shownProgress(std::optional<double> progress)
{
    // The finite test must precede the clamp: `std::clamp` would let NaN through and turn infinity
    // into a full 1.0. Finite values outside the range are pulled to its ends, so 1.7 becomes 1.0
    // and -0.2 becomes 0.0.
    if (!progress || !std::isfinite(*progress)) {
        return std::nullopt;
    }
    return std::clamp(*progress, 0.0, 1.0);
}

std::string DownloadStatePresentation::stateText(MediaDownloadState state, std::optional<DownloadJobStage> stage,
                                                 std::optional<double> progress)
{
    // Cleaned once here, so the branches below see either none or a fraction within 0…1.
    progress = shownProgress(progress);
    switch (state) {
    case MediaDownloadState::notDownloaded: return LocalizedText::resolved("Not downloaded");
    case MediaDownloadState::selecting: return LocalizedText::resolved("Selecting streams");
    case MediaDownloadState::queued:
        // Without a stage the progress is dropped, even when it is known.
        return stage ? activeStageText(*stage, progress) : LocalizedText::resolved("Queued");
    case MediaDownloadState::preparing:
        return stage ? activeStageText(*stage, progress) : LocalizedText::resolved("Preparing download...");
    case MediaDownloadState::readyToDownload: return LocalizedText::resolved("Ready to download");
    case MediaDownloadState::downloading:
        // Tests whether a progress is present, not its value: 0.0 reads "Downloading 0%", and only
        // an absent one omits the number.
        return progress ? DownloadsTextFormat::filled("Downloading %.0f%%", {*progress * 100})
                        : LocalizedText::resolved("Downloading");
    case MediaDownloadState::downloaded: return LocalizedText::resolved("Downloaded");
    case MediaDownloadState::failed: return LocalizedText::resolved("Failed");
    case MediaDownloadState::cancelled: return LocalizedText::resolved("Cancelled");
    case MediaDownloadState::expired: return LocalizedText::resolved("Expired");
    case MediaDownloadState::deleting: return LocalizedText::resolved("Deleting");
    }
    // Fallback for a value that is none of the enumerators.
    return LocalizedText::resolved("Not downloaded");
}

std::string DownloadStatePresentation::stateText(const MediaDownload& download)
{
    // Passes the record's raw progress on, as the other overload cleans it.
    return stateText(download.state, download.stage, download.progress);
}

} // namespace Vantrel
