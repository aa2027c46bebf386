/*
 * The header only forward-declares Logger, Clock and the observer, so the dependency container
 * stays out of the view-model templates that include it. Each function here asks the current
 * dependencies again on every call, so callers in different tasks may get different values.
 */
#include "architecture/presentation/PresentationDependencies.h"

#include "architecture/di/Dependencies.h"
#include "architecture/di/DependencyKeys.h"

namespace Architecture::presentation {

std::shared_ptr<Logger> currentLogger() { return Dependencies::current().logger(); }

std::shared_ptr<Clock> currentClock() { return Dependencies::current().clock(); }

ActionPipelineConfiguration currentActionPipelineConfiguration()
{
    return Dependencies::current().actionPipelineConfiguration();
}

NavigationEventQueueConfiguration currentNavigationEventQueueConfiguration()
{
    return Dependencies::current().navigationEventQueueConfiguration();
}

std::shared_ptr<ViewModelActionObserving> currentViewModelActionObserver()
{
    return Dependencies::current().viewModelActionObserver();
}

} // namespace Architecture::presentation
