#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

struct DownloadAudioOption;
struct DownloadSubtitleOption;
struct DownloadVideoOption;

/// The texts of the download selection sheet beside the options' own labels. A detail line
/// joins the present, non-blank parts (trimmed) with " · "; an option with none has an empty
/// one.
struct DownloadSelectionTexts {
    DownloadSelectionTexts() = delete;

    /// The dynamic range, then every source tag: "HDR10 · Remux".
    static std::string videoDetail(const DownloadVideoOption& option);
    /// The language upper-cased, the codec, the channels and the localized "Atmos" when
    /// flagged: "EN · eac3 · 5.1 · Atmos".
    static std::string audioDetail(const DownloadAudioOption& option);
    /// The language and the format, both upper-cased: "DE · SRT".
    static std::string subtitleDetail(const DownloadSubtitleOption& option);
    /// "Audio: %d · Subtitles: %d".
    static std::string countsText(std::size_t audioCount, std::size_t subtitleCount);
    /// The estimate of the first video option with id `selectedID`; none when no option has
    /// it or that option has no estimate.
    static std::optional<std::int64_t> selectedEstimate(const std::vector<DownloadVideoOption>& options,
                                                        const std::string& selectedID);
    /// "Estimated video size: %@" with the formatted size.
    static std::string estimatedSizeText(const std::string& formattedSize);

private:
    static std::string joined(const std::vector<std::optional<std::string>>& parts);
};

} // namespace Vantrel
