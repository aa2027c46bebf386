#pragma once

// What the media's own format descriptions say about the playing tracks: the video codec, the
// video range its transfer function declares, a Dolby Vision configuration record, the audio
// codec. The reader works on plain records that the player driver fills from what its player
// reports, and it is strict: missing, too many, unreadable or disagreeing descriptions give no
// evidence rather than a guess.

#include "client/playback/statistics/StreamPlayerStatsVariant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

namespace StreamPlayerCodecIdentifier {

/// The code of four characters, the first one most significant ("avc1").
constexpr std::uint32_t code(std::string_view fourCharacters) noexcept
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | (i < fourCharacters.size() ? static_cast<unsigned char>(fourCharacters[i]) : 0U);
    }
    return value;
}

/// The four characters of a code, most significant byte first; empty when any byte is not
/// printable ASCII. A trailing space stays.
std::string fourCC(std::uint32_t code);

/// The code of a codec as the media player names it (FFmpeg's names: "h264", "aac", "flac",
/// "pcm_s16le", ...); 0 for one without.
std::uint32_t ofPlayerCodecName(std::string_view name);

/// The English name of an audio codec, from its code as `StreamPlayerStatsVariant::codecTypes`
/// gives it ("mp4a", "flac", "ac-3"); none for one not known. The same table as
/// `ofPlayerCodecName`, so every audio codec the player names has a name.
std::optional<std::string_view> audioCodecName(std::string_view code);

} // namespace StreamPlayerCodecIdentifier

/// One format description of a track, as plain values.
struct StreamPlayerFormatDescription {
    static constexpr std::uint32_t video = StreamPlayerCodecIdentifier::code("vide");
    static constexpr std::uint32_t sound = StreamPlayerCodecIdentifier::code("soun");

    /// Texts of the transfer-function extension.
    static constexpr std::string_view transferPQ = "SMPTE_ST_2084_PQ";
    static constexpr std::string_view transferHLG = "ITU_R_2100_HLG";
    static constexpr std::string_view transfer709 = "ITU_R_709_2";

    /// A value of the sample-description extension atoms: a block of bytes, or (absent) a value
    /// of another kind.
    struct ExtensionAtom {
        std::optional<std::vector<std::uint8_t>> bytes;
    };

    std::uint32_t mediaType = 0;
    /// The codec ("hvc1") or, for sound, the format ("ec-3").
    std::uint32_t mediaSubtype = 0;
    /// The transfer-function extension when it is a text.
    std::optional<std::string> transferFunction;
    /// The sample-description extension atoms when they are a dictionary keyed by text.
    std::optional<std::map<std::string, ExtensionAtom>> extensionAtoms;
    /// Sound: the format ids of the audio format list, when the description has one.
    std::optional<std::vector<std::uint32_t>> audioFormatList;
    /// Sound: the format id of the stream's basic description, when it has one.
    std::optional<std::uint32_t> basicFormatID;
};

/// A track to read: its media type and an identity the loader understands.
struct StreamPlayerFormatTrack {
    std::uint32_t mediaType = 0;
    std::int64_t id = 0;
};

/// Loads a track's format descriptions; none when the load fails.
using StreamPlayerFormatLoader =
    std::function<std::optional<std::vector<StreamPlayerFormatDescription>>(const StreamPlayerFormatTrack&)>;
/// Whether the read was cancelled; an empty function never cancels.
using StreamPlayerCancellation = std::function<bool()>;

struct StreamPlayerDolbyVisionConfiguration {
    int profile = 0;
    int level = 0;
    int compatibilityID = 0;
    bool hasEnhancementLayer = false;

    friend bool operator==(const StreamPlayerDolbyVisionConfiguration&,
                           const StreamPlayerDolbyVisionConfiguration&) = default;

    /// A Dolby Vision decoder configuration record ("dvcC"/"dvvC" payload) of 24 to 256 bytes:
    /// version 1.0, profile 1-31, a level, RPU and base layer present, no metadata compression.
    static std::optional<StreamPlayerDolbyVisionConfiguration> parse(std::span<const std::uint8_t> record);

    /// Whether the record fits the track's codec and range (profile 5 with id 0; profile 8 with
    /// ids 1, 2, 4 for PQ, SDR and HLG); a record with an enhancement layer never does.
    bool isCoherent(std::string_view codec, StreamPlayerStatsVariant::VideoRange range) const;
};

struct StreamPlayerVideoFormatEvidence {
    std::vector<std::string> codecTypes;
    StreamPlayerStatsVariant::VideoRange videoRange = StreamPlayerStatsVariant::VideoRange::unknown;
    std::optional<StreamPlayerDolbyVisionConfiguration> dolbyVision;

    friend bool operator==(const StreamPlayerVideoFormatEvidence&, const StreamPlayerVideoFormatEvidence&) = default;

    static std::optional<StreamPlayerVideoFormatEvidence> make(const std::vector<StreamPlayerFormatDescription>& formats);
    static std::optional<StreamPlayerVideoFormatEvidence> read(const std::vector<StreamPlayerFormatTrack>& tracks,
                                                               const StreamPlayerFormatLoader& loadFormats,
                                                               const StreamPlayerCancellation& isCancelled = {});
};

struct StreamPlayerAudioFormatEvidence {
    std::vector<std::string> codecTypes;

    friend bool operator==(const StreamPlayerAudioFormatEvidence&, const StreamPlayerAudioFormatEvidence&) = default;

    static std::optional<StreamPlayerAudioFormatEvidence> make(const std::vector<StreamPlayerFormatDescription>& formats);
    static std::optional<StreamPlayerAudioFormatEvidence> read(const std::vector<StreamPlayerFormatTrack>& tracks,
                                                               const StreamPlayerFormatLoader& loadFormats,
                                                               const StreamPlayerCancellation& isCancelled = {});
};

struct StreamPlayerTrackFormatEvidence {
    std::optional<StreamPlayerVideoFormatEvidence> video;
    std::optional<StreamPlayerAudioFormatEvidence> audio;

    friend bool operator==(const StreamPlayerTrackFormatEvidence&, const StreamPlayerTrackFormatEvidence&) = default;

    using Progress = std::function<void(const StreamPlayerTrackFormatEvidence&)>;

    /// Up to 8 tracks, all audio or video, at most 4 of each kind. The audio part is read, then
    /// the video part; after each part that leaves some evidence, `onProgress` gets what is known
    /// so far. A kind whose tracks fail voids that kind only. Cancelled, or nothing known: none.
    /// Runs in the caller's thread; the caller moves it off the main executor.
    static std::optional<StreamPlayerTrackFormatEvidence> read(const std::vector<StreamPlayerFormatTrack>& tracks,
                                                               const StreamPlayerFormatLoader& loadFormats,
                                                               const Progress& onProgress = {},
                                                               const StreamPlayerCancellation& isCancelled = {});
};

} // namespace Vantrel
