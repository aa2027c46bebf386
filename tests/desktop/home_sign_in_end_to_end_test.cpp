// Signing in shows home from one request: the page's first appearance and the window's refresh
// after signing in do not both load it.

#include "PlayedApplication.h"

#include "client/personal/home_fixtures.h"
#include "client/presentation/home/HomeViewModel.h"

#include <gtest/gtest.h>

namespace HomeSignInEndToEndTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

/// Runs `work` on the main executor and waits for it.
bool finishes(Architecture::Task<void> work)
{
    auto task = Architecture::spawn(std::move(work), &Architecture::mainExecutor());
    return QuickTest::waitFor([&] { return task.isFinished(); }, std::chrono::seconds(20));
}

TEST(HomeSignInEndToEnd, EachSignInAsksForHomeOnceAndARefreshOnceMore)
{
    PlayedApplication app;
    app.server.on("GET", "/api/home", ScriptedReply::json(PersonalTesting::homeJSON(PersonalTesting::allHomeSectionsJSON())));
    // A load asks in waves (one request per group of sections); the loads are counted by the
    // first wave's request, the one for the sections home shows first.
    std::optional<std::string> firstWave;
    const auto homeRequests = [&] {
        std::size_t loads = 0;
        for (const Testing::RecordedRequest& request : app.server.requests()) {
            if (request.method != "GET" || request.path != "/api/home") {
                continue;
            }
            if (!firstWave) {
                firstWave = request.rawQuery;
            }
            loads += request.rawQuery == *firstWave ? 1 : 0;
        }
        return loads;
    };

    for (int signIn = 1; signIn <= 3; ++signIn) {
        SCOPED_TRACE(signIn);
        const std::size_t before = homeRequests();
        if (signIn == 1) {
            ASSERT_TRUE(app.signIn());
        } else {
            Architecture::spawn(app.model->login("ada@example.com", "secret"), &Architecture::mainExecutor());
            ASSERT_TRUE(QuickTest::waitFor(
                [&] { return app.model->isAuthenticated() && !*app.model->isBusy() && app.item(QStringLiteral("mac.sidebar.movies")); },
                std::chrono::seconds(20)));
        }
        ASSERT_TRUE(QuickTest::waitFor([&] { return homeRequests() > before; }, std::chrono::seconds(20)));
        const std::shared_ptr<MacWindowModel> window = app.state().window();
        const std::shared_ptr<MacFeatureStore> store = window->features().get();
        ASSERT_TRUE(store);
        const auto home = store->model<HomeViewModel>("home", [] { return std::shared_ptr<HomeViewModel>(); });
        ASSERT_TRUE(home);
        // Actions run one at a time in order: once these are through, the window's refresh after
        // signing in and every load it or the page's appearance started have ended.
        ASSERT_TRUE(finishes(window->submitActionAndWait(MacWindowAction{MacWindowAction::ClearSelection{}})));
        ASSERT_TRUE(finishes(home->submitActionAndWait(HomeAction::appear())));
        ASSERT_TRUE(QuickTest::waitFor([&] { return !*home->isLoading; }));
        EXPECT_EQ(homeRequests(), before + 1);
        EXPECT_FALSE(home->trendingMovies->empty());

        if (signIn == 1) {
            // The window's refresh (the toolbar's, a wake) still reloads home, once.
            window->submitAction(MacWindowAction{MacWindowAction::Refresh{}});
            ASSERT_TRUE(QuickTest::waitFor([&] { return homeRequests() == before + 2; }, std::chrono::seconds(20)));
            ASSERT_TRUE(finishes(home->submitActionAndWait(HomeAction::appear())));
            EXPECT_EQ(homeRequests(), before + 2);
        }
        QuickTest::grab(*app.window(), QStringLiteral("home-after-sign-in-") + QString::number(signIn));
        ASSERT_TRUE(finishes(app.model->signOut()));
        ASSERT_TRUE(QuickTest::waitFor([&] { return !app.model->isAuthenticated() && !*app.model->isBusy(); }));
    }
}

} // namespace HomeSignInEndToEndTests
