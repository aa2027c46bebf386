#pragma once

// One face for every member of the analytics paged list in tests: a driver starts the member's
// actions (outside the queue, so they overlap, or through it), answers or fails the request it
// holds on the switchboard and reads the list back. Rows are told apart by small numbers.

#include "client/switchboard_harness.h"

#include "architecture/di/DependencyContext.h"
#include "client/presentation/admin/shared/AnalyticsPagedList.h"

#include <boost/uuid/uuid.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::PagingTesting {

/// A row's identifier: its number in the last two bytes.
inline boost::uuids::uuid rowID(int number)
{
    boost::uuids::uuid id{};
    id.data[0] = 0x5A;
    id.data[14] = static_cast<std::uint8_t>(number >> 8);
    id.data[15] = static_cast<std::uint8_t>(number);
    return id;
}
inline int rowNumber(const boost::uuids::uuid& id) { return id.data[14] * 256 + id.data[15]; }
inline std::string sessionRowID(int number) { return "session-" + std::to_string(number); }
inline int sessionRowNumber(const std::optional<std::string>& id)
{
    return id && id->starts_with("session-") ? std::stoi(id->substr(8)) : -1;
}

inline std::vector<int> numbers(int first, int last)
{
    std::vector<int> result;
    for (int number = first; number <= last; ++number) {
        result.push_back(number);
    }
    return result;
}

/// The page number of a switchboard call "name page=N …".
inline std::int64_t pageOfCall(const std::string& call)
{
    const std::size_t at = call.find("page=");
    return at == std::string::npos ? -1 : std::stoll(call.substr(at + 5));
}

class PagingDriver {
public:
    enum class Op { load, refresh, retry, requestFirst, requestNext };
    /// Where a member's own paging rule replaces the shared one.
    enum class Departure {
        /// More pages exist only while the page is below a present page count (0 included),
        /// else while fewer rows than the total are listed: a full page promises nothing.
        countedMore,
        /// An answer for another page than the one asked for is refused.
        checkedPages,
        /// The next-page action names no row: it asks whenever more pages exist.
        nextWithoutRow,
        /// A retry with no failed request loads the first page.
        retryLoadsFirstPage,
    };

    virtual ~PagingDriver() = default;
    virtual std::string name() const = 0;
    virtual const AnalyticsPagedListRules& rules() const = 0;
    virtual bool hasFixtures() const = 0;
    /// The fixture rows' numbers (members with fixtures).
    virtual std::vector<int> fixtureRows() const { return {}; }
    /// Whether the member offers `requestFirst`/`requestNext` (the collections).
    virtual bool hasRequestedKinds() const = 0;
    virtual void setUITestMode(bool enabled) = 0;
    virtual bool departs(Departure) const { return false; }

    /// Handles an action at once, outside the queue.
    virtual void start(Op op) = 0;
    /// Load-ahead for the row `number` (a number not listed is an unknown row).
    virtual void startNext(int number) = 0;
    /// Submits an action to the queue and returns.
    virtual void queue(Op op) = 0;

    virtual std::size_t heldCount() = 0;
    virtual void answer(const std::vector<int>& rows, std::int64_t page, std::int64_t total,
                        std::optional<std::int64_t> pageCount) = 0;
    virtual void fail(std::exception_ptr error) = 0;
    virtual void settle() = 0;

    virtual std::vector<std::int64_t> requestedPages() = 0;
    virtual std::vector<int> rows() = 0;
    virtual bool hasMorePages() = 0;
    virtual bool hasMetadata() = 0;
    virtual std::optional<std::string> errorMessage() = 0;
    virtual bool isLoading() = 0;
    virtual bool isRefreshing() = 0;
    virtual bool isLoadingMore() = 0;
    virtual std::vector<std::string> lines() = 0;
};

/// A driver over one list of a model. `Member` tells how to make the model, which actions stand
/// for the ops, which list to read and how to build a page:
///   using Model; using Page;
///   static std::string name(); static std::string call();  (the switchboard name)
///   static AnalyticsPagedListRules rules();
///   static std::shared_ptr<Model> make(Harness&, const std::shared_ptr<bool>& uiTestMode);
///   static std::optional<typename Model::Action> action(PagingDriver::Op);
///   static typename Model::Action next(int number);
///   static AnalyticsPagedList<Page>& list(Model&);
///   static Page page(const std::vector<int>&, page, total, pageCount);
///   static int number(const Item&);
///   static std::vector<int> fixtureRows();  (empty: no UI-test mode)
/// and where the member has its own rule:
///   static bool departs(PagingDriver::Departure);
///   static bool hasMore(Model&);  (in place of the list's `hasMorePages`)
template <class Member>
class MemberDriver final : public PagingDriver {
public:
    using Model = typename Member::Model;
    using Harness = SwitchboardTesting::SwitchboardHarness<Model>;

    MemberDriver() { harness_.model = Member::make(harness_, uiTestMode_); }

    std::string name() const override { return Member::name(); }
    const AnalyticsPagedListRules& rules() const override { return Member::list(*harness_.model).rules(); }
    bool hasFixtures() const override { return !Member::fixtureRows().empty(); }
    std::vector<int> fixtureRows() const override { return Member::fixtureRows(); }
    bool hasRequestedKinds() const override { return Member::action(Op::requestNext).has_value(); }
    void setUITestMode(bool enabled) override { *uiTestMode_ = enabled; }
    bool departs(Departure departure) const override
    {
        if constexpr (requires { Member::departs(departure); }) {
            return Member::departs(departure);
        } else {
            return false;
        }
    }

    void start(Op op) override
    {
        auto action = Member::action(op);
        ASSERT_TRUE(action.has_value()) << name();
        harness_.start(std::move(*action));
    }
    void startNext(int number) override { harness_.start(Member::next(number)); }
    void queue(Op op) override
    {
        auto action = Member::action(op);
        ASSERT_TRUE(action.has_value()) << name();
        harness_.model->submitAction(std::move(*action));
        harness_.quiesce();
    }

    std::size_t heldCount() override { return harness_.board->heldCount(Member::call()); }
    void answer(const std::vector<int>& rows, std::int64_t page, std::int64_t total,
                std::optional<std::int64_t> pageCount) override
    {
        harness_.release(Member::call(), Member::page(rows, page, total, pageCount));
    }
    void fail(std::exception_ptr error) override { harness_.fail(Member::call(), std::move(error)); }
    void settle() override { harness_.quiesce(); }

    std::vector<std::int64_t> requestedPages() override
    {
        std::vector<std::int64_t> pages;
        for (const std::string& call : harness_.board->calls(Member::call())) {
            pages.push_back(pageOfCall(call));
        }
        return pages;
    }
    std::vector<int> rows() override
    {
        std::vector<int> result;
        for (const auto& item : list().items.get()) {
            result.push_back(Member::number(item));
        }
        return result;
    }
    bool hasMorePages() override
    {
        if constexpr (requires(Model& model) { Member::hasMore(model); }) {
            return Member::hasMore(*harness_.model);
        } else {
            return list().hasMorePages();
        }
    }
    bool hasMetadata() override { return list().metadata->has_value(); }
    std::optional<std::string> errorMessage() override { return list().errorMessage.get(); }
    bool isLoading() override { return list().isLoading.get(); }
    bool isRefreshing() override { return list().isRefreshing.get(); }
    bool isLoadingMore() override { return list().isLoadingMore.get(); }
    std::vector<std::string> lines() override { return harness_.lines(); }

    Harness& harness() { return harness_; }

private:
    auto& list() { return Member::list(*harness_.model); }

    std::shared_ptr<bool> uiTestMode_ = std::make_shared<bool>(false);
    Harness harness_;
};

using DriverFactory = std::function<std::unique_ptr<PagingDriver>()>;

template <class Member>
DriverFactory driverOf()
{
    return [] { return std::make_unique<MemberDriver<Member>>(); };
}

} // namespace Vantrel::PagingTesting
