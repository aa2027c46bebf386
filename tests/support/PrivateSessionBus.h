#pragma once

// Runs one test of this executable again under dbus-run-session, so that it meets the fakes it
// serves on a session bus of its own. The run sees `marker` set in its environment: the test
// checks for it, and does its work on the private bus when it is set.

#include "support/RunCurrentTestAgain.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace Vantrel::Testing {

/// True in the run on the private bus.
inline bool onPrivateSessionBus(const char* marker) { return std::getenv(marker) != nullptr; }

/// Runs the current test again on a private session bus and checks that run passed; skips when
/// dbus-run-session is not installed.
inline void runCurrentTestOnPrivateSessionBus(const char* marker)
{
    if (::access("/usr/bin/dbus-run-session", X_OK) != 0) {
        GTEST_SKIP() << "dbus-run-session is not installed";
    }
    runCurrentTestAgain({"/usr/bin/dbus-run-session", "--"}, {{marker, "1"}});
}

} // namespace Vantrel::Testing
