#pragma once

#include "client/domain/entities/downloads/DownloadOptions.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel {

/// The tracks preselected before a download: audio in the user's language, else English,
/// else any, the best sounding one among them (Atmos, then more channels, then a better codec);
/// the first subtitle in the user's language, else the first English one, else none.
class DownloadDefaultTrackSelector {
public:
    /// Only the first preferred language counts ("fr-CA" → fr, then en); English alone when it
    /// is English, blank or missing.
    explicit DownloadDefaultTrackSelector(const std::vector<std::string>& preferredLanguages);

    std::optional<DownloadAudioOption> preferredAudioOption(std::span<const DownloadAudioOption> options) const;
    std::optional<DownloadSubtitleOption> preferredSubtitleOption(std::span<const DownloadSubtitleOption> options) const;

    /// The languages tried, in order.
    const std::vector<std::string>& languageCodes() const noexcept { return languageCodes_; }

    /// Trimmed and lower-cased, up to the first "-" or "_": "en-US" → en; none when nothing is
    /// left.
    static std::optional<std::string> normalizedLanguageCode(const std::optional<std::string>& code);
    /// "5.1" → 6, "5.1.2" → 8, "stereo" → 0: the sum of the finite numbers between the dots,
    /// read the same way in every locale.
    static double parsedChannelCount(const std::optional<std::string>& channels);
    /// Lossless 7, DTS-HD 6, E-AC-3 5, DTS 4, AC-3 3, Opus 2, AAC 1, anything else 0.
    static int codecRank(const std::optional<std::string>& codec);

private:
    std::vector<std::string> languageCodes_;
};

} // namespace Vantrel
