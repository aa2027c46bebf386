/*
 * Reduces the optional, unchecked fields of a job to display text and bounded fractions, keeping
 * no state between calls. Provider strings pass through visibleProviderValue before the import
 * check reads them, so a placeholder does not count as an import. Transfer figures are worked out
 * by the two "reported" functions, and a second pair passes them on for video-on-demand jobs only.
 * Packaging counts take two paths: progressSummary prints them as reported, while
 * trackProgressMetrics clamps them first. A missing figure comes back as an empty optional, which
 * lets a caller leave it out.
 */
#include "client/presentation/admin/acquisition/DownloaderStatusTexts.h"

#include "client/presentation/downloads/DownloadsTextFormat.h"
#include "client/text/ByteCountText.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Vantrel {

namespace {

using Job = TorrentDownload;

struct NormalizedJobProgress {
    double value;
    std::int64_t completed;
    std::int64_t total;
};

// None without a positive total, which also keeps the division below away from zero.
std::optional<NormalizedJobProgress> normalizedJobProgress(std::optional<std::int64_t> completed,
                                                           std::optional<std::int64_t> total)
{
    if (!total || *total <= 0) {
        return std::nullopt;
    }
    // A missing count is taken as 0 and a stray one is pulled into range: 12 of 10 becomes 10 with
    // value 1.0, and -3 of 10 becomes 0.
    const std::int64_t clamped = std::clamp<std::int64_t>(completed.value_or(0), 0, *total);
    return NormalizedJobProgress{static_cast<double>(clamped) / static_cast<double>(*total), clamped, *total};
}

std::optional<std::string> jobTrackSummary(const std::optional<Job::Progress::Track>& track, const char* label)
{
    if (!track || !track->total || *track->total < 1) {
        return std::nullopt;
    }
    // Kept in a named string because the argument below is only a view of it.
    const std::string word = LocalizedText::resolved(label);
    return DownloadsTextFormat::filled("%@ %d/%d", {std::string_view(word), track->completed.value_or(0), *track->total});
}

// NaN would come through unchanged, since both comparisons are false for it. The callers pass
// either a value tested as finite or a quotient of integers with a divisor of at least 1.
double clampedUnit(double value) { return value <= 0 ? 0.0 : (value > 1 ? 1.0 : value); }

bool isVideoOnDemand(const Job& download) { return download.transportKind == Job::TransportKind::xtreamVOD; }

std::string lowercasedASCII(std::string text)
{
    for (char& c : text) {
        // The cast to unsigned char matters: std::tolower is undefined for the negative values a
        // plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

std::optional<std::string> DownloaderStatusTexts::visibleProviderValue(const std::optional<std::string>& value)
{
    if (!value) {
        return std::nullopt;
    }
    std::string trimmed(TextPatterns::trimmingWhitespace(*value));
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const std::string lowered = lowercasedASCII(trimmed);
    // The bare word must match whole, while the URL form matches by prefix, so "xtream-vod-2"
    // stays visible. Only the comparison uses the lowered copy; the caller gets the trimmed text
    // in its own letter case.
    if (lowered == "xtream-vod" || lowered.starts_with("xtream-vod://")) {
        return std::nullopt;
    }
    return trimmed;
}

bool DownloaderStatusTexts::isManualImport(const TorrentDownload& download)
{
    const std::optional<std::string> value = visibleProviderValue(download.torrentURL);
    if (!value) {
        return false;
    }
    if (value->starts_with("/")) {
        return true;
    }
    // A URL's scheme: a letter, then letters, digits, "+", "-" or "." up to the first ":".
    const std::size_t colon = value->find(':');
    // Rejects text without a colon, text that starts with one, and text whose first character is
    // not a letter, so the loop can start at index 1.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>((*value)[0]))) {
        return false;
    }
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>((*value)[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return lowercasedASCII(value->substr(0, colon)) == "file";
}

std::string DownloaderStatusTexts::sourceTitle(const TorrentDownload& download)
{
    // The order of these checks decides the title. Transport kind comes first, so a
    // video-on-demand job keeps its title even with a feed item id, and a feed item id in turn
    // outranks a local path.
    if (download.transportKind == Job::TransportKind::xtreamVOD) {
        return LocalizedText::resolved("Live TV VOD");
    }
    if (download.transportKind == Job::TransportKind::unknown) {
        return LocalizedText::resolved("Unknown source");
    }
    if (download.rorAravFeedItemID) {
        return LocalizedText::resolved("LAT-TEAM");
    }
    if (isManualImport(download)) {
        return LocalizedText::resolved("Local import");
    }
    return LocalizedText::resolved("Torrent");
}

std::optional<double> DownloaderStatusTexts::reportedTransferProgress(const TorrentDownload& download)
{
    // A NaN or infinite fraction is passed over in favour of the byte counts; a finite one outside
    // the range is clamped, so 1.2 gives 1.
    if (download.transferProgress && std::isfinite(*download.transferProgress)) {
        return clampedUnit(*download.transferProgress);
    }
    if (download.transferDownloadedBytes && download.transferTotalBytes && *download.transferTotalBytes >= 1) {
        // Converted before dividing, as integer division would give 0 for any partial transfer. 50
        // of 200 bytes gives 0.25, and 300 of 200 is held at 1.
        return clampedUnit(static_cast<double>(*download.transferDownloadedBytes) /
                           static_cast<double>(*download.transferTotalBytes));
    }
    return std::nullopt;
}

std::optional<std::string> DownloaderStatusTexts::reportedTransferByteSummary(const TorrentDownload& download)
{
    if (!download.transferDownloadedBytes) {
        return std::nullopt;
    }
    // A negative count is shown as zero bytes. A total below 1 is treated as unknown and leads to
    // the shorter text.
    const std::string downloaded = formatByteCount(std::max<std::int64_t>(*download.transferDownloadedBytes, 0));
    if (download.transferTotalBytes && *download.transferTotalBytes >= 1) {
        const std::string total = formatByteCount(*download.transferTotalBytes);
        return LocalizedText::formatted("Transferred %@ of %@", {downloaded, total});
    }
    return LocalizedText::formatted("Transferred %@", {downloaded});
}

std::optional<double> DownloaderStatusTexts::transferProgressValue(const TorrentDownload& download)
{
    return isVideoOnDemand(download) ? reportedTransferProgress(download) : std::nullopt;
}

std::optional<std::string> DownloaderStatusTexts::transferByteSummary(const TorrentDownload& download)
{
    return isVideoOnDemand(download) ? reportedTransferByteSummary(download) : std::nullopt;
}

std::string DownloaderStatusTexts::formatByteCount(std::int64_t bytes) { return ByteCountText::fileSize(bytes); }

std::optional<std::string> DownloaderStatusTexts::progressSummary(const std::optional<TorrentDownload::Progress>& progress)
{
    if (!progress) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    // Items need both counts but no minimum total, so "Items 0/0" can appear, whereas a track with
    // a total below 1 is left out.
    if (progress->processedItems && progress->totalItems) {
        parts.push_back(DownloadsTextFormat::filled("Items %d/%d", {*progress->processedItems, *progress->totalItems}));
    }
    // Each part is taken by value because the elements of a braced list are const and could not be
    // moved from.
    for (auto part : {jobTrackSummary(progress->video, "Video"), jobTrackSummary(progress->audio, "Audio"),
                      jobTrackSummary(progress->subtitles, "Subs")}) {
        if (part) {
            parts.push_back(std::move(*part));
        }
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    std::string line;
    for (const std::string& part : parts) {
        // The bullet goes in only once the line has text, giving for example "Items 3/10 • Audio
        // 1/2" when the other tracks are unknown.
        line += (line.empty() ? "" : " \u2022 ") + part;
    }
    return line;
}

std::string DownloaderStatusTexts::mediaTypeTitle(TorrentDownload::MediaType mediaType)
{
    switch (mediaType) {
    case Job::MediaType::movie: return LocalizedText::resolved("Movie");
    case Job::MediaType::show: return LocalizedText::resolved("Show");
    case Job::MediaType::unknown: break;
    }
    return LocalizedText::resolved("Unknown");
}

std::string DownloaderStatusTexts::stageTitle(TorrentDownload::HLSStatus stage)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new stage. Until it gets a case, it falls through to "Unknown".
    switch (stage) {
    case Job::HLSStatus::pending: return LocalizedText::resolved("Pending");
    case Job::HLSStatus::preparing: return LocalizedText::resolved("Preparing");
    case Job::HLSStatus::packaging: return LocalizedText::resolved("Packaging");
    case Job::HLSStatus::finalizing: return LocalizedText::resolved("Finalizing");
    case Job::HLSStatus::completed: return LocalizedText::resolved("Completed");
    case Job::HLSStatus::failed: return LocalizedText::resolved("Failed");
    case Job::HLSStatus::unknown: break;
    }
    return LocalizedText::resolved("Unknown");
}

std::vector<DownloaderStatusTexts::TrackProgressMetric> DownloaderStatusTexts::trackProgressMetrics(
    const TorrentDownload::Progress& progress)
{
    const auto trackCounts = [](const std::optional<Job::Progress::Track>& track) {
        return track ? normalizedJobProgress(track->completed, track->total) : std::nullopt;
    };
    // The array fixes the order of the rows on screen. Labels stay as keys here and are resolved
    // below only for rows that have a usable total.
    const std::pair<const char*, std::optional<NormalizedJobProgress>> rows[] = {
        {"Items", normalizedJobProgress(progress.processedItems, progress.totalItems)},
        {"Video", trackCounts(progress.video)},
        {"Audio", trackCounts(progress.audio)},
        {"Subtitles", trackCounts(progress.subtitles)},
    };
    std::vector<TrackProgressMetric> metrics;
    for (const auto& [label, normalized] : rows) {
        if (normalized) {
            metrics.push_back({LocalizedText::resolved(label), normalized->value, normalized->completed, normalized->total});
        }
    }
    return metrics;
}

bool DownloaderStatusTexts::requiresPolling(const TorrentDownload& download)
{
    if (!isTerminal(download.status)) {
        return true;
    }
    // A terminal job without a packaging stage needs no more polling; one with a stage is polled
    // until that is terminal too.
    return download.hlsStatus && !isTerminal(*download.hlsStatus);
}

} // namespace Vantrel
