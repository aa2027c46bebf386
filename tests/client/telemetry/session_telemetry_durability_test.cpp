#include "platform/FileUserDefaults.h"
#include "support/ScratchFolder.h"
#include "telemetry_reporter_harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vantrel {
namespace {

using namespace TelemetryTesting;

TEST(SessionTelemetryDurabilityTest, EventsWhoseRecordingReturnedSurviveSigkill)
{
    Testing::ScratchFolder folder;
    const std::string root = folder.path().string();
    const std::string suite = "telemetry";
    const std::string key = "Vantrel2.ClientSessionTelemetry.v1.test";

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv{const_cast<char*>(VANTREL_SESSION_TELEMETRY_CHILD), const_cast<char*>(root.c_str()),
                            const_cast<char*>(suite.c_str()), const_cast<char*>(key.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, VANTREL_SESSION_TELEMETRY_CHILD, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);

    // Read 20 acknowledgements, then kill the child while it records the next events.
    std::vector<std::string> acknowledged;
    std::string pending;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (acknowledged.size() < 20 && std::chrono::steady_clock::now() < deadline) {
        pollfd poller{pipeFds[0], POLLIN, 0};
        if (::poll(&poller, 1, 500) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            acknowledged.push_back(pending.substr(0, end));
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFds[0]);
    ASSERT_GE(acknowledged.size(), 20u) << "the child made no progress";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";

    ReporterHarness harness;
    harness.defaults = std::make_shared<FileUserDefaults>(root, suite);
    harness.queueKey = key;
    harness.configuration.maximumQueuedEvents = 1'000'000;
    const auto reporter = harness.make();
    std::set<std::string> stored;
    for (const auto& entry : harness.queued(*reporter)) {
        stored.insert(AccountCoding::uuidText(entry.event.id()));
    }
    for (const std::string& id : acknowledged) {
        EXPECT_TRUE(stored.contains(id)) << id;
    }
    EXPECT_GE(stored.size(), acknowledged.size() + 1) << "with the session's start";
}

} // namespace
} // namespace Vantrel
