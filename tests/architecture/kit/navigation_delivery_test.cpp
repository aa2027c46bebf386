/*
 * Checks how navigation events turn into changes of a coordinator's path, through a view binding
 * switched by appear and disappear and through a delivery fed with successive event values. The
 * fixture gives a test one model, graph and coordinator, with the graph on the test loop.
 * Deliveries run as tasks there, so a test emits or updates first, calls drain, and then looks at
 * the path and the pending events.
 */
#include "presentation_support.h"

#include "architecture/navigation/NavigationEventDelivery.h"
#include "architecture/navigation/NavigationEventHandling.h"

namespace vmtest {
namespace {

using Path = std::vector<std::string>;
using Event = NavigationEvent<std::string>;

struct BrowseModel final : NavigationEventHandling<BrowseModel, std::string> {
    static constexpr std::string_view typeName = "BrowseModel";
};

class NavigationDeliveryTest : public MainLoopTest {
protected:
    std::shared_ptr<BrowseModel> model = std::make_shared<BrowseModel>();
    std::shared_ptr<NavigationGraph<std::string>> graph = std::make_shared<NavigationGraph<std::string>>(Path{"root"}, &loop);
    std::shared_ptr<NavigationCoordinator<std::string>> coordinator =
        NavigationCoordinator<std::string>::create(graph, clock, 350ms);

    void emit(const std::string& route) { model->emitNavigationEvent(route, NavigationEventQueuePolicy::enqueue); }
};

TEST_F(NavigationDeliveryTest, eventsReachTheStackInOrderOneAfterTheOther)
{
    ViewModelNavigationEventBinding<BrowseModel> view(model, coordinator);
    std::vector<Path> seen;
    Subscription subscription = coordinator->path().observe([&](const Path& path) { seen.push_back(path); });
    view.appear();
    emit("movie");
    emit("person");
    emit("person"); // equal to the top: not pushed again, consumed all the same
    drain();
    // The starting path, root alone, is not among the entries: the observer is told of changes,
    // not of the current value.
    EXPECT_EQ(seen, (std::vector<Path>{{"root", "movie"}, {"root", "movie", "person"}}));
    EXPECT_TRUE(model->pendingNavigationEvents().empty());
}

TEST_F(NavigationDeliveryTest, anEventReceivedAsTheViewDisappearsWaitsForTheNextAppearance)
{
    ViewModelNavigationEventBinding<BrowseModel> view(model, coordinator);
    view.appear();
    drain(); // waiting for an event
    emit("movie"); // handed to the waiting delivery...
    view.disappear(); // ...which is cancelled before it resumes
    drain();
    EXPECT_EQ(coordinator->path().get(), (Path{"root"}));
    // A cancelled delivery leaves its event pending and gives up its consumer role, which is what
    // lets the second appearance deliver it.
    ASSERT_EQ(model->pendingNavigationEvents().size(), 1u);
    EXPECT_FALSE(model->navigationEventRuntime().snapshot().hasActiveConsumer);

    view.appear();
    drain();
    EXPECT_EQ(coordinator->path().get(), (Path{"root", "movie"}));
    EXPECT_TRUE(model->pendingNavigationEvents().empty());

    // Nothing is lost while the view is away either.
    view.disappear();
    emit("person");
    drain();
    view.appear();
    drain();
    EXPECT_EQ(coordinator->path().get(), (Path{"root", "movie", "person"}));
}

TEST_F(NavigationDeliveryTest, theChangeDeliveryDeliversOnlyNewEvents)
{
    std::vector<boost::uuids::uuid> consumed;
    // The event given at construction is the baseline and counts as already seen, so passing it
    // again delivers nothing.
    Event initial("movie");
    NavigationEventChangeDelivery<std::string> delivery(initial, coordinator, [&](boost::uuids::uuid id) -> Task<void> {
        consumed.push_back(id);
        co_return;
    });
    delivery.update(initial);
    delivery.update(std::nullopt);
    drain();
    EXPECT_TRUE(consumed.empty());

    Event next("person");
    delivery.update(next);
    // The repeated update has the same id, so "person" is pushed and consumed once.
    delivery.update(next);
    drain();
    EXPECT_EQ(consumed, std::vector<boost::uuids::uuid>{next.id()});
    EXPECT_EQ(coordinator->path().get(), (Path{"root", "person"}));
}

} // namespace
} // namespace vmtest
