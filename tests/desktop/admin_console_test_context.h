#pragma once

// The console's dependency context over a scripted admin repository (quiet logger), ids of a
// console test and an administrator's session.

#include "architecture/di/DependencyContext.h"
#include "architecture/logging/NoopLogger.h"
#include "client/admin/admin_scripted_repository.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/session/session_test_support.h"
#include "client/usecases/AdminUseCase.h"
#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "support/quick/QuickHarness.h"

#include <boost/uuid/uuid.hpp>

#include <memory>
#include <string>

namespace Vantrel::AdminConsoleTesting {

inline Architecture::DependencyContext scriptedConsoleContext(std::shared_ptr<AdminTesting::ScriptedAdminRepository> repository)
{
    return Architecture::DependencyContext().overriding([repository](Architecture::DependencyValues& values) {
        const auto quiet = std::make_shared<Architecture::NoopLogger>();
        values.setLogger(quiet);
        setAdminRepository(values, repository);
        setAdminUseCase(values, AdminUseCase(repository, quiet));
    });
}

/// An id whose first byte names the test file and whose last is `n`.
inline boost::uuids::uuid consoleTestID(unsigned char file, unsigned char n)
{
    boost::uuids::uuid id{};
    id.data[0] = file;
    id.data[15] = n;
    return id;
}

inline UserSession consoleAdministrator(unsigned char n = 1)
{
    UserSession made = SessionTestSupport::makeSession(n, "access-" + std::to_string(n), "refresh-" + std::to_string(n));
    User user = made.user();
    user.setIsAdmin(true);
    return UserSession(std::move(user), made.accessToken(), made.refreshToken());
}

/// The console's screen over a console model of its own (an administrator, "en", no window) in
/// the scripted context; its host is followed in C++ and its pages made by the console's builders.
struct ConsoleScreenScene {
    explicit ConsoleScreenScene(std::shared_ptr<AdminTesting::ScriptedAdminRepository> scripted =
                                    std::make_shared<AdminTesting::ScriptedAdminRepository>())
        : repository(std::move(scripted)), context(scriptedConsoleContext(repository)),
          console(std::make_shared<MacAdminNavigationViewModel>(consoleAdministrator(), "en", context)),
          screen(std::make_unique<Desktop::AdminConsoleScreen>(console, std::weak_ptr<MacWindowModel>(),
                                                               Desktop::adminConsoleRoutePage,
                                                               Desktop::adminConsoleHomePage))
    {
    }
    ~ConsoleScreenScene()
    {
        screen.reset();
        QuickTest::pumpEvents();
        console->retire();
        QuickTest::pumpEvents();
    }

    MacAdminPresentationStore& store() { return **console->store; }

    /// Opens `route` under the console's context and waits until it is on top.
    bool open(const AdminNavigationRoute& route)
    {
        console->submitAction(MacAdminNavigationAction::select(route, console->contextID()));
        return QuickTest::waitFor([&] { return !console->path().empty() && console->path().back() == route; });
    }

    std::shared_ptr<AdminTesting::ScriptedAdminRepository> repository;
    Architecture::DependencyContext context;
    std::shared_ptr<MacAdminNavigationViewModel> console;
    std::unique_ptr<Desktop::AdminConsoleScreen> screen;
};

} // namespace Vantrel::AdminConsoleTesting
