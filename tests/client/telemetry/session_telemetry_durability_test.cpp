#include "platform/FileUserDefaults.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"
#include "telemetry_reporter_harness.h"

#include <gtest/gtest.h>

#include <set>

namespace Vantrel {
namespace {

using namespace TelemetryTesting;

TEST(SessionTelemetryDurabilityTest, EventsWhoseRecordingReturnedSurviveSigkill)
{
    Testing::ScratchFolder folder;
    const std::string root = folder.path().string();
    const std::string suite = "telemetry";
    const std::string key = "Vantrel2.ClientSessionTelemetry.v1.test";

    Testing::ChildProcess child(VANTREL_SESSION_TELEMETRY_CHILD, {root, suite, key});
    // Read 20 acknowledgements, then kill the child while it records the next events.
    std::vector<std::string> acknowledged;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (acknowledged.size() < 20 && std::chrono::steady_clock::now() < deadline) {
        for (std::string& line : child.readLines(std::chrono::milliseconds(500))) {
            acknowledged.push_back(std::move(line));
        }
    }
    ASSERT_GE(acknowledged.size(), 20u) << "the child made no progress";
    ASSERT_TRUE(child.kill()) << "the child ended by itself";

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
