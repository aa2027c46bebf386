#pragma once

#include "client/domain/entities/downloads/DownloadStates.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

struct MediaDownload;

/// What the download control of a detail page shows and does for the state of its item's
/// download: the primary button's title, symbol, whether it is enabled and what a press does,
/// the progress indicator, the "Downloads" button, the status line and the failure text. The
/// view draws these values and calls the page's handler that `activation` names.
struct DownloadActionPresentation {
    /// What a press of the primary button does.
    enum class Activation { none, request, manage, playOffline };

    /// The inputs the placing page gives.
    struct Inputs {
        /// Absent: the item was never downloaded or requested.
        std::optional<MediaDownloadState> state;
        /// Whose stage, progress and last error are shown.
        const MediaDownload* download = nullptr;
        /// The page's own download request is under way.
        bool isBusy = false;
        /// The control of a whole season (season wording).
        bool isSeason = false;
        /// The page can play the downloaded file now.
        bool canPlayOffline = false;
        /// The page gave a handler to play the file.
        bool hasPlayOfflineHandler = false;
    };

    /// Selecting, queued, preparing, downloading and deleting.
    static bool isWorking(std::optional<MediaDownloadState> state) noexcept;

    explicit DownloadActionPresentation(const Inputs& inputs);

    std::string title;
    /// The symbol's name in the icon map ("arrow.down.circle", "arrow.clockwise",
    /// "play.circle.fill", "checkmark.circle.fill").
    std::string_view symbol;
    bool isEnabled = false;
    Activation activation = Activation::none;
    /// A progress indicator, while the state is working.
    bool showsProgress = false;
    /// The bar's value; none for an indeterminate indicator.
    std::optional<double> progress;
    /// The "Downloads" button, while there is a state or a record.
    bool showsManage = false;
    /// The stage and percentage of a working state, when there is either.
    std::optional<std::string> statusLine;
    /// Why a failed download failed (the insufficient-storage sentence for a full disk).
    std::optional<std::string> failureText;
};

} // namespace Vantrel
