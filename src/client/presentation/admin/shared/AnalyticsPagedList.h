#pragma once

// The paged list of the admin analytics screens: the people list, a person's six collections
// and the other analytics lists. One list per list on screen; where the lists part ways is an
// `AnalyticsPagedListRules` value.

#include "architecture/core/AppError.h"
#include "architecture/logging/Logger.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Task.h"
#include "client/domain/entities/account/UserSessionPage.h"
#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"

#include <boost/container_hash/hash.hpp>
#include <boost/unordered/unordered_flat_set.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_hash.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vantrel {

/// The numbers of a page's metadata that paging reads.
struct AnalyticsPageNumbers {
    std::int64_t page = 0;
    std::int64_t per = 0;
    std::int64_t total = 0;
    std::optional<std::int64_t> pageCount;
};

/// What the paged list reads of a page type: its items, its metadata, the numbers of that
/// metadata, an item's identity (none: the item is always kept and never matches) and the
/// metadata of the UI-test fixtures. The primary form serves every page with public `items`
/// and `metadata` members whose metadata is `AdminAnalyticsPageMetadata` and whose items carry
/// an `id` member or `id()`; another page type brings a specialization.
template <class Page>
struct AnalyticsPageTraits {
    using Item = typename decltype(std::declval<Page&>().items)::value_type;
    using Metadata = AdminAnalyticsPageMetadata;
    using Key = boost::uuids::uuid;

    static std::vector<Item> takeItems(Page& page) { return std::move(page.items); }
    static Metadata metadata(const Page& page) { return page.metadata; }
    static AnalyticsPageNumbers numbers(const Metadata& metadata)
    {
        return {metadata.page, metadata.per, metadata.total, metadata.pageCount};
    }
    static std::optional<Key> key(const Item& item)
    {
        if constexpr (requires { item.id(); }) {
            return item.id();
        } else {
            return item.id;
        }
    }
    static Metadata fixtureMetadata(std::int64_t per, std::int64_t total)
    {
        return Metadata(1, per, total, 1, std::nullopt);
    }
};

/// A person's sign-in sessions: identified by their optional text `id`.
template <>
struct AnalyticsPageTraits<UserSessionPage> {
    using Item = UserSessionSummary;
    using Metadata = UserSessionPageMetadata;
    using Key = std::string;

    static std::vector<Item> takeItems(UserSessionPage& page) { return page.items(); }
    static Metadata metadata(const UserSessionPage& page) { return page.metadata(); }
    static AnalyticsPageNumbers numbers(const Metadata& metadata)
    {
        return {metadata.page(), metadata.per(), metadata.total(), metadata.pageCount()};
    }
    static std::optional<Key> key(const Item& item) { return item.id(); }
    static Metadata fixtureMetadata(std::int64_t per, std::int64_t total) { return Metadata(1, per, total, 1); }
};

/// Where a list departs from the common paging rule.
struct AnalyticsPagedListRules {
    /// What a failure leaves for the retry.
    enum class FailureMemory {
        /// The failed page and its reset flag, kept until a later page arrives; the retry
        /// repeats them, and does nothing while none is kept.
        request,
        /// The failed page only, forgotten as each load starts; the retry loads page 1 (with
        /// the refresh indicator once the list was shown) when none or page 1 failed, else the
        /// failed page without reset.
        page,
        /// The kind (first page or next page) of the last `requestPage`, written before the
        /// request; the retry asks for that kind again (a first page when none was asked).
        requestedKind,
    };
    /// What a first-page request clears before the answer arrives.
    enum class ResetClearing {
        /// A list never shown is emptied and loses its metadata; a shown list stays in view.
        emptyUnlessLoaded,
        /// Only an empty list's metadata goes.
        metadataOfEmptyList,
        /// Nothing.
        nothing,
    };

    /// The error line of a failed page is this prefix followed by the error's description.
    std::string failurePrefix;
    FailureMemory failureMemory = FailureMemory::request;
    ResetClearing resetClearing = ResetClearing::emptyUnlessLoaded;
    /// A refresh of a shown list raises `isRefreshing`; without it every first page raises
    /// `isLoading`.
    bool refreshIndicator = true;
    /// A further page clears the error text as it starts (a success always clears it).
    bool furtherPageClearsError = true;
    /// Load-ahead waits for a first page to have arrived.
    bool loadAheadNeedsFirstPage = true;
    /// Each `startNewGeneration` drops the answers of the requests sent before it: they change
    /// nothing, log nothing and leave the loading flags to the newer request.
    bool dropsStaleResponses = false;
    /// The UI-test fixtures raise the loading flag of the request they stand for, then lower it.
    bool fixturesRaiseFlags = true;
    /// Page size sent with every request.
    std::int64_t per = 20;
    /// Load-ahead fetches the next page when a row among the last this many comes into view.
    std::int64_t loadAheadThreshold = 5;
    /// A first page leaves `hasMorePages` as it was until its answer arrives.
    bool resetKeepsMorePages = false;
    /// Every page raises `isLoading`: no refresh indicator, no `isLoadingMore`.
    bool singleLoadingFlag = false;
    /// An arrived row whose identifier is listed replaces the listed row in its place instead of
    /// being skipped.
    bool repeatsReplaceInPlace = false;
    /// A present `pageCount` decides whether more pages exist even when it is 0.
    bool presentPageCountDecides = false;
    /// When set, a failure shows this text and is neither converted nor logged.
    std::optional<std::string> fixedFailureText{};
};

/// Pages count from 1. A page is merged into the list without repeated identifiers (the first
/// occurrence stays; a set of the listed identifiers is kept, so a page costs in proportion to
/// itself, and a further page is appended with `Observable::append`). The page number is the one
/// the server reports; the next page is that plus one. More pages exist while the reported page
/// is below `pageCount` (when at least 1), else while fewer than `total` rows are listed (when at
/// least 1), else when the page held exactly `per` rows as received. One request runs at a time:
/// a load entered while one is awaited is dropped. A failure is converted to `AppError`, logged
/// at error level as the prefix and its description (a cancellation too: "Operation cancelled:
/// …") and shown in `errorMessage`; what was listed stays. A next page whose number would not
/// fit ends the list instead.
///
/// The public fields notify only on change. Main thread only, like the screen model that owns
/// it; the owner keeps itself alive while its action awaits a load.
template <class PageType, class Traits = AnalyticsPageTraits<PageType>>
class AnalyticsPagedList {
public:
    using Page = PageType;
    using Item = typename Traits::Item;
    using Metadata = typename Traits::Metadata;
    using Key = typename Traits::Key;
    using Rules = AnalyticsPagedListRules;
    /// Asks the server for (page, per).
    using Fetch = std::function<Architecture::Task<Page>(std::int64_t page, std::int64_t per)>;
    /// The UI-test fixtures, when the list has a UI-test mode.
    struct Fixtures {
        /// Asked at every load: whether the UI-test mode is on now.
        std::function<bool()> isEnabled;
        /// The fixture rows, made when they are put in (they may read the clock).
        std::function<Architecture::Task<std::vector<Item>>()> items;
    };
    struct Hooks {
        /// After an arrived page is stored, before its paging figures: what else the owner
        /// takes from the page.
        std::function<void(const Page&)> pageApplied{};
        /// Before the merge: puts an arrived page's rows in the order they are merged in.
        std::function<void(std::vector<Item>&)> arrangeArrived{};
    };
    struct FailedRequest {
        std::int64_t page;
        bool reset;
        bool operator==(const FailedRequest&) const = default;
    };

    AnalyticsPagedList(Rules rules, std::shared_ptr<Architecture::Logger> logger, Fetch fetch,
                       std::optional<Fixtures> fixtures = std::nullopt, Hooks hooks = {})
        : rules_(std::move(rules)), logger_(std::move(logger)), fetch_(std::move(fetch)),
          fixtures_(std::move(fixtures)), hooks_(std::move(hooks))
    {
    }
    AnalyticsPagedList(const AnalyticsPagedList&) = delete;
    AnalyticsPagedList& operator=(const AnalyticsPagedList&) = delete;

    /// The rows in server order, no two with one identifier.
    Architecture::Observable<std::vector<Item>> items;
    /// The metadata of the last page stored.
    Architecture::Observable<std::optional<Metadata>> metadata;
    /// A first page loads without the refresh indicator.
    Architecture::Observable<bool> isLoading{false};
    /// A first page loads under the refresh indicator.
    Architecture::Observable<bool> isRefreshing{false};
    /// A further page loads.
    Architecture::Observable<bool> isLoadingMore{false};
    /// The description of the last failure.
    Architecture::Observable<std::optional<std::string>> errorMessage;

    const Rules& rules() const noexcept { return rules_; }
    bool hasLoadedOnce() const noexcept { return hasLoadedOnce_; }
    std::int64_t currentPage() const noexcept { return currentPage_; }
    bool hasMorePages() const noexcept { return hasMorePages_; }
    bool isRequestInFlight() const noexcept { return isRequestInFlight_; }
    const std::optional<FailedRequest>& failedRequest() const noexcept { return failedRequest_; }
    const std::optional<std::int64_t>& failedPage() const noexcept { return failedPage_; }
    const std::optional<bool>& requestedReset() const noexcept { return requestedReset_; }
    std::uint64_t generation() const noexcept { return generation_; }

    /// Whether more pages exist after a page with these numbers, `newItemsCount` rows as
    /// received and `totalLoaded` rows listed after the merge.
    static bool computeHasMore(const AnalyticsPageNumbers& numbers, std::int64_t newItemsCount,
                               std::int64_t totalLoaded, std::int64_t per)
    {
        if (numbers.pageCount && *numbers.pageCount >= 1) {
            return numbers.page < *numbers.pageCount;
        }
        if (numbers.total >= 1) {
            return totalLoaded < numbers.total;
        }
        return newItemsCount == per;
    }
    bool computeHasMore(const Metadata& value, std::int64_t newItemsCount, std::int64_t totalLoaded) const
    {
        return computeHasMore(Traits::numbers(value), newItemsCount, totalLoaded, rules_.per);
    }

    /// Loads `page`; `reset` replaces the rows with the answer, else they are appended.
    Architecture::Task<void> load(std::int64_t page, bool reset, bool showRefreshIndicator)
    {
        if (fixtures_ && fixtures_->isEnabled && fixtures_->isEnabled()) {
            co_await applyFixtures(reset, showRefreshIndicator);
            co_return;
        }
        if (isRequestInFlight_) {
            co_return;
        }
        isRequestInFlight_ = true;
        const std::uint64_t generation = generation_;
        if (rules_.failureMemory == Rules::FailureMemory::page) {
            errorMessage.set(std::nullopt);
            failedPage_.reset();
        }
        if (reset) {
            if (rules_.resetClearing == Rules::ResetClearing::emptyUnlessLoaded && !hasLoadedOnce_) {
                storeItems({});
                metadata.set(std::nullopt);
            } else if (rules_.resetClearing == Rules::ResetClearing::metadataOfEmptyList && items->empty()) {
                metadata.set(std::nullopt);
            }
            if (!rules_.resetKeepsMorePages) {
                hasMorePages_ = true;
            }
            errorMessage.set(std::nullopt);
            (rules_.refreshIndicator && showRefreshIndicator && !rules_.singleLoadingFlag ? isRefreshing : isLoading)
                .set(true);
        } else {
            (rules_.singleLoadingFlag ? isLoading : isLoadingMore).set(true);
        }
        if (rules_.furtherPageClearsError) {
            errorMessage.set(std::nullopt);
        }

        std::optional<Page> received;
        std::exception_ptr failure;
        try {
            received.emplace(co_await fetch_(page, rules_.per));
        } catch (...) {
            failure = std::current_exception();
        }
        if (rules_.dropsStaleResponses && generation != generation_) {
            co_return;
        }
        if (received) {
            apply(*received, reset);
        } else {
            handleFailure(failure, page, reset);
        }
        isRequestInFlight_ = false;
        isLoading.set(false);
        isRefreshing.set(false);
        isLoadingMore.set(false);
    }

    /// Page 1 unless a page has arrived since the list was last emptied.
    Architecture::Task<void> loadFirstPageIfNeeded()
    {
        if (hasLoadedOnce_) {
            co_return;
        }
        co_await load(1, true, false);
    }

    /// Page 1 again, under the refresh indicator once the list was shown.
    Architecture::Task<void> refresh() { return load(1, true, hasLoadedOnce_); }

    /// The page after the current one; a number past the largest ends the list instead.
    Architecture::Task<void> loadNextPage()
    {
        if (currentPage_ == std::numeric_limits<std::int64_t>::max()) {
            hasMorePages_ = false;
            co_return;
        }
        co_await load(currentPage_ + 1, false, false);
    }

    /// Load-ahead: the next page when the row `key` is among the last `loadAheadThreshold`
    /// rows (any row of a list that short), more pages exist and no request runs.
    Architecture::Task<void> loadNextPageIfNeeded(Key key)
    {
        if ((rules_.loadAheadNeedsFirstPage && !hasLoadedOnce_) || !hasMorePages_ || isRequestInFlight_) {
            co_return;
        }
        const std::vector<Item>& rows = items.get();
        std::int64_t index = -1;
        for (std::size_t position = 0; position < rows.size(); ++position) {
            if (Traits::key(rows[position]) == key) {
                index = static_cast<std::int64_t>(position);
                break;
            }
        }
        if (index < 0) {
            co_return;
        }
        const auto count = static_cast<std::int64_t>(rows.size());
        if (count > rules_.loadAheadThreshold && index < count - rules_.loadAheadThreshold) {
            co_return;
        }
        co_await loadNextPage();
    }

    /// More pages exist and something is listed.
    bool hasMoreAfterListedRows() const noexcept { return hasMorePages_ && !items->empty(); }

    /// A first page (`reset`) or the next one, remembered as the kind the retry asks for. A next
    /// page is asked for only while `hasMoreAfterListedRows`; otherwise nothing changes.
    Architecture::Task<void> requestPage(bool reset)
    {
        if (!reset && !hasMoreAfterListedRows()) {
            co_return;
        }
        requestedReset_ = reset;
        if (reset) {
            co_await load(1, true, false);
        } else {
            co_await loadNextPage();
        }
    }

    /// Repeats what the failure memory holds (see `Rules::FailureMemory`).
    Architecture::Task<void> retry()
    {
        switch (rules_.failureMemory) {
        case Rules::FailureMemory::request:
            if (failedRequest_) {
                const FailedRequest request = *failedRequest_;
                co_await load(request.page, request.reset, false);
            }
            break;
        case Rules::FailureMemory::page:
            if (!failedPage_ || *failedPage_ == 1) {
                co_await load(1, true, hasLoadedOnce_);
            } else {
                co_await load(*failedPage_, false, false);
            }
            break;
        case Rules::FailureMemory::requestedKind:
            co_await requestPage(requestedReset_.value_or(true));
            break;
        }
    }

    /// Drops the answers of every request sent so far (with `dropsStaleResponses`) and empties
    /// the list: nothing loaded, no metadata, page 0, more pages, no request running.
    void startNewGeneration()
    {
        ++generation_; // unsigned: wraps
        isRequestInFlight_ = false;
        isLoadingMore.set(false);
        isRefreshing.set(false);
        hasLoadedOnce_ = false;
        storeItems({});
        metadata.set(std::nullopt);
        currentPage_ = 0;
        hasMorePages_ = true;
    }

    // Changes the owner makes outside paging (a deletion, a revocation).

    /// Removes the first row of `key`; false when none is listed.
    bool removeFirst(const Key& key)
    {
        const std::vector<Item>& rows = items.get();
        for (std::size_t position = 0; position < rows.size(); ++position) {
            if (Traits::key(rows[position]) == key) {
                std::vector<Item> kept = rows;
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(position));
                storeItems(std::move(kept));
                return true;
            }
        }
        return false;
    }
    /// Removes every row of `key`, keeping the order of the others.
    void removeAll(const Key& key)
    {
        std::vector<Item> kept;
        kept.reserve(items->size());
        for (const Item& row : items.get()) {
            if (Traits::key(row) != key) {
                kept.push_back(row);
            }
        }
        storeItems(std::move(kept));
    }
    void replaceItems(std::vector<Item> rows) { storeItems(std::move(rows)); }
    void setHasMorePages(bool value) noexcept { hasMorePages_ = value; }

private:
    void storeItems(std::vector<Item> rows)
    {
        keys_.clear();
        for (const Item& row : rows) {
            if (std::optional<Key> key = Traits::key(row)) {
                keys_.insert(std::move(*key));
            }
        }
        items.set(std::move(rows));
    }

    void apply(Page& page, bool reset)
    {
        Metadata received = Traits::metadata(page);
        std::vector<Item> arrived = Traits::takeItems(page);
        const auto receivedCount = static_cast<std::int64_t>(arrived.size());
        if (hooks_.arrangeArrived) {
            hooks_.arrangeArrived(arrived);
        }
        if (reset) {
            keys_.clear();
        }
        std::vector<Item> fresh;
        std::vector<Item> replacements;
        fresh.reserve(arrived.size());
        for (Item& row : arrived) {
            std::optional<Key> key = Traits::key(row);
            if (!key || keys_.insert(*key).second) {
                fresh.push_back(std::move(row));
            } else if (rules_.repeatsReplaceInPlace && !replaceListed(fresh, *key, row)) {
                replacements.push_back(std::move(row));
            }
        }
        if (reset) {
            items.set(std::move(fresh));
        } else {
            if (!replacements.empty()) {
                items.modify([&](std::vector<Item>& rows) {
                    for (Item& row : replacements) {
                        replaceListed(rows, *Traits::key(row), row);
                    }
                });
            }
            if (!fresh.empty()) {
                items.append(std::move(fresh));
            }
        }
        const AnalyticsPageNumbers numbers = Traits::numbers(received);
        metadata.set(std::move(received));
        currentPage_ = numbers.page;
        if (hooks_.pageApplied) {
            hooks_.pageApplied(page);
        }
        if (rules_.failureMemory == Rules::FailureMemory::request) {
            failedRequest_.reset();
        }
        hasLoadedOnce_ = true;
        hasMorePages_ = rules_.presentPageCountDecides && numbers.pageCount
                            ? numbers.page < *numbers.pageCount
                            : computeHasMore(numbers, receivedCount, static_cast<std::int64_t>(items->size()), rules_.per);
        errorMessage.set(std::nullopt);
    }

    /// Replaces the first row of `rows` with identifier `key` by `row`; false when none has it.
    static bool replaceListed(std::vector<Item>& rows, const Key& key, Item& row)
    {
        for (Item& listed : rows) {
            if (Traits::key(listed) == key) {
                listed = std::move(row);
                return true;
            }
        }
        return false;
    }

    void handleFailure(const std::exception_ptr& failure, std::int64_t page, bool reset)
    {
        std::string description;
        if (rules_.fixedFailureText) {
            description = *rules_.fixedFailureText;
        } else {
            description = Architecture::AppError(failure).description();
            logger_->error([&] { return rules_.failurePrefix + description; });
        }
        if (rules_.failureMemory == Rules::FailureMemory::request) {
            failedRequest_ = FailedRequest{page, reset};
        } else if (rules_.failureMemory == Rules::FailureMemory::page) {
            failedPage_ = page;
        }
        errorMessage.set(description);
    }

    Architecture::Task<void> applyFixtures(bool reset, bool showRefreshIndicator)
    {
        if (rules_.fixturesRaiseFlags) {
            if (reset) {
                (showRefreshIndicator ? isRefreshing : isLoading).set(true);
            } else {
                isLoadingMore.set(true);
            }
        }
        if (reset || items->empty()) {
            storeItems(co_await fixtures_->items());
        }
        metadata.set(Traits::fixtureMetadata(rules_.per, static_cast<std::int64_t>(items->size())));
        currentPage_ = 1;
        hasLoadedOnce_ = true;
        hasMorePages_ = false;
        errorMessage.set(std::nullopt);
        isLoading.set(false);
        isRefreshing.set(false);
        isLoadingMore.set(false);
    }

    Rules rules_;
    std::shared_ptr<Architecture::Logger> logger_;
    Fetch fetch_;
    std::optional<Fixtures> fixtures_;
    Hooks hooks_;
    // Open addressing: checking a page's identifiers costs about one cache line each however
    // many are listed (a node-based set walks scattered nodes, more of them cold as the list
    // grows). Only inserted, looked up and cleared: nothing holds its iterators.
    boost::unordered_flat_set<Key, boost::hash<Key>> keys_;
    bool hasLoadedOnce_ = false;
    std::int64_t currentPage_ = 0;
    bool hasMorePages_ = true;
    bool isRequestInFlight_ = false;
    std::optional<FailedRequest> failedRequest_;
    std::optional<std::int64_t> failedPage_;
    std::optional<bool> requestedReset_;
    std::uint64_t generation_ = 0;
};

} // namespace Vantrel
