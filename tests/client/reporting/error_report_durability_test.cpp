#include "client/domain/entities/account/AccountCoding.h"
#include "platform/FileUserDefaults.h"
#include "reporter_harness.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

namespace Vantrel {
namespace {

using namespace ReportingTesting;

TEST(ErrorReportDurabilityTest, ReportsTakenInSurviveSigkillAtRandomMoments)
{
    Testing::ScratchFolder folder;
    std::mt19937 random(std::random_device{}());
    const std::string root = folder.path().string();
    const std::string key = "Vantrel2.ClientErrorReports.v1.test";

    for (int round = 0; round < 6; ++round) {
        const std::string suite = "round" + std::to_string(round);
        Testing::ChildProcess child(VANTREL_ERROR_REPORT_CHILD, {root, suite, key});

        // Let it take a few reports in, then kill it somewhere inside a later one.
        std::set<std::string> acknowledged;
        const std::size_t wanted = std::uniform_int_distribution<std::size_t>(1, 6)(random);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (acknowledged.size() < wanted && std::chrono::steady_clock::now() < deadline) {
            for (const std::string& line : child.readLines(std::chrono::milliseconds(500))) {
                acknowledged.insert(line);
            }
        }
        ASSERT_GE(acknowledged.size(), wanted) << "the child made no progress";
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 5000)(random)));
        ASSERT_TRUE(child.kill()) << "the child ended by itself";
        for (std::vector<std::string> lines; !(lines = child.readLines(std::chrono::milliseconds(0))).empty();) {
            acknowledged.insert(lines.begin(), lines.end());
        }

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
