/*
 * Drives the live TV view model through the remote repository and its use cases against a local
 * scripted server, checking how many requests are in flight at once and which failures become
 * error reports. A test registers its replies, gives the model an action, then waits on the
 * model's state or on a gate. The gate holds handlers inside the server, so requests pile up and
 * can be counted before the test lets them go. Log lines pass through the reporting logger, which
 * hands some of them on to a list of kept messages.
 */
#include "client/account_loopback.h"
#include "client/livetv/livetv_screen_test_support.h"
#include "client/livetv/livetv_test_support.h"

#include "client/app/ReportingLogger.h"
#include "client/data/remote/RemoteLiveTVRepository.h"
#include "client/reporting/ErrorReporting.h"
#include "support/HandlerGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace Vantrel {
namespace {

using namespace LiveTVScreenTesting;
using A = LiveTVAction;
using Testing::RecordedRequest;
using Testing::ScriptedReply;

using Gate = Testing::HandlerGate;

// Keeps the message of each report handed to submit, in order of arrival. The mutex covers the
// append and the copy alike, so the list can be read while another thread submits.
class KeptReports final : public ErrorReporting {
public:
    void submit(ClientErrorReport report, std::optional<UUID>) override
    {
        std::lock_guard lock(mutex_);
        // A report without a message still adds an empty entry, so an unexpected one shows up in
        // the comparison.
        messages_.push_back(report.message().value_or(""));
    }
    Architecture::Task<void> report(ClientErrorReport) override { co_return; }
    using ErrorReporting::report;
    Architecture::Task<void> flush() override { co_return; }
    std::vector<std::string> messages()
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

/// The model over the remote repository and the use cases, talking to `FakeServer`; its logger
/// is the reporting logger over a recording one.
struct LoopbackHarness : SwitchboardTesting::SwitchboardHarness<LiveTVViewModel> {
    // Declared first because members are built in declaration order: the repository's initialiser
    // below asks it for a client.
    AccountTesting::LoopbackAPI api;
    std::shared_ptr<RemoteLiveTVRepository> repository =
        std::make_shared<RemoteLiveTVRepository>(api.authenticatedClient(), LiveTVTesting::decoder(), nullptr);
    std::shared_ptr<KeptReports> reports = std::make_shared<KeptReports>();
    std::shared_ptr<ReportingLogger> reportingLogger = std::make_shared<ReportingLogger>(
        logger, reports, [] { return std::optional<std::string>("linux"); },
        [] { return std::optional<std::string>("PC"); }, [] { return std::optional<UUID>(); },
        [] { return std::optional<std::string>("1.0"); });

    // The model is assigned in the body, once the repository and the reporting logger exist, and
    // is created inside scope so that it is built under these overrides.
    LoopbackHarness()
    {
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setLiveTVCatalogUseCase(values, LiveTVCatalogUseCase(repository, useCaseLogger));
                        setLiveTVSlotsUseCase(values, LiveTVSlotsUseCase(repository, useCaseLogger));
                        setLiveTVFavoritesUseCase(values, LiveTVFavoritesUseCase(repository, useCaseLogger));
                        values.set<Architecture::LoggerKey>(reportingLogger);
                        values.set<Architecture::ClockKey>(clock);
                    })
                    .scope([&] { return std::make_shared<LiveTVViewModel>(); });
    }
    // Answers GET on the path with 200 and the body once the gate lets the handler through. The
    // gate is captured by reference and has to outlive the requests; the body is copied into the
    // handler, so a temporary will do.
    void onHeld(const std::string& path, Gate& gate, std::string body)
    {
        api.server.onHandler("GET", path, [&gate, body](const RecordedRequest&) {
            gate.pass();
            return ScriptedReply{200, body};
        });
    }
};

// Leaves out the current programme and the event title, which is the state in which the tests
// below expect the model to fetch a favourite's detail.
std::string channelWithoutGuide(int n)
{
    boost::json::object value = LiveTVTesting::channelObject(idText(uuidNumber(n)));
    value.erase("currentProgram");
    value.erase("eventTitle");
    return LiveTVTesting::text(value);
}

// All five replies are held, so requests sent one after another would stop at one waiting handler.
// Reaching five shows that none of them waits for another's answer.
TEST(LiveTVScreenLoopbackTest, TheFiveCatalogRequestsReachTheServerTogether)
{
    LoopbackHarness h;
    Gate gate;
    using LiveTVTesting::pageObject;
    h.onHeld("/api/live-tv/countries", gate, LiveTVTesting::text(pageObject(boost::json::array{LiveTVTesting::countryObject()})));
    h.onHeld("/api/live-tv/categories", gate, "[]");
    h.onHeld("/api/live-tv/channels", gate,
             LiveTVTesting::text(pageObject(boost::json::array{LiveTVTesting::channelObject()})));
    h.onHeld("/api/live-tv/events", gate, LiveTVTesting::text(pageObject(boost::json::array{})));
    h.onHeld("/api/live-tv/favorites", gate, "[]");
    h.start(A::selectSection(LiveTVBrowseSection::channels));
    // A failed wait does not end the test here, so the gate is still opened and the held handlers
    // are released.
    EXPECT_TRUE(h.until([&] { return gate.waiting() == 5; }, std::chrono::seconds(20))) << gate.waiting();
    gate.open();
    ASSERT_TRUE(h.until([&] { return !*h.model->isLoadingCatalog && h.model->hasLoadedCatalog(); }));
    EXPECT_EQ(h.model->countries->size(), 1u);
    EXPECT_EQ(h.model->channels->size(), 1u);
    EXPECT_EQ(gate.most(), 5);
}

// Nine favourites without guide data need nine detail fetches. With every detail reply held, four
// wait at the gate and five are still to come, and the slots must load past them.
TEST(LiveTVScreenLoopbackTest, DetailFetchesStayAtFourAndASlotLoadIsAnsweredMeanwhile)
{
    LoopbackHarness h;
    Gate gate;
    using LiveTVTesting::pageObject;
    h.api.server.on("GET", "/api/live-tv/countries", ScriptedReply{200, LiveTVTesting::text(pageObject(boost::json::array{}))});
    h.api.server.on("GET", "/api/live-tv/categories", ScriptedReply{200, "[]"});
    h.api.server.on("GET", "/api/live-tv/channels", ScriptedReply{200, LiveTVTesting::text(pageObject(boost::json::array{}))});
    h.api.server.on("GET", "/api/live-tv/events", ScriptedReply{200, LiveTVTesting::text(pageObject(boost::json::array{}))});
    h.api.server.on("GET", "/api/live-tv/slots", ScriptedReply{200, "[" + LiveTVTesting::text(LiveTVTesting::slotObject(1)) + "]"});
    std::string favorites = "[";
    // Nine is more than twice four, so the limit has to hold while finished fetches are replaced
    // by new ones, not just for the first four.
    const int count = 9;
    for (int n = 1; n <= count; ++n) {
        favorites += (n > 1 ? "," : "") + std::string(R"({"channelID":")") + idText(uuidNumber(n)) +
                     R"(","channel":)" + channelWithoutGuide(n) + "}";
        h.onHeld("/api/live-tv/channels/" + idText(uuidNumber(n)), gate,
                 LiveTVTesting::text(LiveTVTesting::channelObject(idText(uuidNumber(n)))));
    }
    h.api.server.on("GET", "/api/live-tv/favorites", ScriptedReply{200, favorites + "]"});

    h.start(A::selectSection(LiveTVBrowseSection::favorites));
    ASSERT_TRUE(h.until([&] { return gate.waiting() == 4; }, std::chrono::seconds(20)));
    h.start(A::load());
    ASSERT_TRUE(h.until([&] { return h.model->slots->size() == 1; }, std::chrono::seconds(20)))
        << "the slots come back while every detail is still held";
    EXPECT_EQ(gate.waiting(), 4);
    gate.open();
    ASSERT_TRUE(h.until([&] { return h.model->attemptedFavoriteDetailChannelIDs().size() == count; },
                        std::chrono::seconds(20)));
    EXPECT_EQ(gate.most(), 4);
    // The favourites list carried no current programme, so a value here comes from the detail
    // replies.
    for (const auto& entry : *h.model->favorites) {
        EXPECT_TRUE(entry.channel.currentProgram.has_value());
    }
}

TEST(LiveTVScreenLoopbackTest, OnlyErrorLevelLinesBecomeClientErrorReports)
{
    LoopbackHarness h;
    h.api.server.on("GET", "/api/live-tv/slots", ScriptedReply{503, ""});
    h.send(A::load());
    ASSERT_EQ(*h.model->errorMessage, "Network error: HTTP 503");

    h.api.server.on("GET", "/api/live-tv/countries", ScriptedReply{200, LiveTVTesting::text(LiveTVTesting::pageObject({}))});
    h.api.server.on("GET", "/api/live-tv/categories", ScriptedReply{200, "[]"});
    h.api.server.on("GET", "/api/live-tv/channels", ScriptedReply{200, LiveTVTesting::text(LiveTVTesting::pageObject({}))});
    h.api.server.on("GET", "/api/live-tv/events", ScriptedReply{200, LiveTVTesting::text(LiveTVTesting::pageObject({}))});
    h.api.server.on("GET", "/api/live-tv/favorites",
                    ScriptedReply{200, "[{\"channelID\":\"" + idText(uuidNumber(1)) + "\",\"channel\":" + channelWithoutGuide(1) + "}]"});
    h.api.server.on("GET", "/api/live-tv/channels/" + idText(uuidNumber(1)), ScriptedReply{500, ""});
    h.send(A::selectSection(LiveTVBrowseSection::favorites));
    // A failed fetch counts as attempted too, so this wait ends although the reply was a 500.
    ASSERT_TRUE(h.until([&] { return h.model->attemptedFavoriteDetailChannelIDs().size() == 1; }));

    const std::vector<std::string> lines = h.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "INFO Live TV favorite detail hydration best-effort failure channelID=" + idText(uuidNumber(1)) +
                            ": Network error: HTTP 500"),
              lines.end());
    // Comparing the whole list shows that the failed load was reported once and that the failed
    // detail, logged at INFO, was not reported.
    EXPECT_EQ(h.reports->messages(), (std::vector<std::string>{"Live TV load failed: Network error: HTTP 503"}));
}

} // namespace
} // namespace Vantrel
