#pragma once

// Runs one test of this executable again under dbus-run-session, so that it meets the fakes it
// serves on a session bus of its own. The run sees `marker` set in its environment: the test
// checks for it, and does its work on the private bus when it is set.

#include "support/RunCurrentTestAgain.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace Vantrel::Testing {

/// The private bus's configuration: the session bus's, without its service folders. The
/// session configuration would start, for a name nobody serves, whatever program the machine
/// offers for it (the packages' /usr/share/dbus-1/services, the user's own
/// ~/.local/share/dbus-1/services): a desktop portal, a screen saver. On this bus
/// such a name is unknown at once, whatever the machine has installed, and only the test's
/// fakes answer.
inline constexpr const char* privateSessionBusConfiguration = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

/// True in the run on the private bus.
inline bool onPrivateSessionBus(const char* marker) { return std::getenv(marker) != nullptr; }

/// Runs the current test again on a private session bus and checks that run passed; skips when
/// dbus-run-session is not installed.
inline void runCurrentTestOnPrivateSessionBus(const char* marker)
{
    // Both by the paths checked here: dbus-run-session would otherwise look its daemon up on PATH.
    if (::access("/usr/bin/dbus-run-session", X_OK) != 0 || ::access("/usr/bin/dbus-daemon", X_OK) != 0) {
        GTEST_SKIP() << "dbus-run-session or dbus-daemon is not installed";
    }
    const ScratchFolder folder;
    const std::filesystem::path configuration = folder.write("session.conf", privateSessionBusConfiguration);
    runCurrentTestAgain({"/usr/bin/dbus-run-session", "--dbus-daemon=/usr/bin/dbus-daemon",
                         "--config-file=" + configuration.string(), "--"},
                        {{marker, "1"}});
}

} // namespace Vantrel::Testing
