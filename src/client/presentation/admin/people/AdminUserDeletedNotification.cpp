#include "client/presentation/admin/people/AdminUserDeletedNotification.h"

#include "architecture/presentation/MainThread.h"

#include <optional>

namespace Vantrel {

namespace {

Architecture::Observable<std::optional<boost::uuids::uuid>>& deletedPersonCenter()
{
    // Never destroyed: subscriptions held by objects that outlive static destruction stay safe.
    static auto* center = new Architecture::Observable<std::optional<boost::uuids::uuid>>();
    return *center;
}

} // namespace

Architecture::Subscription AdminUserDeletedNotification::subscribe(Observer observer)
{
    return deletedPersonCenter().observe([observer = std::move(observer)](const std::optional<boost::uuids::uuid>& id) {
        if (id) {
            observer(*id);
        }
    });
}

void AdminUserDeletedNotification::post(const boost::uuids::uuid& userID)
{
    Architecture::presentation::requireMainThread("AdminUserDeletedNotification", "post");
    deletedPersonCenter().assign(userID);
}

} // namespace Vantrel
