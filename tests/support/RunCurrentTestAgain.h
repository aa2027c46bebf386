#pragma once

// Runs the current test of this executable again in a process of its own, for what a process
// sets up only once or must meet outside itself: a virtual display, a private session bus, the
// user's languages.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace Vantrel::Testing {

/// Runs the current test again, alone, as `launcher` followed by this program (no launcher:
/// the program itself), with `environment` set over this process's, and checks that run passed.
/// The run drops gtest's shard variables: under them it could run no test and pass.
inline void runCurrentTestAgain(const std::vector<std::string>& launcher,
                                const std::vector<std::pair<std::string, std::string>>& environment)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<const char*> arguments;
    for (const std::string& argument : launcher) {
        arguments.push_back(argument.c_str());
    }
    arguments.push_back(self.c_str());
    arguments.push_back(filter.c_str());
    arguments.push_back(nullptr);
    // Made before the fork: the child of a process with threads only calls execve.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        const std::string name = variable.substr(0, variable.find('='));
        const bool replaced = std::any_of(environment.begin(), environment.end(),
                                          [&](const auto& given) { return given.first == name; });
        if (!replaced && name != "GTEST_TOTAL_SHARDS" && name != "GTEST_SHARD_INDEX") {
            variables.push_back(variable);
        }
    }
    for (const auto& [name, value] : environment) {
        variables.push_back(name + "=" + value);
    }
    std::vector<const char*> variablePointers;
    for (const std::string& variable : variables) {
        variablePointers.push_back(variable.c_str());
    }
    variablePointers.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execve(arguments[0], const_cast<char* const*>(arguments.data()), const_cast<char* const*>(variablePointers.data()));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test's own run failed (see above)";
}

} // namespace Vantrel::Testing
