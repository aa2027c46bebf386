/*
 * Runs four server requests, a deletion, a shutdown preparation, a resumption and a status fetch,
 * and publishes each outcome through observables. `handleAction` is the only gate: it tests the
 * busy flags, raises the one it needs and then either hands the request to `alongside` or, for the
 * status fetch, awaits it. The request methods test no flag themselves and rely on that order.
 * Each ends by lowering the flag raised for it, which admits the next action.
 */
#include "client/presentation/admin/operations/AdminViewModel.h"

#include "architecture/core/AppError.h"
#include "client/presentation/admin/operations/OperationsText.h"

#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::Task;

AdminViewModel::AdminViewModel(std::optional<ShutdownStatus> status, std::optional<Architecture::Date> refreshedAt)
{
    shutdownStatus.set(std::move(status));
    lastShutdownRefresh.set(refreshedAt);
}

std::string AdminViewModel::deletedShowText(std::int64_t id)
{
    return OperationsText::filledInteger("Deleted show with TMDB #%d.", id);
}

Task<AdminViewModel::SideEffect> AdminViewModel::handleAction(AdminAction action)
{
    // A deletion, preparation or resumption runs as a side effect, so the queue goes on while it
    // waits: a repeat that arrives meanwhile finds the busy flag raised and is dropped here,
    // instead of waiting its turn and sending again. Each check and its flag are set with no
    // suspension between them. The status fetch is awaited here, so whoever submits it (the
    // home's load, the system page's poll) hears when the answer is in.
    if (const auto* deletion = std::get_if<AdminAction::DeleteShow>(&action.value)) {
        if (*isDeletingShow) {
            co_return SideEffect::none();
        }
        isDeletingShow.set(true);
        // Both texts go, so the outcome of an earlier deletion never stands beside the running
        // one.
        deleteShowMessage.set(std::nullopt);
        deleteShowErrorMessage.set(std::nullopt);
        // The id is copied into the closure because `deletion` points into `action`, which is gone
        // once this coroutine has ended.
        co_return alongside([id = deletion->id](AdminViewModel& model) { return model.deleteShow(id); });
    }
    // Deletions have already returned above, so `isDeletingShow` plays no part here: a status
    // fetch may run during a deletion.
    if (isChangingShutdown() || *isRefreshingShutdown) {
        co_return SideEffect::none();
    }
    const bool prepares = std::holds_alternative<AdminAction::PrepareShutdown>(action.value);
    if (prepares || std::holds_alternative<AdminAction::ResumeShutdown>(action.value)) {
        const ServerChange change = prepares ? ServerChange::prepare : ServerChange::resume;
        (prepares ? isPreparingShutdown : isResumingShutdown).set(true);
        shutdownErrorMessage.set(std::nullopt);
        co_return alongside([change](AdminViewModel& model) { return model.changeShutdown(change); });
    }
    // Both `RefreshShutdownStatus` and `LoadShutdownStatus` end up here, as would any alternative
    // added to the action without a branch of its own.
    isRefreshingShutdown.set(true);
    co_await fetchShutdownStatus();
    co_return SideEffect::none();
}

AdminViewModel::SideEffect AdminViewModel::alongside(std::function<Task<void>(AdminViewModel&)> request)
{
    // Only a weak reference is captured, so a waiting side effect does not keep the model alive.
    // Once it runs, `model` holds a strong one until the request is done, so the reference passed
    // to `request` stays valid across its suspensions.
    return SideEffect::run([weak = weak_from_this(), request = std::move(request)]() -> Task<std::optional<AdminAction>> {
        if (const auto model = std::static_pointer_cast<AdminViewModel>(weak.lock())) {
            co_await request(*model);
        }
        // An empty result means no further action follows from the request.
        co_return std::nullopt;
    });
}

Task<void> AdminViewModel::deleteShow(std::int64_t id)
{
    std::exception_ptr failure;
    try {
        co_await adminUseCase_().deleteShow(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        logger_()->error([&] { return "Delete show failed: " + description; });
        deleteShowErrorMessage.set(description);
    } else {
        deleteShowMessage.set(deletedShowText(id));
    }
    // Reached after success and failure alike; left raised, the flag would make `handleAction`
    // drop every later deletion.
    isDeletingShow.set(false);
}

Task<void> AdminViewModel::changeShutdown(ServerChange change)
{
    // Must pick the same flag that `handleAction` raised for this change; otherwise that one stays
    // up and blocks the whole shutdown group.
    Architecture::Observable<bool>& flag = change == ServerChange::prepare ? isPreparingShutdown : isResumingShutdown;
    std::optional<ShutdownStatus> status;
    std::exception_ptr failure;
    try {
        const AdminUseCase useCase = adminUseCase_();
        if (change == ServerChange::prepare) {
            status = co_await useCase.prepareShutdown();
        } else {
            status = co_await useCase.resumeShutdown();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        const char* prefix = change == ServerChange::prepare ? "Shutdown prepare failed: " : "Shutdown resume failed: ";
        logger_()->error([&] { return prefix + description; });
        shutdownErrorMessage.set(description);
    } else {
        shutdownStatus.set(std::move(status));
        // The clock is awaited while the flag is still up, so no other request of the group can
        // write a status between these two updates.
        lastShutdownRefresh.set(co_await clock_()->now());
    }
    flag.set(false);
}

Task<void> AdminViewModel::fetchShutdownStatus()
{
    std::optional<ShutdownStatus> status;
    std::exception_ptr failure;
    try {
        status = co_await adminUseCase_().fetchShutdownStatus();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        logger_()->error([&] { return "Shutdown status fetch failed: " + description; });
        shutdownErrorMessage.set(description);
    } else {
        shutdownStatus.set(std::move(status));
        // Cleared only once an answer is in, unlike a preparation or resumption, which clears it
        // at the start: during a repeated fetch the last error stays on show.
        shutdownErrorMessage.set(std::nullopt);
        lastShutdownRefresh.set(co_await clock_()->now());
    }
    isRefreshingShutdown.set(false);
}

} // namespace Vantrel

// The one instantiation of the base class for this model, matching the header's `extern template`;
// without it, code using those members would not link.
template class Architecture::ViewModel<Vantrel::AdminViewModel, Vantrel::AdminAction>;
