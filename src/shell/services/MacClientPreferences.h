#pragma once

#include "client/config/APIConfiguration.h"
#include "client/config/EnvironmentOption.h"
#include "client/defaults/UserDefaults.h"

#include <memory>
#include <optional>

namespace Vantrel {

/// The one client-wide choice that survives a restart: the server environment picked last,
/// stored once for all servers under "Vantrel2.macOS.SelectedEnvironment.v1" as the option's
/// raw value. Only production, development, localProduction and localDevelopment are ever
/// written; saved downloads only is neither written nor restored. Nothing fails: a missing,
/// non-text or unknown stored value reads as production.
class MacClientPreferences {
public:
    static constexpr const char* selectedEnvironmentKey = "Vantrel2.macOS.SelectedEnvironment.v1";

    explicit MacClientPreferences(std::shared_ptr<UserDefaults> defaults) : defaults_(std::move(defaults)) {}

    /// The stored option when it is one of the four server options (raw values compared
    /// exactly); production otherwise.
    EnvironmentOption loadEnvironment() const;
    /// Stores one of the four server options and returns whether the write took effect; saved
    /// downloads only writes nothing and returns false.
    bool saveEnvironment(EnvironmentOption option) const;
    /// Saves the first of production, development, localProduction and localDevelopment whose
    /// preset has the same base URL, fallback base URL and persistence namespace (locale and
    /// network environment are not compared); false, writing nothing, when none matches.
    bool save(const APIConfiguration& configuration) const;
    /// The given configuration, else the stored option's.
    APIConfiguration configuration(const std::optional<APIConfiguration>& overriding) const;

    const std::shared_ptr<UserDefaults>& defaults() const noexcept { return defaults_; }

private:
    std::shared_ptr<UserDefaults> defaults_;
};

} // namespace Vantrel
