/*
 * Checks how a route and its context become a destination, and how a coordinator finds the handler
 * that decides the result. The small routes, destinations and handler record or describe what
 * reached them, so the tests can compare plain numbers and strings. Navigation is asynchronous;
 * the fixture's await runs it on the test loop and returns its result. The tests with coordinators
 * run inside withDependencies, and two of them read the logger to see what was reported when no
 * handler took a destination. A last test covers plain route values.
 */
#include "presentation_support.h"

#include "architecture/navigation/DestinationCoordinator.h"
#include "architecture/navigation/Route.h"
#include "architecture/navigation/URLRouteResolution.h"

namespace vmtest {
namespace {

struct MovieDestination final : NavigationDestination {
    explicit MovieDestination(int id) : id(id) {}
    int id;
    std::string description() const override { return "movie(" + std::to_string(id) + ")"; }
};
// Has no description of its own; the expected log texts show the bare type name in its place.
struct PersonDestination final : NavigationDestination {};

/// A route whose context is the id offset (a typed, non-optional context).
struct MovieRoute final : NavigationRoute<int> {
    explicit MovieRoute(int id) : id(id) {}
    int id;
    NavigationDestinationPointer destination(const int& offset) const override
    {
        // The sum makes the context visible in the result: route 1 with offset 10 gives
        // destination 11.
        return std::make_shared<MovieDestination>(id + offset);
    }
    std::string description() const override { return "movie route " + std::to_string(id); }
};

/// A route with an untyped context.
struct PersonRoute final : NavigationRoute<std::any> {
    NavigationDestinationPointer destination(const std::any&) const override { return std::make_shared<PersonDestination>(); }
    std::string description() const override { return "person route"; }
};

class MovieHandler final : public DestinationHandler<MovieDestination> {
public:
    explicit MovieHandler(bool result = true) : result(result) {}
    // The answer given for each destination. The id is recorded whatever the answer, so a test can
    // tell a refusal from never being asked.
    bool result;
    bool active = true;
    std::vector<int> handled;
    bool isActive() const override { return active; }
    Task<bool> handle(std::shared_ptr<const MovieDestination> destination, bool) override
    {
        handled.push_back(destination->id);
        co_return result;
    }
};

class DestinationCoordinatorTest : public MainLoopTest {
protected:
    // Runs the operation to its end on the test loop and returns its value. The coroutine gets the
    // task and the result slot as parameters, which live in its own frame, so nothing refers to
    // the temporary lambda. If the operation has not finished after drain, the expectation fails
    // and a default value is returned instead of reading an empty optional.
    template <class T>
    T await(Task<T> operation)
    {
        auto result = std::make_shared<std::optional<T>>();
        auto handle = spawn(
            [](Task<T> operation, std::shared_ptr<std::optional<T>> result) -> Task<void> {
                *result = co_await std::move(operation);
            }(std::move(operation), result),
            &loop);
        drain();
        EXPECT_TRUE(result->has_value());
        return result->value_or(T{});
    }
};

TEST_F(DestinationCoordinatorTest, theLastRegisteredHandlerThatAcceptsDecides)
{
    withDependencies([&] {
        Coordinator coordinator;
        auto older = std::make_shared<MovieHandler>(true);
        auto newer = std::make_shared<MovieHandler>(false);
        coordinator.register_(older);
        coordinator.register_(newer);
        // The newer handler is asked first and its false is final: the older one is not tried as a
        // fallback. The id is 1 + 10 = 11.
        EXPECT_FALSE(await(coordinator.navigateTo(MovieRoute(1), true, 10)));
        EXPECT_EQ(newer->handled, std::vector<int>{11});
        EXPECT_TRUE(older->handled.empty());

        // An inactive handler is dropped for good at the next navigation.
        newer->active = false;
        EXPECT_TRUE(await(coordinator.navigateTo(MovieRoute(2), true, 0)));
        // Made active again before counting, so a count of 1 shows that the handler was removed
        // and not merely skipped.
        newer->active = true;
        EXPECT_EQ(coordinator.registeredHandlerCount(), 1u);
        EXPECT_EQ(older->handled, std::vector<int>{2});

        // A weak registration does not keep its handler, and a null one changes nothing.
        auto weakHandler = std::make_shared<MovieHandler>();
        coordinator.registerWeakly(weakHandler);
        coordinator.registerWeakly(std::shared_ptr<MovieHandler>());
        EXPECT_EQ(coordinator.registeredHandlerCount(), 2u);
        // The test held the last strong reference, so the weak entry expires and the count falls
        // from 2 to 1 without a navigation.
        weakHandler.reset();
        EXPECT_EQ(coordinator.registeredHandlerCount(), 1u);
    });
}

TEST_F(DestinationCoordinatorTest, unhandledDestinationsAndMismatchedContextsAreLogged)
{
    withDependencies([&] {
        Coordinator coordinator;
        EXPECT_FALSE(await(coordinator.navigateTo(PersonRoute(), true)));
        MovieRoute route(1);
        // The empty std::any does not hold the int that MovieRoute needs. The route then yields
        // EmptyDestination, which finds no handler either, so this one call logs two errors.
        EXPECT_FALSE(await(coordinator.navigateTo(static_cast<const AnyNavigationRoute&>(route), true, std::any())));
        std::vector<std::string> messages;
        for (const LogRecord& record : logger->records()) {
            EXPECT_EQ(record.level, LogLevel::error);
            messages.push_back(record.message);
        }
        EXPECT_EQ(messages, (std::vector<std::string>{
                                "No handler registered for destination: PersonDestination",
                                "NavigationRoute context mismatch for vmtest::MovieRoute: expected int, received nil",
                                "No handler registered for destination: EmptyDestination",
                            }));
    });
}

TEST_F(DestinationCoordinatorTest, theMockRecordsAndAnswersWithoutHandlers)
{
    withDependencies([&] {
        MockCoordinator mock(false, {});
        // The route below builds its own movie(7), so the prepared answer is matched without
        // relying on the same instance. Destinations with no prepared answer get true.
        mock.setResult(false, MovieDestination(7));
        EXPECT_FALSE(await(mock.navigateTo(MovieRoute(7), true, 0)));
        EXPECT_TRUE(await(mock.navigateTo(MovieRoute(8), true, 0)));
        // Through the untyped interface a std::any holding an int still reaches the typed route: 1
        // + 2 gives movie(3).
        EXPECT_TRUE(await(mock.navigateTo(static_cast<const AnyNavigationRoute&>(MovieRoute(1)), true, std::any(2))));
        EXPECT_TRUE(await(mock.navigateTo(std::make_shared<PersonDestination>(), true)));
        // A route with an untyped context goes to the (absent) handlers and is not recorded
        // as a destination.
        EXPECT_FALSE(await(mock.navigateTo(PersonRoute(), true)));

        EXPECT_EQ(mock.routes(), (std::vector<std::string>{"movie route 7", "movie route 8", "movie route 1", "person route"}));
        EXPECT_EQ(mock.destinations(), (std::vector<std::string>{"movie(7)", "movie(8)", "movie(3)", "PersonDestination"}));
        // The first constructor argument decides whether destination objects are kept; with false
        // just their descriptions are recorded.
        EXPECT_TRUE(mock.destinationInstances().empty());
        EXPECT_EQ(logger->withMessage("No handler registered for destination: PersonDestination").size(), 1u);

        MockCoordinator retaining(true, {});
        await(retaining.navigateTo(std::make_shared<MovieDestination>(1), false));
        EXPECT_EQ(retaining.destinationInstances().size(), 1u);
    });
}

TEST(RouteValuesTest, droppingLastAndURLResolutions)
{
    EXPECT_EQ(droppingLast(std::vector<std::string>{"a"}), std::vector<std::string>{});
    // An empty path stays empty instead of failing.
    EXPECT_EQ(droppingLast(std::vector<std::string>{}), std::vector<std::string>{});
    EXPECT_EQ(droppingLast(std::vector<std::string>{"a", "b"}), std::vector<std::string>{"a"});

    using Resolution = URLRouteResolution<std::string>;
    EXPECT_NE(Resolution::matched("movie"), Resolution::authenticationRequired("movie"));
    EXPECT_NE(Resolution::unsupported(URLRouteUnsupportedReason::scheme), Resolution::unsupported(URLRouteUnsupportedReason::host));
    EXPECT_EQ(Resolution::malformed(URLRouteMalformedReason::identifier), Resolution::malformed(URLRouteMalformedReason::identifier));
    EXPECT_EQ(Resolution::matched("movie").matchedRoute(), "movie");
    // The resolution was given a route, but matchedRoute reports it for a match and not for an
    // unavailable one.
    EXPECT_EQ(Resolution::unavailable("movie").matchedRoute(), std::nullopt);
}

} // namespace
} // namespace vmtest
