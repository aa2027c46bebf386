#pragma once

#include "client/config/ProcessEnvironment.h"

#include <boost/uuid/uuid.hpp>

#include <string>

namespace Vantrel::AdminUITestMode {

/// Whether the UI-test mode is on: "VANTREL2_UI_TEST_MODE" is exactly "1" now.
inline bool isEnabled(const EnvironmentLookup& environment)
{
    return environment && environment("VANTREL2_UI_TEST_MODE") == std::string("1");
}

/// The fixture person of the people list and the person pages,
/// 00000000-0000-0000-0000-00000000A001.
boost::uuids::uuid fixturePersonID();

/// The fixture person's e-mail address, on a reserved test domain.
inline constexpr const char* fixturePersonEmail = "ui-admin@example.test";

} // namespace Vantrel::AdminUITestMode
