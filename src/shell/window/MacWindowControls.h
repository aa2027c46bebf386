#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/account/UserSession.h"
#include "shell/window/MacPageRefreshTarget.h"
#include "shell/window/MacWindowModel.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace Vantrel {

/// What the window's controls need of the admin console's navigation model.
class MacAdminNavigationModeling {
public:
    virtual ~MacAdminNavigationModeling() = default;
    virtual bool isRetired() const = 0;
    virtual boost::uuids::uuid contextID() const = 0;
    /// Authorized, still in `contextID`, owned by `session`'s user, who is an administrator.
    virtual bool canPerform(const boost::uuids::uuid& contextID, const std::optional<UserSession>& session) const = 0;
    virtual bool canBack() const = 0;
    virtual bool canForward() const = 0;
    virtual Architecture::Task<void> back() = 0;
    virtual Architecture::Task<void> forward() = 0;
};

/// The admin console's refresh of its current page.
class MacAdminRefreshing {
public:
    virtual ~MacAdminRefreshing() = default;
    virtual bool isAvailable() const = 0;
    virtual bool perform() = 0;
};

/// Back and Forward of one window: inside the admin console while it is the visible top page
/// and has history, otherwise on the window's stacks. A throw-away value; the generation it
/// captures makes a control built before a session change inert. Main thread only.
class MacWindowNavigationControls {
public:
    MacWindowNavigationControls(std::shared_ptr<MacWindowModel> window, std::shared_ptr<MacAdminNavigationModeling> admin);

    bool canBack() const;
    bool canForward() const;
    Architecture::Task<void> back() const;
    Architecture::Task<void> forward() const;
    /// The console, when it is the page on screen and may act for the current session.
    std::shared_ptr<MacAdminNavigationModeling> visibleAdmin() const;

private:
    bool canUseWindow() const;

    std::shared_ptr<MacWindowModel> window_;
    std::shared_ptr<MacAdminNavigationModeling> admin_;
    std::uint64_t generation_;
    std::optional<boost::uuids::uuid> adminContextID_;
};

/// Who owns Refresh for what the window shows, whether it may run, and running it. A throw-away
/// value built from the focused window and the focused values. Main thread only.
class MacWindowRefreshControls {
public:
    MacWindowRefreshControls(std::shared_ptr<MacWindowModel> window, std::shared_ptr<MacAdminNavigationModeling> admin,
                             std::shared_ptr<MacAdminRefreshing> adminRefresh,
                             std::optional<MacPageRefreshTarget> pageRefresh);

    /// False when nothing on the current page can be refreshed.
    bool showsToolbarButton() const;
    bool canRefresh() const;
    /// Runs Refresh when it may; whether a refresh was started.
    bool perform() const;

    struct Owner {
        enum class Kind { page, window, admin, none };
        Kind kind;
        MacPageRefreshTarget::Kind page = MacPageRefreshTarget::Kind::downloads;
        friend bool operator==(const Owner&, const Owner&) = default;
    };
    Owner owner() const;

private:
    std::shared_ptr<MacWindowModel> window_;
    std::shared_ptr<MacAdminRefreshing> adminRefresh_;
    std::optional<MacPageRefreshTarget> pageRefresh_;
    MacWindowNavigationControls navigation_;
    std::uint64_t generation_;
};

} // namespace Vantrel
