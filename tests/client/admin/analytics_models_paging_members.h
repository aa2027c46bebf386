/*
 * Gives several analytics view models one static interface, so that the same paging checks can
 * drive them all. A member builds its model with `make`, turns operations into the model's
 * actions, and builds the pages that answer the switchboard. The shared base does this work and
 * calls back into the derived type for what differs: `retry`, `row` and `pageOf`. Rows are known
 * by small numbers, which `rowID` turns into ids on the way in and `rowNumber` turns back when the
 * list is read.
 */
#pragma once

// The analytics screen models' lists as members of the paging table: the access-session
// history, the Issues page's recent errors, and the show and movie insights. Each model is made
// with a page loader that asks the switchboard "page page=N per=M", and its UI-test switch (where
// it has one) reads the driver's flag.

#include "client/admin/paging_drivers.h"

#include "client/presentation/admin/analytics/AdminAnalyticsErrorsViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsTitleInsightsViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsUserSessionsViewModel.h"

#include "architecture/di/DependencyKeys.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::PagingTesting {

/// What the analytics members share: the switchboard loader, the environment, the ops.
template <class Derived, class ModelType, class PageType>
struct AnalyticsMemberBase {
    using Model = ModelType;
    using Page = PageType;
    using Op = PagingDriver::Op;

    // Must stay equal to the name that `loader` passes to the switchboard, or an answer would wait
    // for a call that is never made.
    static std::string call() { return "page"; }
    /// Load, refresh and retry; the members have no requested kinds.
    static std::optional<typename ModelType::Action> action(Op op)
    {
        switch (op) {
        case Op::load:
            return ModelType::Action::load();
        case Op::refresh:
            return ModelType::Action::refresh();
        case Op::retry:
            // Taken from the derived type because the models name this action differently:
            // `retryRecent` for the recent errors, `retryFailedRequest` for the others.
            return Derived::retry();
        default:
            return std::nullopt;
        }
    }
    // `number` is a row's number, not a page's. The action names a row, and the model decides
    // whether reaching it calls for another page.
    static typename ModelType::Action next(int number) { return ModelType::Action::loadNextPageIfNeeded(rowID(number)); }
    static auto loader(const std::shared_ptr<HomeTesting::Switchboard>& board)
    {
        // The loader holds a share of the switchboard, so the model may keep it for as long as it
        // lives. A request for page 2 is recorded as "page=2 per=20".
        return [board](std::int64_t page, std::int64_t per) {
            return board->call<Page>("page", "page=" + std::to_string(page) + " per=" + std::to_string(per));
        };
    }
    static EnvironmentLookup environment(const std::shared_ptr<bool>& uiTestMode)
    {
        // The flag is read at each lookup and not copied when the model is made, so changing it
        // later affects the next lookup.
        return [uiTestMode](std::string_view name) -> std::optional<std::string> {
            if (name == "VANTREL2_UI_TEST_MODE" && *uiTestMode) {
                return "1";
            }
            return std::nullopt;
        };
    }
    template <class Make>
    static std::shared_ptr<Model> madeIn(SwitchboardTesting::SwitchboardHarness<Model>& harness, Make make)
    {
        // No use case is supplied, because the pages come from the loader. The logger and the
        // clock are the harness's own, which lets a test look at them.
        return Architecture::DependencyContext()
            .overriding([&](Architecture::DependencyValues& values) {
                values.set<Architecture::LoggerKey>(harness.logger);
                values.set<Architecture::ClockKey>(harness.clock);
            })
            .scope(make);
    }
    static Page page(const std::vector<int>& rows, std::int64_t page, std::int64_t total,
                     std::optional<std::int64_t> pageCount)
    {
        std::vector<typename AnalyticsPageTraits<Page>::Item> items;
        for (int number : rows) {
            items.push_back(Derived::row(number));
        }
        // The page size is stated as 20 whatever the number of rows, and no snapshot is given.
        // Short, empty or contradictory pages can therefore be built by choosing `rows`, `total`
        // and `pageCount` freely.
        return Derived::pageOf(std::move(items), AdminAnalyticsPageMetadata(page, 20, total, pageCount, std::nullopt));
    }
    template <class Item>
    static int number(const Item& item)
    {
        return rowNumber(item.id);
    }
    // The default for a model without fixture rows. A member replaces it by hiding the name, so it
    // must be asked for through the member type and not through this base.
    static std::vector<int> fixtureRows() { return {}; }
};

struct SessionHistoryMember
    : AnalyticsMemberBase<SessionHistoryMember, AdminAnalyticsUserSessionsViewModel, AdminUserSessionActivityPage> {
    using Action = AdminAnalyticsUserSessionsAction;
    static std::string name() { return "access-session history"; }
    static std::shared_ptr<Model> make(SwitchboardTesting::SwitchboardHarness<Model>& harness,
                                       const std::shared_ptr<bool>& uiTestMode)
    {
        return madeIn(harness, [&] {
            return std::make_shared<Model>(std::nullopt, loader(harness.board), environment(uiTestMode));
        });
    }
    static Action retry() { return Action::retryFailedRequest(); }
    static AnalyticsPagedList<Page>& list(Model& model) { return model.list; }
    static AdminUserSessionActivity row(int number)
    {
        // Only the row's own id depends on `number`; the remaining values are the same for every
        // row. Two rows with one number are therefore duplicates to the model.
        return AdminUserSessionActivity(rowID(number), rowID(0), "row@example.test", std::nullopt, std::nullopt,
                                        std::nullopt, VantrelNetwork::Date{}, VantrelNetwork::Date{}, std::nullopt, 0,
                                        false, std::nullopt);
    }
    static Page pageOf(std::vector<AdminUserSessionActivity> items, AdminAnalyticsPageMetadata metadata)
    {
        return Page(std::move(items), metadata);
    }
    // Given as row numbers, so they can be compared directly with what `number` returns for the
    // listed items.
    static std::vector<int> fixtureRows() { return {0xC001, 0xC002}; }
};

struct RecentErrorsMember
    : AnalyticsMemberBase<RecentErrorsMember, AdminAnalyticsErrorsViewModel, AdminErrorEventsPage> {
    using Action = AdminAnalyticsErrorsAction;
    static std::string name() { return "Issues page's recent errors"; }
    static std::shared_ptr<Model> make(SwitchboardTesting::SwitchboardHarness<Model>& harness,
                                       const std::shared_ptr<bool>& uiTestMode)
    {
        return madeIn(harness, [&] {
            return std::make_shared<Model>(
                []() -> Architecture::Task<AdminErrorSummary> { co_return AdminErrorSummary(0, {}, {}, {}, {}); },
                loader(harness.board), environment(uiTestMode));
        });
    }
    static Action retry() { return Action::retryRecent(); }
    static AnalyticsPagedList<Page>& list(Model& model) { return model.recent; }
    static AdminErrorEvent row(int number)
    {
        return AdminErrorEvent(rowID(number), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    static Page pageOf(std::vector<AdminErrorEvent> items, AdminAnalyticsPageMetadata metadata)
    {
        return Page(std::move(items), metadata);
    }
    static std::vector<int> fixtureRows() { return {0xA006}; }
};

template <class Kind, class Item>
struct TitleInsightsMember
    : AnalyticsMemberBase<TitleInsightsMember<Kind, Item>, AdminAnalyticsTitleInsightsViewModel<Kind>, typename Kind::Page> {
    using Base = AnalyticsMemberBase<TitleInsightsMember<Kind, Item>, AdminAnalyticsTitleInsightsViewModel<Kind>,
                                     typename Kind::Page>;
    using Model = typename Base::Model;
    using Page = typename Base::Page;
    using Action = AdminAnalyticsListAction<>;
    static std::string name() { return std::string(Kind::typeName); }
    // The flag is accepted to keep the common signature, but these models take no environment. The
    // title id is fixed at row 7.
    static std::shared_ptr<Model> make(SwitchboardTesting::SwitchboardHarness<Model>& harness, const std::shared_ptr<bool>&)
    {
        return Base::madeIn(harness, [&] { return std::make_shared<Model>(rowID(7), Base::loader(harness.board)); });
    }
    static Action retry() { return Action::retryFailedRequest(); }
    static AnalyticsPagedList<Page>& list(Model& model) { return model.list; }
    static Item row(int number)
    {
        // The two item types take different numbers of arguments, six and eight. `if constexpr`
        // drops the branch that wouldn't compile for the type in use.
        if constexpr (std::is_same_v<Item, AdminContentViewerItem>) {
            return Item(rowID(number), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        } else {
            return Item(rowID(number), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt);
        }
    }
    static Page pageOf(std::vector<Item> items, AdminAnalyticsPageMetadata metadata)
    {
        // The first two parts of the page stay empty, since the paging checks look only at the
        // list.
        return Page(std::nullopt, std::nullopt, std::move(items), metadata);
    }
};

using ShowInsightsMember = TitleInsightsMember<AdminShowInsightsKind, AdminContentEpisodeListItem>;
using MovieInsightsMember = TitleInsightsMember<AdminMovieInsightsKind, AdminContentViewerItem>;

} // namespace Vantrel::PagingTesting
