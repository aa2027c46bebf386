#pragma once

#include "architecture/presentation/ActionNaming.h"
#include "client/app/AppRootDestination.h"
#include "client/domain/entities/movie/MovieListPage.h"
#include "shell/model/MacContentRoute.h"
#include "shell/window/MacWindowRestorationState.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// The window's one modal route: the legacy list's movie sheet.
struct MacWindowRoute {
    boost::uuids::uuid movie;
    friend bool operator==(const MacWindowRoute&, const MacWindowRoute&) = default;
};

/// Everything that changes a library window besides its own operations: the sidebar, the
/// toolbar, the menu commands, the root view, restoration, the legacy list and the application
/// model. Generations that no longer match the application's make an action do nothing.
struct MacWindowAction {
    using Generation = std::optional<std::uint64_t>;

    struct SelectDestination {
        AppRootDestination destination;
        Generation generation;
    };
    struct RevealDestination {
        AppRootDestination destination;
        Generation generation;
    };
    struct OpenSidebarRoute {
        MacContentRoute route;
        Generation generation;
    };
    struct FocusSearch {
        std::uint64_t generation;
    };
    struct Open {
        MacContentRoute route;
        Generation generation;
    };
    struct ReplacePath {
        std::vector<MacContentRoute> routes;
        Generation generation;
    };
    struct DiscardForwardHistory {
        Generation generation;
    };
    struct RestoreNavigation {
        MacWindowRestorationState snapshot;
    };
    struct SelectMovie {
        boost::uuids::uuid id;
    };
    struct Loaded {
        boost::uuids::uuid ticket;
        std::uint64_t generation;
        MovieListPage page;
    };
    struct Failed {
        boost::uuids::uuid ticket;
        std::uint64_t generation;
    };
    struct Refresh {
        /// The root view's refresh at a change of the application's state. The first one of a
        /// generation reloads no page: the pages of a new sign-in load as they first appear, so a
        /// reload then would only ask the server for the same again.
        bool fromRoot = false;
    };
    struct Back {};
    struct Forward {};
    struct ContinueOffline {};
    struct ReturnOnline {};
    struct ClearSelection {};
    struct ShowDetails {};
    struct DismissDetails {};
    struct Close {};

    std::variant<SelectDestination, RevealDestination, OpenSidebarRoute, FocusSearch, Open, ReplacePath,
                 DiscardForwardHistory, RestoreNavigation, SelectMovie, Loaded, Failed, Refresh, Back, Forward,
                 ContinueOffline, ReturnOnline, ClearSelection, ShowDetails, DismissDetails, Close>
        value;

    static constexpr std::array<std::string_view, 20> caseNames{
        "selectDestination", "revealDestination", "openSidebarRoute", "focusSearch", "open",
        "replacePath",       "discardForwardHistory", "restoreNavigation", "selectMovie", "loaded",
        "failed",            "refresh",           "back",              "forward",      "continueOffline",
        "returnOnline",      "clearSelection",    "showDetails",       "dismissDetails", "close",
    };
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::MacWindowRoute> {
    std::size_t operator()(const Vantrel::MacWindowRoute& route) const noexcept;
};
