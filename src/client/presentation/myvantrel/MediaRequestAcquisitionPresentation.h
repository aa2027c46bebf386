#pragma once

// What the request screens show of a media request: its one-line status, the acquisition panel
// (stage, message, release, current item, tries, overall progress, count rows and one row per
// release download) and the English-audio-only notice. Texts are localized when built, in the
// current locale. Pure; they read nothing but the request, the locale and the time.

#include "client/domain/entities/requests/MediaRequestSummary.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// One count row of the panel; a panel has at most one row of each kind.
struct MediaRequestProgressMetric {
    enum class Kind { downloads, items, video, audio, subtitles };

    Kind kind;
    std::string label;
    /// Held to 0 through `total`.
    std::int64_t completed;
    /// At least 1.
    std::int64_t total;
    /// `completed` / `total`.
    double progress;

    Kind id() const noexcept { return kind; }
    friend bool operator==(const MediaRequestProgressMetric&, const MediaRequestProgressMetric&) = default;
};

/// "downloads", "items", "video", "audio" or "subtitles".
std::string_view rawValue(MediaRequestProgressMetric::Kind kind) noexcept;
std::optional<MediaRequestProgressMetric::Kind> mediaRequestProgressMetricKind(std::string_view raw) noexcept;

/// One release download of the panel.
struct MediaRequestDownloadProgressPresentation {
    /// The download's id, else "download-<position>" or "<season>-<position>".
    std::string id;
    /// "Season %d" or "Download %d".
    std::string title;
    std::string stageText;
    /// The download's message and release, joined by " • ".
    std::optional<std::string> detailText;
    /// 0 through 1.
    std::optional<double> progress;
    bool showsIndeterminateProgress = false;

    /// `progress` as a whole percentage in the current locale.
    std::optional<std::string> progressText() const;
    /// Title, stage and percentage, those present and not empty, joined by " — ".
    std::string compactText() const;

    friend bool operator==(const MediaRequestDownloadProgressPresentation&,
                           const MediaRequestDownloadProgressPresentation&) = default;
};

/// The acquisition panel of one request.
struct MediaRequestAcquisitionPresentation {
    std::string stageText;
    std::optional<std::string> message;
    std::optional<std::string> releaseText;
    std::optional<std::string> currentItemText;
    std::optional<std::string> attemptText;
    std::optional<std::string> retryText;
    /// Overall, 0 through 1.
    std::optional<double> progress;
    std::vector<MediaRequestProgressMetric> metrics;
    std::vector<MediaRequestDownloadProgressPresentation> downloads;
    bool showsIndeterminateProgress = false;

    friend bool operator==(const MediaRequestAcquisitionPresentation&,
                           const MediaRequestAcquisitionPresentation&) = default;
};

/// The notice of a title that is available with English audio only.
struct MediaRequestAvailabilityNoticePresentation {
    std::string message;
    std::optional<MediaRequestAvailabilityProvider> provider;
    /// Above 0, each once, ascending.
    std::vector<std::int64_t> affectedSeasonNumbers;
    bool multilingualReplacementPending = false;

    friend bool operator==(const MediaRequestAvailabilityNoticePresentation&,
                           const MediaRequestAvailabilityNoticePresentation&) = default;
};

namespace MediaRequestAcquisitionPresentationBuilder {

/// The panel; none when the request carries no acquisition. The next try is told relative to
/// `now`.
std::optional<MediaRequestAcquisitionPresentation> make(const MediaRequestSummary& request,
                                                        std::chrono::system_clock::time_point now);
std::optional<MediaRequestAcquisitionPresentation> make(const MediaRequestSummary& request);
/// "Partially available", "Available", the furthest stage of a running acquisition, else by
/// status "Pending", "Downloading", "Available" or "Failed".
std::string statusText(const MediaRequestSummary& request);
/// The label of one stage ("Searching", …, "Pending" for an unknown stage).
std::string stageText(AcquisitionStage stage);
/// The furthest stage that the acquisition or one of its running downloads has reached; the
/// acquisition's own stage when no download runs.
AcquisitionStage activeStage(const MediaRequestAcquisitionProgress& acquisition);

} // namespace MediaRequestAcquisitionPresentationBuilder

namespace MediaRequestAvailabilityNoticePresentationBuilder {

/// The notice of an available request whose copy has English audio only; none otherwise.
std::optional<MediaRequestAvailabilityNoticePresentation> make(const MediaRequestSummary& request);

} // namespace MediaRequestAvailabilityNoticePresentationBuilder

} // namespace Vantrel
