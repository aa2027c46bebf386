/*
 * Checks what observers of a value hear when it is set, modified, edited in place, appended to or
 * replaced at positions. Observers run inside the changing call, so the tests compare what was
 * heard right after it without a loop. Details of a change, such as where an append began, can be
 * read from the value during the notification and are gone afterwards. Several tests change the
 * value or the subscriptions from within an observer to fix what the remaining observers then
 * hear.
 */
#include "architecture/presentation/Observable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Architecture;

TEST(ObservableTest, onlyAChangeNotifiesAndEndedSubscriptionsHearNothing)
{
    Observable<std::string> title{"Home"};
    std::vector<std::string> heard;
    Subscription subscription = title.observe([&](const std::string& value) { heard.push_back(value); });

    EXPECT_FALSE(title.set("Home"));
    EXPECT_TRUE(title.set("Movies"));
    EXPECT_TRUE(title.modify([](std::string& value) { value += "!"; }));
    // The edit runs but leaves an equal value, so it counts as no change and nobody is told.
    EXPECT_FALSE(title.modify([](std::string&) {}));
    EXPECT_EQ(heard, (std::vector<std::string>{"Movies", "Movies!"}));

    Subscription moved = std::move(subscription);
    subscription.cancel(); // the moved-from token owns nothing
    title.set("Shows");
    // Shows was still heard, so the subscription moved with the token and cancelling the old one
    // did not end it.
    EXPECT_EQ(heard.size(), 3u);
    moved.cancel();
    title.set("Search");
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(title.observerCount(), 0u);
}

TEST(ObservableTest, editInPlaceTellsOnlyAnEditThatSaysItChangedTheValue)
{
    Observable<std::vector<std::string>> notes{{"a", "b"}};
    std::vector<std::vector<std::string>> heard;
    Subscription subscription = notes.observe([&](const std::vector<std::string>& value) { heard.push_back(value); });
    // The address of the list's storage, kept to show later that the edit worked on the same
    // elements.
    const std::string* stored = notes->data();

    EXPECT_TRUE(notes.editInPlace([](std::vector<std::string>& value) {
        value[1] += "c";
        return true;
    }));
    // The closure's answer alone decides here; false means that no observer is called.
    EXPECT_FALSE(notes.editInPlace([](std::vector<std::string>&) { return false; }));
    EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{{"a", "bc"}}));
    EXPECT_EQ(notes->data(), stored) << "edited where it stands, not replaced by a copy";
}

TEST(ObservableTest, observersMayCancelAndSubscribeWhileBeingNotified)
{
    Observable<int> count{0};
    std::vector<std::string> heard;
    std::optional<Subscription> second;
    std::optional<Subscription> late;
    Subscription first = count.observe([&](int value) {
        heard.push_back("first " + std::to_string(value));
        second.reset(); // cancels an observer that has not run yet
        // Subscribes once, although this observer runs again on the second change.
        if (!late) {
            late = count.observe([&](int value) { heard.push_back("late " + std::to_string(value)); });
        }
    });
    second = count.observe([&](int value) { heard.push_back("second " + std::to_string(value)); });
    // Declared before it is assigned because the closure refers to it in order to cancel itself.
    Subscription self;
    self = count.observe([&](int value) {
        heard.push_back("self " + std::to_string(value));
        self.cancel(); // cancels itself while running
    });

    // The first observer ends the second before its turn and adds the late one, which does not
    // hear the change during which it was added. On the next change first and late are left, hence
    // two observers.
    count.set(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "self 1"}));
    heard.clear();
    count.set(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "late 2"}));
    EXPECT_EQ(count.observerCount(), 2u);
}

TEST(ObservableTest, appendAlwaysNotifiesAndTellsWhereTheNewTailBegins)
{
    Observable<std::vector<int>> items{{1, 2}};
    std::vector<std::pair<std::vector<int>, std::optional<std::size_t>>> heard;
    Subscription first = items.observe([&](const std::vector<int>& value) { heard.emplace_back(value, items.appendedFrom()); });
    // An observer that changes the value again ends the append for those after it.
    Subscription rewriting = items.observe([&](const std::vector<int>& value) {
        // Four elements are reached only by the last append. The nested value {9} has one element,
        // so the observer does not set it again.
        if (value.size() == 4) {
            items.set({9});
        }
    });
    std::vector<std::optional<std::size_t>> last;
    Subscription third = items.observe([&](const std::vector<int>&) { last.push_back(items.appendedFrom()); });

    items.append({3});
    // The tail begins at the end of the list, so observers read position 3 for {1, 2, 3}.
    items.append({}); // nothing appended, still a change to hear
    items.set({1, 2});
    // The first observer hears {1, 2, 4, 5} with the tail at 2. The rewriting observer then sets
    // {9}, which first and third hear as a whole value, and after that third gets its outstanding
    // call, again without a tail.
    items.append({4, 5});
    EXPECT_EQ(items.appendedFrom(), std::nullopt);
    EXPECT_EQ(*items, (std::vector<int>{9}));
    using Heard = std::pair<std::vector<int>, std::optional<std::size_t>>;
    EXPECT_EQ(heard, (std::vector<Heard>{{{1, 2, 3}, 2}, {{1, 2, 3}, 3}, {{1, 2}, std::nullopt}, {{1, 2, 4, 5}, 2}, {{9}, std::nullopt}}));
    // The third observer heard the nested change first, then the rest of the append as a whole value.
    EXPECT_EQ(last, (std::vector<std::optional<std::size_t>>{2, 3, std::nullopt, std::nullopt, std::nullopt}));
}

// Positions must rise from one change to the next; one that does not is skipped and the rest still
// apply. From {1, 2, 3, 4}, the changes at 2, 2, 1 and 3 keep the first 30 and the 40, giving {1,
// 2, 30, 40} with positions 2 and 3. An equal element is not reported but still uses up its
// position, so a second change at 1 is skipped.
TEST(ObservableTest, replaceAtNotifiesOnlyOfChangedPositionsAndSkipsPositionsOutOfOrder)
{
    using Changes = std::vector<std::pair<std::size_t, int>>;
    using Positions = std::vector<std::size_t>;
    struct Case {
        const char* name;
        Changes changes;
        std::vector<int> after;
        std::optional<Positions> heard; // none: no notification
    };
    const std::vector<Case> cases{
        {"two changes", {{1, 20}, {3, 40}}, {1, 20, 3, 40}, Positions{1, 3}},
        {"an equal element is no change", {{0, 1}, {2, 30}}, {1, 2, 30, 4}, Positions{2}},
        {"all equal", {{0, 1}, {3, 4}}, {1, 2, 3, 4}, std::nullopt},
        {"nothing", {}, {1, 2, 3, 4}, std::nullopt},
        {"out of the list", {{4, 50}, {9, 90}}, {1, 2, 3, 4}, std::nullopt},
        {"a position not after the one before", {{2, 30}, {2, 31}, {1, 20}, {3, 40}}, {1, 2, 30, 40}, Positions{2, 3}},
        {"after an equal element", {{1, 2}, {1, 21}}, {1, 2, 3, 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        Observable<std::vector<int>> items{{1, 2, 3, 4}};
        std::vector<std::pair<std::vector<int>, std::optional<Positions>>> heard;
        Subscription watch = items.observe([&](const std::vector<int>& value) {
            const Positions* replaced = items.replacedAt();
            // Copied during the notification, because the pointer is null again once replaceAt has
            // returned.
            heard.emplace_back(value, replaced ? std::optional<Positions>(*replaced) : std::nullopt);
        });
        EXPECT_EQ(items.replaceAt(c.changes), c.heard.has_value()) << c.name;
        EXPECT_EQ(*items, c.after) << c.name;
        // Stops the test on a mismatch, since the checks below read the first entry.
        ASSERT_EQ(heard.size(), c.heard ? 1u : 0u) << c.name;
        if (c.heard) {
            EXPECT_EQ(heard[0].first, c.after) << c.name;
            EXPECT_EQ(heard[0].second, c.heard) << c.name;
        }
        EXPECT_EQ(items.replacedAt(), nullptr) << c.name;
    }

    // An observer that changes the value again ends the replacement for those after it, and a
    // later whole-value change carries no positions.
    Observable<std::vector<int>> items{{1, 2}};
    Subscription rewriting = items.observe([&](const std::vector<int>& value) {
        if (value == std::vector<int>{1, 5}) {
            items.set({7});
        }
    });
    std::vector<bool> hadPositions;
    Subscription last = items.observe([&](const std::vector<int>&) { hadPositions.push_back(items.replacedAt() != nullptr); });
    items.replaceAt(Changes{{1, 3}});
    // The value becomes {1, 5}, so the nested set to {7} runs first and is heard without
    // positions. The outstanding call for the replacement then has none either, which gives two of
    // the three false entries.
    items.replaceAt(Changes{{1, 5}});
    items.set({8});
    EXPECT_EQ(*items, (std::vector<int>{8}));
    EXPECT_EQ(hadPositions, (std::vector<bool>{true, false, false, false}));
}

TEST(ObservableTest, aSubscriptionMayOutliveTheObservedValue)
{
    Subscription subscription;
    {
        Observable<int> value{1};
        // The value ends with this block while the token lives on; cancelling it afterwards must
        // do nothing instead of reaching into the destroyed value.
        subscription = value.observe([](int) {});
    }
    subscription.cancel();
}

} // namespace
