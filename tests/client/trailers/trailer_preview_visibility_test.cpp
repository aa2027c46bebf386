// The preview's visibility as values: which rectangles count as seen, and which answers reach
// the receiver when the queued calls run.

#include "client/trailers/TrailerPreviewVisibility.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace Vantrel {
namespace {

using TrailerPreviewVisibility::intersectsViewport;
using TrailerPreviewVisibility::Rect;

TEST(TrailerPreviewVisibility, AnyVisibleSliverCountsAndNothingWithoutArea)
{
    const Rect viewport{0, 0, 800, 600};
    struct Case {
        const char* name;
        Rect bounds;
        bool hidden;
        bool visible;
    };
    const Case cases[] = {
        {"fully inside", {100, 100, 320, 180}, false, true},
        {"one row of points still inside", {0, 599, 320, 180}, false, true},
        {"scrolled fully out, touching the edge", {0, 600, 320, 180}, false, false},
        {"scrolled fully out above", {0, -180, 320, 180}, false, false},
        {"one column inside at the left", {-319, 0, 320, 180}, false, true},
        {"zero width", {10, 10, 0, 180}, false, false},
        {"zero height", {10, 10, 320, 0}, false, false},
        {"hidden item or ancestor", {100, 100, 320, 180}, true, false},
        {"larger than the viewport", {-100, -100, 1000, 800}, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(intersectsViewport(c.bounds, viewport, c.hidden), c.visible) << c.name;
    }
    EXPECT_FALSE(intersectsViewport({0, 0, 10, 10}, {0, 0, 0, 0}, false)) << "nothing of the window left";
}

/// A publisher whose queued calls the test runs.
struct Publishing {
    std::deque<std::function<void()>> queue;
    std::vector<bool> received;
    std::unique_ptr<TrailerPreviewVisibilityPublisher> publisher = std::make_unique<TrailerPreviewVisibilityPublisher>(
        [this](std::function<void()> job) { queue.push_back(std::move(job)); },
        [this](bool visible) { received.push_back(visible); });

    void runQueued()
    {
        while (!queue.empty()) {
            auto job = std::move(queue.front());
            queue.pop_front();
            job();
        }
    }
};

TEST(TrailerPreviewVisibilityPublisher, DeliversOnlyRealChangesAndMergesFlipsBeforeTheQueuedCallRuns)
{
    struct Case {
        const char* name;
        std::vector<std::vector<bool>> rounds; // answers computed before each run of the queue
        std::vector<bool> received;
    };
    const Case cases[] = {
        {"the first answer is always delivered", {{false}}, {false}},
        {"repeats are not delivered again", {{true}, {true, true}, {true}}, {true}},
        {"changes are delivered each time", {{true}, {false}, {true}}, {true, false, true}},
        {"answers between runs are merged", {{true, false, true}}, {true}},
        {"a flip and flip back after a delivery delivers nothing", {{false}, {true, false}}, {false}},
        {"the last of several changes wins", {{false}, {true, false, true}}, {false, true}},
    };
    for (const Case& c : cases) {
        Publishing p;
        for (const auto& round : c.rounds) {
            for (const bool answer : round) {
                p.publisher->publish(answer);
            }
            p.runQueued();
        }
        EXPECT_EQ(p.received, c.received) << c.name;
    }
}

TEST(TrailerPreviewVisibilityPublisher, KeepsTheQueuedAndPublishedValuesAndDropsAPendingValueWhenDetachedOrGone)
{
    Publishing p;
    p.publisher->publish(true);
    EXPECT_EQ(p.publisher->queuedVisibility(), true);
    EXPECT_EQ(p.publisher->publishedVisibility(), std::nullopt);
    p.runQueued();
    EXPECT_EQ(p.publisher->queuedVisibility(), std::nullopt);
    EXPECT_EQ(p.publisher->publishedVisibility(), true);

    p.publisher->publish(false);
    p.publisher->detach();
    p.runQueued();
    EXPECT_EQ(p.received, std::vector<bool>{true}) << "detached: the pending value is withdrawn";
    EXPECT_EQ(p.publisher->publishedVisibility(), true) << "the published value stays";
    p.publisher->publish(false);
    p.runQueued();
    EXPECT_EQ(p.received, std::vector<bool>{true}) << "and nothing reaches the receiver afterwards";

    Publishing gone;
    gone.publisher->publish(true);
    gone.publisher.reset();
    gone.runQueued();
    EXPECT_TRUE(gone.received.empty()) << "a queued call after destruction does nothing";
}

} // namespace
} // namespace Vantrel
