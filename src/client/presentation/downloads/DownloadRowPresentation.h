#pragma once

#include "client/domain/entities/downloads/DownloadStates.h"
#include "network/core/URL.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Vantrel {

struct MediaDownload;

/// What one card of the downloads list shows beside its texts (`DownloadsViewModel::rowTitle`,
/// `subtitle`): the artwork, the state line's icon and colour, the progress bar and the failure
/// text. Also the counts line of the list's summary card. Plain functions of the records.
struct DownloadRowPresentation {
    DownloadRowPresentation() = delete;

    using FileExists = std::function<bool(const std::string& path)>;

    /// The first local artwork file that exists (poster, then backdrop; an empty path is never
    /// checked), as a file URL; else the remote poster, else the remote backdrop; none without
    /// metadata.
    static std::optional<VantrelNetwork::URL> artworkURL(const MediaDownload& download, const FileExists& fileExists);
    /// A regular file or a link to one exists at the path.
    static bool artworkFileExists(const std::string& path);

    /// "checkmark.circle.fill" for a downloaded record, "arrow.down.circle" otherwise.
    static std::string_view stateSymbol(MediaDownloadState state) noexcept;
    /// The bar's value, only for queued, preparing and downloading records with a finite
    /// progress, held within 0…1.
    static std::optional<double> progressBarValue(const MediaDownload& download);
    /// The failure text of a failed record, if it has one worth showing.
    static std::optional<std::string> failureText(const MediaDownload& download);

    /// "%d saved · %d in progress": downloaded records, and those whose work is under way
    /// (selecting, queued, preparing, downloading, deleting).
    static std::string countsText(std::span<const MediaDownload> downloads);
};

} // namespace Vantrel
