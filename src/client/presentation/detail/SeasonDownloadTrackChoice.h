#pragma once

// One stream choice made for a whole season, turned into a matching choice of video, audio and
// subtitle tracks for every episode; the season-wide option set the choice is made on; and the
// default choice of an option set. Options are compared by value (trimmed, lower-cased texts),
// never by identifier across sets. Pure; any thread. Failures are `AppError` validation errors.

#include "client/domain/entities/downloads/DownloadOptions.h"

#include <boost/uuid/uuid.hpp>

#include <set>
#include <string>
#include <vector>

namespace Vantrel {

/// One episode of a season with the download options the server offers for it.
struct SeasonEpisodeDownloadOptions {
    boost::uuids::uuid episodeID{};
    DownloadOptionSet optionSet;
};

namespace SeasonDownloadTrackChoice {

/// Trimmed of white space and line breaks, lower-cased; absent gives "".
std::string normalizedPreferenceValue(const std::optional<std::string>& value);
/// "1080|1080p hdr|hdr10|remux,imax": height, label, dynamic range, source tags.
std::string videoPreferenceKey(const DownloadVideoOption& option);
/// "en|english|eac3|5.1|": language, label, codec, channels, Atmos ("true", "false" or "").
std::string audioPreferenceKey(const DownloadAudioOption& option);
/// Language, label, format.
std::string subtitlePreferenceKey(const DownloadSubtitleOption& option);

/// The set's own defaults where they name its options (at most 3 audio tracks), else its first
/// video and audio option and all its subtitles. "No video options available" or "Select at
/// least one audio track." when the set lacks either kind.
DownloadSelection defaultDownloadSelection(const DownloadOptionSet& set);

/// An equal key; without a height, an equal label only; else the same height (an equal dynamic
/// range first); else the nearest height (the earlier on a tie).
const DownloadVideoOption* matchingVideoOption(const DownloadVideoOption& preferred,
                                               const std::vector<DownloadVideoOption>& options);
/// Among the options not taken: an equal key; else the best score among the same language
/// (else the same label): label 16, Atmos flag 8, channels 4, codec 2; the earlier on a tie.
const DownloadAudioOption* matchingAudioOption(const DownloadAudioOption& preferred,
                                               const std::vector<DownloadAudioOption>& options,
                                               const std::set<std::string>& taken);
/// As the audio match, scored label 4, format 2.
const DownloadSubtitleOption* matchingSubtitleOption(const DownloadSubtitleOption& preferred,
                                                     const std::vector<DownloadSubtitleOption>& options,
                                                     const std::set<std::string>& taken);

/// The options of all the episodes merged by preference key (first occurrence kept, renamed
/// "season-video-0", "season-audio-0", …) under the season asset, with the first episode's
/// defaults carried over to their merged options. "No episodes available." for no episodes.
DownloadOptionSet seasonPreferenceOptionSet(const MediaDownloadAsset& seasonAsset,
                                            const std::vector<SeasonEpisodeDownloadOptions>& episodeOptions);

/// One request-safe selection per episode, in order: the preferred tracks' closest matches, the
/// episode's own default video and audio where nothing matches (subtitles never fall back).
std::vector<SeasonDownloadEpisodeSelection> seasonDownloadSelections(
    const std::vector<SeasonEpisodeDownloadOptions>& episodeOptions, const DownloadOptionSet& preferenceOptionSet,
    const DownloadSelection& preferredSelection);

} // namespace SeasonDownloadTrackChoice
} // namespace Vantrel
