/*
 * Helpers the ViewModel templates call but that need no template parameters, so they are compiled
 * once here. The logging ones record a failed step, a spent hop budget or a failed effect and
 * return to the pipeline; a model without a shared owner ends the process instead. The rest pick
 * the observer, name effects and sleep.
 */
#include "architecture/presentation/ViewModel.h"

#include "architecture/logging/Logger.h"
#include "architecture/presentation/Identifiers.h"
#include "architecture/presentation/PresentationDependencies.h"
#include "architecture/runtime/Error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Architecture::presentation {

void logStepFailed(std::string_view viewModelType, std::string_view actionName, const std::exception_ptr& error)
{
    const ErrorInfo info = errorInfo(error);
    // Names, domain and code are public metadata; the error's free-text description is marked
    // private.
    currentLogger()->fault("view_model_step_failed",
                           {.category = "view_model",
                            .metadata = {{"owner", LogMetadataValue::public_(std::string(viewModelType))},
                                         {"action", LogMetadataValue::public_(std::string(actionName))},
                                         {"error_domain", LogMetadataValue::public_(info.domain)},
                                         {"error_code", LogMetadataValue::public_(std::to_string(info.code))},
                                         {"error", LogMetadataValue::private_(info.description)}}});
}

void notSharedOwned(std::string_view viewModelType) noexcept
{
    // A string_view need not end in a null byte, so the length is passed, as the int that %.*s
    // requires.
    std::fprintf(stderr, "Fatal error: %.*s must be owned by a std::shared_ptr (create it with std::make_shared)\n",
                 static_cast<int>(viewModelType.size()), viewModelType.data());
    std::fflush(stderr);
    std::abort();
}

void logSideEffectHopLimitExceeded(std::size_t limit)
{
    currentLogger()->error([limit] {
        return "Side effect hop limit exceeded (" + std::to_string(limit)
            + "). Discarding remaining effects to avoid infinite recursion.";
    });
}

void logManagedEffectFailed(const ViewModelEffectID& id)
{
    currentLogger()->error("managed_effect_failed",
                           {.category = "view_model_effect",
                            .metadata = {{"effect_id", LogMetadataValue::private_(id.rawValue())}}});
}

std::shared_ptr<ViewModelActionObserving> effectiveObserver(const std::shared_ptr<ViewModelActionObserving>& bound)
{
    // An observer bound to the model wins over the one in the dependency values.
    std::shared_ptr<ViewModelActionObserving> observer = bound ? bound : currentViewModelActionObserver();
    // The no-op observer would discard the observation: skip building it.
    if (dynamic_cast<NoopViewModelActionObserver*>(observer.get()) != nullptr) {
        return nullptr;
    }
    // May still be null: dynamic_cast of a null pointer gives null, so a missing observer passes
    // the check above.
    return observer;
}

std::string newAnonymousEffectID(std::string_view prefix)
{
    // A new UUID per call, as in "merge." plus the UUID, keeps two unnamed effects from sharing an
    // identifier.
    return std::string(prefix) + lowercaseText(newUUID());
}

Task<void> sleepOnCurrentClock(Duration interval)
{
    // This local pointer keeps the clock alive while the coroutine is suspended.
    std::shared_ptr<Clock> clock = currentClock();
    co_await clock->sleep(interval);
}

} // namespace Architecture::presentation
