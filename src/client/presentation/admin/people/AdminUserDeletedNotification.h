#pragma once

#include "architecture/presentation/Observable.h"

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <string_view>

namespace Vantrel {

/// The process-wide notice that a person's account was deleted from the admin console
/// ("AdminAnalyticsUserDeleted"), carrying the person's identifier. Main thread only: posting
/// calls every subscriber at once, in subscription order.
struct AdminUserDeletedNotification {
    AdminUserDeletedNotification() = delete;

    static constexpr std::string_view name = "AdminAnalyticsUserDeleted";
    using Observer = std::function<void(const boost::uuids::uuid& userID)>;

    /// Calls `observer` for every post from now on, until the subscription ends (keep it in
    /// the owner, so it ends with it).
    [[nodiscard]] static Architecture::Subscription subscribe(Observer observer);
    static void post(const boost::uuids::uuid& userID);
};

} // namespace Vantrel
