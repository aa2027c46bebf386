#pragma once

#include "client/config/APIConfiguration.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The user's choice of server, persisted by its raw value.
class EnvironmentOption {
public:
    enum class Case { production, development, localProduction, localDevelopment, offlineDownloadsOnly };

    constexpr EnvironmentOption(Case value) noexcept : case_(value) {}

    static const EnvironmentOption production;
    static const EnvironmentOption development;
    static const EnvironmentOption localProduction;
    static const EnvironmentOption localDevelopment;
    static const EnvironmentOption offlineDownloadsOnly;

    /// All five, in declaration order.
    static std::vector<EnvironmentOption> availableOptions();
    /// `production`.
    static EnvironmentOption default_() noexcept { return Case::production; }
    /// Exactly the five raw values (letter case counts); none for any other text.
    static std::optional<EnvironmentOption> fromRawValue(std::string_view rawValue) noexcept;
    /// The option whose server address equals the configuration's base URL, ignoring letter
    /// case only (a trailing "/" or an explicit default port is a different text), checking
    /// production, development, local production and local development in that order;
    /// `production` when none matches. Saved downloads only is never inferred.
    static EnvironmentOption infer(const APIConfiguration& configuration);

    constexpr Case value() const noexcept { return case_; }
    std::string_view rawValue() const noexcept;
    std::string_view id() const noexcept { return rawValue(); }
    std::string title() const;
    /// The server address for the four server options, "Saved downloads only" for the last.
    std::string detail() const;
    /// The server address: scheme, "://", host and, for the local options, ":" and the port.
    std::string urlString() const;
    APIConfiguration configuration() const;
    /// Only saved downloads only skips the reachability checks.
    bool skipsServerStartupCheck() const noexcept { return case_ == Case::offlineDownloadsOnly; }

    friend constexpr bool operator==(EnvironmentOption, EnvironmentOption) = default;

private:
    Case case_;
};

inline constexpr EnvironmentOption EnvironmentOption::production{Case::production};
inline constexpr EnvironmentOption EnvironmentOption::development{Case::development};
inline constexpr EnvironmentOption EnvironmentOption::localProduction{Case::localProduction};
inline constexpr EnvironmentOption EnvironmentOption::localDevelopment{Case::localDevelopment};
inline constexpr EnvironmentOption EnvironmentOption::offlineDownloadsOnly{Case::offlineDownloadsOnly};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::EnvironmentOption> {
    std::size_t operator()(Vantrel::EnvironmentOption option) const noexcept
    {
        return std::hash<int>()(static_cast<int>(option.value()));
    }
};
