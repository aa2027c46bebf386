#pragma once

#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/presentation/detail/DownloadSelectionValues.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the download selection sheet asks of its screen model. Payloads are option ids.
struct DownloadSelectionAction {
    struct SelectVideo {
        std::string id;
        bool operator==(const SelectVideo&) const = default;
    };
    struct ToggleAudio {
        std::string id;
        bool operator==(const ToggleAudio&) const = default;
    };
    struct ToggleSubtitle {
        std::string id;
        bool operator==(const ToggleSubtitle&) const = default;
    };
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;

    std::variant<SelectVideo, ToggleAudio, ToggleSubtitle, Load, Appear, Disappear> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 6> caseNames{"selectVideo", "toggleAudio", "toggleSubtitle",
                                                               "load",        "appear",      "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static DownloadSelectionAction selectVideo(std::string id) { return {SelectVideo{std::move(id)}}; }
    static DownloadSelectionAction toggleAudio(std::string id) { return {ToggleAudio{std::move(id)}}; }
    static DownloadSelectionAction toggleSubtitle(std::string id) { return {ToggleSubtitle{std::move(id)}}; }
    static DownloadSelectionAction load() { return {Load{}}; }
    static DownloadSelectionAction appear() { return {Appear{}}; }
    static DownloadSelectionAction disappear() { return {Disappear{}}; }
    bool operator==(const DownloadSelectionAction&) const = default;
};

/// The screen model of the download selection sheet: the options the server offered for one
/// asset, one video option, one to three audio tracks and any subtitles, preselected in the
/// user's language. It never talks to the server; the sheet submits `selection` when
/// `canStartDownload`. Fields announce only changes. Main thread only.
class DownloadSelectionViewModel final
    : public Architecture::ViewModel<DownloadSelectionViewModel, DownloadSelectionAction> {
public:
    static constexpr std::string_view typeName = "DownloadSelectionViewModel";
    static constexpr std::size_t maximumAudioTracks = 3;

    /// `preferredLanguages`: the user's languages, most preferred first (only the first counts).
    DownloadSelectionViewModel(const DownloadSelectionPresentation& presentation,
                               const std::vector<std::string>& preferredLanguages);

    /// A new id for each model, so a sheet told to show another model tells it apart.
    const boost::uuids::uuid& sheetID() const noexcept { return sheetID_; }
    const std::string& title() const noexcept { return title_; }
    const DownloadOptionSet& options() const noexcept { return options_; }

    /// Empty when no video option is offered.
    Architecture::Observable<std::string> selectedVideoOptionID;
    Architecture::Observable<std::set<std::string>> selectedAudioOptionIDs;
    Architecture::Observable<std::set<std::string>> selectedSubtitleOptionIDs;
    /// "You can select up to 3 audio tracks." after a fourth track was refused.
    Architecture::Observable<std::optional<std::string>> selectionLimitMessage;

    /// A video and at least one audio track are selected.
    bool canStartDownload() const;
    /// "No video options available", "Select at least one audio track." or the limit text.
    std::optional<std::string> validationMessage() const;
    /// The selected ids that are offered, in the order of the options.
    DownloadSelection selection() const;

    Architecture::Task<SideEffect> handleAction(DownloadSelectionAction action) override;

private:
    boost::uuids::uuid sheetID_;
    std::string title_;
    DownloadOptionSet options_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::DownloadSelectionViewModel, Vantrel::DownloadSelectionAction>;
