// One reported error's detail: every load fetches unless one runs, a failed reload keeps the
// detail, and every assignment of the detail notifies.

#include "client/admin/analytics_models_test_world.h"

#include "client/presentation/admin/analytics/AdminAnalyticsErrorDetailViewModel.h"

#include "architecture/core/AppError.h"

#include <gtest/gtest.h>

namespace Vantrel::AnalyticsErrorDetailTests {

using namespace AnalyticsModelsTesting;
using Action = AdminAnalyticsErrorDetailAction;
using Model = AdminAnalyticsErrorDetailViewModel;

// Checks the model that fetches the detail of one reported error by its id, either through the
// board's use case or through a loader given at construction. The answers differ only in their
// message, which shows which one the model holds. A load passes from the running state to a new
// detail or to an error text, and a failure leaves the earlier detail in place.
AdminErrorDetail errorDetailWith(const std::string& message)
{
    return AdminErrorDetail(AdminErrorEvent(analyticsTestID(7), std::nullopt, "playback", std::nullopt, message,
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt),
                            std::nullopt, std::nullopt);
}

TEST(AdminAnalyticsErrorDetailViewModel, EveryLoadFetchesUnlessOneRuns)
{
    AnalyticsHarness<Model> h;
    h.make(analyticsTestID(7));
    std::size_t assignments = 0;
    // Counts assignments, not changes of value. Subscribing does not count by itself: two answers
    // give exactly 2 below.
    auto subscription = h.model->detail.observe([&](const auto&) { ++assignments; });

    h.start(Action::load());
    h.start(Action::load()); // meets the running load
    // Appearing and disappearing neither fetch nor cancel: the load still runs and the board has
    // seen one request.
    h.send(Action::appear());
    h.send(Action::disappear());
    EXPECT_TRUE(h.model->isLoading.get());
    h.release("errorDetail", errorDetailWith("first"));
    EXPECT_EQ(h.arguments("errorDetail"), (std::vector<std::string>{"00000000-0000-0000-0000-000000000007"}));
    EXPECT_EQ(h.model->detail.get()->value.error.errorMessage, "first");

    // The same detail again still notifies.
    h.start(Action::load());
    h.release("errorDetail", errorDetailWith("first"));
    EXPECT_EQ(assignments, 2u);

    // A failed reload keeps the detail beside the text; the next load clears the text first.
    h.start(Action::load());
    // A cancellation is handled like other failures here: it is shown and logged, not swallowed.
    h.fail("errorDetail", std::make_exception_ptr(Architecture::CancellationError()));
    EXPECT_EQ(h.model->detail.get()->value.error.errorMessage, "first");
    // Stops the test before the lines below read an empty optional.
    ASSERT_TRUE(h.model->errorMessage.get());
    EXPECT_TRUE(h.model->errorMessage.get()->starts_with("Operation cancelled")) << *h.model->errorMessage.get();
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"ERROR Failed to load admin analytics error detail: " +
                                                   *h.model->errorMessage.get()}));
    h.start(Action::load());
    EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
    h.release("errorDetail", errorDetailWith("second"));
    EXPECT_EQ(h.model->detail.get()->value.error.errorMessage, "second");
    // Four fetches: "first" twice, the cancelled one and "second". The load that met a running one
    // is not among them.
    EXPECT_EQ(h.callCount("errorDetail"), 4u);
    EXPECT_FALSE(h.model->isLoading.get());
}

TEST(AdminAnalyticsErrorDetailViewModel, ALoaderReplacesTheUseCase)
{
    AnalyticsHarness<Model> h;
    std::vector<boost::uuids::uuid> asked;
    // The loader finishes without waiting on the board, so `send` is enough. It answers with the
    // builder's fixed id 7 although 9 was asked for; the test checks the id passed in and the
    // message that came back.
    h.make(analyticsTestID(9), Model::DetailLoader([&](boost::uuids::uuid id) -> Task<AdminErrorDetail> {
               asked.push_back(id);
               co_return errorDetailWith("loaded");
           }));
    h.send(Action::load());
    EXPECT_EQ(asked, (std::vector<boost::uuids::uuid>{analyticsTestID(9)}));
    EXPECT_EQ(h.callCount("errorDetail"), 0u);
    EXPECT_EQ(h.model->detail.get()->value.error.errorMessage, "loaded");
}

} // namespace Vantrel::AnalyticsErrorDetailTests
