/*
 * Checks what fetchMovies hands back: signed out, it ends in CancellationError without asking the
 * services; signed in, the page or the exception comes through unchanged; and a page that arrives
 * after a sign-out is dropped as a cancellation.
 */
#include "shell/model/model_test_support.h"

#include "architecture/runtime/Cancellation.h"

namespace Vantrel::ModelTesting {
namespace {

MovieListPage pageOfTotal(std::int64_t total) { return MovieListPage({}, PageMetadata(1, 24, total, 1)); }

TEST(MacApplicationModelFetchMoviesTest, ASignedInModelPassesThePageAndTheFailureOn)
{
    Harness h;
    h.startModel();
    EXPECT_THROW(h.run(h.model->fetchMovies()), Architecture::CancellationError);
    EXPECT_EQ(h.movieFetches, 0) << "nothing is asked for while nobody is signed in";

    h.run(h.model->login("me@example.com", "pw"));
    h.answerMovies = []() -> Task<MovieListPage> { co_return pageOfTotal(7); };
    EXPECT_EQ(h.run(h.model->fetchMovies()), pageOfTotal(7));

    h.answerMovies = []() -> Task<MovieListPage> {
        throw std::runtime_error("catalog down");
        // Never reached, but the co_return is what makes the lambda a coroutine, so the exception
        // travels inside the Task and not out of the call.
        co_return pageOfTotal(0);
    };
    try {
        h.run(h.model->fetchMovies());
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "catalog down");
    }
    EXPECT_EQ(h.movieFetches, 2);
}

TEST(MacApplicationModelFetchMoviesTest, APageThatArrivesAfterTheWindowsWereClearedIsDropped)
{
    Harness h;
    h.startModel();
    h.run(h.model->login("me@example.com", "pw"));
    auto latch = std::make_shared<Latch>();
    h.answerMovies = [latch]() -> Task<MovieListPage> {
        co_await latch->wait();
        co_return pageOfTotal(3);
    };

    // The model is passed as a parameter because a capture would die with this temporary lambda
    // while the coroutine is still suspended.
    auto pending = h.begin([](std::shared_ptr<MacApplicationModel> model) -> Task<void> {
        co_await model->fetchMovies();
    }(h.model));
    ASSERT_EQ(latch->waiting(), 1);
    h.run(h.model->signOut());
    latch->open();
    h.idle();
    ASSERT_TRUE(pending.isFinished());
    EXPECT_THROW(Architecture::blockingWait(pending.value()), Architecture::CancellationError);
}

} // namespace
} // namespace Vantrel::ModelTesting
