#pragma once

// What the server offers for one asset (video, audio and subtitle options with a default
// choice) and what the user chose. Values compare and hash member by member, lists in order.
// JSON keys are the field names; required members (the id lists and `sourceTags` included)
// fail when missing or null, optional ones are written only when present.

#include "client/domain/entities/downloads/MediaDownloadAsset.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// One video rendition the server can prepare.
struct DownloadVideoOption {
    static constexpr std::string_view typeName = "DownloadVideoOption";

    std::string id;
    std::string label;
    std::optional<std::int64_t> height;
    /// Display name, such as "HDR" or "Dolby Vision".
    std::optional<std::string> dynamicRange;
    /// Short display tags of the source, such as "IMAX"; may be empty.
    std::vector<std::string> sourceTags;
    std::optional<std::int64_t> estimatedBytes;

    static DownloadVideoOption decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const DownloadVideoOption&, const DownloadVideoOption&) = default;
};

/// One audio track the server can include.
struct DownloadAudioOption {
    static constexpr std::string_view typeName = "DownloadAudioOption";

    std::string id;
    std::optional<std::string> languageCode;
    std::string label;
    std::optional<std::string> codec;
    /// The channel layout as text.
    std::optional<std::string> channels;
    std::optional<bool> isAtmos;

    static DownloadAudioOption decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const DownloadAudioOption&, const DownloadAudioOption&) = default;
};

/// One subtitle track the server can include.
struct DownloadSubtitleOption {
    static constexpr std::string_view typeName = "DownloadSubtitleOption";

    std::string id;
    std::optional<std::string> languageCode;
    std::string label;
    std::optional<std::string> format;

    static DownloadSubtitleOption decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const DownloadSubtitleOption&, const DownloadSubtitleOption&) = default;
};

/// The chosen options of one movie or episode download, ids in the user's order. Nothing
/// checks that the ids exist among the options.
struct DownloadSelection {
    static constexpr std::string_view typeName = "DownloadSelection";

    std::string videoOptionID;
    std::vector<std::string> audioOptionIDs;
    std::vector<std::string> subtitleOptionIDs;

    static DownloadSelection decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const DownloadSelection&, const DownloadSelection&) = default;
};

/// The selection of one episode of a season download.
struct SeasonDownloadEpisodeSelection {
    static constexpr std::string_view typeName = "SeasonDownloadEpisodeSelection";

    boost::uuids::uuid episodeID{};
    DownloadSelection selection;

    static SeasonDownloadEpisodeSelection decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const SeasonDownloadEpisodeSelection&, const SeasonDownloadEpisodeSelection&) = default;
};

/// Everything the server offers for one asset, lists in the server's order.
struct DownloadOptionSet {
    static constexpr std::string_view typeName = "DownloadOptionSet";

    MediaDownloadAsset asset;
    std::vector<DownloadVideoOption> videoOptions;
    std::vector<DownloadAudioOption> audioOptions;
    std::vector<DownloadSubtitleOption> subtitleOptions;
    /// The preselected choice.
    DownloadSelection defaults;

    static DownloadOptionSet decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const DownloadOptionSet&, const DownloadOptionSet&) = default;
};

/// The bounds of a selection sent to the server.
struct DownloadSelectionLimits {
    DownloadSelectionLimits() = delete;

    static constexpr std::size_t maximumAudioTracks = 3;

    /// The selection as sent: the video id unchanged; audio ids without repeats (first
    /// occurrence kept, exact text compared) and at most `maximumAudioTracks`; subtitle ids
    /// without repeats. Never adds an id.
    static DownloadSelection requestSafeSelection(const DownloadSelection& selection);
};

} // namespace Vantrel

VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::DownloadVideoOption);
VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::DownloadAudioOption);
VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::DownloadSubtitleOption);
VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::DownloadSelection);
VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::SeasonDownloadEpisodeSelection);
VANTREL_DOWNLOAD_VALUE_HASH(Vantrel::DownloadOptionSet);
