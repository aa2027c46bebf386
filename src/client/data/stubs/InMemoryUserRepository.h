#pragma once

#include "architecture/core/Clock.h"
#include "client/domain/entities/account/UserDTO.h"
#include "client/domain/repositories/UserRepository.h"

#include <boost/uuid/uuid.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Vantrel {

/// A user repository over records held in memory, for code that runs without a server (the
/// default of `UserRepositoryKey`, previews, the test host). Every contract operation first
/// waits `artificialDelay` on the clock (a failed wait, a cancellation for instance, fails the
/// operation with that error and changes nothing), so screens show their loading states.
///
/// The current user is the earliest added user that still has a record. A missing user fails
/// with `AppError::notFound()` ("Resource not found"). Session and password operations always
/// succeed after the delay; their arguments are neither looked at nor kept. Safe to call from
/// any thread: one lock guards the records, and no caller's delay holds up another's.
class InMemoryUserRepository final : public UserRepository {
public:
    using Duration = Architecture::Duration;

    /// Initial users are stored in the given order; a later record with the same id replaces
    /// the earlier one. Without a mapper the standard `UserDTOMapper` is used.
    InMemoryUserRepository(std::shared_ptr<Architecture::Clock> clock, std::vector<UserDTO> initialUsers,
                           Duration artificialDelay, std::optional<UserDTOMapper> mapper = std::nullopt);

    Architecture::Task<User> fetchUser(boost::uuids::uuid id) override;
    Architecture::Task<User> fetchCurrentUser() override;
    /// An empty page whose metadata repeats `page` and `per`, with total 0 and page count 0.
    Architecture::Task<UserSessionPage> fetchCurrentUserSessions(std::int64_t page, std::int64_t per) override;
    /// Replaces only the current user's display name (`updatedAt` is kept as it was).
    Architecture::Task<User> updateDisplayName(std::optional<std::string> displayName) override;
    /// Gives the current user the fixture image address for its id unless it has an image
    /// address already; the bytes, file name and media type are ignored.
    Architecture::Task<User> uploadProfileImage(VantrelNetwork::Data data, std::string fileName,
                                                std::string mimeType) override;
    Architecture::Task<void> revokeCurrentUserSession(std::string sessionID) override;
    Architecture::Task<void> changePassword(std::string currentPassword, std::string newPassword) override;

    /// Stores the record under its id, without delay; a replaced user keeps its position.
    void upsert(UserDTO user);
    /// Removes the record and the first occurrence of the id in the insertion order, if any.
    void remove(const boost::uuids::uuid& id);

    /// "https://profiles.vantrel.invalid/profile/<ID>.jpg", the id upper case.
    static std::string fixtureProfileImageURL(const boost::uuids::uuid& id);

private:
    // The current user's record; drops stale ids at the front of the order. Needs `mutex_`.
    const UserDTO* currentRecordLocked();
    template <class Change>
    User replaceCurrent(Change&& change);

    std::shared_ptr<Architecture::Clock> clock_;
    Duration artificialDelay_;
    UserDTOMapper mapper_;
    std::mutex mutex_;
    std::map<boost::uuids::uuid, UserDTO> storage_;
    std::vector<boost::uuids::uuid> insertionOrder_;
};

} // namespace Vantrel
