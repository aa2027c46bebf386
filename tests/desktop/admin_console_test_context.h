#pragma once

// The console's dependency context over a scripted admin repository (quiet logger), ids of a
// console test and an administrator's session.

#include "architecture/di/DependencyContext.h"
#include "architecture/logging/NoopLogger.h"
#include "client/admin/admin_scripted_repository.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/session/session_test_support.h"
#include "client/usecases/AdminUseCase.h"

#include <boost/uuid/uuid.hpp>

#include <memory>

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

} // namespace Vantrel::AdminConsoleTesting
