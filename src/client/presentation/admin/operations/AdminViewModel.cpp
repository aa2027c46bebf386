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
    if (const auto* deletion = std::get_if<AdminAction::DeleteShow>(&action.value)) {
        co_await deleteShow(deletion->id);
    } else if (std::holds_alternative<AdminAction::PrepareShutdown>(action.value)) {
        co_await changeShutdown(ServerChange::prepare);
    } else if (std::holds_alternative<AdminAction::ResumeShutdown>(action.value)) {
        co_await changeShutdown(ServerChange::resume);
    } else {
        co_await fetchShutdownStatus();
    }
    co_return SideEffect::none();
}

Task<void> AdminViewModel::deleteShow(std::int64_t id)
{
    if (*isDeletingShow) {
        co_return;
    }
    isDeletingShow.set(true);
    deleteShowMessage.set(std::nullopt);
    deleteShowErrorMessage.set(std::nullopt);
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
    isDeletingShow.set(false);
}

Task<void> AdminViewModel::changeShutdown(ServerChange change)
{
    // The check and the flag are set with no suspension between them, so two actions delivered
    // back to back cannot both pass.
    if (isChangingShutdown() || *isRefreshingShutdown) {
        co_return;
    }
    Architecture::Observable<bool>& flag = change == ServerChange::prepare ? isPreparingShutdown : isResumingShutdown;
    flag.set(true);
    shutdownErrorMessage.set(std::nullopt);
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
        lastShutdownRefresh.set(co_await clock_()->now());
    }
    flag.set(false);
}

Task<void> AdminViewModel::fetchShutdownStatus()
{
    if (*isRefreshingShutdown || isChangingShutdown()) {
        co_return;
    }
    isRefreshingShutdown.set(true);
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
        shutdownErrorMessage.set(std::nullopt);
        lastShutdownRefresh.set(co_await clock_()->now());
    }
    isRefreshingShutdown.set(false);
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::AdminViewModel, Vantrel::AdminAction>;
