/*
 * Turns jobs, releases and filter choices into the texts, rows and flags that the acquisition
 * pages show, without keeping any state. Missing values are settled here: titles fall back to
 * another text, while rows, facts and link blocks are left out. The link functions build on each
 * other: a block asks whether its value may open, and that answer depends on the scheme read from
 * the value's start. Texts meant for reading go through localization, while raw status values stay
 * the same in every language.
 */
#include "desktop/admin/library/AcquisitionPageRules.h"

#include "client/presentation/admin/acquisition/DownloaderStatusTexts.h"
#include "client/presentation/admin/acquisition/TorrentDownloadDetailViewModel.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <algorithm>

namespace Vantrel::Desktop::AcquisitionPageRules {
namespace {

constexpr std::string_view acquisitionMiddleDot = " \u00B7 ";

// A std::set orders enum values by their numbers, so they are copied and sorted again by raw
// value. Sorting by raw value and not by title keeps the order the same in every language. An
// empty set gives an empty text, which the caller replaces beforehand.
template <class E>
std::string acquisitionJoinedByRaw(const std::set<E>& values, std::string (*title)(E))
{
    std::vector<E> sorted(values.begin(), values.end());
    std::ranges::sort(sorted, [](E a, E b) { return rawValue(a) < rawValue(b); });
    std::string out;
    for (const E value : sorted) {
        if (!out.empty()) {
            out += ", ";
        }
        out += title(value);
    }
    return out;
}

// A filter or category has no job behind it to supply a severity, so the normal one is used.
std::string acquisitionStatusTitle(Status status)
{
    return TorrentDownloadDetailViewModel::statusTitle(status, TorrentDownload::StatusSeverity::normal);
}

std::string acquisitionTypeTitle(MediaType type)
{
    return DownloaderStatusTexts::mediaTypeTitle(type);
}

/// The first present text (an empty one counts), else "Untitled".
std::string acquisitionTitleOrFallback(const std::optional<std::string>& first, const std::optional<std::string>& second)
{
    if (first) {
        return *first;
    }
    if (second) {
        return *second;
    }
    return LocalizedText::resolved("Untitled");
}

} // namespace

// An empty set means no restriction, not that nothing matches: two empty sets read "All statuses ·
// Movies and shows" in English.
std::string filterSummary(const std::set<Status>& statuses, const std::set<MediaType>& types)
{
    std::string out = statuses.empty() ? LocalizedText::resolved("All statuses")
                                       : acquisitionJoinedByRaw(statuses, &acquisitionStatusTitle);
    out += acquisitionMiddleDot;
    out += types.empty() ? LocalizedText::resolved("Movies and shows") : acquisitionJoinedByRaw(types, &acquisitionTypeTitle);
    return out;
}

// The category only decides whether there is a heading at all; its wording follows the status
// selected at the moment, which may differ from the category.
std::optional<std::string> categoryHeading(std::optional<Status> historyCategory, std::optional<Status> selectedStatus)
{
    if (!historyCategory) {
        return std::nullopt;
    }
    if (selectedStatus) {
        return acquisitionStatusTitle(*selectedStatus);
    }
    return LocalizedText::resolved("Download history");
}

std::string jobTitle(const TorrentDownload& job)
{
    return acquisitionTitleOrFallback(job.title, job.torrentName);
}

std::string jobSubtitle(const TorrentDownload& job)
{
    return TorrentDownloadDetailViewModel::statusTitle(job.status, job.effectiveStatusSeverity()) +
           std::string(acquisitionMiddleDot) + DownloaderStatusTexts::sourceTitle(job);
}

std::string_view historySymbol(Status status) noexcept
{
    switch (status) {
    case Status::cancelled: return "xmark.circle";
    case Status::failed: return "exclamationmark.circle";
    // Completed jobs land here, and so does any status other than cancelled and failed.
    default: return "checkmark.circle";
    }
}

std::string_view categoryRouteValue(Status status) noexcept
{
    return rawValue(status);
}

std::vector<Row> torrentRows(const TorrentDownload& job)
{
    std::vector<Row> rows;
    // A value that the provider filter rejects adds no row, so the page shows no label with a
    // blank beside it.
    const auto add = [&rows](const char* label, const std::optional<std::string>& value, bool selectable) {
        if (auto shown = DownloaderStatusTexts::visibleProviderValue(value)) {
            rows.push_back({LocalizedText::resolved(label), std::move(*shown), selectable});
        }
    };
    add("Name", job.torrentName, false);
    add("File", job.torrentFilename, false);
    if (job.infoHash) {
        rows.push_back({LocalizedText::resolved("Info hash"), *job.infoHash, true});
    }
    add("Path", job.torrentPath, true);
    add("Source", job.torrentURL, true);
    return rows;
}

std::vector<Row> directoryRows(const TorrentDownload& job)
{
    std::vector<Row> rows;
    if (auto shown = DownloaderStatusTexts::visibleProviderValue(job.downloadDirectory)) {
        rows.push_back({LocalizedText::resolved("Download directory"), std::move(*shown), true});
    }
    if (auto shown = DownloaderStatusTexts::visibleProviderValue(job.hlsOutputDirectory)) {
        rows.push_back({LocalizedText::resolved("HLS output directory"), std::move(*shown), true});
    }
    return rows;
}

bool statusIsWarning(const TorrentDownload& job) noexcept
{
    return job.effectiveStatusSeverity() == TorrentDownload::StatusSeverity::warning;
}

DetailControls detailControls(bool canRetry, bool canForceRetry, bool canCancelPipeline, bool isPerformingAction,
                              bool isRefreshing) noexcept
{
    // The order must match the fields of DetailControls: retry, forceRetry, cancelPipeline,
    // refresh. A running action blocks the first three but leaves refreshing possible, so a
    // retryable job with an action under way and no refresh gives false, false, false, true.
    return {canRetry && !isPerformingAction, canForceRetry && !isPerformingAction,
            canCancelPipeline && !isPerformingAction, !isRefreshing};
}

std::string releaseTitle(const RorAravItem& item)
{
    return acquisitionTitleOrFallback(item.title, item.name);
}

std::optional<std::string> releaseFacts(const RorAravItem& item)
{
    std::string out;
    // The separator is added only once something has been written, so "1080p" and " 2 GB " give
    // "1080p · 2 GB", and a blank resolution gives just "2 GB".
    for (const auto* value : {&item.resolution, &item.size}) {
        if (!*value) {
            continue;
        }
        const std::string_view trimmed = TextPatterns::trimmingWhitespace(**value);
        if (trimmed.empty()) {
            continue;
        }
        if (!out.empty()) {
            out += acquisitionMiddleDot;
        }
        out += trimmed;
    }
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> urlScheme(std::string_view value)
{
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (value.empty() || !isAlpha(value.front())) {
        return std::nullopt;
    }
    std::string scheme;
    for (const char c : value) {
        if (c == ':') {
            return scheme;
        }
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
        // Plain ASCII arithmetic keeps the result independent of the locale: 'H' becomes 'h', and
        // digits and signs pass unchanged.
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // The text ended without a colon, so what was collected is no scheme.
    return std::nullopt;
}

bool opensLink(std::string_view value)
{
    // A URL holds no white space or control characters; such a value is shown, never opened.
    if (std::ranges::any_of(value, [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; })) {
        return false;
    }
    const std::optional<std::string> scheme = urlScheme(value);
    if (!scheme) {
        return false;
    }
    return *scheme == "http" || *scheme == "https" || *scheme == "magnet";
}

std::optional<LinkBlock> linkBlock(std::string label, const std::optional<std::string>& value)
{
    if (!value || TextPatterns::trimmingWhitespace(*value).empty()) {
        return std::nullopt;
    }
    return LinkBlock{std::move(label), *value, opensLink(*value)};
}

std::vector<std::pair<std::string, std::string>> descriptionRows(
    const std::optional<std::map<std::string, std::string>>& fields)
{
    if (!fields) {
        return {};
    }
    // std::map orders its keys byte by byte, which is the plain case-sensitive order.
    return {fields->begin(), fields->end()};
}

} // namespace Vantrel::Desktop::AcquisitionPageRules
