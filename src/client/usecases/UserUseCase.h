#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "architecture/usecase/UseCase.h"
#include "client/domain/entities/account/User.h"
#include "client/domain/entities/account/UserAccountError.h"
#include "client/domain/entities/account/UserSessionPage.h"
#include "client/domain/repositories/UserRepository.h"
#include "client/usecases/UseCaseLog.h"
#include "network/core/Data.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace Vantrel {

/// Reads users and changes the signed-in user's own account through the user repository,
/// passing arguments on unchanged. Every operation logs a start and a success line and one
/// error line per failure. Reads and session revocation fail with `AppError`; the three
/// account changes (display name, profile image, password) fail with `UserAccountError`,
/// which singles out an unsupported media type, an unauthorized reply and a validation reply.
/// Names, file names, media types, image bytes and passwords never reach the log.
///
/// Called as a use case (`callAsFunction`), it fetches the current user on the global
/// executor; its named operations run in the caller's context.
class UserUseCase final : public Architecture::UseCase<std::tuple<>, User> {
public:
    UserUseCase(std::shared_ptr<UserRepository> userRepository, std::shared_ptr<Architecture::Logger> logger);

    Architecture::Task<User> fetchCurrentUser() const;
    Architecture::Task<User> fetchUser(boost::uuids::uuid id) const;
    Architecture::Task<UserSessionPage> fetchSessions(std::int64_t page, std::int64_t per) const;
    Architecture::Task<User> updateDisplayName(std::optional<std::string> displayName) const;
    Architecture::Task<User> uploadProfileImage(VantrelNetwork::Data data, std::string fileName,
                                                std::string mimeType) const;
    Architecture::Task<void> revokeSession(std::string sessionID) const;
    Architecture::Task<void> changePassword(std::string currentPassword, std::string newPassword) const;

    /// `fetchCurrentUser` under the use-case shape.
    Architecture::Task<User> callAsFunction(std::tuple<>) override;

private:
    std::shared_ptr<UserRepository> userRepository_;
    UseCaseLog log_;
};

} // namespace Vantrel
