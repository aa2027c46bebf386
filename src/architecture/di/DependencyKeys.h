#pragma once

#include "architecture/core/Clock.h"
#include "architecture/di/DependencyValues.h"
#include "architecture/logging/Logger.h"
#include "architecture/presentation/ActionPipelineConfiguration.h"
#include "architecture/presentation/NavigationEventQueueConfiguration.h"
#include "architecture/presentation/SettingsNavigator.h"
#include "architecture/presentation/ViewModelActionObserving.h"

#include <memory>

namespace Architecture {

// The foundation kit's keys. Their defaults are built once per process, on first read.

/// Default: the system clock.
struct ClockKey {
    using Value = std::shared_ptr<Clock>;
    static Value defaultValue();
};

/// Default: a console logger over the system clock, minimum level info, private metadata
/// hidden, writing to standard output.
struct LoggerKey {
    using Value = std::shared_ptr<Logger>;
    static Value defaultValue();
};

/// Default: a settings navigator that does nothing.
struct SettingsNavigatorKey {
    using Value = std::shared_ptr<SettingsNavigator>;
    static Value defaultValue();
};

/// Default: no limit, dropping the oldest event.
struct NavigationEventQueueConfigurationKey {
    using Value = NavigationEventQueueConfiguration;
    static Value defaultValue();
};

/// Default: no limit.
struct ActionPipelineConfigurationKey {
    using Value = ActionPipelineConfiguration;
    static Value defaultValue();
};

/// Default: an observer that ignores every observation.
struct ViewModelActionObserverKey {
    using Value = std::shared_ptr<ViewModelActionObserving>;
    static Value defaultValue();
};

} // namespace Architecture
