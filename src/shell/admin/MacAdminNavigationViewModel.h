#pragma once

#include "architecture/di/DependencyContext.h"
#include "architecture/navigation/NavigationHistory.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewModel.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/window/MacWindowControls.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What moves the admin console. `select` and `personDeleted` carry the console context their
/// sender captured and are ignored under another one; the others carry none.
struct MacAdminNavigationAction {
    struct Select {
        AdminNavigationRoute route;
        boost::uuids::uuid contextID;
        bool operator==(const Select&) const = default;
    };
    struct PersonDeleted {
        boost::uuids::uuid personID;
        boost::uuids::uuid contextID;
        bool operator==(const PersonDeleted&) const = default;
    };
    struct Overview {
        bool operator==(const Overview&) const = default;
    };
    struct Back {
        bool operator==(const Back&) const = default;
    };
    struct Forward {
        bool operator==(const Forward&) const = default;
    };
    std::variant<Select, PersonDeleted, Overview, Back, Forward> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 5> caseNames{"select", "personDeleted", "overview", "back", "forward"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static MacAdminNavigationAction select(AdminNavigationRoute route, boost::uuids::uuid contextID)
    {
        return {Select{std::move(route), contextID}};
    }
    static MacAdminNavigationAction personDeleted(boost::uuids::uuid personID, boost::uuids::uuid contextID)
    {
        return {PersonDeleted{personID, contextID}};
    }
    static MacAdminNavigationAction overview() { return {Overview{}}; }
    static MacAdminNavigationAction back() { return {Back{}}; }
    static MacAdminNavigationAction forward() { return {Forward{}}; }

    bool operator==(const MacAdminNavigationAction&) const = default;
};

/// The admin console's navigation model, one per library window: its own back and forward
/// stacks of console routes (the window's history rule, `Architecture::NavigationHistory`), the
/// console context (owner, administrator flag and locale, named by `contextID`), and the
/// presentation store of that context. Another user, flag or locale (`reconcile`) starts a new
/// context: new identifier, empty stacks, the old store retired and a new one made. After every
/// action the store hears which routes to keep: the top `retainedHistoryRoutes` of the back
/// stack (the page on screen among them) and as many that Forward reopens first. The stacks
/// themselves keep every route, so Back reaches the first page however long the history; a
/// page whose model was trimmed gets a new one when it is shown again. A visit costs the same
/// however long the history: the stacks change in place and the store hears a bounded list.
///
/// A person's deletion cuts that person's pages out of both stacks (`personDeleted`) and takes
/// the person out of the people list the store holds. The model hears every deletion announced
/// (`AdminUserDeletedNotification`) until it is retired, and handles it under its current
/// context, so a deletion that ends after the administrator moved elsewhere still cuts the
/// pages.
///
/// Main thread only; hold it through `std::shared_ptr`. The window's feature store retires it.
class MacAdminNavigationViewModel final
    : public Architecture::ViewModel<MacAdminNavigationViewModel, MacAdminNavigationAction>,
      public MacAdminNavigationModeling {
public:
    static constexpr std::string_view typeName = "MacAdminNavigationViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::retire;
    using History = Architecture::NavigationHistory<AdminNavigationRoute>;
    using Path = History::Path;
    /// How many routes of each stack, nearest first, the store keeps the models of (as many as
    /// the window restores of its own back stack).
    static constexpr std::size_t retainedHistoryRoutes = 32;

    MacAdminNavigationViewModel(std::optional<UserSession> session, std::optional<std::string> locale,
                                Architecture::DependencyContext context, std::function<void()> onNewRoute = {});
    ~MacAdminNavigationViewModel() override;

    /// The back and forward stacks. Stack actions and the return home notify on every call.
    Architecture::Observable<History> history;
    Architecture::Observable<boost::uuids::uuid> currentContextID;
    Architecture::Observable<bool> authorized{false};
    Architecture::Observable<bool> retired{false};
    Architecture::Observable<std::shared_ptr<MacAdminPresentationStore>> store;

    const Path& path() const noexcept { return history->path(); }
    const Path& forwardPath() const noexcept { return history->forwardPath(); }

    Architecture::Task<SideEffect> handleAction(MacAdminNavigationAction action) override;

    /// Brings the context in line with the session and locale; nothing once retired.
    void reconcile(const std::optional<UserSession>& session, const std::optional<std::string>& locale);
    void select(const AdminNavigationRoute& route, const boost::uuids::uuid& contextID);
    void personDeleted(const boost::uuids::uuid& personID, const boost::uuids::uuid& contextID);
    void returnToOverview();
    /// Ends the model for good: unauthorized, empty stacks, a new context identifier, the store
    /// retired, the action runtime shut down. Once.
    void retire();

    /// Whether `route` belongs to the person: their detail, progress, watch-list and history
    /// pages, and a playback list narrowed to them.
    static bool belongsToPerson(const AdminNavigationRoute& route, const boost::uuids::uuid& personID);

    // MacAdminNavigationModeling
    bool isRetired() const override { return *retired; }
    boost::uuids::uuid contextID() const override { return *currentContextID; }
    bool canPerform(const boost::uuids::uuid& contextID, const std::optional<UserSession>& session) const override;
    bool canBack() const override;
    bool canForward() const override;
    Architecture::Task<void> back() override;
    Architecture::Task<void> forward() override;

private:
    void retainNavigation();
    void changeHistory(const std::function<void(History&)>& change);

    Architecture::DependencyContext context_;
    std::function<void()> onNewRoute_;
    std::optional<boost::uuids::uuid> ownerID_;
    std::optional<std::string> locale_;
    Architecture::Subscription deletions_;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::MacAdminNavigationAction> {
    std::size_t operator()(const Vantrel::MacAdminNavigationAction& action) const noexcept
    {
        return action.value.index();
    }
};

extern template class Architecture::ViewModel<Vantrel::MacAdminNavigationViewModel, Vantrel::MacAdminNavigationAction>;
