#pragma once

#include "client/domain/entities/downloads/DownloadOptions.h"
#include "network/coding/JsonCoding.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The server's reply to the options request, read in every shape it comes in: wrapped under
/// "data", "options" or "downloadOptions" (the first present, non-null one wins and nothing
/// else is read), the canonical shape ("videoOptions", "audioOptions", "subtitleOptions" in the
/// domain form), or the backend shape ("video", "audio", "subtitles", each a list or one
/// object, with alternate keys and derived values). The defaults are always completed against
/// the offered options. Keys are seen after the decoder's snake-case conversion.
struct DownloadOptionsResponse {
    static constexpr std::string_view typeName = "DownloadOptionsResponse";

    std::optional<MediaDownloadAsset> asset;
    std::vector<DownloadVideoOption> videoOptions;
    std::vector<DownloadAudioOption> audioOptions;
    std::vector<DownloadSubtitleOption> subtitleOptions;
    DownloadSelection defaults;

    /// Throws `DecodingError`: the reply is read whole or not at all.
    static DownloadOptionsResponse decode(const VantrelNetwork::JsonReader& reader);

    /// The provided video id when offered, else the first offered; the provided audio ids that
    /// are offered (at most 3), else the first offered; the provided subtitle ids that are
    /// offered, else every offered one.
    static DownloadSelection makeDefaultSelection(const std::optional<DownloadSelection>& provided,
                                                  const std::vector<DownloadVideoOption>& videoOptions,
                                                  const std::vector<DownloadAudioOption>& audioOptions,
                                                  const std::vector<DownloadSubtitleOption>& subtitleOptions);
    /// The first height of 4320, 2160, 1080, 720, 576, 480 that a text names ("1080p",
    /// "1080 p", "x1080", "1080x"), texts in order.
    static std::optional<std::int64_t> inferredHeight(const std::vector<std::optional<std::string>>& texts);

    friend bool operator==(const DownloadOptionsResponse&, const DownloadOptionsResponse&) = default;
};

} // namespace Vantrel
