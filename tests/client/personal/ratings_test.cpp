/*
 * Checks two layers of movie and show ratings. The first tests run the remote repository against a
 * loopback server, with a real cache on disk that already holds entries for two accounts, so they
 * can see which entries a write drops and which it leaves. The later tests put the use case on top
 * of a scripted repository and compare the log lines it writes and the errors it lets through. The
 * owner of a write is read through a callback that counts its calls, which shows when the
 * repository asks who is signed in and when it does not.
 */
#include "client/account_test_support.h"
#include "client/personal/personal_test_support.h"
#include "client/personal/progress_test_support.h"
#include "support/ScratchFolder.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/data/remote/RemoteRatingsRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/RatingsUseCase.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace RatingsTests {

using namespace ProgressTesting;
using Architecture::Task;
using Cache = PersonalizationResponseCache;
using Testing::ScriptedReply;

// The movie and show ids must stay in step with the bytes given to `quotedID` in the JSON below:
// 0x0B is the movie, 0x0C the show.
const UUID user1 = SessionTestSupport::userID(1);
const UUID user2 = SessionTestSupport::userID(2);
const UUID movie = uuidOf(0x0B);
const UUID show = uuidOf(0x0C);

// Two accounts, each with one cached movie state and one cached show state. Member order matters:
// the cache is built from `caches`, and the repository from `cache`, so each must be declared
// after what it uses.
struct RatingsWorld : PersonalTesting::LoopbackWorld {
    Testing::ScratchFolder caches;
    SwitchableUser owner;
    std::atomic<int> ownerReads = 0;
    // The cache clock stands still, so no entry ages during a test; an entry that disappears was
    // dropped by the repository.
    std::shared_ptr<Cache> cache =
        std::make_shared<Cache>(caches.path() / "snapshots", 86'400, [] { return at(1'700'000'000); });
    // The last argument is the owner callback. It captures `this` and reads `owner` at each call,
    // so a test can switch the account while a request is under way.
    std::shared_ptr<RemoteRatingsRepository> repository = std::make_shared<RemoteRatingsRepository>(
        factory->makeAuthenticatedClient(), AccountTesting::encoderOf(VantrelNetwork::KeyEncodingStrategy::useDefaultKeys),
        AccountTesting::snakeCaseDecoder(), cache, [this] {
            // Counted before the value is read, so tests can tell one read per write from a second
            // read after the answer.
            ++ownerReads;
            return owner.get();
        });

    // Signs in `user1` and stores the same movie and show for both accounts, four entries in all.
    // The entries of `user2` are there to show that a drop stays within one account.
    RatingsWorld()
    {
        owner.set(user1);
        for (const UUID& account : {user1, user2}) {
            const Cache::Scope scope(account, "en");
            run(cache->storeMovieState(MovieUserState(1, movie, at(1), "m", std::nullopt, std::nullopt, std::nullopt,
                                                      std::nullopt, {}, {}),
                                       {scope, Cache::ItemKey::Kind::movie, movie, {}}));
            run(cache->storeShowState(ShowUserState(1, show, at(1), "s", std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt, {}, {}),
                                      {scope, Cache::ItemKey::Kind::show, show, {}}));
        }
    }
    // The key has to repeat what the constructor stored: locale "en", the same kind and id, and an
    // empty last part. Any difference would look like a dropped entry.
    bool movieCached(UUID account)
    {
        return run(cache->movieState({Cache::Scope(account, "en"), Cache::ItemKey::Kind::movie, movie, {}})).has_value();
    }
    bool showCached(UUID account)
    {
        return run(cache->showState({Cache::Scope(account, "en"), Cache::ItemKey::Kind::show, show, {}})).has_value();
    }
};

// A one-item ratings list. `idKey` picks both the id's key and the nested object: "movieID" brings
// a bare movie, any other key a show. The id is 0x0B in both cases, so a show list made here
// carries the id of `movie`.
std::string ratedItemsJSON(const char* idKey)
{
    // The key is turned into a `std::string` before the comparison because `==` on two `const
    // char*` would compare addresses, not text.
    return std::string(R"([{")") + idKey + R"(":)" + quotedID(0x0B) + R"(,"value":8,"rated_at":1700000000,)" +
           (std::string(idKey) == "movieID" ? R"("movie":{"genres":[]}})" : R"("show":)" + minimalShowItemJSON() + "}") +
           "]";
}

// Proves that the account whose entries are dropped is fixed before the request leaves. Were the
// owner read after the answer, `user2` would lose its movie entry and `user1` would keep a stale
// one.
TEST(RemoteRatingsRepository, AWriteInvalidatesTheOwnerReadBeforeItEvenWhenTheAccountChangesInFlight)
{
    RatingsWorld world;
    const std::string path = "/api/movies/" + AccountCoding::uuidText(movie) + "/rating";
    // The switch happens inside the handler, after the request has been sent and before its reply
    // exists, which is the moment the test is about.
    world.server.onHandler("POST", path, [&world](const Testing::RecordedRequest&) {
        world.owner.set(user2); // the account changes while the request is in flight
        return ScriptedReply::json(R"({"movieID":)" + quotedID(0x0B) + R"(,"value":9})");
    });
    const MovieRatingEntry entry = world.run(world.repository->rateMovie(movie, RatingUpdateRequest(9)));
    EXPECT_EQ(entry.value, 9);
    // Exactly one read: a second one after the answer would have returned `user2`.
    EXPECT_EQ(world.ownerReads.load(), 1);
    const auto request = world.server.requests().back();
    EXPECT_EQ(request.body, R"({"value":9})");
    EXPECT_EQ(request.header("Authorization"), "Bearer a1");
    // The drop is narrow in two ways: the other account keeps the same movie, and the writing
    // account keeps its show.
    EXPECT_FALSE(world.movieCached(user1));
    EXPECT_TRUE(world.movieCached(user2));
    EXPECT_TRUE(world.showCached(user1));
}

// Covers both ends of a write: a 204 without a body counts as success and drops the movie entry,
// while a 500 reaches the caller and leaves the show entry in place.
TEST(RemoteRatingsRepository, RemovalsAcceptAnEmptyBodyAndFailedWritesInvalidateNothing)
{
    RatingsWorld world;
    world.server.on("DELETE", "/api/movies/" + AccountCoding::uuidText(movie) + "/rating", ScriptedReply::withStatus(204));
    world.server.on("POST", "/api/shows/" + AccountCoding::uuidText(show) + "/rating", ScriptedReply::withStatus(500));
    world.run(world.repository->removeMovieRating(movie));
    EXPECT_FALSE(world.movieCached(user1));
    EXPECT_TRUE(world.showCached(user1));

    // An error of another type is not caught below; it leaves the test body and fails the test.
    const auto failure = world.failure(world.repository->rateShow(show, RatingUpdateRequest(3)));
    try {
        std::rethrow_exception(failure);
    } catch (const VantrelNetwork::NetworkError& error) {
        EXPECT_EQ(error.statusCode(), 500);
    }
    EXPECT_TRUE(world.showCached(user1)) << "a failed write keeps what was cached";
}

// Reading rating lists involves neither the signed-in user nor the cached states, unlike the
// writes above.
TEST(RemoteRatingsRepository, ListsGoStraightToTheServerWithoutOwnerOrCache)
{
    RatingsWorld world;
    world.server.on("GET", "/api/movies/ratings", ScriptedReply::json(ratedItemsJSON("movieID")));
    world.server.on("GET", "/api/shows/ratings", ScriptedReply::json(ratedItemsJSON("showID")));
    EXPECT_EQ(world.run(world.repository->fetchMovieRatings("de")).at(0).value, 8);
    // The show's id equals `movie` because `ratedItemsJSON` puts 0x0B under either key.
    EXPECT_EQ(world.run(world.repository->fetchShowRatings(std::nullopt)).at(0).showID, movie);
    const auto requests = world.server.requests();
    // Counted from the end: the movie list was asked for second to last, the show list last. A
    // missing locale gives an empty query instead of an empty `locale` parameter.
    EXPECT_EQ(requests[requests.size() - 2].rawQuery, "locale=de");
    EXPECT_EQ(requests.back().rawQuery, "");
    EXPECT_EQ(world.ownerReads.load(), 0);
    EXPECT_TRUE(world.movieCached(user1));
    // The list requests carry no expected user at all (the write requests name theirs).
    const auto listHeaders = *RemoteRatingsRepository::GetMovieRatingsRequest(std::nullopt).headers();
    EXPECT_EQ(listHeaders.count(personalExpectedUserHeader), 0u);
    const auto writeHeaders = *RemoteRatingsRepository::RemoveMovieRatingRequest(movie, user1).headers();
    EXPECT_EQ(writeHeaders.count(personalExpectedUserHeader), 1u);
}

/// Answers each ratings call from a script; records nothing else.
class ScriptedRatingsRepository final : public RatingsRepository {
public:
    // Null means that calls succeed. When set, it is rethrown by every call until the test
    // replaces it.
    std::exception_ptr failure;
    // Answered whatever value the caller sent, so a test can tell the requested value from the one
    // the server reports.
    std::int64_t answeredValue = 0;
    // Applies to movie lists only; the show list is empty in every case.
    std::size_t listSize = 0;

    Task<std::vector<RatedMovieItem>> fetchMovieRatings(Locale) override
    {
        // Called inside the coroutine body, so the scripted error travels through the task to
        // whoever awaits it, as a real repository's error would.
        fail();
        co_return std::vector<RatedMovieItem>(listSize, RatedMovieItem(movie, 1, std::nullopt, AccountTesting::plainDecoder().decode<MovieListItem>(std::string(R"({"genres":[]})"))));
    }
    Task<MovieRatingEntry> rateMovie(UUID id, RatingUpdateRequest) override
    {
        fail();
        co_return MovieRatingEntry(id, answeredValue, std::nullopt);
    }
    Task<void> removeMovieRating(UUID) override
    {
        fail();
        co_return;
    }
    Task<std::vector<RatedShowItem>> fetchShowRatings(Locale) override
    {
        fail();
        co_return std::vector<RatedShowItem>{};
    }
    Task<ShowRatingEntry> rateShow(UUID id, RatingUpdateRequest) override
    {
        fail();
        co_return ShowRatingEntry(id, answeredValue, std::nullopt);
    }
    Task<void> removeShowRating(UUID) override
    {
        fail();
        co_return;
    }

private:
    // Does nothing without a scripted failure. It must come first in each method, before any
    // answer is built.
    void fail() const
    {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

// Runs each operation once and compares the complete log, so a missing, extra or reordered line
// fails the case.
TEST(RatingsUseCase, WritesTheLinesOfEachOperation)
{
    Architecture::RunLoop loop;
    // Declared after `loop` so that it is torn down first, while the loop it was given still
    // exists.
    Architecture::ScopedMainExecutor main(loop);
    const std::string movieText = AccountCoding::uuidText(movie);
    const std::string showText = AccountCoding::uuidText(show);
    struct Case {
        const char* name;
        std::function<Task<void>(const RatingsUseCase&)> call;
        std::vector<std::string> lines;
    };
    // Gives tasks with different results the one type that `Case::call` returns. The task is taken
    // by value and so lives in the coroutine's own frame until it has been awaited.
    const auto ignore = [](auto task) -> Task<void> { (void)co_await std::move(task); };
    // A missing locale is logged as "-". The rating cases send 7 and -1 but expect 6 in the
    // closing line, because that line reports the answer and not the request.
    const Case cases[] = {
        {"movie list without locale", [&](const RatingsUseCase& u) { return ignore(u.fetchMovieRatings(std::nullopt)); },
         {"INFO Fetching movie ratings locale=-", "INFO Fetched 2 movie ratings"}},
        {"call as function", [&](const RatingsUseCase& u) { return ignore(RatingsUseCase(u)(RatingsFetchInput("de"))); },
         {"INFO Fetching movie ratings locale=de", "INFO Fetched 2 movie ratings"}},
        {"show list", [&](const RatingsUseCase& u) { return ignore(u.fetchShowRatings("fr")); },
         {"INFO Fetching show ratings locale=fr", "INFO Fetched 0 show ratings"}},
        {"rate movie (the answer's value)", [&](const RatingsUseCase& u) { return ignore(u.rateMovie(movie, 7)); },
         {"INFO Rating movie movieID=" + movieText + " value=7", "INFO Rated movie movieID=" + movieText + " value=6"}},
        {"rate show", [&](const RatingsUseCase& u) { return ignore(u.rateShow(show, -1)); },
         {"INFO Rating show showID=" + showText + " value=-1", "INFO Rated show showID=" + showText + " value=6"}},
        {"remove movie", [&](const RatingsUseCase& u) { return u.removeMovieRating(movie); },
         {"INFO Removing movie rating movieID=" + movieText, "INFO Removed movie rating movieID=" + movieText}},
        {"remove show", [&](const RatingsUseCase& u) { return u.removeShowRating(show); },
         {"INFO Removing show rating showID=" + showText, "INFO Removed show rating showID=" + showText}},
    };
    // Repository and logger are made anew for each case, so no line carries over from the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto repository = std::make_shared<ScriptedRatingsRepository>();
        repository->answeredValue = 6;
        repository->listSize = 2;
        auto logger = std::make_shared<AccountTesting::RecordingLogger>();
        const RatingsUseCase useCase(repository, logger);
        Architecture::runUntilComplete(loop, c.call(useCase));
        EXPECT_EQ(logger->lines(), c.lines);
    }
}

// A cancellation must keep its type so that callers can tell it from a real failure; a network
// error is converted instead. Both calls share one logger, whose four lines are checked together
// at the end.
TEST(RatingsUseCase, ACancellationPassesUnchangedAndOtherFailuresBecomeAppErrors)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    auto repository = std::make_shared<ScriptedRatingsRepository>();
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    const RatingsUseCase useCase(repository, logger);
    const std::string movieText = AccountCoding::uuidText(movie);

    repository->failure = std::make_exception_ptr(Architecture::CancellationError());
    EXPECT_THROW(Architecture::runUntilComplete(loop, useCase.removeMovieRating(movie)), Architecture::CancellationError);
    repository->failure = std::make_exception_ptr(VantrelNetwork::NetworkError::badStatus(500, std::nullopt));
    std::string description;
    try {
        Architecture::runUntilComplete(loop, useCase.rateShow(show, 4));
    } catch (const Architecture::AppError& error) {
        description = error.description();
    }
    // The expected text comes from the same conversion applied to the same error, so the test does
    // not depend on its wording.
    EXPECT_EQ(description, convertToAppError(repository->failure).description());
    // The cancelled removal ends with an INFO line and the failed rating with an ERROR line;
    // neither writes its success line.
    EXPECT_EQ(logger->lines(), (std::vector<std::string>{
                                   "INFO Removing movie rating movieID=" + movieText,
                                   "INFO Removing movie rating movieID=" + movieText + " cancelled",
                                   "INFO Rating show showID=" + AccountCoding::uuidText(show) + " value=4",
                                   "ERROR Failed rating show: " + description}));
}

} // namespace RatingsTests
} // namespace Vantrel
