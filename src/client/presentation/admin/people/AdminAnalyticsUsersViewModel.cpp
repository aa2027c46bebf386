#include "client/presentation/admin/people/AdminAnalyticsUsersViewModel.h"

#include "client/presentation/admin/people/AdminUITestMode.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vantrel {

using Architecture::Task;

AnalyticsPagedListRules AdminAnalyticsUsersViewModel::rules()
{
    return {.failurePrefix = "Failed to load admin analytics users: ",
            .failureMemory = AnalyticsPagedListRules::FailureMemory::page,
            .dropsStaleResponses = true};
}

AdminAnalyticsUsersViewModel::AdminAnalyticsUsersViewModel(PageLoader pageLoader, EnvironmentLookup environment)
    : pageLoader_(std::move(pageLoader)), environment_(std::move(environment)),
      list(rules(), logger_(), [this](std::int64_t page, std::int64_t per) { return fetchPage(page, per); },
           List::Fixtures{[this] { return AdminUITestMode::isEnabled(environment_); }, [this] { return fixtureUsers(); }})
{
}

Task<AdminUserListPage> AdminAnalyticsUsersViewModel::fetchPage(std::int64_t page, std::int64_t per)
{
    std::optional<std::string> query;
    if (!appliedQuery->empty()) {
        query = appliedQuery.get();
    }
    if (pageLoader_) {
        return pageLoader_(page, per, std::move(query));
    }
    return adminUseCase_().fetchAnalyticsUsers(page, per, std::move(query));
}

Task<std::vector<AdminUserListItem>> AdminAnalyticsUsersViewModel::fixtureUsers()
{
    const Architecture::Date now = co_await clock_()->now();
    User user(AdminUITestMode::fixturePersonID(), AdminUITestMode::fixturePersonEmail, std::nullopt, true, std::nullopt,
              now, now);
    AdminUserStats stats(now, now, now, 1, 1, 1, 1, 120, 45);
    co_return std::vector<AdminUserListItem>{AdminUserListItem(std::move(user), std::move(stats))};
}

Task<void> AdminAnalyticsUsersViewModel::submitSearch()
{
    const std::string trimmed(TextPatterns::trimmingWhitespace(queryInput.get()));
    if (trimmed == appliedQuery.get()) {
        co_return;
    }
    appliedQuery.set(trimmed);
    list.startNewGeneration();
    co_await list.load(1, true, false);
}

void AdminAnalyticsUsersViewModel::removeUser(const boost::uuids::uuid& userID)
{
    if (!list.removeFirst(userID)) {
        return;
    }
    errorMessage.set(std::nullopt);
    if (!metadata->has_value()) {
        return;
    }
    const AdminAnalyticsPageMetadata old = **metadata;
    const auto left = static_cast<std::int64_t>(users->size());
    // max(total, 1) - 1 cannot overflow, and gives the same answer: a total of 0 or less is
    // below the rows left anyway.
    const std::int64_t total = std::max(std::max<std::int64_t>(old.total, 1) - 1, left);
    std::optional<std::int64_t> pageCount;
    if (old.pageCount) {
        if (total == 0) {
            pageCount = 0;
        } else if (old.per <= 0) {
            // Decision: without a usable page size every row is on one page.
            pageCount = 1;
        } else {
            pageCount = std::max<std::int64_t>(
                1, static_cast<std::int64_t>(std::ceil(static_cast<double>(total) / static_cast<double>(old.per))));
        }
    }
    const std::int64_t page = total == 0 ? 1 : (pageCount ? std::min(*pageCount, old.page) : old.page);
    const AdminAnalyticsPageMetadata rewritten(page, old.per, total, pageCount, std::nullopt);
    metadata.set(rewritten);
    list.setHasMorePages(list.computeHasMore(rewritten, 0, left));
}

Task<AdminAnalyticsUsersViewModel::SideEffect> AdminAnalyticsUsersViewModel::handleAction(AdminAnalyticsUsersAction action)
{
    const auto self = shared_from_this();
    if (const auto* next = std::get_if<AdminAnalyticsUsersAction::LoadNextPageIfNeeded>(&action.value)) {
        co_await list.loadNextPageIfNeeded(next->currentItemID);
    } else if (const auto* deleted = std::get_if<AdminAnalyticsUsersAction::UserDeleted>(&action.value)) {
        removeUser(deleted->userID);
    } else if (std::holds_alternative<AdminAnalyticsUsersAction::Load>(action.value)) {
        co_await list.loadFirstPageIfNeeded();
    } else if (std::holds_alternative<AdminAnalyticsUsersAction::Refresh>(action.value)) {
        co_await list.refresh();
    } else if (std::holds_alternative<AdminAnalyticsUsersAction::SubmitSearch>(action.value)) {
        co_await submitSearch();
    } else if (std::holds_alternative<AdminAnalyticsUsersAction::Retry>(action.value)) {
        co_await list.retry();
    }
    co_return SideEffect::none();
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::AdminAnalyticsUsersViewModel, Vantrel::AdminAnalyticsUsersAction>;
