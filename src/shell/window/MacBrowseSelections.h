#pragma once

// Interface selections a window keeps for its screens so that they survive a screen being
// rebuilt: the home page's trending index, the live-TV slot, the collapsed download groups and
// each show page's season. Main thread only.

#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Task.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace Vantrel {

/// The home carousel's selected position in the trending list; it may lie beyond the list
/// (readers clamp it). Storing the value it holds notifies nobody.
class MacHomeBrowseSelection {
public:
    Architecture::Observable<int> trendingIndex{0};
    void reset() { trendingIndex.set(0); }
};

class LiveTVViewModel;

/// The live-TV page's state that outlives the page: the slot the user selected (none at first)
/// and whether a first appearance has loaded the page's content. Storing the value a property
/// holds notifies nobody.
class MacLiveTVBrowseSelection {
public:
    explicit MacLiveTVBrowseSelection(std::optional<std::int64_t> selectedSlotNumber = std::nullopt)
        : selectedSlotNumber(selectedSlotNumber)
    {
    }
    MacLiveTVBrowseSelection(const MacLiveTVBrowseSelection&) = delete;
    MacLiveTVBrowseSelection& operator=(const MacLiveTVBrowseSelection&) = delete;

    Architecture::Observable<std::optional<std::int64_t>> selectedSlotNumber;
    Architecture::Observable<bool> hasAppeared{false};

    /// One appearance of the page: `refresh` once a first appearance has completed; otherwise
    /// `load`, then `selectSection` of the model's current section, each awaited, and only then
    /// `hasAppeared`. Cancelled between the two (or after the second), it stops there and the
    /// next appearance starts over. The caller keeps the selection alive until the task ends.
    Architecture::Task<void> appear(std::shared_ptr<LiveTVViewModel> model);
    void reset()
    {
        selectedSlotNumber.set(std::nullopt);
        hasAppeared.set(false);
    }
};

class DownloadsViewModel;

/// The downloads screen's collapsed episode groups, carried from one visit to the next. Once
/// retired, it keeps nothing and does nothing.
class MacDownloadBrowseSelection {
public:
    /// Groups kept at most; beyond that the ids that sort last are dropped.
    static constexpr std::size_t maximumCollapsedIDs = 256;

    bool isRetired() const noexcept { return retired_; }
    const std::set<std::string>& collapsedIDs() const noexcept { return collapsed_; }
    /// Keeps the first 256 ids in ascending order.
    void save(const std::set<std::string>& ids);
    /// Brings the model's collapsed groups to the kept ones: one toggle action, submitted in
    /// ascending order, for each id in which the two differ.
    void restore(DownloadsViewModel& model) const;
    void retire()
    {
        retired_ = true;
        collapsed_.clear();
    }

private:
    bool retired_ = false;
    std::set<std::string> collapsed_;
};

/// The season the user picked on one show route; none until they pick one. Storing the value
/// it holds notifies nobody.
class MacShowDetailSelection {
public:
    Architecture::Observable<std::optional<std::int64_t>> selectedSeason;
};

} // namespace Vantrel
