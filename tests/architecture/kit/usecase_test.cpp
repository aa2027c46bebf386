/*
 * Checks how use cases are called, how MainActorBox isolates its stored value, and how durations
 * become seconds. Calling a use case gives a Task, which blockingWait runs to its result or to the
 * exception its body threw.
 */
#include "architecture/runtime/BlockingWait.h"
#include "architecture/usecase/MainActorBox.h"
#include "architecture/usecase/TimeInterval.h"
#include "architecture/usecase/UseCase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace Architecture;
using namespace std::chrono_literals;

namespace {

class GreetingUseCase final : public UseCase<std::string, std::string> {
public:
    // Taken by value so the coroutine frame owns the text and does not depend on the caller's
    // temporary.
    Task<std::string> callAsFunction(std::string name) override {
        if (name.empty()) {
            // The co_return below makes this body a coroutine, so the exception travels through
            // the task's promise.
            throw std::invalid_argument("empty name");
        }
        co_return "hello " + name;
    }
};

class CountingUseCase final : public UseCase<std::tuple<>, int> {
public:
    explicit CountingUseCase(bool fails) : fails_(fails) {}
    Task<int> callAsFunction(std::tuple<>) override {
        // Counted before the failure check, so runs that throw are counted too.
        ++calls;
        if (fails_) {
            throw std::runtime_error("no count");
        }
        co_return calls;
    }
    int calls = 0;

private:
    bool fails_;
};

} // namespace

TEST(UseCaseTest, CallsLikeAFunction) {
    GreetingUseCase greet;
    EXPECT_EQ(blockingWait(greet("ada")), "hello ada");
    EXPECT_THROW(blockingWait(greet("")), std::invalid_argument);
}

TEST(UseCaseTest, EmptyInputCallTakesNoArgumentAndBehavesTheSame) {
    CountingUseCase counting(false);
    EXPECT_EQ(blockingWait(counting()), 1);
    // The result 2 shows that both call forms reach the same object's counter.
    EXPECT_EQ(blockingWait(counting(std::tuple<>{})), 2);

    CountingUseCase failing(true);
    EXPECT_THROW(blockingWait(failing()), std::runtime_error);
    EXPECT_THROW(blockingWait(failing(std::tuple<>{})), std::runtime_error);
    // Both failing calls entered the body; neither was rejected beforehand.
    EXPECT_EQ(failing.calls, 2);
}

TEST(MainActorBoxTest, UpdateAndSetAreSeenByWithValue) {
    MainActorBox<std::vector<int>> box({1});
    box.update([](std::vector<int>& v) { v.push_back(2); });
    EXPECT_EQ(box.withValue([](const std::vector<int>& v) { return v.size(); }), 2u);

    // withValue works on a copy: changing it leaves the stored value alone.
    box.withValue([](std::vector<int>& copy) { copy.clear(); return 0; });
    EXPECT_EQ(box.withValue([](const std::vector<int>& v) { return v; }), (std::vector<int>{1, 2}));

    // Replaces the whole vector, so the front becomes 9 instead of 1.
    box.set({9});
    EXPECT_EQ(box.withValue([](const std::vector<int>& v) { return v.front(); }), 9);
}

TEST(TimeIntervalTest, ConvertsDurationsToSeconds) {
    EXPECT_EQ(timeInterval(1500ms), 1.5);
    EXPECT_EQ(timeInterval(0ns), 0.0);
    EXPECT_EQ(timeInterval(250ms), 0.25);
    EXPECT_EQ(timeInterval(-1500ms), -1.5);
    // 1e-9 has no exact double, so equality demands the nearest one, as a single division of 1 by
    // 1e9 gives.
    EXPECT_EQ(timeInterval(1ns), 1e-9);
    // Whole seconds stay exact however large the count.
    EXPECT_EQ(timeInterval(std::chrono::seconds(9'000'000'000LL)), 9e9);
}
