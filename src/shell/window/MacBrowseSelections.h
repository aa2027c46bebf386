#pragma once

// Interface selections a window keeps for its screens so that they survive a screen being
// rebuilt: the home page's trending index, the live-TV slot, the collapsed download groups and
// each show page's season. Main thread only.

#include "architecture/presentation/Observable.h"

#include <cstdint>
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

struct MacLiveTVBrowseSelection {
    std::optional<std::string> selectedSlotID;
    bool hasAppeared = false;
    void reset()
    {
        selectedSlotID.reset();
        hasAppeared = false;
    }
};

/// Once retired, saves into it are ignored and it reads as empty.
class MacDownloadBrowseSelection {
public:
    bool isRetired() const noexcept { return retired_; }
    const std::set<std::string>& collapsedGroups() const noexcept { return collapsed_; }
    void setCollapsed(const std::string& group, bool collapsed)
    {
        if (retired_) {
            return;
        }
        if (collapsed) {
            collapsed_.insert(group);
        } else {
            collapsed_.erase(group);
        }
    }
    void retire()
    {
        retired_ = true;
        collapsed_.clear();
    }

private:
    bool retired_ = false;
    std::set<std::string> collapsed_;
};

struct MacShowDetailSelection {
    std::optional<std::int64_t> selectedSeason;
};

} // namespace Vantrel
