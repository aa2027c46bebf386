#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/account/User.h"
#include "client/domain/entities/account/UserSessionPage.h"
#include "network/core/Data.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// Reads users and manages the signed-in user's own account on the server.
class UserRepository {
public:
    virtual ~UserRepository() = default;

    virtual Architecture::Task<User> fetchUser(boost::uuids::uuid id) = 0;
    virtual Architecture::Task<User> fetchCurrentUser() = 0;
    /// One page of the signed-in user's sessions; the numbers are passed on unchecked.
    virtual Architecture::Task<UserSessionPage> fetchCurrentUserSessions(std::int64_t page, std::int64_t per) = 0;
    /// An absent name clears the display name.
    virtual Architecture::Task<User> updateDisplayName(std::optional<std::string> displayName) = 0;
    virtual Architecture::Task<User> uploadProfileImage(VantrelNetwork::Data data, std::string fileName,
                                                        std::string mimeType) = 0;
    virtual Architecture::Task<void> revokeCurrentUserSession(std::string sessionID) = 0;
    virtual Architecture::Task<void> changePassword(std::string currentPassword, std::string newPassword) = 0;
};

} // namespace Vantrel
