#pragma once

#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "client/presentation/admin/people/AdminPersonCollection.h"
#include "shell/window/MacWindowControls.h"

#include <boost/uuid/uuid.hpp>

#include <memory>
#include <optional>
#include <variant>

namespace Vantrel {

class MacAdminPresentationStore;
class SessionStore;

/// What a console page hands the window's Refresh: which page to reload, bound to one console
/// context (the store's `refreshContextID`) and one signed-in administrator. It reloads only a
/// screen model the store already holds (the one exception: a download-history category makes
/// its job list), submitting the model's own reload action; it waits for nothing and never
/// fails. Once the store is retired or freed, or the session is another user's, not an
/// administrator's or gone, it is dead for good. A value compared by context, owner and request;
/// it holds the store and the session store weakly. Main thread only.
class MacAdminRefreshTarget final : public MacAdminRefreshing {
public:
    struct Collection {
        boost::uuids::uuid userID;
        AdminPersonCollection collection;
        friend bool operator==(const Collection&, const Collection&) = default;
    };
    struct Overview {
        friend bool operator==(const Overview&, const Overview&) = default;
    };
    /// A route's page, one collection of a person's page, or the console home.
    using Request = std::variant<AdminNavigationRoute, Collection, Overview>;

    /// A target, or none when the store is retired, nobody is signed in, the user is no
    /// administrator or the request can never be refreshed.
    static std::optional<MacAdminRefreshTarget> make(const std::shared_ptr<MacAdminPresentationStore>& store,
                                                     const std::shared_ptr<SessionStore>& sessionStore, Request request);

    bool isAvailable() const override;
    /// Submits the page model's reload; whether an action was submitted.
    bool perform() override;
    /// The same target for another collection of the person's page, unchecked.
    MacAdminRefreshTarget selectingCollection(const boost::uuids::uuid& userID, AdminPersonCollection collection) const;

    const boost::uuids::uuid& contextID() const noexcept { return contextID_; }
    const boost::uuids::uuid& ownerID() const noexcept { return ownerID_; }
    const Request& request() const noexcept { return request_; }

    /// Whether `request` names a page that can be refreshed at all.
    static bool supports(const Request& request);

    friend bool operator==(const MacAdminRefreshTarget& left, const MacAdminRefreshTarget& right)
    {
        return left.contextID_ == right.contextID_ && left.ownerID_ == right.ownerID_ && left.request_ == right.request_;
    }

private:
    MacAdminRefreshTarget(std::weak_ptr<MacAdminPresentationStore> store, std::weak_ptr<SessionStore> sessionStore,
                          boost::uuids::uuid contextID, boost::uuids::uuid ownerID, Request request)
        : store_(std::move(store)), sessionStore_(std::move(sessionStore)), contextID_(contextID), ownerID_(ownerID),
          request_(std::move(request))
    {
    }

    std::weak_ptr<MacAdminPresentationStore> store_;
    std::weak_ptr<SessionStore> sessionStore_;
    boost::uuids::uuid contextID_;
    boost::uuids::uuid ownerID_;
    Request request_;
};

} // namespace Vantrel
