#pragma once

// The dependency values the view-model runtime reads, each read afresh from the calling
// task's current values at the moment it is needed (never stored).

#include "architecture/presentation/ActionPipelineConfiguration.h"
#include "architecture/presentation/NavigationEventQueueConfiguration.h"

#include <memory>

namespace Architecture {
class Logger;
class Clock;
class ViewModelActionObserving;
} // namespace Architecture

namespace Architecture::presentation {

std::shared_ptr<Logger> currentLogger();
std::shared_ptr<Clock> currentClock();
ActionPipelineConfiguration currentActionPipelineConfiguration();
NavigationEventQueueConfiguration currentNavigationEventQueueConfiguration();
std::shared_ptr<ViewModelActionObserving> currentViewModelActionObserver();

} // namespace Architecture::presentation
