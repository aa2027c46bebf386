/*
 * Fetches the server-wide usage counters and publishes them with a loading flag and an error text.
 * Both actions end in load: the first-appearance one is skipped once hasLoadedOnce_ is set, while
 * refresh passes force. In UI test mode load publishes fixed counters stamped with the injected
 * clock and returns before the use case is reached.
 */
#include "client/presentation/admin/console/AdminAnalyticsOverviewViewModel.h"

#include "architecture/core/AppError.h"
#include "client/presentation/admin/people/AdminUITestMode.h"

#include <exception>

namespace Vantrel {

AdminAnalyticsOverviewViewModel::AdminAnalyticsOverviewViewModel(EnvironmentLookup environment)
    : environment_(std::move(environment))
{
}

Architecture::Task<AdminAnalyticsOverviewViewModel::SideEffect>
AdminAnalyticsOverviewViewModel::handleAction(AdminAnalyticsOverviewAction action)
{
    auto self = shared_from_this(); // alive while a load is awaited
    if (std::holds_alternative<AdminAnalyticsOverviewAction::Load>(action.value)) {
        if (!hasLoadedOnce_) {
            co_await load(false);
        }
    } else {
        co_await load(true);
    }
    co_return SideEffect::none();
}

Architecture::Task<void> AdminAnalyticsOverviewViewModel::load(bool force)
{
    if (AdminUITestMode::isEnabled(environment_)) {
        const VantrelNetwork::Date now = co_await clock_()->now();
        overview.set(AdminAnalyticsOverview(1, 1, 1, 1, 1, 0, 1, 1, now));
        hasLoadedOnce_ = true;
        isLoading.set(false);
        errorMessage.set(std::nullopt);
        co_return;
    }
    // Only an unforced load gives way to one already running; a refresh goes ahead regardless.
    if (!force && *isLoading) {
        co_return;
    }
    isLoading.set(true);
    errorMessage.set(std::nullopt);
    std::exception_ptr failure;
    try {
        AdminAnalyticsOverview received = co_await adminUseCase_().fetchAnalyticsOverview();
        overview.set(std::move(received));
        // Set on success only, so after a failure the next Load action sends again.
        hasLoadedOnce_ = true;
    } catch (...) {
        // The overview is not touched here, which keeps the last good counters on display beside
        // the error.
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        logger_()->error([&] { return "Failed to load admin analytics overview: " + description; });
        errorMessage.set(description);
    }
    // Reached after success and failure alike, since the catch above swallows the exception.
    isLoading.set(false);
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::AdminAnalyticsOverviewViewModel, Vantrel::AdminAnalyticsOverviewAction>;
