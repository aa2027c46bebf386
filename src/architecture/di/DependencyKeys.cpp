/*
 * Builds the objects that reads of the kit's keys fall back to when nothing is stored;
 * `sharedDefaultValue` calls each function once and keeps its result.
 */
#include "architecture/di/DependencyKeys.h"

#include "architecture/logging/ConsoleLogger.h"

namespace Architecture {

ClockKey::Value ClockKey::defaultValue()
{
    return std::make_shared<SystemClock>();
}

LoggerKey::Value LoggerKey::defaultValue()
{
    // This clock is separate from `ClockKey`'s value, so storing another clock there leaves the
    // default logger's timestamps unchanged.
    return std::make_shared<ConsoleLogger>(std::make_shared<SystemClock>(), LogLevel::info, false);
}

SettingsNavigatorKey::Value SettingsNavigatorKey::defaultValue()
{
    return std::make_shared<NoopSettingsNavigator>();
}

NavigationEventQueueConfigurationKey::Value NavigationEventQueueConfigurationKey::defaultValue()
{
    return NavigationEventQueueConfiguration(std::nullopt, NavigationEventQueueOverflowPolicy::dropOldest);
}

ActionPipelineConfigurationKey::Value ActionPipelineConfigurationKey::defaultValue()
{
    return ActionPipelineConfiguration(std::nullopt);
}

ViewModelActionObserverKey::Value ViewModelActionObserverKey::defaultValue()
{
    return std::make_shared<NoopViewModelActionObserver>();
}

} // namespace Architecture
