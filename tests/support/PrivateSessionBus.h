#pragma once

// Runs one test of this executable again under dbus-run-session, so that it meets the fakes it
// serves on a session bus of its own. The run sees `marker` set in its environment: the test
// checks for it, and does its work on the private bus when it is set.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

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
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv(marker, "1", 1);
        const char* arguments[] = {"/usr/bin/dbus-run-session", "--", self.c_str(), filter.c_str(), nullptr};
        ::execve(arguments[0], const_cast<char* const*>(arguments), environ);
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run on a private bus failed (see above)";
}

} // namespace Vantrel::Testing
