#pragma once

// What a title's download selection sheet shows and what it hands back. Plain values; any
// thread.

#include "client/domain/entities/downloads/DownloadOptions.h"
#include "client/domain/entities/downloads/MediaDownloadAsset.h"

#include <string>

namespace Vantrel {

/// The sheet's content: the asset, the title it is shown under and the options on offer.
struct DownloadSelectionPresentation {
    MediaDownloadAsset asset;
    std::string title;
    DownloadOptionSet optionSet;
    friend bool operator==(const DownloadSelectionPresentation&, const DownloadSelectionPresentation&) = default;
};

/// The choice the user confirmed in the sheet.
struct DownloadSelectionSubmission {
    MediaDownloadAsset asset;
    DownloadSelection selection;
    friend bool operator==(const DownloadSelectionSubmission&, const DownloadSelectionSubmission&) = default;
};

} // namespace Vantrel
