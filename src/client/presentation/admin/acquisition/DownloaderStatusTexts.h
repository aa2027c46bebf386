#pragma once

// What the acquisition pages show of one job: its source, media type and packaging stage as
// words, its transfer and packaging progress as fractions and one-line summaries, and whether
// it still moves (so a page keeps polling it). Side-effect free; texts are string-table keys
// whose English text is the key.

#include "client/domain/entities/admin/TorrentDownload.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

struct DownloaderStatusTexts {
    /// One row of packaging progress: `value` in 0…1, `completed` within 0…`total`, `total` at
    /// least 1.
    struct TrackProgressMetric {
        std::string label;
        double value = 0;
        std::int64_t completed = 0;
        std::int64_t total = 1;
        friend bool operator==(const TrackProgressMetric&, const TrackProgressMetric&) = default;
    };

    /// The value trimmed of white space and line breaks; none when missing, blank, or the
    /// live-TV provider's placeholder ("xtream-vod" or "xtream-vod://…" in any letter case).
    static std::optional<std::string> visibleProviderValue(const std::optional<std::string>& value);
    /// The job's `torrentURL` is an absolute path or a file URL.
    static bool isManualImport(const TorrentDownload& download);
    /// "Live TV VOD", "Unknown source", "LAT-TEAM", "Local import" or "Torrent".
    static std::string sourceTitle(const TorrentDownload& download);
    /// A video-on-demand job's transfer fraction in 0…1 (from the reported fraction when finite,
    /// else from the byte counts); none for other jobs.
    static std::optional<double> transferProgressValue(const TorrentDownload& download);
    /// "Transferred %@ of %@" or "Transferred %@" for a video-on-demand job; none for others
    /// and without a downloaded count.
    static std::optional<std::string> transferByteSummary(const TorrentDownload& download);
    /// The same two rules for every transport (the detail page's).
    static std::optional<double> reportedTransferProgress(const TorrentDownload& download);
    static std::optional<std::string> reportedTransferByteSummary(const TorrentDownload& download);
    /// A file size in the current locale (decimal units).
    static std::string formatByteCount(std::int64_t bytes);
    /// "Items %d/%d • Video %d/%d • Audio %d/%d • Subs %d/%d", each part only when known.
    static std::optional<std::string> progressSummary(const std::optional<TorrentDownload::Progress>& progress);
    static std::string mediaTypeTitle(TorrentDownload::MediaType mediaType);
    static std::string stageTitle(TorrentDownload::HLSStatus stage);
    /// Up to four rows: items, video, audio and subtitles, each only with a total of at least 1.
    static std::vector<TrackProgressMetric> trackProgressMetrics(const TorrentDownload::Progress& progress);
    /// The job is not terminal, or its packaging is present and not terminal.
    static bool requiresPolling(const TorrentDownload& download);
};

} // namespace Vantrel
