#pragma once

#include "architecture/runtime/Task.h"

namespace Architecture {

/// Asks the user interface to show the settings.
class SettingsNavigator {
public:
    virtual ~SettingsNavigator() = default;
    virtual Task<void> goToSettings() = 0;
};

/// Goes nowhere: returns at once.
class NoopSettingsNavigator final : public SettingsNavigator {
public:
    NoopSettingsNavigator() = default;
    Task<void> goToSettings() override { co_return; }
};

} // namespace Architecture
