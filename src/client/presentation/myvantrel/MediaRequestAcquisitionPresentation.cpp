/*
 * Turns a media request into the localized texts, fractions and rows that the request screens
 * draw. The panel's `make` builds the count rows first, because the overall progress falls back on
 * them when the request reports no usable fraction, and the indeterminate flag is settled last
 * from that result. The stage shown by the panel and by `statusText` comes from one ranking of
 * stages, applied to the acquisition and to those of its downloads that are still running.
 * Missing, blank or out-of-range input is dropped or clamped on the way, so the screens can draw
 * what they get without further checks. The functions keep no state between calls.
 */
#include "client/presentation/myvantrel/MediaRequestAcquisitionPresentation.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/DateText.h"
#include "client/text/LocalizedText.h"
#include "client/text/NumberText.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Vantrel {

namespace {

using Stage = AcquisitionStage;
using Acquisition = MediaRequestAcquisitionProgress;
using MetricKind = MediaRequestProgressMetric::Kind;

// Indexed by the numeric value of `Kind`, in both directions, so the order here must match the
// order of the enumerators. Inserting a kind in the middle of one list alone would shift the names
// after it.
constexpr std::array<std::string_view, 5> metricKindRawValues{"downloads", "items", "video", "audio", "subtitles"};

std::string acquisitionText(const char* english) { return LocalizedText::resolved(english); }

/// The localized format with its one "%d" filled in.
std::string acquisitionCountText(const char* format, std::int64_t number)
{
    std::string text = LocalizedText::resolved(format);
    // The placeholder is looked up after translation, so each language can put the number where it
    // belongs. A translation without "%d" comes back unchanged, without the number.
    if (const std::size_t at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(number));
    }
    return text;
}

// Absent, empty and whitespace-only texts all come out as none, so callers need to test for
// presence alone.
std::optional<std::string> nonEmptyTrimmed(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(*text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

// None for a missing fraction and for NaN or infinity, otherwise the value held to 0 through 1:
// 1.2 gives 1 and -0.1 gives 0. The finite test has to come first, because `std::clamp` passes NaN
// through.
std::optional<double> normalizedProgress(std::optional<double> fraction)
{
    if (!fraction || !std::isfinite(*fraction)) {
        return std::nullopt;
    }
    return std::clamp(*fraction, 0.0, 1.0);
}

/// Lowest first: every stage has its own place.
int stagePriority(Stage stage)
{
    // Failed and unknown rank lowest, so one download that reports either cannot hide the progress
    // of another that is further on.
    static constexpr std::array<Stage, 12> order{
        Stage::failed,      Stage::unknown,         Stage::waitingForRelease, Stage::searching,
        Stage::releaseFound, Stage::queued,         Stage::downloading,       Stage::waitingForPackaging,
        Stage::preparing,   Stage::packaging,       Stage::finalizing,        Stage::importing};
    // The rank is the position in the list, 0 through 11. A stage left out of the list would get
    // 12 and outrank all the others, so a new stage has to be placed here too.
    return static_cast<int>(std::find(order.begin(), order.end(), stage) - order.begin());
}

Stage higherStage(Stage lhs, Stage rhs) { return stagePriority(rhs) > stagePriority(lhs) ? rhs : lhs; }

/// The entry's stage, then what its job and its packaging say of it.
std::vector<Stage> activeStages(const Acquisition::DownloadProgress& download)
{
    std::vector<Stage> stages{download.stage};
    // A job in processing counts at least as waiting for packaging, even if the entry's own stage
    // still says downloading. A packaging stage below can raise it further: downloading (6),
    // waiting (7) and packaging (9) end as packaging.
    if (download.downloadStatus == MediaRequestTorrentStatus::processing) {
        stages.push_back(Stage::waitingForPackaging);
    }
    if (download.hlsStage) {
        switch (*download.hlsStage) {
        case AcquisitionHLSStage::preparing: stages.push_back(Stage::preparing); break;
        case AcquisitionHLSStage::packaging: stages.push_back(Stage::packaging); break;
        case AcquisitionHLSStage::finalizing: stages.push_back(Stage::finalizing); break;
        // Finished packaging leaves the import still to come, so it counts as importing, the
        // highest rank.
        case AcquisitionHLSStage::completed: stages.push_back(Stage::importing); break;
        // These say nothing about how far the work has come, so the entry's own stage and its job
        // status decide.
        case AcquisitionHLSStage::pending:
        case AcquisitionHLSStage::failed:
        case AcquisitionHLSStage::unknown: break;
        }
    }
    return stages;
}

// `start` acts as a floor: the result never ranks below it, and an empty list gives it back.
Stage highestOf(Stage start, const std::vector<Stage>& stages)
{
    Stage highest = start;
    for (const Stage stage : stages) {
        highest = higherStage(highest, stage);
    }
    return highest;
}

/// A count row held to 0...total; none below a total of 1. Server counts can be anything, so
/// nothing here can overflow.
void appendMetric(MetricKind kind, const char* label, std::int64_t completed, std::int64_t total,
                  std::vector<MediaRequestProgressMetric>& metrics)
{
    // Keeps the division below away from zero and gives `std::clamp` a lower bound that is not
    // above its upper one, which it requires.
    if (total < 1) {
        return;
    }
    // With a total of 5, a completed count of 7 is shown as 5 of 5 and -2 as 0 of 5.
    const std::int64_t held = std::clamp<std::int64_t>(completed, 0, total);
    metrics.push_back({kind, acquisitionText(label), held, total, static_cast<double>(held) / static_cast<double>(total)});
}

void appendTrackMetric(MetricKind kind, const char* label, const std::optional<Acquisition::Track>& track,
                       std::vector<MediaRequestProgressMetric>& metrics)
{
    // Without a total there is nothing to measure against, so the row is left out. A missing
    // completed count is taken as 0.
    if (track && track->total) {
        appendMetric(kind, label, track->completed.value_or(0), *track->total, metrics);
    }
}

std::vector<MediaRequestProgressMetric> progressMetrics(const Acquisition& acquisition)
{
    std::vector<MediaRequestProgressMetric> metrics;
    const auto& downloads = acquisition.downloads;
    const auto entries = static_cast<std::int64_t>(downloads.size());
    const auto completedEntries = static_cast<std::int64_t>(
        std::count_if(downloads.begin(), downloads.end(), [](const auto& entry) { return entry.isCompleted(); }));
    // One entry with a season number is enough to label the whole row "Seasons".
    const bool hasSeasons =
        std::any_of(downloads.begin(), downloads.end(), [](const auto& entry) { return entry.seasonNumber.has_value(); });
    // Each reported count wins over the one taken from the entries, independently of the other.
    // Three entries with one completed and no reported counts give 1 of 3. With no entries and no
    // reported total the total is 0, and `appendMetric` adds no row.
    appendMetric(MetricKind::downloads, hasSeasons ? "Seasons" : "Downloads",
                 acquisition.completedDownloads.value_or(completedEntries), acquisition.totalDownloads.value_or(entries),
                 metrics);
    if (acquisition.totalItems) {
        appendMetric(MetricKind::items, "Items", acquisition.processedItems.value_or(0), *acquisition.totalItems, metrics);
    }
    appendTrackMetric(MetricKind::video, "Video", acquisition.video, metrics);
    appendTrackMetric(MetricKind::audio, "Audio", acquisition.audio, metrics);
    appendTrackMetric(MetricKind::subtitles, "Subtitles", acquisition.subtitles, metrics);
    return metrics;
}

/// Completed over total of the rows, summed in a floating type: server counts near the 64-bit
/// limit would overflow an integer sum.
std::optional<double> aggregateProgress(const std::vector<const MediaRequestProgressMetric*>& metrics)
{
    // Summing weights each track kind by its size instead of averaging the rows: 1 of 1, 1 of 2
    // and 0 of 2 give 2 of 5, or 0.4, where the mean of the three fractions would be 0.5.
    long double completed = 0;
    long double total = 0;
    for (const MediaRequestProgressMetric* metric : metrics) {
        completed += static_cast<long double>(metric->completed);
        total += static_cast<long double>(metric->total);
    }
    // Each row has a total of at least 1, so this is the case of an empty list, which would
    // otherwise divide zero by zero.
    if (total < 1) {
        return std::nullopt;
    }
    return std::clamp(static_cast<double>(completed / total), 0.0, 1.0);
}

// Picks one measure for the overall bar: the downloads row, else the items row, else the track
// rows taken together. The first row found decides even at zero, so downloads at 0 of 1 beside
// items at 1 of 2 give 0, not 0.5.
std::optional<double> fallbackProgress(const std::vector<MediaRequestProgressMetric>& metrics)
{
    for (const MetricKind kind : {MetricKind::downloads, MetricKind::items}) {
        const auto found =
            std::find_if(metrics.begin(), metrics.end(), [kind](const auto& metric) { return metric.kind == kind; });
        if (found != metrics.end()) {
            return found->progress;
        }
    }
    std::vector<const MediaRequestProgressMetric*> tracks;
    for (const MediaRequestProgressMetric& metric : metrics) {
        if (metric.kind == MetricKind::video || metric.kind == MetricKind::audio || metric.kind == MetricKind::subtitles) {
            // The pointers refer into `metrics`, so the loop has to bind by reference and the
            // vector must stay unchanged until the sum is done.
            tracks.push_back(&metric);
        }
    }
    return aggregateProgress(tracks);
}

// For an episode the numbers take precedence over the title: season 2 with episodes 3 and 4 reads
// "S2E3, E4", and an unknown season reads "S?E3". Without episode numbers the title is used, then
// the season alone. Any other type shows its title or a general label.
std::string currentItemText(const Acquisition::CurrentItem& item)
{
    const std::optional<std::string> title = nonEmptyTrimmed(item.title);
    if (item.type != AcquisitionItemType::episode) {
        return title ? *title : acquisitionText("Current item");
    }
    const std::string season = item.seasonNumber ? "S" + std::to_string(*item.seasonNumber) : "S?";
    if (item.episodeNumbers && !item.episodeNumbers->empty()) {
        std::string text = season;
        for (std::size_t index = 0; index < item.episodeNumbers->size(); ++index) {
            text += (index == 0 ? "E" : ", E") + std::to_string((*item.episodeNumbers)[index]);
        }
        return text;
    }
    return title ? *title : season;
}

std::optional<std::string> releaseText(const std::optional<std::string>& releaseTitle)
{
    // A blank title gives none, so the label is not shown with nothing after it.
    if (const std::optional<std::string> title = nonEmptyTrimmed(releaseTitle)) {
        return LocalizedText::formatted("Release: %@", {*title});
    }
    return std::nullopt;
}

// The job status is asked first, because a cancelled or completed job has its own wording. What is
// terminal beyond those two reads "Failed", so the order of the tests matters.
std::string downloadStageText(const Acquisition::DownloadProgress& download)
{
    if (download.downloadStatus == MediaRequestTorrentStatus::cancelled) {
        return acquisitionText("Cancelled");
    }
    if (download.downloadStatus == MediaRequestTorrentStatus::completed) {
        return acquisitionText("Completed");
    }
    if (!download.isTerminal()) {
        return MediaRequestAcquisitionPresentationBuilder::stageText(highestOf(download.stage, activeStages(download)));
    }
    return acquisitionText("Failed");
}

std::vector<MediaRequestDownloadProgressPresentation> downloadPresentations(const Acquisition& acquisition)
{
    std::vector<MediaRequestDownloadProgressPresentation> rows;
    for (std::size_t index = 0; index < acquisition.downloads.size(); ++index) {
        const Acquisition::DownloadProgress& download = acquisition.downloads[index];
        MediaRequestDownloadProgressPresentation row;
        if (download.downloadID) {
            row.id = AccountCoding::uuidText(*download.downloadID);
        } else {
            // The position keeps two entries of the same season apart: season 2 in first place
            // gets "2-0", an entry without a season in second place "download-1". Such an id
            // changes if the entry moves in the list.
            row.id = (download.seasonNumber ? std::to_string(*download.seasonNumber) : std::string("download")) + "-" +
                     std::to_string(index);
        }
        // Numbered from 1 for the reader, while the id above counts from 0: "download-0" is titled
        // "Download 1".
        row.title = download.seasonNumber ? acquisitionCountText("Season %d", *download.seasonNumber)
                                          : acquisitionCountText("Download %d", static_cast<std::int64_t>(index) + 1);
        row.stageText = downloadStageText(download);
        std::vector<std::string> details;
        if (std::optional<std::string> message = nonEmptyTrimmed(download.message)) {
            details.push_back(std::move(*message));
        }
        if (std::optional<std::string> release = releaseText(download.releaseTitle)) {
            details.push_back(std::move(*release));
        }
        if (!details.empty()) {
            // At most two details exist, the message before the release, so index 1 is valid
            // whenever the size is not 1.
            row.detailText = details.size() == 1 ? details[0] : details[0] + " \u2022 " + details[1];
        }
        // A completed download shows a full bar whatever fraction was last reported, or if none
        // was.
        row.progress = download.isCompleted() ? std::optional<double>(1.0) : normalizedProgress(download.progress);
        // Has to follow the progress: a running download without a usable fraction is shown as
        // indeterminate, and a finished one is not.
        row.showsIndeterminateProgress = !download.isTerminal() && !row.progress;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::string_view rawValue(MediaRequestProgressMetric::Kind kind) noexcept
{
    // The index is not checked, so `kind` must be one of the declared enumerators.
    return metricKindRawValues[static_cast<std::size_t>(kind)];
}

std::optional<MediaRequestProgressMetric::Kind> mediaRequestProgressMetricKind(std::string_view raw) noexcept
{
    for (std::size_t index = 0; index < metricKindRawValues.size(); ++index) {
        // The match is exact, including case; any other text gives none.
        if (metricKindRawValues[index] == raw) {
            return static_cast<MediaRequestProgressMetric::Kind>(index);
        }
    }
    return std::nullopt;
}

std::optional<std::string> MediaRequestDownloadProgressPresentation::progressText() const
{
    if (!progress) {
        return std::nullopt;
    }
    return NumberText::wholePercent(*progress);
}

std::string MediaRequestDownloadProgressPresentation::compactText() const
{
    std::string text;
    for (const std::optional<std::string>& part : {std::optional<std::string>(title),
                                                   std::optional<std::string>(stageText), progressText()}) {
        if (part && !part->empty()) {
            // The separator is written only once some text is there, so a skipped part leaves no
            // stray dash at the start or between the others.
            text += (text.empty() ? "" : " \u2014 ") + *part;
        }
    }
    return text;
}

namespace MediaRequestAcquisitionPresentationBuilder {

std::string stageText(AcquisitionStage stage)
{
    switch (stage) {
    case Stage::searching: return acquisitionText("Searching");
    case Stage::waitingForRelease: return acquisitionText("Currently unavailable");
    case Stage::releaseFound: return acquisitionText("Release found");
    case Stage::queued: return acquisitionText("Queued");
    case Stage::downloading: return acquisitionText("Downloading");
    case Stage::waitingForPackaging: return acquisitionText("Waiting for packaging");
    case Stage::preparing: return acquisitionText("Preparing");
    case Stage::packaging: return acquisitionText("Remuxing for playback");
    case Stage::finalizing: return acquisitionText("Finalizing");
    case Stage::importing: return acquisitionText("Importing");
    case Stage::failed: return acquisitionText("Failed");
    // Leaves the switch for the "Pending" below, as would a value outside the enumerators, so
    // there is a label for whatever arrives.
    case Stage::unknown: break;
    }
    return acquisitionText("Pending");
}

AcquisitionStage activeStage(const MediaRequestAcquisitionProgress& acquisition)
{
    Stage highest = acquisition.stage;
    bool anyRunning = false;
    for (const Acquisition::DownloadProgress& download : acquisition.downloads) {
        // Terminal downloads are passed over, so a finished one cannot hold the stage up. With the
        // acquisition at downloading, one download completed and another being packaged, the
        // result is packaging.
        if (!download.isTerminal()) {
            anyRunning = true;
            highest = highestOf(highest, activeStages(download));
        }
    }
    return anyRunning ? highest : acquisition.stage;
}

// The first rule that fits wins, so the order of the tests is part of the result: special
// availability first, then a running acquisition, then the acquisition's own stage, and the bare
// request status last.
std::string statusText(const MediaRequestSummary& request)
{
    if (request.status == MediaRequestStatus::partiallyAvailable) {
        return acquisitionText("Partially available");
    }
    // Comes before the acquisition is looked at, so a title that can already be watched in English
    // reads "Available" and not the stage of an acquisition it still carries.
    if (request.isAvailable() &&
        request.availabilityNoticeKind == MediaRequestAvailabilityNoticeKind::englishOnlyFallback) {
        return acquisitionText("Available");
    }
    if (request.acquisition && request.isActivelyAcquiring()) {
        const Stage stage = activeStage(*request.acquisition);
        // `stageText` would call an unknown stage "Pending", which would be misleading while the
        // request is actively acquiring.
        return stage == Stage::unknown ? acquisitionText("Downloading") : stageText(stage);
    }
    // Nothing is running here, so the downloads are not consulted. A known stage takes precedence
    // over the request's status.
    if (request.acquisition && request.acquisition->stage != Stage::unknown) {
        return stageText(request.acquisition->stage);
    }
    if (!request.acquisition && request.isActivelyAcquiring()) {
        return acquisitionText("Downloading");
    }
    switch (request.status) {
    case MediaRequestStatus::pending: return acquisitionText("Pending");
    case MediaRequestStatus::downloading: return acquisitionText("Downloading");
    case MediaRequestStatus::available:
    // Partial availability has already returned at the top; the case is listed to keep the switch
    // complete.
    case MediaRequestStatus::partiallyAvailable: return acquisitionText("Available");
    case MediaRequestStatus::failed:
    case MediaRequestStatus::unknown: break;
    }
    return acquisitionText("Failed");
}

std::optional<MediaRequestAcquisitionPresentation> make(const MediaRequestSummary& request,
                                                        std::chrono::system_clock::time_point now)
{
    if (!request.acquisition) {
        return std::nullopt;
    }
    const Acquisition& acquisition = *request.acquisition;
    MediaRequestAcquisitionPresentation panel;
    panel.metrics = progressMetrics(acquisition);
    panel.progress = normalizedProgress(acquisition.progress);
    // Needs the rows built above. A reported 0 is a valid fraction and stays; the rows step in
    // only when none was reported or it was not finite.
    if (!panel.progress) {
        panel.progress = fallbackProgress(panel.metrics);
    }
    // The first attempt is the normal course and is not mentioned; the text begins with "Attempt
    // 2".
    if (acquisition.attempt && *acquisition.attempt >= 2) {
        panel.attemptText = acquisitionCountText("Attempt %d", *acquisition.attempt);
    }
    if (acquisition.nextRetryAt) {
        panel.retryText = LocalizedText::formatted("Next retry %@", {DateText::relativeNamed(*acquisition.nextRetryAt, now)});
    }
    // Follows the running downloads under the same condition as `statusText`, but an unknown stage
    // reads "Pending" here.
    panel.stageText = stageText(request.isActivelyAcquiring() ? activeStage(acquisition) : acquisition.stage);
    panel.message = nonEmptyTrimmed(acquisition.message);
    panel.releaseText = releaseText(acquisition.releaseTitle);
    if (acquisition.currentItem) {
        panel.currentItemText = currentItemText(*acquisition.currentItem);
    }
    panel.downloads = downloadPresentations(acquisition);
    // Has to come after the fallback, or a panel whose rows give a fraction would be marked
    // indeterminate as well.
    panel.showsIndeterminateProgress = request.requiresAcquisitionPolling() && !panel.progress;
    return panel;
}

std::optional<MediaRequestAcquisitionPresentation> make(const MediaRequestSummary& request)
{
    return make(request, std::chrono::system_clock::now());
}

} // namespace MediaRequestAcquisitionPresentationBuilder

namespace MediaRequestAvailabilityNoticePresentationBuilder {

std::optional<MediaRequestAvailabilityNoticePresentation> make(const MediaRequestSummary& request)
{
    // The same condition under which `statusText` answers "Available" early, so the notice and
    // that status go together unless the request is partially available.
    if (!request.isAvailable() ||
        request.availabilityNoticeKind != MediaRequestAvailabilityNoticeKind::englishOnlyFallback) {
        return std::nullopt;
    }
    std::vector<std::int64_t> seasons;
    for (const std::int64_t season : request.availabilityNoticeAffectedSeasonNumbers) {
        // Zero and negative numbers are left out of both the text and the list handed on.
        if (season > 0) {
            seasons.push_back(season);
        }
    }
    // `std::unique` removes neighbouring duplicates only, so the sort must come first: 3, 1, 0, 3
    // ends as 1, 3.
    std::sort(seasons.begin(), seasons.end());
    seasons.erase(std::unique(seasons.begin(), seasons.end()), seasons.end());

    std::string message;
    if (request.mediaType == MediaRequestMediaType::show && seasons.size() == 1) {
        message = acquisitionCountText("Season %d is available with English audio only. A multilingual version will "
                                       "automatically replace it when available.",
                                       seasons[0]);
    } else if (request.mediaType == MediaRequestMediaType::show && seasons.size() > 1) {
        std::string list;
        for (const std::int64_t season : seasons) {
            list += (list.empty() ? "" : ", ") + std::to_string(season);
        }
        message = LocalizedText::formatted("Seasons %@ are available with English audio only. Multilingual versions "
                                           "will automatically replace them when available.",
                                           {list});
    } else {
        // Used for movies and for shows that name no usable season.
        message = acquisitionText(
            "English audio only. A multilingual version will automatically replace this version when available.");
    }
    // The list is moved out last, after the message has been written from it.
    return MediaRequestAvailabilityNoticePresentation{std::move(message), request.availabilityProvider,
                                                      std::move(seasons), request.multilingualReplacementPending};
}

} // namespace MediaRequestAvailabilityNoticePresentationBuilder

} // namespace Vantrel
