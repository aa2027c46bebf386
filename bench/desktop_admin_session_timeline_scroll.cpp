// Scrolling a sign-in session's timeline of 10,000 events in 100 calendar days (a hundred events
// a day, as the session page lists them) from top to bottom, against a bare ListView of the same
// texts in the same run: mean time of one step of 240 points with its frame rendered (see
// scroll_bench.h). Goal: at most 1.3x.

#include "admin_page_scroll.h"
#include "desktop/admin/analytics/AdminSessionScreens.h"

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Vantrel::AdminUserSessionTimelineEvent;
using Vantrel::AdminUserSessionTimelineEventKind;
using Vantrel::AdminUserSessionTimelineEventKindCase;

AdminUserSessionTimelineEvent timelineBenchEvent(std::uint32_t index)
{
    // Latest first, a hundred events a day, ten minutes apart, over ten app runs.
    const auto at = VantrelNetwork::Date(std::chrono::seconds(1704412800 + 86400 * 120 - std::int64_t(index / 100) * 86400 -
                                                              std::int64_t(index % 100) * 600));
    static constexpr AdminUserSessionTimelineEventKindCase kinds[] = {
        AdminUserSessionTimelineEventKindCase::lifecycle, AdminUserSessionTimelineEventKindCase::screen,
        AdminUserSessionTimelineEventKindCase::action, AdminUserSessionTimelineEventKindCase::error};
    return AdminUserSessionTimelineEvent(AdminPageScroll::recordID(0x5E, index), AdminPageScroll::recordID(0x5A, index % 10),
                                         10000 - index, std::int64_t(index) * 1000,
                                         AdminUserSessionTimelineEventKind(kinds[index % 4]),
                                         "Opened title " + std::to_string(index), "library", std::nullopt, std::nullopt,
                                         at, at, std::nullopt, std::nullopt);
}

/// The session model with its 10,000 events listed, and the page's adapter over it.
struct TimelineBench {
    std::shared_ptr<Vantrel::AdminAnalyticsUserSessionDetailViewModel> model =
        std::make_shared<Vantrel::AdminAnalyticsUserSessionDetailViewModel>(AdminPageScroll::recordID(0x5F, 1));
    std::unique_ptr<Vantrel::Desktop::AdminSessionDetailScreen> screen;

    TimelineBench()
    {
        std::vector<AdminUserSessionTimelineEvent> events;
        events.reserve(10000);
        for (std::uint32_t index = 0; index < 10000; ++index) {
            events.push_back(timelineBenchEvent(index));
        }
        model->timeline.replaceItems(std::move(events));
        // The page asks the model to load as it appears: a model that handles no more actions
        // keeps the listed events.
        model->shutdownActionRuntime();
        screen = std::make_unique<Vantrel::Desktop::AdminSessionDetailScreen>(
            model, Vantrel::Desktop::ModelOwnership::shared, [](const Vantrel::AdminNavigationRoute&) {},
            [](const Vantrel::AdminClientAppSessionSummary&) {}, [](const AdminUserSessionTimelineEvent&) {});
    }
};

void BM_SessionTimeline(benchmark::State& state)
{
    TimelineBench timeline;
    AdminPageScroll::scroll(state, "SessionTimeline.qml", timeline.screen.get());
}
void BM_PlainTimeline(benchmark::State& state) { AdminPageScroll::scroll(state, "PlainTimeline.qml"); }
BENCHMARK(BM_SessionTimeline)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainTimeline)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    return AdminPageScroll::run(argc, argv, {{"BM_SessionTimeline", "BM_PlainTimeline", 1.3}});
}
