#pragma once

#include "client/domain/entities/downloads/DownloadStates.h"

#include <optional>
#include <string>

namespace Vantrel {

struct MediaDownload;

/// The one short text of how far a download has come, for the rows of the downloads screen and
/// the download button of the detail pages: from its state, the server job's stage and the
/// progress fraction. Looked up in the current locale at each call; any thread.
struct DownloadStatePresentation {
    DownloadStatePresentation() = delete;

    /// "Probing", "Selecting streams", "Remuxing", "Tagging", "Uploading" or "Ready".
    static std::string stageTitle(DownloadJobStage stage);
    /// "Queued", "Remuxing 42%", "Current stage: Remuxing", "Downloading 7%", "Downloaded"…
    /// The stage counts only for queued and preparing downloads, the progress only for those
    /// (with a stage) and for downloading ones.
    static std::string stateText(MediaDownloadState state, std::optional<DownloadJobStage> stage,
                                 std::optional<double> progress);
    static std::string stateText(const MediaDownload& download);

    /// The fraction a text or a bar shows: none for an absent or non-finite value, else the
    /// value held within 0…1 (a server that reports 45 for 45 % reads as complete, never as
    /// 4500 %).
    static std::optional<double> shownProgress(std::optional<double> progress);
};

} // namespace Vantrel
