/*
 * Reduces the format descriptions of the playing tracks to one agreed codec per kind, plus range
 * and Dolby Vision data for video. The combined `read` splits the tracks into sound and video and
 * hands each group to that kind's own `read`, which loads the descriptions and passes them to
 * `make`. There each description becomes a candidate, and the result stands only if all candidates
 * are equal. Sound is finished and reported before video loading starts. Work is synchronous, and
 * cancellation is polled between loads. A single codec table serves both the player-name and the
 * audio-name lookups.
 */
#include "client/playback/statistics/StreamPlayerTrackFormatEvidence.h"

#include <algorithm>
#include <cctype>

namespace Vantrel {

namespace {

using VideoRange = StreamPlayerStatsVariant::VideoRange;

// Going over one of these limits rejects the input; a list is never shortened to fit.
constexpr std::size_t maximumTracks = 8;
constexpr std::size_t maximumTracksPerKind = 4;
constexpr std::size_t maximumDescriptions = 8;
constexpr std::size_t maximumAtoms = 32;
constexpr std::size_t maximumAudioFormatListItems = 32;

// Calling an empty `std::function` throws, so it is tested first and counts as not cancelled.
bool cancelled(const StreamPlayerCancellation& isCancelled) { return isCancelled && isCancelled(); }

// The match is exact, including case. A missing text and an unfamiliar one both give unknown,
// which does not by itself reject the description.
VideoRange rangeOf(const std::optional<std::string>& transferFunction)
{
    if (!transferFunction) {
        return VideoRange::unknown;
    }
    if (*transferFunction == StreamPlayerFormatDescription::transferPQ) {
        return VideoRange::pq;
    }
    if (*transferFunction == StreamPlayerFormatDescription::transferHLG) {
        return VideoRange::hlg;
    }
    if (*transferFunction == StreamPlayerFormatDescription::transfer709) {
        return VideoRange::sdr;
    }
    return VideoRange::unknown;
}

/// The format descriptions of the tracks of one kind, in order; none when there are no tracks or
/// more than four, a track is of another kind, a load fails or gives nothing, there are more
/// than eight descriptions, or the read was cancelled.
std::optional<std::vector<StreamPlayerFormatDescription>> loadKind(const std::vector<StreamPlayerFormatTrack>& tracks,
                                                                   std::uint32_t mediaType,
                                                                   const StreamPlayerFormatLoader& loadFormats,
                                                                   const StreamPlayerCancellation& isCancelled)
{
    if (tracks.empty() || tracks.size() > maximumTracksPerKind || !loadFormats) {
        return std::nullopt;
    }
    std::vector<StreamPlayerFormatDescription> gathered;
    for (const StreamPlayerFormatTrack& track : tracks) {
        // Polled before each load; a load already running is not interrupted. A cancel that
        // arrives during the last load is caught after the loop.
        if (cancelled(isCancelled) || track.mediaType != mediaType) {
            return std::nullopt;
        }
        std::optional<std::vector<StreamPlayerFormatDescription>> formats;
        // A loader that throws is treated like one that returns nothing, so its exception does not
        // leave the read.
        try {
            formats = loadFormats(track);
        } catch (...) {
            return std::nullopt;
        }
        // The limit covers all tracks of the kind together and is checked before appending: five
        // gathered plus four new makes nine, and the whole kind is given up.
        if (!formats || formats->empty() || gathered.size() + formats->size() > maximumDescriptions) {
            return std::nullopt;
        }
        gathered.insert(gathered.end(), std::make_move_iterator(formats->begin()),
                        std::make_move_iterator(formats->end()));
    }
    if (cancelled(isCancelled)) {
        return std::nullopt;
    }
    return gathered;
}

std::optional<StreamPlayerVideoFormatEvidence> videoCandidate(const StreamPlayerFormatDescription& format)
{
    if (format.mediaType != StreamPlayerFormatDescription::video) {
        return std::nullopt;
    }
    std::string codec = StreamPlayerCodecIdentifier::fourCC(format.mediaSubtype);
    if (codec.empty()) {
        return std::nullopt;
    }
    const VideoRange range = rangeOf(format.transferFunction);
    std::optional<StreamPlayerDolbyVisionConfiguration> dolbyVision;
    if (format.extensionAtoms) {
        const auto& atoms = *format.extensionAtoms;
        // No atom dictionary, or one without either key below, simply means no Dolby Vision; the
        // description still yields a candidate.
        if (atoms.size() > maximumAtoms) {
            return std::nullopt;
        }
        // The pointers refer into the map owned by `format`, which outlives this list.
        std::vector<const StreamPlayerFormatDescription::ExtensionAtom*> records;
        for (const char* key : {"dvcC", "dvvC"}) {
            if (const auto found = atoms.find(key); found != atoms.end()) {
                records.push_back(&found->second);
            }
        }
        // With both keys present there is no rule for choosing one, so the description gives no
        // candidate.
        if (records.size() > 1) {
            return std::nullopt;
        }
        if (records.size() == 1) {
            if (!records.front()->bytes) {
                return std::nullopt;
            }
            dolbyVision = StreamPlayerDolbyVisionConfiguration::parse(*records.front()->bytes);
            // A record that cannot be parsed or that contradicts the codec or range discards the
            // whole candidate. Dropping only the record would present the track as ordinary video
            // of that codec.
            if (!dolbyVision || !dolbyVision->isCoherent(codec, range)) {
                return std::nullopt;
            }
        }
    }
    // The codec is moved only here, after `isCoherent` has read it.
    return StreamPlayerVideoFormatEvidence{{std::move(codec)}, range, dolbyVision};
}

std::optional<std::string> audioCandidate(const StreamPlayerFormatDescription& format)
{
    if (format.mediaType != StreamPlayerFormatDescription::sound) {
        return std::nullopt;
    }
    std::uint32_t formatID = 0;
    // A format list takes precedence and its first item is used. An empty or overlong list ends in
    // no candidate; it does not fall back to the basic description.
    if (format.audioFormatList) {
        const auto& items = *format.audioFormatList;
        if (items.empty() || items.size() > maximumAudioFormatListItems) {
            return std::nullopt;
        }
        formatID = items.front();
    } else {
        // A description without a format list names Atmos in its list only: a basic description
        // that says "ec+3" on its own is not trusted.
        if (!format.basicFormatID || *format.basicFormatID == StreamPlayerCodecIdentifier::code("ec+3")) {
            return std::nullopt;
        }
        formatID = *format.basicFormatID;
    }
    // Going through `codecTypes` brings the id into the form used for playlist codecs: "fLaC"
    // becomes "flac" and the padded "mp3 " becomes "mp3". An unprintable id gives an empty text,
    // which is dropped and leaves no code.
    std::vector<std::string> codes = StreamPlayerStatsVariant::codecTypes({StreamPlayerCodecIdentifier::fourCC(formatID)});
    if (codes.size() != 1) {
        return std::nullopt;
    }
    return std::move(codes.front());
}

/// The candidate of the first description when every description gives the same one; none when
/// there are no descriptions, more than eight, or any fails or differs.
template <class Candidate>
auto agreeing(const std::vector<StreamPlayerFormatDescription>& formats, Candidate candidateOf)
    -> decltype(candidateOf(formats.front()))
{
    if (formats.empty() || formats.size() > maximumDescriptions) {
        return std::nullopt;
    }
    decltype(candidateOf(formats.front())) first;
    for (const StreamPlayerFormatDescription& format : formats) {
        auto candidate = candidateOf(format);
        // Candidates are compared as a whole. For video that includes range and Dolby Vision data,
        // so two hvc1 descriptions, one PQ and one HLG, give no evidence.
        if (!candidate || (first && *candidate != *first)) {
            return std::nullopt;
        }
        if (!first) {
            first = std::move(candidate);
        }
    }
    return first;
}

} // namespace

namespace {

/// The codecs the player names, with their codes and, for sound, their names; then codes that
/// come from elsewhere (platform format ids, a playlist's CODECS) with the same names.
struct CodecRow {
    std::string_view playerName; // empty: no player name
    std::string_view code;
    std::string_view audioName; // empty: a video codec
};
// Codes keep their exact case and padding because `code` packs these bytes into the number. A
// player name ending in "_" is a prefix, the others must match in full. Rows without a player name
// serve only `audioCodecName`.
constexpr CodecRow codecRows[] = {
    {"h264", "avc1", ""},
    {"hevc", "hvc1", ""},
    {"av1", "av01", ""},
    {"vp9", "vp09", ""},
    {"vp8", "vp08", ""},
    {"aac", "mp4a", "AAC"},
    {"ac3", "ac-3", "Dolby Digital (AC-3)"},
    {"eac3", "ec-3", "Dolby Digital Plus (E-AC-3)"},
    {"opus", "Opus", "Opus"},
    {"flac", "fLaC", "FLAC"},
    {"alac", "alac", "Apple Lossless"},
    {"mp3", "mp3 ", "MP3"}, // not ".mp3": a code that starts with a dot is no evidence
    {"pcm_", "lpcm", "PCM"}, // every PCM sample format ("pcm_s16le", "pcm_f32le", ...)
    {"", "aac ", "AAC"},
    {"", "aach", "AAC"},
    {"", "aacl", "AAC"},
    {"", "aacp", "AAC"},
};

// Removes the space that pads three-letter codes to four characters, so "aac " equals "aac". The
// cast is needed because `std::tolower` is undefined for negative values other than EOF.
std::string lowercasedTrimmed(std::string_view text)
{
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    std::string lowered(text);
    for (char& c : lowered) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lowered;
}

} // namespace

std::uint32_t StreamPlayerCodecIdentifier::ofPlayerCodecName(std::string_view name)
{
    for (const CodecRow& row : codecRows) {
        // Without this skip, an empty name would match the first row that has no player name and
        // return the code for "aac ".
        if (row.playerName.empty()) {
            continue;
        }
        // "pcm_s16le" matches the prefix "pcm_", while "aac_latm" does not match "aac".
        const bool matches = row.playerName.ends_with('_') ? name.starts_with(row.playerName) : name == row.playerName;
        if (matches) {
            return code(row.code);
        }
    }
    // No row has this code, and `fourCC` turns it into an empty text, so it cannot pass for a
    // codec later on.
    return 0;
}

std::optional<std::string_view> StreamPlayerCodecIdentifier::audioCodecName(std::string_view code)
{
    const std::string wanted = lowercasedTrimmed(code);
    for (const CodecRow& row : codecRows) {
        // Both sides are normalised, so "flac" finds "fLaC". Rows without an audio name are video
        // codecs and are passed over, so "avc1" gives none.
        if (!row.audioName.empty() && lowercasedTrimmed(row.code) == wanted) {
            // The view points at a string literal in the table, so it stays valid after the call.
            return row.audioName;
        }
    }
    return std::nullopt;
}

std::string StreamPlayerCodecIdentifier::fourCC(std::uint32_t code)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        // The first character comes from the top byte, with a shift of 24: 0x61766331 reads
        // "avc1". This undoes `StreamPlayerCodecIdentifier::code`.
        const auto byte = static_cast<unsigned char>((code >> (8 * (3 - i))) & 0xFF);
        if (byte < 0x20 || byte > 0x7E) {
            return {};
        }
        text[static_cast<std::size_t>(i)] = static_cast<char>(byte);
    }
    return text;
}

std::optional<StreamPlayerDolbyVisionConfiguration>
StreamPlayerDolbyVisionConfiguration::parse(std::span<const std::uint8_t> record)
{
    // The length has to be checked first, since the fields below are read by fixed index.
    if (record.size() < 24 || record.size() > 256) {
        return std::nullopt;
    }
    // The six-bit level straddles two bytes: its top bit is the lowest bit of byte 2, the other
    // five are the upper bits of byte 3. Bytes 0x10, 0x35, 0x10 from index 2 on give profile 8,
    // level 6, RPU and base layer present, no enhancement layer, and compatibility id 1.
    const int level = ((record[2] & 0x01) << 5) | (record[3] >> 3);
    const bool rpuPresent = (record[3] & 0x04) != 0;
    const bool basePresent = (record[3] & 0x01) != 0;
    // Bit 0 of byte 2 belongs to the level, so the values 2 to 63 stand for profiles 1 to 31. An
    // enhancement layer is not refused here; it is stored, and `isCoherent` turns it down.
    if (record[0] != 1 || record[1] != 0 || record[2] < 2 || record[2] > 63 || level == 0 || !rpuPresent ||
        !basePresent || (record[4] & 0x0C) != 0) {
        return std::nullopt;
    }
    return StreamPlayerDolbyVisionConfiguration{record[2] >> 1, level, record[4] >> 4, (record[3] & 0x02) != 0};
}

bool StreamPlayerDolbyVisionConfiguration::isCoherent(std::string_view codec, VideoRange range) const
{
    if (hasEnhancementLayer) {
        return false;
    }
    const bool hevcFamily = codec == "hvc1" || codec == "hev1" || codec == "dvh1" || codec == "dvhe";
    // Profile 5 needs one of the Dolby Vision codes, so hvc1 fails here. An unknown range is
    // accepted, so a description without a transfer function can still match.
    if (profile == 5 && compatibilityID == 0) {
        return (codec == "dvh1" || codec == "dvhe") && (range == VideoRange::pq || range == VideoRange::unknown);
    }
    // Profile 8 may also appear under the plain HEVC codes, but the range must then be declared
    // and match the id. Id 1 with an unknown range is therefore refused, unlike in profile 5.
    if (profile == 8 && hevcFamily) {
        switch (compatibilityID) {
        case 1:
            return range == VideoRange::pq;
        case 2:
            return range == VideoRange::sdr;
        case 4:
            return range == VideoRange::hlg;
        default:
            return false;
        }
    }
    // Other profiles, for instance 10, end here, and `videoCandidate` then gives nothing for that
    // description.
    return false;
}

std::optional<StreamPlayerVideoFormatEvidence>
StreamPlayerVideoFormatEvidence::make(const std::vector<StreamPlayerFormatDescription>& formats)
{
    return agreeing(formats, videoCandidate);
}

std::optional<StreamPlayerAudioFormatEvidence>
StreamPlayerAudioFormatEvidence::make(const std::vector<StreamPlayerFormatDescription>& formats)
{
    auto code = agreeing(formats, audioCandidate);
    // The list in the result holds exactly one code, the one all descriptions agreed on.
    return code ? std::optional(StreamPlayerAudioFormatEvidence{{std::move(*code)}}) : std::nullopt;
}

std::optional<StreamPlayerVideoFormatEvidence>
StreamPlayerVideoFormatEvidence::read(const std::vector<StreamPlayerFormatTrack>& tracks,
                                      const StreamPlayerFormatLoader& loadFormats,
                                      const StreamPlayerCancellation& isCancelled)
{
    // A kind without tracks comes back from `loadKind` as none, the same as a failed load, so the
    // caller cannot tell the two apart.
    const auto formats = loadKind(tracks, StreamPlayerFormatDescription::video, loadFormats, isCancelled);
    return formats ? make(*formats) : std::nullopt;
}

std::optional<StreamPlayerAudioFormatEvidence>
StreamPlayerAudioFormatEvidence::read(const std::vector<StreamPlayerFormatTrack>& tracks,
                                      const StreamPlayerFormatLoader& loadFormats,
                                      const StreamPlayerCancellation& isCancelled)
{
    const auto formats = loadKind(tracks, StreamPlayerFormatDescription::sound, loadFormats, isCancelled);
    return formats ? make(*formats) : std::nullopt;
}

std::optional<StreamPlayerTrackFormatEvidence>
StreamPlayerTrackFormatEvidence::read(const std::vector<StreamPlayerFormatTrack>& tracks,
                                      const StreamPlayerFormatLoader& loadFormats, const Progress& onProgress,
                                      const StreamPlayerCancellation& isCancelled)
{
    if (cancelled(isCancelled) || tracks.empty() || tracks.size() > maximumTracks) {
        return std::nullopt;
    }
    std::vector<StreamPlayerFormatTrack> audioTracks;
    std::vector<StreamPlayerFormatTrack> videoTracks;
    // Tracks are sorted out before anything is loaded, so a single track of another type ends the
    // whole read without a call to the loader.
    for (const StreamPlayerFormatTrack& track : tracks) {
        if (track.mediaType == StreamPlayerFormatDescription::sound) {
            audioTracks.push_back(track);
        } else if (track.mediaType == StreamPlayerFormatDescription::video) {
            videoTracks.push_back(track);
        } else {
            return std::nullopt;
        }
    }
    // Too many tracks of one kind voids both kinds here: five sound tracks and one video track
    // stay within the total of eight, yet give no evidence.
    if (audioTracks.size() > maximumTracksPerKind || videoTracks.size() > maximumTracksPerKind) {
        return std::nullopt;
    }
    StreamPlayerTrackFormatEvidence evidence;
    // Run after each kind. It polls cancellation itself because an empty result from a kind's
    // `read` may mean either a cancel or a failure, and only a cancel must stop the rest. Progress
    // is not reported once a cancel is seen. The callback gets a reference to a local object, so
    // it must copy what it wants to keep.
    const auto arrived = [&] {
        if (cancelled(isCancelled)) {
            return false;
        }
        if ((evidence.audio || evidence.video) && onProgress) {
            onProgress(evidence);
        }
        return true;
    };
    // Sound without evidence does not stop the video part; only a cancel returns early.
    evidence.audio = StreamPlayerAudioFormatEvidence::read(audioTracks, loadFormats, isCancelled);
    if (!arrived()) {
        return std::nullopt;
    }
    evidence.video = StreamPlayerVideoFormatEvidence::read(videoTracks, loadFormats, isCancelled);
    // `arrived` runs first, so a late cancel discards even sound evidence already reported. If
    // video fails but sound was found, progress is called a second time with the same content.
    if (!arrived() || (!evidence.audio && !evidence.video)) {
        return std::nullopt;
    }
    return evidence;
}

} // namespace Vantrel
