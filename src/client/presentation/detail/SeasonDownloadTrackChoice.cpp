/*
 * Lets one choice of tracks serve a whole season whose episodes offer different options. The
 * episodes' options are first merged into one season set with its own identifiers and with
 * defaults taken from the first episode. A selection made from that set is then translated back,
 * episode by episode, into the identifiers each episode really has. Both directions compare
 * options by normalized attributes, not by identifier: an equal key wins, then the closest
 * candidate. A missing video or audio choice is thrown as a validation error, while missing
 * subtitles are accepted.
 */
#include "client/presentation/detail/SeasonDownloadTrackChoice.h"

#include "architecture/core/AppError.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"
#include "network/support/Text.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_set>

namespace Vantrel::SeasonDownloadTrackChoice {

using Architecture::AppError;

namespace {

AppError trackChoiceValidation(const char* english)
{
    return AppError::validation(LocalizedText::resolved(Architecture::LocalizedStringResource(english)));
}

AppError noVideoOptions()
{
    return trackChoiceValidation("No video options available");
}

AppError noAudioTrack()
{
    return trackChoiceValidation("Select at least one audio track.");
}

// An absent value equals a blank one, so two options that both lack a label count as having the
// same label and score for it.
bool sameNormalized(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs)
{
    return normalizedPreferenceValue(lhs) == normalizedPreferenceValue(rhs);
}

template <class Option>
bool hasOptionID(const std::vector<Option>& options, const std::string& id)
{
    for (const Option& option : options) {
        if (option.id == id) {
            return true;
        }
    }
    return false;
}

/// The options not taken, an equal key first; else the best-scoring candidate of the same
/// language, else of the same label (none when the preference names neither).
template <class Option, class KeyOf, class ScoreOf>
const Option* matchingTrackOption(const Option& preferred, const std::vector<Option>& options,
                                  const std::set<std::string>& taken, KeyOf keyOf, ScoreOf scoreOf)
{
    // `taken` holds option identifiers, not keys. Filtering before both passes keeps an option
    // already given away from winning again, even on an equal key. The pointers refer into
    // `options`, which must outlive the result.
    std::vector<const Option*> remaining;
    for (const Option& option : options) {
        if (!taken.contains(option.id)) {
            remaining.push_back(&option);
        }
    }
    const std::string key = keyOf(preferred);
    for (const Option* option : remaining) {
        if (keyOf(*option) == key) {
            return option;
        }
    }
    // The label is compared only when the preferred option has no language. With language "en"
    // preferred, an option without a language is no candidate even if its label is identical.
    const std::string language = normalizedPreferenceValue(preferred.languageCode);
    const std::string label = normalizedPreferenceValue(preferred.label);
    const Option* best = nullptr;
    int bestScore = 0;
    for (const Option* option : remaining) {
        const bool candidate = !language.empty() ? normalizedPreferenceValue(option->languageCode) == language
                               : !label.empty()  ? normalizedPreferenceValue(option->label) == label
                                                 : false;
        if (!candidate) {
            continue;
        }
        const int score = scoreOf(*option, preferred);
        // The first candidate is accepted even with score 0, and a later one must score strictly
        // higher, so ties go to the option listed first.
        if (!best || score > bestScore) {
            best = option;
            bestScore = score;
        }
    }
    return best;
}

// Each weight exceeds the sum of those below it (16 against 8 + 4 + 2 = 14), so an equal label
// beats agreement on everything else. The language is not scored because it has already selected
// the candidates. An unset Atmos flag equals only another unset one, not false.
int audioMatchScore(const DownloadAudioOption& option, const DownloadAudioOption& preferred)
{
    return (sameNormalized(option.label, preferred.label) ? 16 : 0) + (option.isAtmos == preferred.isAtmos ? 8 : 0) +
           (sameNormalized(option.channels, preferred.channels) ? 4 : 0) +
           (sameNormalized(option.codec, preferred.codec) ? 2 : 0);
}

// The same scheme with two facts: an equal label (4) outweighs an equal format (2).
int subtitleMatchScore(const DownloadSubtitleOption& option, const DownloadSubtitleOption& preferred)
{
    return (sameNormalized(option.label, preferred.label) ? 4 : 0) +
           (sameNormalized(option.format, preferred.format) ? 2 : 0);
}

/// Appends the first occurrence of each key, renamed "<prefix><position>".
template <class Option, class KeyOf>
void mergeTrackOptions(const std::vector<Option>& options, KeyOf keyOf, const char* prefix,
                       std::unordered_set<std::string>& seen, std::vector<Option>& merged)
{
    for (const Option& option : options) {
        // `seen` and `merged` must be carried together from episode to episode. If the first
        // episode has keys A and B and the second B and C, the second B is dropped and C becomes
        // number 2.
        if (seen.insert(keyOf(option)).second) {
            // Works on a copy, so the episode's option keeps the identifier that the later
            // translation has to return. The new number is the list's size before the append,
            // which makes numbers run from 0 without gaps.
            Option renamed = option;
            renamed.id = prefix + std::to_string(merged.size());
            merged.push_back(std::move(renamed));
        }
    }
}

/// The merged identifiers matching the first episode's chosen tracks, in that episode's order,
/// each merged option chosen once.
template <class Option, class Match>
std::vector<std::string> mergedDefaultIDs(const std::vector<Option>& episodeOptions,
                                          const std::vector<std::string>& chosenIDs,
                                          const std::vector<Option>& merged, Match match)
{
    std::vector<std::string> result;
    std::set<std::string> taken;
    for (const Option& option : episodeOptions) {
        if (std::find(chosenIDs.begin(), chosenIDs.end(), option.id) == chosenIDs.end()) {
            continue;
        }
        // Two chosen tracks with equal keys share one merged option. The second finds it taken and
        // gets the best other option of its language (or of its label when it has no language), or
        // nothing.
        if (const Option* found = match(option, merged, taken)) {
            result.push_back(found->id);
            taken.insert(found->id);
        }
    }
    return result;
}

/// The preferred tracks' matches among an episode's options, each episode option chosen once.
template <class Option, class Match>
std::vector<std::string> matchedEpisodeIDs(const std::vector<const Option*>& preferred,
                                           const std::vector<Option>& episodeOptions, Match match)
{
    // The result follows the order of the preferred tracks, and a track without a match is left
    // out. It can therefore be shorter than `preferred` or empty, which the caller has to handle.
    std::vector<std::string> result;
    std::set<std::string> taken;
    for (const Option* option : preferred) {
        if (const Option* found = match(*option, episodeOptions, taken)) {
            result.push_back(found->id);
            taken.insert(found->id);
        }
    }
    return result;
}

// The result follows the order of `options`, not of `ids`, and unknown identifiers are dropped
// silently. An empty result is how the caller notices that nothing chosen exists. The pointers
// refer into `options`.
template <class Option>
std::vector<const Option*> optionsNamed(const std::vector<Option>& options, const std::vector<std::string>& ids)
{
    std::vector<const Option*> named;
    for (const Option& option : options) {
        if (std::find(ids.begin(), ids.end(), option.id) != ids.end()) {
            named.push_back(&option);
        }
    }
    return named;
}

} // namespace

// Every comparison of preference texts rests on this form: " AAC\n" becomes "aac", and an absent
// value becomes the empty string.
std::string normalizedPreferenceValue(const std::optional<std::string>& value)
{
    if (!value) {
        return {};
    }
    return TextPatterns::lowercased(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*value));
}

// Joins height, label, dynamic range and tags: 1080, "Full HD", no range and the tags "WEB", "HDR"
// give "1080|full hd||web,hdr". Absent parts keep their separator so that values cannot shift into
// another field. The order of the tags counts.
std::string videoPreferenceKey(const DownloadVideoOption& option)
{
    std::string tags;
    for (std::size_t index = 0; index < option.sourceTags.size(); ++index) {
        tags += (index > 0 ? "," : "") + normalizedPreferenceValue(option.sourceTags[index]);
    }
    return (option.height ? std::to_string(*option.height) : std::string()) + "|" +
           normalizedPreferenceValue(option.label) + "|" + normalizedPreferenceValue(option.dynamicRange) + "|" + tags;
}

// The Atmos flag has three states in the key (empty, "true", "false"), so an option that does not
// state it differs from one that denies it. An English AAC 5.1 track without the flag gives
// "en|english|aac|5.1|".
std::string audioPreferenceKey(const DownloadAudioOption& option)
{
    return normalizedPreferenceValue(option.languageCode) + "|" + normalizedPreferenceValue(option.label) + "|" +
           normalizedPreferenceValue(option.codec) + "|" + normalizedPreferenceValue(option.channels) + "|" +
           (option.isAtmos ? (*option.isAtmos ? "true" : "false") : "");
}

std::string subtitlePreferenceKey(const DownloadSubtitleOption& option)
{
    return normalizedPreferenceValue(option.languageCode) + "|" + normalizedPreferenceValue(option.label) + "|" +
           normalizedPreferenceValue(option.format);
}

// Turns a set's declared defaults into a selection that names only options the set really has.
// Video and audio are mandatory and throw when none can be found; subtitles may end up empty.
DownloadSelection defaultDownloadSelection(const DownloadOptionSet& set)
{
    DownloadSelection selection;
    // A default that names no existing option is replaced by the first option in the list.
    if (hasOptionID(set.videoOptions, set.defaults.videoOptionID)) {
        selection.videoOptionID = set.defaults.videoOptionID;
    } else if (!set.videoOptions.empty()) {
        selection.videoOptionID = set.videoOptions.front().id;
    } else {
        throw noVideoOptions();
    }
    // An option may itself carry an empty identifier, which cannot be requested and so counts as
    // no video.
    if (selection.videoOptionID.empty()) {
        throw noVideoOptions();
    }
    for (const std::string& id : set.defaults.audioOptionIDs) {
        if (hasOptionID(set.audioOptions, id)) {
            selection.audioOptionIDs.push_back(id);
        }
    }
    // Reached when the set declares no audio default or when none of those declared exists.
    if (selection.audioOptionIDs.empty() && !set.audioOptions.empty()) {
        selection.audioOptionIDs.push_back(set.audioOptions.front().id);
    }
    // Cutting from the end keeps the defaults declared first.
    if (selection.audioOptionIDs.size() > DownloadSelectionLimits::maximumAudioTracks) {
        selection.audioOptionIDs.resize(DownloadSelectionLimits::maximumAudioTracks);
    }
    // Checked after the fallback, so a set without audio options ends here.
    if (selection.audioOptionIDs.empty()) {
        throw noAudioTrack();
    }
    for (const std::string& id : set.defaults.subtitleOptionIDs) {
        if (hasOptionID(set.subtitleOptions, id)) {
            selection.subtitleOptionIDs.push_back(id);
        }
    }
    // Without a usable subtitle default every subtitle option is selected, and unlike audio the
    // list is not shortened here.
    if (selection.subtitleOptionIDs.empty()) {
        for (const DownloadSubtitleOption& option : set.subtitleOptions) {
            selection.subtitleOptionIDs.push_back(option.id);
        }
    }
    return selection;
}

// Tries ever looser rules: equal key, then equal height with equal dynamic range, then equal
// height, then nearest height. The result points into `options` and is null when no rule applies,
// as with an empty list.
const DownloadVideoOption* matchingVideoOption(const DownloadVideoOption& preferred,
                                               const std::vector<DownloadVideoOption>& options)
{
    const std::string key = videoPreferenceKey(preferred);
    for (const DownloadVideoOption& option : options) {
        if (videoPreferenceKey(option) == key) {
            return &option;
        }
    }
    // Without a preferred height no distance can be measured, so the label is the only rule left,
    // and there is no further fallback.
    if (!preferred.height) {
        for (const DownloadVideoOption& option : options) {
            if (sameNormalized(option.label, preferred.label)) {
                return &option;
            }
        }
        return nullptr;
    }
    const DownloadVideoOption* sameHeight = nullptr;
    for (const DownloadVideoOption& option : options) {
        if (option.height == preferred.height) {
            if (sameNormalized(option.dynamicRange, preferred.dynamicRange)) {
                return &option;
            }
            // Remembers the first option of this height while the search goes on for one that also
            // has the preferred dynamic range.
            sameHeight = sameHeight ? sameHeight : &option;
        }
    }
    if (sameHeight) {
        return sameHeight;
    }
    const DownloadVideoOption* nearest = nullptr;
    std::int64_t nearestDistance = std::numeric_limits<std::int64_t>::max();
    for (const DownloadVideoOption& option : options) {
        if (option.height) {
            const std::int64_t distance = std::llabs(*option.height - *preferred.height);
            // Strictly smaller, so the earlier option wins a tie: for 900, both 1080 and 720 are
            // 180 away. Options without a height are ignored, and if none has one the result stays
            // null.
            if (distance < nearestDistance) {
                nearest = &option;
                nearestDistance = distance;
            }
        }
    }
    return nearest;
}

const DownloadAudioOption* matchingAudioOption(const DownloadAudioOption& preferred,
                                               const std::vector<DownloadAudioOption>& options,
                                               const std::set<std::string>& taken)
{
    return matchingTrackOption(preferred, options, taken, audioPreferenceKey, audioMatchScore);
}

const DownloadSubtitleOption* matchingSubtitleOption(const DownloadSubtitleOption& preferred,
                                                     const std::vector<DownloadSubtitleOption>& options,
                                                     const std::set<std::string>& taken)
{
    return matchingTrackOption(preferred, options, taken, subtitlePreferenceKey, subtitleMatchScore);
}

DownloadOptionSet seasonPreferenceOptionSet(const MediaDownloadAsset& seasonAsset,
                                            const std::vector<SeasonEpisodeDownloadOptions>& episodeOptions)
{
    // The defaults below read the first episode, so an empty list must stop here.
    if (episodeOptions.empty()) {
        throw trackChoiceValidation("No episodes available.");
    }
    DownloadOptionSet season;
    season.asset = seasonAsset;
    std::unordered_set<std::string> videoKeys;
    std::unordered_set<std::string> audioKeys;
    std::unordered_set<std::string> subtitleKeys;
    // Episodes are merged in order, so the first episode's options come first and get the lowest
    // numbers. Each kind has its own key set and its own numbering.
    for (const SeasonEpisodeDownloadOptions& episode : episodeOptions) {
        mergeTrackOptions(episode.optionSet.videoOptions, videoPreferenceKey, "season-video-", videoKeys,
                          season.videoOptions);
        mergeTrackOptions(episode.optionSet.audioOptions, audioPreferenceKey, "season-audio-", audioKeys,
                          season.audioOptions);
        mergeTrackOptions(episode.optionSet.subtitleOptions, subtitlePreferenceKey, "season-subtitle-", subtitleKeys,
                          season.subtitleOptions);
    }

    const DownloadOptionSet& first = episodeOptions.front().optionSet;
    // Only the first episode's defaults shape the season's. This throws if that episode offers no
    // video or no audio.
    const DownloadSelection firstDefaults = defaultDownloadSelection(first);
    const DownloadVideoOption* firstVideo = nullptr;
    for (const DownloadVideoOption& option : first.videoOptions) {
        if (option.id == firstDefaults.videoOptionID) {
            firstVideo = &option;
            break;
        }
    }
    // The merge has put this option, or an earlier one with an equal key, into the season list, so
    // the key comparison finds it. What is kept is the season's identifier, not the episode's.
    const DownloadVideoOption* video = firstVideo ? matchingVideoOption(*firstVideo, season.videoOptions) : nullptr;
    if (!video) {
        throw noVideoOptions();
    }
    season.defaults.videoOptionID = video->id;
    season.defaults.audioOptionIDs =
        mergedDefaultIDs(first.audioOptions, firstDefaults.audioOptionIDs, season.audioOptions, matchingAudioOption);
    if (season.defaults.audioOptionIDs.empty()) {
        throw noAudioTrack();
    }
    if (season.defaults.audioOptionIDs.size() > DownloadSelectionLimits::maximumAudioTracks) {
        season.defaults.audioOptionIDs.resize(DownloadSelectionLimits::maximumAudioTracks);
    }
    // An empty result is accepted here: subtitles are optional.
    season.defaults.subtitleOptionIDs = mergedDefaultIDs(first.subtitleOptions, firstDefaults.subtitleOptionIDs,
                                                         season.subtitleOptions, matchingSubtitleOption);
    return season;
}

// The selection must use the identifiers of `preferenceOptionSet`, not those of an episode. The
// result has one entry per episode, in input order.
std::vector<SeasonDownloadEpisodeSelection> seasonDownloadSelections(
    const std::vector<SeasonEpisodeDownloadOptions>& episodeOptions, const DownloadOptionSet& preferenceOptionSet,
    const DownloadSelection& preferredSelection)
{
    const DownloadSelection safe = DownloadSelectionLimits::requestSafeSelection(preferredSelection);
    const std::vector<const DownloadVideoOption*> videos =
        optionsNamed(preferenceOptionSet.videoOptions, std::vector<std::string>{safe.videoOptionID});
    // The chosen identifier is not in the season set, so there is nothing to match the episodes
    // against.
    if (videos.empty()) {
        throw noVideoOptions();
    }
    const std::vector<const DownloadAudioOption*> audios =
        optionsNamed(preferenceOptionSet.audioOptions, safe.audioOptionIDs);
    if (audios.empty()) {
        throw noAudioTrack();
    }
    const std::vector<const DownloadSubtitleOption*> subtitles =
        optionsNamed(preferenceOptionSet.subtitleOptions, safe.subtitleOptionIDs);

    std::vector<SeasonDownloadEpisodeSelection> selections;
    selections.reserve(episodeOptions.size());
    for (const SeasonEpisodeDownloadOptions& episode : episodeOptions) {
        const DownloadOptionSet& set = episode.optionSet;
        // Computed for each episode even when its matches make it unnecessary. It throws for an
        // episode without video or audio, so one such episode fails the whole call and no partial
        // result is returned.
        const DownloadSelection fallback = defaultDownloadSelection(set);
        DownloadSelection selection;
        const DownloadVideoOption* video = matchingVideoOption(*videos.front(), set.videoOptions);
        // With no match the episode's own default video is used, so differing qualities do not
        // stop the season.
        selection.videoOptionID = video ? video->id : fallback.videoOptionID;
        selection.audioOptionIDs = matchedEpisodeIDs(audios, set.audioOptions, matchingAudioOption);
        // Audio is mandatory, so the episode's defaults step in only when none of the preferred
        // tracks has a match. A partial match is kept as it is.
        if (selection.audioOptionIDs.empty()) {
            selection.audioOptionIDs = fallback.audioOptionIDs;
        }
        // No fallback here: an episode that lacks the chosen subtitles gets none, rather than its
        // own defaults in a language nobody picked. Choosing no subtitles therefore holds for
        // every episode.
        selection.subtitleOptionIDs = matchedEpisodeIDs(subtitles, set.subtitleOptions, matchingSubtitleOption);
        // The limits are applied again because these identifiers are the episode's own and may
        // come from its defaults.
        selections.push_back(
            SeasonDownloadEpisodeSelection{episode.episodeID, DownloadSelectionLimits::requestSafeSelection(selection)});
    }
    return selections;
}

} // namespace Vantrel::SeasonDownloadTrackChoice
