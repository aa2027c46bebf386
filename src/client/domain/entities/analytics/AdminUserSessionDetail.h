#pragma once

// A page of a person's sessions, and the inside of one session: its app runs, one page of its
// timeline and its event counters. Read strictly.

#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"
#include "client/domain/entities/analytics/AdminUserSessionActivity.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Vantrel {

using AdminUserSessionActivityPage = AdminAnalyticsListPage<AdminUserSessionActivity>;
using AdminUserSessionTimelinePage = AdminAnalyticsListPage<AdminUserSessionTimelineEvent>;

/// The event counters of one session, taken as the server gives them: six required whole
/// numbers and two optional dates.
struct AdminUserSessionSummary {
    using Date = VantrelNetwork::Date;

    AdminUserSessionSummary(std::int64_t totalEvents, std::int64_t appSessionCount, std::int64_t lifecycleEventCount,
                            std::int64_t screenEventCount, std::int64_t actionEventCount, std::int64_t errorEventCount,
                            std::optional<Date> firstEventAt, std::optional<Date> lastEventAt)
        : totalEvents(totalEvents), appSessionCount(appSessionCount), lifecycleEventCount(lifecycleEventCount),
          screenEventCount(screenEventCount), actionEventCount(actionEventCount), errorEventCount(errorEventCount),
          firstEventAt(firstEventAt), lastEventAt(lastEventAt)
    {
    }

    std::int64_t totalEvents;
    std::int64_t appSessionCount;
    std::int64_t lifecycleEventCount;
    std::int64_t screenEventCount;
    std::int64_t actionEventCount;
    std::int64_t errorEventCount;
    std::optional<Date> firstEventAt;
    std::optional<Date> lastEventAt;

    static constexpr std::string_view typeName = "AdminUserSessionSummary";
    static AdminUserSessionSummary decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserSessionSummary&, const AdminUserSessionSummary&) = default;
};

/// One session with everything recorded inside it; all four parts are required ("appSessions"
/// may be an empty list).
struct AdminUserSessionDetail {
    AdminUserSessionDetail(AdminUserSessionActivity session, std::vector<AdminClientAppSessionSummary> appSessions,
                           AdminUserSessionTimelinePage timeline, AdminUserSessionSummary summary)
        : session(std::move(session)), appSessions(std::move(appSessions)), timeline(std::move(timeline)),
          summary(std::move(summary))
    {
    }

    AdminUserSessionActivity session;
    std::vector<AdminClientAppSessionSummary> appSessions;
    AdminUserSessionTimelinePage timeline;
    AdminUserSessionSummary summary;

    static constexpr std::string_view typeName = "AdminUserSessionDetail";
    static AdminUserSessionDetail decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserSessionDetail&, const AdminUserSessionDetail&) = default;
};

} // namespace Vantrel
