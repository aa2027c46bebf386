/*
 * Gives the download option and selection values their JSON form and hash, and trims a selection's
 * id lists. Each value has one member list, a template that passes key and member pairs to a
 * visitor; the macros below run it with a reader, a writer or a hasher, so a member added to a
 * list joins all three at once.
 */
#include "client/domain/entities/downloads/DownloadOptions.h"

#include "client/domain/entities/downloads/DownloadCoding.h"

#include <algorithm>
#include <unordered_set>

namespace Vantrel {

namespace {

// The value's type is deduced, so the same list binds to a mutable object when decoding and to a
// const one when encoding or hashing. Reordering the visits changes the hash.
template <class Option, class Visit>
void videoFields(Option& option, Visit&& visit)
{
    visit("id", option.id);
    visit("label", option.label);
    visit("height", option.height);
    visit("dynamicRange", option.dynamicRange);
    visit("sourceTags", option.sourceTags);
    visit("estimatedBytes", option.estimatedBytes);
}

template <class Option, class Visit>
void audioFields(Option& option, Visit&& visit)
{
    visit("id", option.id);
    visit("languageCode", option.languageCode);
    visit("label", option.label);
    visit("codec", option.codec);
    visit("channels", option.channels);
    visit("isAtmos", option.isAtmos);
}

template <class Option, class Visit>
void subtitleFields(Option& option, Visit&& visit)
{
    visit("id", option.id);
    visit("languageCode", option.languageCode);
    visit("label", option.label);
    visit("format", option.format);
}

template <class Selection, class Visit>
void selectionFields(Selection& selection, Visit&& visit)
{
    visit("videoOptionID", selection.videoOptionID);
    visit("audioOptionIDs", selection.audioOptionIDs);
    visit("subtitleOptionIDs", selection.subtitleOptionIDs);
}

template <class Selection, class Visit>
void episodeSelectionFields(Selection& selection, Visit&& visit)
{
    visit("episodeID", selection.episodeID);
    visit("selection", selection.selection);
}

template <class Set, class Visit>
void optionSetFields(Set& set, Visit&& visit)
{
    visit("asset", set.asset);
    visit("videoOptions", set.videoOptions);
    visit("audioOptions", set.audioOptions);
    visit("subtitleOptions", set.subtitleOptions);
    visit("defaults", set.defaults);
}

/// The ids without repeats, first occurrences in their order, at most `limit` of them.
std::vector<std::string> distinctIDs(const std::vector<std::string>& ids, std::size_t limit)
{
    std::vector<std::string> result;
    // The views point into `ids`, which stays unchanged here; views into `result` could dangle
    // when it grows.
    std::unordered_set<std::string_view> seen;
    for (const std::string& id : ids) {
        // Tested before adding, so a limit of 0 gives an empty list. Repeats take no place: a, b,
        // a, c with limit 3 gives a, b, c.
        if (result.size() == limit) {
            break;
        }
        if (seen.insert(id).second) {
            result.push_back(id);
        }
    }
    return result;
}

} // namespace

// The generated decoding fills a default-constructed value, so each type here needs a default
// constructor.
VANTREL_DOWNLOAD_FIELD_CODING(DownloadVideoOption, videoFields)
VANTREL_DOWNLOAD_FIELD_CODING(DownloadAudioOption, audioFields)
VANTREL_DOWNLOAD_FIELD_CODING(DownloadSubtitleOption, subtitleFields)
VANTREL_DOWNLOAD_FIELD_CODING(DownloadSelection, selectionFields)
VANTREL_DOWNLOAD_FIELD_CODING(SeasonDownloadEpisodeSelection, episodeSelectionFields)
VANTREL_DOWNLOAD_FIELD_CODING(DownloadOptionSet, optionSetFields)

DownloadSelection DownloadSelectionLimits::requestSafeSelection(const DownloadSelection& selection)
{
    // Only the audio list can lose distinct ids, those past the maximum. The subtitle limit is the
    // list's own length, which merely drops repeats.
    return DownloadSelection{selection.videoOptionID, distinctIDs(selection.audioOptionIDs, maximumAudioTracks),
                             distinctIDs(selection.subtitleOptionIDs, selection.subtitleOptionIDs.size())};
}

} // namespace Vantrel

// These stand outside the namespace because they define members of `std::hash` specializations.
VANTREL_DOWNLOAD_FIELD_HASH(DownloadVideoOption, videoFields)
VANTREL_DOWNLOAD_FIELD_HASH(DownloadAudioOption, audioFields)
VANTREL_DOWNLOAD_FIELD_HASH(DownloadSubtitleOption, subtitleFields)
VANTREL_DOWNLOAD_FIELD_HASH(DownloadSelection, selectionFields)
VANTREL_DOWNLOAD_FIELD_HASH(SeasonDownloadEpisodeSelection, episodeSelectionFields)
VANTREL_DOWNLOAD_FIELD_HASH(DownloadOptionSet, optionSetFields)
