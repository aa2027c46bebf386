/*
 * Supplies the adapters that let one paging test drive several models: each one maps the driver's
 * ops to a model's actions, points at the list to read, and builds answer pages from row numbers.
 * MemberDriver calls make() once with its harness and UI-test flag, then action() or next() to
 * start work, page() to answer the held request named by call(), and list() with number() to read
 * the rows back. The probe runs a bare list under a chosen rule set, while the people and person
 * collection adapters run the screen models. Row numbers travel inside identifiers, so page() and
 * number() of one adapter must use the same encoding. The flag is shared by pointer, because the
 * driver changes it after the model exists.
 */
#pragma once

// The members the paging table runs against: a probe model that holds one list under a given
// rule set (the plain rule and each member's departures), and the screen models' own lists.

#include "client/admin/paging_drivers.h"
#include "client/admin/people_test_world.h"

#include "client/presentation/admin/people/AdminAnalyticsUserDetailViewModel.h"
#include "client/presentation/admin/people/AdminAnalyticsUsersViewModel.h"

#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewModel.h"
#include "client/domain/entities/analytics/AdminUserCollections.h"

#include <array>
#include <string_view>
#include <utility>
#include <variant>

namespace Vantrel::PagingTesting {

// The probe's actions: one alternative for each way of driving the list, so that handleAction()
// maps each to a list call.
struct ProbeAction {
    struct Load {
        bool operator==(const Load&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct Retry {
        bool operator==(const Retry&) const = default;
    };
    // Asks for a page outright, without naming a row: `reset` true stands for requestFirst, false
    // for requestNext.
    struct Request {
        bool reset;
        bool operator==(const Request&) const = default;
    };
    // Load-ahead triggered by the row `id`; the identifier may belong to no listed row, which
    // tests the unknown-row case.
    struct Next {
        boost::uuids::uuid id;
        bool operator==(const Next&) const = default;
    };
    std::variant<Load, Refresh, Retry, Request, Next> value;

    static constexpr std::string_view typeName = "Action";
    // Listed in the same order as the alternatives of `value`; adding or moving an alternative
    // means changing both, or actionCase() would pair an action with the wrong name.
    static constexpr std::array<std::string_view, 5> caseNames{"load", "refresh", "retry", "request", "next"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }
    bool operator==(const ProbeAction&) const = default;
};

/// One list under `rules`, fetching "page page=N per=M" from the switchboard. With
/// `collectionStyle` its load asks for a first page while no metadata is held, as a person's
/// collections do.
class PagingProbeModel final : public Architecture::ViewModel<PagingProbeModel, ProbeAction> {
public:
    using Page = AdminUserWatchlistMoviesPage;
    static constexpr std::string_view typeName = "PagingProbeModel";

    // The fetch function and the fixture check each hold their own shared pointer, so the board
    // and the flag live as long as the list that calls them.
    PagingProbeModel(AnalyticsPagedListRules rules, std::shared_ptr<Architecture::Logger> logger,
                     std::shared_ptr<HomeTesting::Switchboard> board, std::shared_ptr<bool> uiTestMode,
                     bool collectionStyle)
        : list(std::move(rules), std::move(logger),
               [board](std::int64_t page, std::int64_t per) {
                   // The driver reads the page number back out of this text: for "page page=3
                   // per=20" it searches for "page=", which skips the bare call name, and parses
                   // up to the space, giving 3. Keep the "page=" spelling and put no other "page="
                   // before it.
                   return board->call<Page>("page", "page=" + std::to_string(page) + " per=" + std::to_string(per));
               },
               AnalyticsPagedList<Page>::Fixtures{[uiTestMode] { return *uiTestMode; },
                                                  []() -> Architecture::Task<std::vector<AdminUserWatchlistMovie>> {
                                                      // These two numbers are repeated in
                                                      // ProbeMember::fixtureRows(), which tells the tests
                                                      // what to expect; change both together.
                                                      co_return std::vector<AdminUserWatchlistMovie>{
                                                          {rowID(90), std::nullopt, std::nullopt, std::nullopt},
                                                          {rowID(91), std::nullopt, std::nullopt, std::nullopt}};
                                                  }}),
          collectionStyle_(collectionStyle)
    {
    }

    // Public so that ProbeMember::list() can hand it to the driver, which reads rows, flags and
    // errors straight from it.
    AnalyticsPagedList<Page> list;

    // Takes the action by value, so it lives in the coroutine frame: the `request` and `next`
    // pointers into it stay valid while a list call is suspended on a held answer.
    Architecture::Task<SideEffect> handleAction(ProbeAction action) override
    {
        if (std::holds_alternative<ProbeAction::Load>(action.value)) {
            if (collectionStyle_) {
                // Metadata is the sign that a first page has been taken in, so a load with
                // metadata present asks for nothing. Without it the load is a reset request, the
                // same call as requestFirst.
                if (!list.metadata->has_value()) {
                    co_await list.requestPage(true);
                }
            } else {
                co_await list.loadFirstPageIfNeeded();
            }
        } else if (std::holds_alternative<ProbeAction::Refresh>(action.value)) {
            // Only the chosen call is evaluated, so one request path is started. In collection
            // style a refresh is therefore indistinguishable from requestFirst.
            co_await (collectionStyle_ ? list.requestPage(true) : list.refresh());
        } else if (std::holds_alternative<ProbeAction::Retry>(action.value)) {
            co_await list.retry();
        } else if (const auto* request = std::get_if<ProbeAction::Request>(&action.value)) {
            co_await list.requestPage(request->reset);
        } else if (const auto* next = std::get_if<ProbeAction::Next>(&action.value)) {
            co_await list.loadNextPageIfNeeded(next->id);
        }
        // Results show only in the list's own fields; no action of the probe yields a side effect.
        co_return SideEffect::none();
    }

private:
    // Affects load and refresh alone; retry, request and next go to the same list calls in both
    // styles.
    bool collectionStyle_;
};

// Builds an answer whose metadata is independent of its rows: two rows with a total of 40 still
// report 20 per page. This lets a test send short, empty or contradictory pages, and `pageCount`
// may be absent.
inline AdminUserWatchlistMoviesPage probePage(const std::vector<int>& rows, std::int64_t page, std::int64_t total,
                                              std::optional<std::int64_t> pageCount)
{
    std::vector<AdminUserWatchlistMovie> items;
    for (int number : rows) {
        items.emplace_back(rowID(number), std::nullopt, std::nullopt, std::nullopt);
    }
    return AdminUserWatchlistMoviesPage(std::move(items), AdminAnalyticsPageMetadata(page, 20, total, pageCount, std::nullopt));
}

/// The probe under the rule set `Rules::make()`.
template <class RuleSet>
struct ProbeMember {
    using Model = PagingProbeModel;
    using Page = PagingProbeModel::Page;
    using Op = PagingDriver::Op;

    static std::string name() { return RuleSet::name; }
    static std::string call() { return "page"; }
    static std::shared_ptr<Model> make(SwitchboardTesting::SwitchboardHarness<Model>& harness,
                                       const std::shared_ptr<bool>& uiTestMode)
    {
        // The request style follows from the rule set instead of being a separate setting:
        // remembering a failure by requested kind turns on collection style. Of the rule sets here
        // only CollectionRules does so, and another one choosing requestedKind would change its
        // load and refresh too.
        const AnalyticsPagedListRules rules = RuleSet::make();
        const bool collectionStyle = rules.failureMemory == AnalyticsPagedListRules::FailureMemory::requestedKind;
        return std::make_shared<Model>(rules, harness.logger, harness.board, uiTestMode, collectionStyle);
    }
    // An empty result means the member does not offer the op. The driver derives
    // hasRequestedKinds() from requestNext and fails the test if an op without an action is
    // started.
    static std::optional<ProbeAction> action(Op op)
    {
        switch (op) {
        case Op::load:
            return ProbeAction{ProbeAction::Load{}};
        case Op::refresh:
            return ProbeAction{ProbeAction::Refresh{}};
        case Op::retry:
            return ProbeAction{ProbeAction::Retry{}};
        case Op::requestFirst:
            // requestFirst and requestNext must be offered or withheld together, since the driver
            // checks only requestNext.
            return RuleSet::requests ? std::optional(ProbeAction{ProbeAction::Request{true}}) : std::nullopt;
        case Op::requestNext:
            return RuleSet::requests ? std::optional(ProbeAction{ProbeAction::Request{false}}) : std::nullopt;
        }
        return std::nullopt;
    }
    // Any number gives a well-formed identifier, so a number that is not listed reaches the list
    // as an unknown row.
    static ProbeAction next(int number) { return ProbeAction{ProbeAction::Next{rowID(number)}}; }
    static AnalyticsPagedList<Page>& list(Model& model) { return model.list; }
    static Page page(const std::vector<int>& rows, std::int64_t page, std::int64_t total,
                     std::optional<std::int64_t> pageCount)
    {
        return probePage(rows, page, total, pageCount);
    }
    static int number(const AdminUserWatchlistMovie& item) { return rowNumber(item.id); }
    static std::vector<int> fixtureRows() { return {90, 91}; }
};

// Sets the failure prefix only, so the list's default rules apply to everything else and the other
// sets can be read as departures from this one.
struct PlainRules {
    static constexpr const char* name = "probe (plain rule)";
    static constexpr bool requests = false;
    static AnalyticsPagedListRules make() { return {.failurePrefix = "Failed to load probe: "}; }
};
// Remembers a failed request by its page and drops stale responses; the rest stays at the
// defaults.
struct PageMemoryRules {
    static constexpr const char* name = "probe (page memory, stale drop)";
    static constexpr bool requests = false;
    static AnalyticsPagedListRules make()
    {
        return {.failurePrefix = "Failed to load probe: ",
                .failureMemory = AnalyticsPagedListRules::FailureMemory::page,
                .dropsStaleResponses = true};
    }
};
// The only set here with `requests` true, which opens requestFirst and requestNext. Its
// requestedKind memory also makes ProbeMember::make() choose collection style, so this set changes
// both the list's rules and the calls the probe makes.
struct CollectionRules {
    static constexpr const char* name = "probe (collection departures)";
    static constexpr bool requests = true;
    static AnalyticsPagedListRules make()
    {
        return {.failurePrefix = "Failed to load probe: ",
                .failureMemory = AnalyticsPagedListRules::FailureMemory::requestedKind,
                .resetClearing = AnalyticsPagedListRules::ResetClearing::metadataOfEmptyList,
                .refreshIndicator = false,
                .loadAheadNeedsFirstPage = false,
                .fixturesRaiseFlags = false};
    }
};
// Pairs two departures, so a reset clears nothing and a further page leaves the error standing;
// failure memory and stale handling remain at the defaults.
struct KeepErrorRules {
    static constexpr const char* name = "probe (error kept on further pages, nothing cleared)";
    static constexpr bool requests = false;
    static AnalyticsPagedListRules make()
    {
        return {.failurePrefix = "Failed to load probe: ",
                .resetClearing = AnalyticsPagedListRules::ResetClearing::nothing,
                .furtherPageClearsError = false};
    }
};

// Only the identifier and the email carry the number; the statistics are all absent, as paging
// looks at identity and not at content.
inline AdminUserListItem personRow(int number)
{
    User user(rowID(number), "p" + std::to_string(number) + "@example.test", std::nullopt, false, std::nullopt,
              std::nullopt, std::nullopt);
    return AdminUserListItem(std::move(user), AdminUserStats(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                             std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                             std::nullopt));
}

inline AdminUserListPage peoplePage(const std::vector<int>& rows, std::int64_t page, std::int64_t total,
                                    std::optional<std::int64_t> pageCount)
{
    std::vector<AdminUserListItem> items;
    for (int number : rows) {
        items.push_back(personRow(number));
    }
    return AdminUserListPage(std::move(items), AdminAnalyticsPageMetadata(page, 20, total, pageCount, std::nullopt));
}

/// The people list.
struct PeopleMember {
    using Model = AdminAnalyticsUsersViewModel;
    using Page = AdminUserListPage;
    using Action = AdminAnalyticsUsersAction;
    using Op = PagingDriver::Op;

    static std::string name() { return "people list"; }
    static std::string call() { return "users"; }
    static std::shared_ptr<Model> make(SwitchboardTesting::SwitchboardHarness<Model>& harness,
                                       const std::shared_ptr<bool>& uiTestMode)
    {
        // The model is constructed inside the scope of the test context, not merely after creating
        // it, so keep the make_shared call within the lambda.
        return PeopleTesting::adminTestContext(harness)
            .scope([&] {
                // Passes on the flag's pointer and not its current value, since setUITestMode()
                // writes through that pointer after the model has been made.
                return std::make_shared<Model>(Model::PageLoader{}, PeopleTesting::uiTestEnvironment(uiTestMode));
            });
    }
    static std::optional<Action> action(Op op)
    {
        switch (op) {
        case Op::load:
            return Action::load();
        case Op::refresh:
            return Action::refresh();
        case Op::retry:
            return Action::retry();
        // The people list has no action for requestFirst or requestNext, so hasRequestedKinds() is
        // false for it.
        default:
            return std::nullopt;
        }
    }
    static Action next(int number) { return Action::loadNextPageIfNeeded(rowID(number)); }
    static AnalyticsPagedList<Page>& list(Model& model) { return model.list; }
    static Page page(const std::vector<int>& rows, std::int64_t page, std::int64_t total,
                     std::optional<std::int64_t> pageCount)
    {
        return peoplePage(rows, page, total, pageCount);
    }
    static int number(const AdminUserListItem& item) { return rowNumber(item.id()); }
    // The number comes from the last two bytes of the fixture's identifier. It is meant for
    // comparing with rows(), which decodes in the same way; rowID() of it need not give back the
    // full identifier.
    static std::vector<int> fixtureRows() { return {rowNumber(AdminUITestMode::fixturePersonID())}; }
};

/// The person inspected by the collection members.
inline boost::uuids::uuid collectionPersonID() { return rowID(4000); }

/// What a person collection member needs of one collection.
template <AdminPersonCollection C>
struct CollectionKind;

// The primary template is declared but not defined, so using a collection without a specialization
// fails to compile. Sessions have none, because CollectionMember handles them in separate
// branches.
template <>
struct CollectionKind<AdminPersonCollection::movieProgress> {
    using Page = AdminUserMovieProgressPage;
    using Next = AdminAnalyticsUserDetailAction::LoadMovieProgressNextPage;
    static auto& list(AdminAnalyticsUserDetailViewModel& model) { return model.movieProgress; }
    // Only the identifier carries the number and the other fields are absent; the same holds for
    // the items of the other collections.
    static AdminUserMovieProgress item(int n) { return {rowID(n), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}; }
};
template <>
struct CollectionKind<AdminPersonCollection::episodeProgress> {
    using Page = AdminUserEpisodeProgressPage;
    using Next = AdminAnalyticsUserDetailAction::LoadEpisodeProgressNextPage;
    static auto& list(AdminAnalyticsUserDetailViewModel& model) { return model.episodeProgress; }
    static AdminUserEpisodeProgress item(int n)
    {
        return {rowID(n), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    }
};
template <>
struct CollectionKind<AdminPersonCollection::watchlistMovies> {
    using Page = AdminUserWatchlistMoviesPage;
    using Next = AdminAnalyticsUserDetailAction::LoadWatchlistMoviesNextPage;
    static auto& list(AdminAnalyticsUserDetailViewModel& model) { return model.watchlistMovies; }
    static AdminUserWatchlistMovie item(int n) { return {rowID(n), std::nullopt, std::nullopt, std::nullopt}; }
};
template <>
struct CollectionKind<AdminPersonCollection::watchlistShows> {
    using Page = AdminUserWatchlistShowsPage;
    using Next = AdminAnalyticsUserDetailAction::LoadWatchlistShowsNextPage;
    static auto& list(AdminAnalyticsUserDetailViewModel& model) { return model.watchlistShows; }
    static AdminUserWatchlistShow item(int n) { return {rowID(n), std::nullopt, std::nullopt, std::nullopt}; }
};
template <>
struct CollectionKind<AdminPersonCollection::devices> {
    using Page = AdminUserDevicePage;
    using Next = AdminAnalyticsUserDetailAction::LoadDevicesNextPage;
    static auto& list(AdminAnalyticsUserDetailViewModel& model) { return model.devices; }
    static AdminUserDevice item(int n) { return {rowID(n), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}; }
};

// Sessions are identified by text: row 7 becomes "session-7", and sessionRowNumber() strips the
// prefix to get 7 back, or gives -1 for an identifier without it.
inline UserSessionSummary sessionRow(int n, bool isCurrent = false)
{
    return UserSessionSummary(sessionRowID(n), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1,
                              isCurrent);
}

/// Builds a page of collection `C` with these rows.
template <AdminPersonCollection C>
typename CollectionKind<C>::Page collectionPage(const std::vector<int>& rows, std::int64_t page, std::int64_t total,
                                                std::optional<std::int64_t> pageCount)
{
    using Kind = CollectionKind<C>;
    // The item type is taken from what item() returns; the call inside decltype is never run.
    std::vector<decltype(Kind::item(0))> items;
    for (int number : rows) {
        items.push_back(Kind::item(number));
    }
    return typename Kind::Page(std::move(items), AdminAnalyticsPageMetadata(page, 20, total, pageCount, std::nullopt));
}

// Separate from collectionPage() because sessions use their own metadata type, without the
// trailing optional value, and text identifiers.
inline UserSessionPage sessionsPage(const std::vector<int>& rows, std::int64_t page, std::int64_t total,
                                    std::optional<std::int64_t> pageCount)
{
    std::vector<UserSessionSummary> items;
    for (int number : rows) {
        items.push_back(sessionRow(number));
    }
    return UserSessionPage(std::move(items), UserSessionPageMetadata(page, 20, total, pageCount));
}

/// One collection of the person model.
template <AdminPersonCollection C>
struct CollectionMember {
    using Model = AdminAnalyticsUserDetailViewModel;
    using Action = AdminAnalyticsUserDetailAction;
    using Op = PagingDriver::Op;
    // Branches on this must stay `if constexpr`: the discarded branch is not instantiated, which
    // keeps CollectionKind from being needed for sessions, where it is undefined.
    static constexpr bool isSessions = C == AdminPersonCollection::sessions;

    static std::string name() { return "person collection " + std::string(rawValue(C)); }
    // The collection's raw value doubles as its switchboard name, so held requests of one
    // collection are counted and answered apart from those of another on the same model.
    static std::string call() { return std::string(rawValue(C)); }
    static std::shared_ptr<Model> make(SwitchboardTesting::SwitchboardHarness<Model>& harness,
                                       const std::shared_ptr<bool>& uiTestMode)
    {
        return PeopleTesting::adminTestContext(harness)
            .scope([&] {
                return std::make_shared<Model>(collectionPersonID(), PeopleTesting::memorySessionStore(harness.keeper),
                                               PeopleTesting::uiTestEnvironment(uiTestMode));
            });
    }
    static std::optional<Action> action(Op op)
    {
        switch (op) {
        case Op::load:
            return Action{Action::LoadCollection{C}};
        // Both ops map to one action, as a refresh of a collection is a request for its first
        // page. Tests of either op therefore exercise the same path.
        case Op::refresh:
        case Op::requestFirst:
            return Action{Action::RefreshCollection{C}};
        case Op::retry:
            return Action{Action::RetryCollection{C}};
        case Op::requestNext:
            // Names no row, unlike next(), which sends the load-ahead action with the identifier
            // of a particular row.
            return Action{Action::LoadMoreCollection{C}};
        }
        return std::nullopt;
    }
    static Action next(int number)
    {
        if constexpr (isSessions) {
            return Action{Action::LoadSessionsNextPage{sessionRowID(number)}};
        } else {
            return Action{typename CollectionKind<C>::Next{rowID(number)}};
        }
    }
    // Returns a reference, so the driver reads the model's live list. The deduced type differs by
    // collection, as only the branch that is kept takes part in the deduction.
    static auto& list(Model& model)
    {
        if constexpr (isSessions) {
            return model.sessions;
        } else {
            return CollectionKind<C>::list(model);
        }
    }
    static auto page(const std::vector<int>& rows, std::int64_t page, std::int64_t total,
                     std::optional<std::int64_t> pageCount)
    {
        if constexpr (isSessions) {
            return sessionsPage(rows, page, total, pageCount);
        } else {
            return collectionPage<C>(rows, page, total, pageCount);
        }
    }
    // A template because the item type varies by collection; sessions expose the identifier
    // through an accessor as optional text, the others as a plain field.
    template <class Item>
    static int number(const Item& item)
    {
        if constexpr (isSessions) {
            return sessionRowNumber(item.id());
        } else {
            return rowNumber(item.id);
        }
    }
    /// Only the sessions have fixtures: two, whose identifiers are no row numbers (-1).
    static std::vector<int> fixtureRows() { return isSessions ? std::vector<int>{-1, -1} : std::vector<int>{}; }
};

/// Every member, by name.
std::vector<std::pair<std::string, DriverFactory>> pagingMembers();

} // namespace Vantrel::PagingTesting
