/*
 * Fetches one error's detail on a `Load` action and publishes the outcome through observables.
 * `load()` asks the injected loader, or the use case when there is none, and then sets either
 * `detail` or `errorMessage`; `isLoading` spans the request and turns away a second load
 * meanwhile.
 */
#include "client/presentation/admin/analytics/AdminAnalyticsErrorDetailViewModel.h"

#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::Task;

AdminAnalyticsErrorDetailViewModel::AdminAnalyticsErrorDetailViewModel(UUID errorID, DetailLoader detailLoader)
    : errorID_(errorID), detailLoader_(std::move(detailLoader))
{
}

Task<AdminAnalyticsErrorDetailViewModel::SideEffect>
AdminAnalyticsErrorDetailViewModel::handleAction(AdminAnalyticsErrorDetailAction action)
{
    if (std::holds_alternative<AdminAnalyticsErrorDetailAction::Load>(action.value)) {
        co_await load();
    }
    co_return SideEffect::none();
}

Task<void> AdminAnalyticsErrorDetailViewModel::load()
{
    // Nothing suspends between this test and raising the flag, so two loads on the main thread
    // cannot both get through.
    if (isLoading.get()) {
        co_return;
    }
    isLoading.set(true);
    errorMessage.set(std::nullopt);
    std::optional<AdminErrorDetail> received;
    std::exception_ptr failure;
    try {
        if (detailLoader_) {
            received.emplace(co_await detailLoader_(errorID_));
        } else {
            received.emplace(co_await adminUseCase_().fetchAnalyticsErrorDetail(errorID_));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure leaves `detail` untouched. Both outcomes go on to lower `isLoading`; left raised,
    // it would turn away later loads.
    if (received) {
        detail.set(AdminAnalyticsModelSupport::EveryAssignment<AdminErrorDetail>{std::move(*received)});
    } else {
        errorMessage.set(AdminAnalyticsModelSupport::logFailure(*logger_(), "Failed to load admin analytics error detail: ",
                                                                failure));
    }
    isLoading.set(false);
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::AdminAnalyticsErrorDetailViewModel, Vantrel::AdminAnalyticsErrorDetailAction>;
