/*
 * Holds the choices of one selection sheet from preselection to submission. The constructor copies
 * the offered options and picks the first tracks, `handleAction` then changes the selected ids,
 * and `canStartDownload`, `validationMessage` and `selection` are computed from those ids at each
 * call. Ids coming from actions are checked against the offered options before they are stored.
 */
#include "client/presentation/downloads/DownloadSelectionViewModel.h"

#include "architecture/presentation/Identifiers.h"
#include "client/presentation/downloads/DownloadDefaultTrackSelector.h"
#include "client/text/LocalizedText.h"

#include <algorithm>

namespace Vantrel {

using Architecture::Task;

namespace {

template <class Option>
bool isOffered(const std::vector<Option>& options, const std::string& id)
{
    return std::any_of(options.begin(), options.end(), [&](const Option& option) { return option.id == id; });
}

// Walks the options rather than the set, because the set is sorted by id: options "b", "a" with
// both selected give "b", "a".
template <class Option>
std::vector<std::string> offeredInOrder(const std::vector<Option>& options, const std::set<std::string>& selected)
{
    std::vector<std::string> ids;
    for (const Option& option : options) {
        if (selected.contains(option.id)) {
            ids.push_back(option.id);
        }
    }
    return ids;
}

} // namespace

DownloadSelectionViewModel::DownloadSelectionViewModel(const DownloadSelectionPresentation& presentation,
                                                       const std::vector<std::string>& preferredLanguages)
    : sheetID_(Architecture::presentation::newUUID()), title_(presentation.title), options_(presentation.optionSet)
{
    const std::vector<DownloadVideoOption>& videos = options_.videoOptions;
    // The suggested video is used only if it is really among the options, else the first one is
    // taken. With no videos the id stays empty, which blocks the start.
    if (isOffered(videos, options_.defaults.videoOptionID)) {
        selectedVideoOptionID.set(options_.defaults.videoOptionID);
    } else if (!videos.empty()) {
        selectedVideoOptionID.set(videos.front().id);
    }
    // Only the video comes from the option set's defaults; the audio and subtitle tracks are
    // chosen here from the user's languages. A selector that finds nothing leaves its set empty.
    const DownloadDefaultTrackSelector selector(preferredLanguages);
    if (std::optional<DownloadAudioOption> audio = selector.preferredAudioOption(options_.audioOptions)) {
        selectedAudioOptionIDs.set({audio->id});
    }
    if (std::optional<DownloadSubtitleOption> subtitle = selector.preferredSubtitleOption(options_.subtitleOptions)) {
        selectedSubtitleOptionIDs.set({subtitle->id});
    }
}

bool DownloadSelectionViewModel::canStartDownload() const
{
    return !selectedVideoOptionID->empty() && !selectedAudioOptionIDs->empty();
}

// Missing choices come before the limit text. That text can be returned while `canStartDownload`
// is true, since a refused fourth track leaves three valid ones, so a message alone doesn't mean
// the start is blocked.
std::optional<std::string> DownloadSelectionViewModel::validationMessage() const
{
    if (selectedVideoOptionID->empty()) {
        return LocalizedText::resolved("No video options available");
    }
    if (selectedAudioOptionIDs->empty()) {
        return LocalizedText::resolved("Select at least one audio track.");
    }
    return *selectionLimitMessage;
}

DownloadSelection DownloadSelectionViewModel::selection() const
{
    return DownloadSelection{*selectedVideoOptionID, offeredInOrder(options_.audioOptions, *selectedAudioOptionIDs),
                             offeredInOrder(options_.subtitleOptions, *selectedSubtitleOptionIDs)};
}

Task<DownloadSelectionViewModel::SideEffect> DownloadSelectionViewModel::handleAction(DownloadSelectionAction action)
{
    if (const auto* video = std::get_if<DownloadSelectionAction::SelectVideo>(&action.value)) {
        if (isOffered(options_.videoOptions, video->id)) {
            selectedVideoOptionID.set(video->id);
        }
        selectionLimitMessage.set(std::nullopt);
    } else if (const auto* audio = std::get_if<DownloadSelectionAction::ToggleAudio>(&action.value)) {
        if (isOffered(options_.audioOptions, audio->id)) {
            std::set<std::string> selected = *selectedAudioOptionIDs;
            // Removal is tried before the limit is checked, so a full selection can still be
            // reduced. With a, b and c selected, toggling b leaves a and c, while toggling d
            // erases nothing, meets the size of 3 and is refused with the set unchanged.
            if (selected.erase(audio->id)) {
                selectedAudioOptionIDs.set(std::move(selected));
                selectionLimitMessage.set(std::nullopt);
            } else if (selected.size() >= maximumAudioTracks) {
                selectionLimitMessage.set(LocalizedText::resolved("You can select up to 3 audio tracks."));
            } else {
                selected.insert(audio->id);
                selectedAudioOptionIDs.set(std::move(selected));
                selectionLimitMessage.set(std::nullopt);
            }
        }
    } else if (const auto* subtitle = std::get_if<DownloadSelectionAction::ToggleSubtitle>(&action.value)) {
        if (isOffered(options_.subtitleOptions, subtitle->id)) {
            std::set<std::string> selected = *selectedSubtitleOptionIDs;
            // `erase` returns 0 for an id that was not selected, which turns the toggle into an
            // insertion. Subtitles have no upper limit.
            if (!selected.erase(subtitle->id)) {
                selected.insert(subtitle->id);
            }
            selectedSubtitleOptionIDs.set(std::move(selected));
            selectionLimitMessage.set(std::nullopt);
        }
    }
    // Load, appear and disappear match no branch and change nothing, as the constructor has
    // already prepared the whole state.
    co_return SideEffect::none();
}

} // namespace Vantrel

// Matches the `extern template` declaration in the header: the base class is instantiated here,
// and without this line code relying on that declaration would fail to link.
template class Architecture::ViewModel<Vantrel::DownloadSelectionViewModel, Vantrel::DownloadSelectionAction>;
