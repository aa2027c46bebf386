#include "client/domain/entities/account/AccountCoding.h"
#include "platform/FileUserDefaults.h"
#include "reporter_harness.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Vantrel {
namespace {

using namespace ReportingTesting;

/// The complete lines that arrive within the timeout.
std::vector<std::string> readLines(int fd, std::string& pending, std::chrono::milliseconds timeout)
{
    std::vector<std::string> lines;
    pollfd poller{fd, POLLIN, 0};
    if (::poll(&poller, 1, static_cast<int>(timeout.count())) <= 0) {
        return lines;
    }
    char buffer[4096];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
        pending.append(buffer, static_cast<std::size_t>(count));
    }
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
        lines.push_back(pending.substr(0, end));
    }
    return lines;
}

TEST(ErrorReportDurabilityTest, ReportsTakenInSurviveSigkillAtRandomMoments)
{
    Testing::ScratchFolder folder;
    std::mt19937 random(std::random_device{}());
    const std::string root = folder.path().string();
    const std::string key = "Vantrel2.ClientErrorReports.v1.test";

    for (int round = 0; round < 6; ++round) {
        const std::string suite = "round" + std::to_string(round);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<char*> argv{const_cast<char*>(VANTREL_ERROR_REPORT_CHILD), const_cast<char*>(root.c_str()),
                                const_cast<char*>(suite.c_str()), const_cast<char*>(key.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, VANTREL_ERROR_REPORT_CHILD, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);

        // Let it take a few reports in, then kill it somewhere inside a later one.
        std::set<std::string> acknowledged;
        std::string pending;
        const std::size_t wanted = std::uniform_int_distribution<std::size_t>(1, 6)(random);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (acknowledged.size() < wanted && std::chrono::steady_clock::now() < deadline) {
            for (const std::string& line : readLines(pipeFds[0], pending, std::chrono::milliseconds(500))) {
                acknowledged.insert(line);
            }
        }
        ASSERT_GE(acknowledged.size(), wanted) << "the child made no progress";
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 5000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        for (std::vector<std::string> lines; !(lines = readLines(pipeFds[0], pending, std::chrono::milliseconds(0))).empty();) {
            acknowledged.insert(lines.begin(), lines.end());
        }
        ::close(pipeFds[0]);

        ReporterHarness harness;
        ProductionErrorReporter::Configuration configuration;
        configuration.client = harness.client;
        configuration.defaults = std::make_shared<FileUserDefaults>(folder.path(), suite);
        configuration.queueKey = key;
        configuration.maximumQueuedReports = 1'000'000;
        const auto reporter = ProductionErrorReporter::make(std::move(configuration));
        std::set<std::string> queued;
        for (const auto& entry : ReporterHarness::queued(*reporter)) {
            queued.insert(AccountCoding::uuidText(entry.report.eventID()));
        }
        for (const std::string& id : acknowledged) {
            EXPECT_TRUE(queued.contains(id)) << "round " << round << ": report " << id << " was lost";
        }
    }
}

} // namespace
} // namespace Vantrel
