#pragma once

// What the history and watchlist models share: the state of a list read page by page through
// an opaque cursor, the full load that asks for both lists' first pages at once, the next-page
// load, and the de-duplication of appended pages.

#include "architecture/core/AppError.h"
#include "architecture/logging/Logger.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/domain/entities/personal/UserCollectionPage.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vantrel::CursorPagedLists {

/// Where one cursor-paged list stands.
struct CursorState {
    std::optional<std::string> nextCursor;
    bool hasMore = true;
    /// A next-page load of this list runs.
    bool isFetchingPage = false;

    /// A next page may start: none runs, the server has more and a cursor is known.
    bool canLoadNextPage() const noexcept { return !isFetchingPage && hasMore && nextCursor.has_value(); }

    /// Takes the page's cursor; paging goes on only while the page says there is more and
    /// names the cursor of it.
    template <class Item>
    void take(const UserCollectionPage<Item>& page)
    {
        nextCursor = page.nextCursor;
        hasMore = page.hasMore && page.nextCursor.has_value();
    }
};

/// The answer to one page request: the page, or the error as thrown.
template <class Item>
struct PageOutcome {
    std::optional<UserCollectionPage<Item>> page;
    std::exception_ptr failure;
};

template <class Item>
Architecture::Task<void> collectPage(Architecture::Task<UserCollectionPage<Item>> request, PageOutcome<Item>& outcome)
{
    try {
        outcome.page.emplace(co_await std::move(request));
    } catch (...) {
        outcome.failure = std::current_exception();
    }
}

/// `list` followed by `page`, every identifier kept only at its first occurrence, the order
/// kept: an entry already listed keeps its place and content, a repeat from the page is
/// dropped. Always tells the observers, even when nothing was added.
template <class Item, class IdOf>
void appendWithoutRepeats(Architecture::Observable<std::vector<Item>>& list, std::vector<Item> page, IdOf idOf)
{
    std::unordered_set<boost::uuids::uuid, boost::hash<boost::uuids::uuid>> seen;
    bool listRepeats = false;
    for (const Item& item : *list) {
        listRepeats = !seen.insert(idOf(item)).second || listRepeats;
    }
    std::vector<Item> added;
    for (Item& item : page) {
        if (seen.insert(idOf(item)).second) {
            added.push_back(std::move(item));
        }
    }
    if (!listRepeats) {
        list.append(std::move(added));
        return;
    }
    // A first page may hold a title twice; the walk over the whole list drops the later copy.
    std::vector<Item> whole;
    std::unordered_set<boost::uuids::uuid, boost::hash<boost::uuids::uuid>> kept;
    for (const Item& item : *list) {
        if (kept.insert(idOf(item)).second) {
            whole.push_back(item);
        }
    }
    whole.insert(whole.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    list.assign(std::move(whole));
}

/// The log texts of one model's full load.
struct FullLoadTexts {
    /// Followed by the failure lines joined by a line feed ("Failed refreshing history: ").
    std::string_view failurePrefix;
    /// Logged at info level when the load stops because its task was cancelled.
    std::string_view cancelledLine;
};

/// "Movies" or "Shows", then ": " and the failure's description; the name resolved through
/// the client's texts.
std::string failureLine(std::string_view sectionName, const std::exception_ptr& failure);

/// The body of a full load, once the model's guard has let it start: both first pages are
/// requested at once (two children on the main executor), then applied movies first; a list
/// whose request failed keeps what it had. The failure lines go to the log and to
/// `errorMessage`; a load without failure and without cancellation clears it, one with a
/// cancelled request and no failure leaves it. `loaded` runs after that. When the task is
/// cancelled (after both answers, after each list), the load stops there: it logs
/// `cancelledLine`, and what was applied before stays.
template <class MovieItem, class ShowItem, class ApplyMovies, class ApplyShows, class Loaded>
Architecture::Task<void> runFullLoad(Architecture::Task<UserCollectionPage<MovieItem>> moviesRequest,
                                     Architecture::Task<UserCollectionPage<ShowItem>> showsRequest,
                                     ApplyMovies applyMovies, ApplyShows applyShows,
                                     Architecture::Observable<std::optional<std::string>>& errorMessage,
                                     Architecture::Logger& logger, FullLoadTexts texts, Loaded loaded)
{
    PageOutcome<MovieItem> movies;
    PageOutcome<ShowItem> shows;
    co_await Architecture::withTaskGroup<void>([&](Architecture::TaskGroup<void>& group) -> Architecture::Task<void> {
        group.addTask(collectPage(std::move(moviesRequest), movies), &Architecture::mainExecutor());
        group.addTask(collectPage(std::move(showsRequest), shows), &Architecture::mainExecutor());
        co_await group.waitForAll();
    });
    std::vector<std::string> failures;
    bool cancelled = false;
    const auto stopped = [&] {
        if (!Architecture::isCurrentTaskCancelled()) {
            return false;
        }
        logger.info([&] { return std::string(texts.cancelledLine); });
        return true;
    };
    if (stopped()) {
        co_return;
    }
    if (movies.page) {
        co_await applyMovies(std::move(*movies.page));
    } else if (Architecture::isCancellation(movies.failure)) {
        cancelled = true;
    } else {
        failures.push_back(failureLine("Movies", movies.failure));
    }
    if (stopped()) {
        co_return;
    }
    if (shows.page) {
        co_await applyShows(std::move(*shows.page));
    } else if (Architecture::isCancellation(shows.failure)) {
        cancelled = true;
    } else {
        failures.push_back(failureLine("Shows", shows.failure));
    }
    if (stopped()) {
        co_return;
    }
    if (!failures.empty()) {
        std::string joined = failures.front();
        for (std::size_t index = 1; index < failures.size(); ++index) {
            joined += "\n" + failures[index];
        }
        logger.error([&] { return std::string(texts.failurePrefix) + joined; });
        errorMessage.set(std::move(joined));
    } else if (!cancelled) {
        errorMessage.set(std::nullopt);
    }
    loaded();
}

/// A next-page load of one list, once the model has found it may start: marks the list busy
/// while `body` fetches and applies. A cancellation is logged at info level as
/// `cancelledLine`; any other failure sets `errorMessage` to its description without a log
/// line. Success leaves `errorMessage` as it was.
template <class Body>
Architecture::Task<void> runNextPageLoad(CursorState& state, Body body,
                                         Architecture::Observable<std::optional<std::string>>& errorMessage,
                                         Architecture::Logger& logger, std::string_view cancelledLine)
{
    state.isFetchingPage = true;
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    if (Architecture::isCancellation(failure)) {
        logger.info([&] { return std::string(cancelledLine); });
    } else if (failure) {
        errorMessage.set(Architecture::AppError(failure).description());
    }
    state.isFetchingPage = false;
}

} // namespace Vantrel::CursorPagedLists
