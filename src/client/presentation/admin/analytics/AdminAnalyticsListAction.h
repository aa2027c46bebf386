#pragma once

// The actions of an admin analytics list page: the lifecycle, a row that came into view, a
// refresh and a retry of the failed request. `Names` gives the case names (the load-ahead case
// is named by its page).

#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <string_view>
#include <variant>

namespace Vantrel {

struct AdminAnalyticsLoadAheadNames {
    static constexpr std::array<std::string_view, 6> caseNames{"loadNextPageIfNeeded", "load", "appear", "disappear",
                                                               "refresh", "retryFailedRequest"};
};

template <class Names = AdminAnalyticsLoadAheadNames>
struct AdminAnalyticsListAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct LoadNextPageIfNeeded {
        boost::uuids::uuid currentItemID;
        bool operator==(const LoadNextPageIfNeeded&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct RetryFailedRequest {
        bool operator==(const RetryFailedRequest&) const = default;
    };
    std::variant<LoadNextPageIfNeeded, Load, Appear, Disappear, Refresh, RetryFailedRequest> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr auto caseNames = Names::caseNames;
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminAnalyticsListAction loadNextPageIfNeeded(boost::uuids::uuid id) { return {LoadNextPageIfNeeded{id}}; }
    static AdminAnalyticsListAction load() { return {Load{}}; }
    static AdminAnalyticsListAction appear() { return {Appear{}}; }
    static AdminAnalyticsListAction disappear() { return {Disappear{}}; }
    static AdminAnalyticsListAction refresh() { return {Refresh{}}; }
    static AdminAnalyticsListAction retryFailedRequest() { return {RetryFailedRequest{}}; }
    bool operator==(const AdminAnalyticsListAction&) const = default;
};

/// Runs the action on a paged list: load-ahead, the first page once, a refresh, the retry.
template <class Action, class List>
Architecture::Task<void> runAdminAnalyticsListAction(const Action& action, List& list)
{
    if (const auto* next = std::get_if<typename Action::LoadNextPageIfNeeded>(&action.value)) {
        co_await list.loadNextPageIfNeeded(next->currentItemID);
    } else if (std::holds_alternative<typename Action::Load>(action.value)) {
        co_await list.loadFirstPageIfNeeded();
    } else if (std::holds_alternative<typename Action::Refresh>(action.value)) {
        co_await list.refresh();
    } else if (std::holds_alternative<typename Action::RetryFailedRequest>(action.value)) {
        co_await list.retry();
    }
}

} // namespace Vantrel
