#pragma once

// What the admin analytics screen models share: a value that tells observers of every
// assignment, the failure line and text of a request, and the switch of the UI-test mode.

#include "architecture/core/AppError.h"
#include "architecture/logging/Logger.h"
#include "client/config/ProcessEnvironment.h"

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace Vantrel::AdminAnalyticsModelSupport {

/// Compares unequal to everything, itself included, so storing it always notifies.
template <class T>
struct EveryAssignment {
    T value;
    friend bool operator==(const EveryAssignment&, const EveryAssignment&) { return false; }
};

/// Converts the failure (`AppError`'s rule: an `AppError` passes through, a cancellation reads
/// "Operation cancelled: …"), logs `prefix` and its description once at error level, and
/// returns the description.
inline std::string logFailure(Architecture::Logger& logger, std::string_view prefix, const std::exception_ptr& failure)
{
    std::string description = Architecture::AppError(failure).description();
    logger.error([&] { return std::string(prefix) + description; });
    return description;
}

/// Whether "VANTREL2_UI_TEST_MODE" is exactly "1" in `environment`.
inline bool isUITestMode(const EnvironmentLookup& environment)
{
    return environment && environment("VANTREL2_UI_TEST_MODE") == std::optional<std::string>("1");
}

} // namespace Vantrel::AdminAnalyticsModelSupport
