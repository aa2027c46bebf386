#include "platform/FileUserDefaults.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"
#include "telemetry_reporter_harness.h"

#include <gtest/gtest.h>

#include <set>

namespace Vantrel {
namespace {

using namespace TelemetryTesting;

// Each round's child loads what the rounds before it stored and records on top of it, so the
// writes it is killed in rewrite a queue that grows from round to round.
TEST(SessionTelemetryDurabilityTest, EventsWhoseRecordingReturnedSurviveSigkill)
{
    Testing::ScratchFolder folder;
    const std::string root = folder.path().string();
    const std::string suite = "telemetry";
    const std::string key = "Vantrel2.ClientSessionTelemetry.v1.test";
    std::vector<std::string> acknowledged;
    std::size_t starts = 0;

    for (const std::size_t wanted : {20u, 35u, 50u}) {
        SCOPED_TRACE(wanted);
        Testing::ChildProcess child(VANTREL_SESSION_TELEMETRY_CHILD, {root, suite, key});
        ++starts;
        // Read some acknowledgements, then kill the child while it records the next events.
        std::size_t seen = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen < wanted && std::chrono::steady_clock::now() < deadline) {
            for (std::string& line : child.readLines(std::chrono::milliseconds(500))) {
                acknowledged.push_back(std::move(line));
                ++seen;
            }
        }
        ASSERT_GE(seen, wanted) << "the child made no progress";
        ASSERT_TRUE(child.kill()) << "the child ended by itself";
        for (std::string& line : child.readLines(std::chrono::milliseconds(0))) {
            acknowledged.push_back(std::move(line));
        }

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
        EXPECT_GE(stored.size(), acknowledged.size() + starts) << "with each launch's session start";
    }
}

} // namespace
} // namespace Vantrel
