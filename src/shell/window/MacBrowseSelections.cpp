/*
 * Runs the live-TV page's loading when the page appears, and carries the collapsed download groups
 * from one model to the next. The live-TV part is a coroutine whose completion flag decides
 * whether an appearance loads or refreshes. The downloads part stores a bounded copy of the ids
 * and later replays the differences as toggle actions.
 */
#include "shell/window/MacBrowseSelections.h"

#include "architecture/runtime/Cancellation.h"
#include "client/presentation/downloads/DownloadsViewModel.h"
#include "client/presentation/livetv/LiveTVViewModel.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Vantrel {

Architecture::Task<void> MacLiveTVBrowseSelection::appear(std::shared_ptr<LiveTVViewModel> model)
{
    if (!model) {
        co_return;
    }
    constexpr auto origin = Architecture::TelemetryActionOrigin::submitted;
    if (*hasAppeared) {
        co_await model->processActionInCurrentPipeline(LiveTVAction::refresh(), origin);
        co_return;
    }
    co_await model->processActionInCurrentPipeline(LiveTVAction::load(), origin);
    if (Architecture::isCurrentTaskCancelled()) {
        co_return;
    }
    // The section is read only after the load has finished, so it is the one the model holds at
    // that point.
    co_await model->processActionInCurrentPipeline(LiveTVAction::selectSection(*model->selectedSection), origin);
    if (Architecture::isCurrentTaskCancelled()) {
        co_return;
    }
    hasAppeared.set(true);
}

void MacDownloadBrowseSelection::save(const std::set<std::string>& ids)
{
    if (retired_) {
        return;
    }
    // A set is already in ascending order.
    auto end = ids.begin();
    // The minimum keeps the iterator inside the set: with 300 ids it stops at the 257th, with 10
    // it reaches the end.
    std::advance(end, std::min(ids.size(), maximumCollapsedIDs));
    collapsed_ = std::set<std::string>(ids.begin(), end);
}

void MacDownloadBrowseSelection::restore(DownloadsViewModel& model) const
{
    if (retired_) {
        return;
    }
    // The differences are collected before anything is submitted, so no toggle can change the
    // model's set while it is being iterated. With {a, b} kept and {b, c} in the model, a and c
    // are toggled and b is left alone.
    std::vector<std::string> differing;
    std::set_symmetric_difference(collapsed_.begin(), collapsed_.end(), model.collapsedEpisodeGroupIDs->begin(),
                                  model.collapsedEpisodeGroupIDs->end(), std::back_inserter(differing));
    for (std::string& id : differing) {
        model.submitAction(DownloadsAction::toggleEpisodeGroup(std::move(id)));
    }
}

} // namespace Vantrel
