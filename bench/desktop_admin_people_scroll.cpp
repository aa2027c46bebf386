// The console's people list with 10,000 people (500 pages of 20, listed as the page pages them
// in) scrolled from top to bottom, against a bare ListView of the same texts, its entries spaced
// as the page's rows (the `screens` counter is the same on both sides, so each step brings as
// many entries into view), in the same run: mean time of one step of 240 points with its frame
// rendered (see scroll_bench.h). Goal: at most 1.3x. A second bare list of the same texts packed
// closer (about 1.7 entries for each of the page's) shows what the step costs when it draws
// more entries; no goal. The pages come from the model's page loader in this process: what is
// measured is the scrolling of the listed rows, whatever served them.

#include "architecture/di/DependencyContext.h"
#include "architecture/logging/NoopLogger.h"
#include "client/presentation/admin/people/AdminAnalyticsUsersViewModel.h"
#include "desktop/admin/people/AdminPeopleScreen.h"
#include "admin_page_scroll.h"
#include "qt_loop_wait.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;

constexpr std::int64_t peoplePageCount = 500;

AdminUserListItem listedPerson(std::uint32_t serial)
{
    const boost::uuids::uuid id = AdminPageScroll::recordID(0xB2, serial);
    const auto seen = VantrelNetwork::Date(std::chrono::seconds(1704467100 - std::int64_t(serial) * 60));
    User user(id, "person" + std::to_string(serial) + "@example.test", "Person " + std::to_string(serial),
              serial % 10 == 0, std::nullopt, std::nullopt, std::nullopt);
    return AdminUserListItem(std::move(user), AdminUserStats(seen, std::nullopt, std::nullopt, 1, 2, 3, 4, 5, 6));
}

/// The people model after its 500 pages, and the page's adapter over it.
struct PeopleBench {
    std::vector<AdminUserListPage> pages;
    std::shared_ptr<AdminAnalyticsUsersViewModel> model;
    std::unique_ptr<Desktop::AdminPeopleScreen> screen;
    bool ready = false;

    PeopleBench()
    {
        for (std::int64_t page = 1; page <= peoplePageCount; ++page) {
            std::vector<AdminUserListItem> items;
            for (std::int64_t index = 0; index < 20; ++index) {
                items.push_back(listedPerson(static_cast<std::uint32_t>((page - 1) * 20 + index)));
            }
            pages.emplace_back(std::move(items), AdminAnalyticsPageMetadata(page, 20, 10000, std::nullopt, std::nullopt));
        }
        model = Architecture::DependencyContext()
                    .overriding([](Architecture::DependencyValues& values) {
                        values.set<Architecture::LoggerKey>(std::make_shared<Architecture::NoopLogger>());
                    })
                    .scope([&] {
                        return std::make_shared<AdminAnalyticsUsersViewModel>(
                            [this](std::int64_t number, std::int64_t, std::optional<std::string>)
                                -> Architecture::Task<AdminUserListPage> {
                                co_return pages[static_cast<std::size_t>(number - 1)];
                            },
                            environmentLookup({}));
                    });
        ready = BenchSupport::finishOnQtLoop(model->list.load(1, true, false));
        for (std::int64_t page = 2; ready && page <= peoplePageCount; ++page) {
            ready = BenchSupport::finishOnQtLoop(model->list.loadNextPage());
        }
        ready = ready && model->users->size() == 10000u;
        // The page asks the model to load as it appears: a model that handles no more actions
        // keeps the listed people (a first load would drop them to ask again).
        model->shutdownActionRuntime();
        screen = std::make_unique<Desktop::AdminPeopleScreen>(model, Desktop::ModelOwnership::shared,
                                                              Desktop::AdminPeopleScreen::Inputs{});
    }
};

void BM_PeoplePage(benchmark::State& state)
{
    PeopleBench people;
    if (!people.ready) {
        state.SkipWithError("the people did not load");
        return;
    }
    AdminPageScroll::scroll(state, "PeoplePage.qml", people.screen.get());
    state.counters["people"] = static_cast<double>(people.model->users->size());
}
void BM_PlainPeople(benchmark::State& state) { AdminPageScroll::scroll(state, "PlainPeople.qml"); }
void BM_DensePlainPeople(benchmark::State& state) { AdminPageScroll::scroll(state, "DensePlainPeople.qml"); }
BENCHMARK(BM_PeoplePage)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainPeople)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_DensePlainPeople)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    return AdminPageScroll::run(argc, argv, {{"BM_PeoplePage", "BM_PlainPeople", 1.3}, {"BM_PeoplePage", "BM_DensePlainPeople", std::nullopt}});
}
