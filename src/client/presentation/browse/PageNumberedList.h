#pragma once

// The page-numbered list of a browse screen: the latest-release and recent-show rails of the
// movies and shows tabs, and the genre and library-list grids. One list per screen model.

#include "architecture/core/AppError.h"
#include "architecture/logging/Logger.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewModel.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "client/domain/entities/ListPage.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

/// Where the rails of the tabs and the grids part ways.
struct PageNumberedListRules {
    /// Grids: a first page and a further page each have their own in-flight flag. Rails: one
    /// flag covers every page.
    bool separateMoreFlag = false;
    /// Grids: a failed page ends paging until the next forced first page. Rails: the next
    /// trigger asks for the same page again.
    bool stopPagingOnFailure = false;
    /// Grids: any failure while the loading task is cancelled counts as a cancellation.
    bool cancelledTaskCountsAsCancellation = false;
    /// Rails: the info line of a cancelled page, whether the page was current or not. Grids log
    /// nothing for a cancellation.
    std::optional<std::string> cancellationLine;
    /// The error line of a failed page is this prefix followed by the error's description.
    std::string failurePrefix;
};

/// Pages count from 1: page 1 replaces the items, later pages are appended (`Observable::append`,
/// so a long list costs no more per page than a short one). More pages exist while a response's
/// `pageCount` is at least its page plus 1. One load runs at a time (per flag); a forced first
/// page that arrives while a page loads raises the request generation, so that page's outcome
/// is dropped, and runs as soon as the running load has ended.
///
/// Main thread only, like the screen model that owns it. Its pending reload holds the owner
/// weakly, and keeps it while it runs.
template <class Item>
class PageNumberedList {
public:
    using Page = ListPage<Item>;
    using Fetch = std::function<Architecture::Task<Page>(std::int64_t page)>;

    struct Hooks {
        /// After an applied page's items (and paging) are stored, before the error is cleared.
        std::function<void(const Page&)> pageApplied{};
        /// A current first page was cancelled.
        std::function<void()> firstPageCancelled{};
    };

    PageNumberedList(PageNumberedListRules rules, std::shared_ptr<Architecture::Logger> logger,
                     Architecture::Observable<std::optional<std::string>>& errorMessage, Fetch fetch, Hooks hooks = {})
        : rules_(std::move(rules)), logger_(std::move(logger)), errorMessage_(errorMessage), fetch_(std::move(fetch)),
          hooks_(std::move(hooks))
    {
    }
    PageNumberedList(const PageNumberedList&) = delete;
    PageNumberedList& operator=(const PageNumberedList&) = delete;

    /// The list, in server order.
    Architecture::Observable<std::vector<Item>> items;
    /// Rails: any page is loading. Grids: a first page is loading.
    Architecture::Observable<bool> isLoading{false};
    /// Grids: a further page is loading. Rails never set it.
    Architecture::Observable<bool> isLoadingMore{false};

    std::int64_t currentPage() const noexcept { return currentPage_; }
    bool hasMorePages() const noexcept { return hasMorePages_; }
    std::uint64_t requestID() const noexcept { return requestID_; }

    /// Forgets a forced first page that was waiting for the running load.
    void clearPendingReload() noexcept { pendingRefresh_ = false; }

    /// The rails' trigger: true when the item at `index` coming into view makes the next page
    /// due, at most once per page until a load of that page has ended (it records the grant).
    bool shouldLoadNextPage(std::int64_t index)
    {
        const auto count = static_cast<std::int64_t>(items->size());
        if (count == 0 || isLoading.get() || !hasMorePages_ || index < count - 4 || prefetchPage_ == currentPage_) {
            return false;
        }
        prefetchPage_ = currentPage_;
        return true;
    }

    /// The grids' trigger: the item at `index` is within the last four (every index of an
    /// empty list is).
    bool isNearEnd(std::int64_t index) const noexcept
    {
        return index >= static_cast<std::int64_t>(items->size()) - 4;
    }

    /// Loads page 1 (`forceFirstPage`) or the current page. `isInitial` marks a grid's load as
    /// a first-page load whatever its page. `owner` is the screen model, held weakly by a
    /// pending reload.
    Architecture::Task<void> load(bool forceFirstPage, bool isInitial, std::weak_ptr<Architecture::ViewModelObject> owner)
    {
        std::int64_t page = currentPage_;
        if (forceFirstPage) {
            if (isLoading.get() || isLoadingMore.get()) {
                pendingRefresh_ = true;
                ++requestID_; // unsigned: wraps
                co_return;
            }
            currentPage_ = 1;
            hasMorePages_ = true;
            prefetchPage_.reset();
            page = 1;
        } else if (!hasMorePages_) {
            co_return;
        }
        const bool firstPageLoad = !rules_.separateMoreFlag || isInitial || page == 1;
        Architecture::Observable<bool>& flag = firstPageLoad ? isLoading : isLoadingMore;
        if (flag.get()) {
            co_return;
        }
        flag.set(true);
        const std::uint64_t capturedID = requestID_;

        std::optional<Page> received;
        std::exception_ptr failure;
        try {
            received.emplace(co_await fetch_(page));
        } catch (...) {
            failure = std::current_exception();
        }
        const bool current = capturedID == requestID_;
        if (received && current) {
            apply(std::move(*received), page);
        } else if (failure) {
            handleFailure(failure, page, current);
        }

        flag.set(false);
        if (current) {
            prefetchPage_.reset();
        }
        if (pendingRefresh_) {
            pendingRefresh_ = false;
            Architecture::spawn(reloadFirstPage(std::move(owner), this), &Architecture::mainExecutor());
        }
    }

private:
    void apply(Page page, std::int64_t number)
    {
        if (number == 1) {
            items.set(std::move(page.items));
        } else {
            items.append(std::move(page.items));
        }
        currentPage_ = number + 1;
        hasMorePages_ = page.metadata.pageCount >= number + 1;
        if (hooks_.pageApplied) {
            hooks_.pageApplied(page);
        }
        errorMessage_.set(std::nullopt);
    }

    void handleFailure(const std::exception_ptr& failure, std::int64_t page, bool current)
    {
        const bool cancelled = Architecture::isCancellation(failure) ||
                               (rules_.cancelledTaskCountsAsCancellation && Architecture::isCurrentTaskCancelled());
        if (cancelled) {
            if (rules_.cancellationLine) {
                logger_->info([this] { return *rules_.cancellationLine; });
            }
            if (current && page == 1 && hooks_.firstPageCancelled) {
                hooks_.firstPageCancelled();
            }
            return;
        }
        if (!current) {
            return;
        }
        const std::string description = Architecture::AppError(failure).description();
        logger_->error([&] { return rules_.failurePrefix + description; });
        errorMessage_.set(description);
        if (rules_.stopPagingOnFailure) {
            hasMorePages_ = false;
        }
    }

    static Architecture::Task<void> reloadFirstPage(std::weak_ptr<Architecture::ViewModelObject> owner,
                                                    PageNumberedList* list)
    {
        const std::shared_ptr<Architecture::ViewModelObject> strong = owner.lock();
        if (!strong) {
            co_return;
        }
        co_await list->load(true, true, owner);
    }

    PageNumberedListRules rules_;
    std::shared_ptr<Architecture::Logger> logger_;
    Architecture::Observable<std::optional<std::string>>& errorMessage_;
    Fetch fetch_;
    Hooks hooks_;
    std::int64_t currentPage_ = 1;
    bool hasMorePages_ = true;
    std::optional<std::int64_t> prefetchPage_;
    std::uint64_t requestID_ = 0;
    bool pendingRefresh_ = false;
};

} // namespace Vantrel
