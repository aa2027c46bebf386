#pragma once

// What the detail pages' loads share: the start of a load, the answer of one child task of a
// load, kept until the load reads it, the title and the user's state of it fetched side by
// side, the user state's partial parts, and the text of a thrown error as its thrower describes
// it.

#include "architecture/runtime/Error.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/domain/entities/personal/ItemUserState.h"

#include <algorithm>

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace Vantrel {

/// Starts a load of a title page's model (`isLoading`, `errorMessage`, `continueWatchingEntry`,
/// `currentRatingEntry`, `ratingErrorMessage`): false while one runs; else marks it loading and
/// clears the last error, the resume entry, the rating and the rating's error.
template <class Model>
bool beginDetailLoad(Model& model)
{
    if (*model.isLoading) {
        return false;
    }
    model.isLoading.set(true);
    model.errorMessage.set(std::nullopt);
    model.continueWatchingEntry.set(std::nullopt);
    model.currentRatingEntry.set(std::nullopt);
    model.ratingErrorMessage.set(std::nullopt);
    return true;
}

/// Whether the user's state (a movie's or a show's) came without its `component`.
template <class UserState>
bool userStateLacks(const UserState& state, ItemUserStatePartialError::Component component)
{
    return std::any_of(state.partialErrors.begin(), state.partialErrors.end(),
                       [component](const ItemUserStatePartialError& error) { return error.component == component; });
}

template <class T>
struct DetailLoadAnswer {
    std::optional<T> value;
    std::exception_ptr failure;
    bool done = false;
};

/// Runs `operation` and keeps its value or its failure in `answer`; never throws.
template <class T>
Architecture::Task<void> collectDetailLoadAnswer(Architecture::Task<T> operation, DetailLoadAnswer<T>& answer)
{
    try {
        answer.value = co_await std::move(operation);
    } catch (...) {
        answer.failure = std::current_exception();
    }
    answer.done = true;
}

/// Fetches a title (`title`) and the user's state of it (`state`) side by side on the main
/// executor, into their answers. `started()` runs once both are under way; `arrived(value)` gets
/// the title as soon as it is there, while the state may still be on its way. When the title
/// fails the state is cancelled and its answer dropped: it is of no use without the title.
template <class Title, class State, class Started, class Arrived>
Architecture::Task<void> fetchDetailSideBySide(Architecture::Task<Title> title, Architecture::Task<State> state,
                                               DetailLoadAnswer<Title>& titleAnswer, DetailLoadAnswer<State>& stateAnswer,
                                               Started started, Arrived arrived)
{
    co_await Architecture::withTaskGroup<void>([&](Architecture::TaskGroup<void>& group) -> Architecture::Task<void> {
        Architecture::Executor* main = &Architecture::mainExecutor();
        group.addTask(collectDetailLoadAnswer(std::move(title), titleAnswer), main);
        group.addTask(collectDetailLoadAnswer(std::move(state), stateAnswer), main);
        started();
        while (!titleAnswer.done) {
            co_await group.next();
        }
        if (titleAnswer.failure) {
            group.cancelAll();
            co_await group.waitForAll();
            co_return;
        }
        arrived(std::move(*titleAnswer.value));
        while (!stateAnswer.done) {
            co_await group.next();
        }
    });
}

/// The error as its thrower describes it, a cancellation passed on unchanged included.
inline std::string thrownDetailErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Architecture::Error& described) {
        return described.description();
    } catch (const std::exception& other) {
        return other.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace Vantrel
