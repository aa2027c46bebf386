/*
 * Keeps user records in a map by id, beside a list of ids in insertion order that decides who the
 * current user is. Operations that fetch or change a user sleep first and only then take the lock;
 * upsert and remove take it at once. Records are held as transfer objects and mapped to the domain
 * user for each answer. After construction both containers are touched only under the one lock,
 * and a stale id left in the list is dropped when it reaches the front.
 */
#include "client/data/stubs/InMemoryUserRepository.h"

#include "architecture/core/AppError.h"

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cctype>

namespace Vantrel {

InMemoryUserRepository::InMemoryUserRepository(std::shared_ptr<Architecture::Clock> clock,
                                               std::vector<UserDTO> initialUsers, Duration artificialDelay,
                                               std::optional<UserDTOMapper> mapper)
    : clock_(std::move(clock)), artificialDelay_(artificialDelay), mapper_(mapper.value_or(UserDTOMapper{}))
{
    for (UserDTO& user : initialUsers) {
        // Copied before the move below, since the list needs the id afterwards. A repeated initial
        // id is listed twice but stored once.
        const boost::uuids::uuid id = user.id();
        storage_.insert_or_assign(id, std::move(user));
        insertionOrder_.push_back(id);
    }
}

std::string InMemoryUserRepository::fixtureProfileImageURL(const boost::uuids::uuid& id)
{
    std::string text = boost::uuids::to_string(id);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return "https://profiles.vantrel.invalid/profile/" + text + ".jpg";
}

// After initial users A, A, B, remove(A) leaves the list at A, B with no record for A; the loop
// drops that A and returns B. The pointer goes into storage_, so it may be used only while the
// caller keeps the lock.
const UserDTO* InMemoryUserRepository::currentRecordLocked()
{
    while (!insertionOrder_.empty()) {
        if (auto found = storage_.find(insertionOrder_.front()); found != storage_.end()) {
            return &found->second;
        }
        insertionOrder_.erase(insertionOrder_.begin());
    }
    return nullptr;
}

template <class Change>
User InMemoryUserRepository::replaceCurrent(Change&& change)
{
    std::lock_guard lock(mutex_);
    const UserDTO* current = currentRecordLocked();
    if (!current) {
        throw Architecture::AppError::notFound();
    }
    UserDTO replaced = change(*current);
    // Mapped before storing, so if the mapping throws, the old record stays in place.
    const User user = mapper_.domain(replaced);
    storage_.insert_or_assign(replaced.id(), std::move(replaced));
    return user;
}

Architecture::Task<User> InMemoryUserRepository::fetchUser(boost::uuids::uuid id)
{
    co_await clock_->sleep(artificialDelay_);
    // Taken only after the sleep: a std::mutex must be unlocked by the thread that locked it, and
    // a coroutine may resume on another.
    std::lock_guard lock(mutex_);
    auto found = storage_.find(id);
    if (found == storage_.end()) {
        throw Architecture::AppError::notFound();
    }
    co_return mapper_.domain(found->second);
}

Architecture::Task<User> InMemoryUserRepository::fetchCurrentUser()
{
    co_await clock_->sleep(artificialDelay_);
    std::lock_guard lock(mutex_);
    const UserDTO* current = currentRecordLocked();
    if (!current) {
        throw Architecture::AppError::notFound();
    }
    co_return mapper_.domain(*current);
}

Architecture::Task<UserSessionPage> InMemoryUserRepository::fetchCurrentUserSessions(std::int64_t page,
                                                                                     std::int64_t per)
{
    co_await clock_->sleep(artificialDelay_);
    co_return UserSessionPage({}, UserSessionPageMetadata(page, per, 0, 0));
}

Architecture::Task<User> InMemoryUserRepository::updateDisplayName(std::optional<std::string> displayName)
{
    co_await clock_->sleep(artificialDelay_);
    co_return replaceCurrent([&](const UserDTO& user) {
        // The name can be moved out because replaceCurrent calls the change at most once.
        return UserDTO(user.id(), user.email(), std::move(displayName), user.isAdmin(), user.profileImageURL(),
                       user.createdAt(), user.updatedAt());
    });
}

Architecture::Task<User> InMemoryUserRepository::uploadProfileImage(VantrelNetwork::Data, std::string, std::string)
{
    co_await clock_->sleep(artificialDelay_);
    co_return replaceCurrent([](const UserDTO& user) {
        std::string url = user.profileImageURL().value_or(fixtureProfileImageURL(user.id()));
        return UserDTO(user.id(), user.email(), user.displayName(), user.isAdmin(), std::move(url), user.createdAt(),
                       user.updatedAt());
    });
}

Architecture::Task<void> InMemoryUserRepository::revokeCurrentUserSession(std::string)
{
    co_await clock_->sleep(artificialDelay_);
}

Architecture::Task<void> InMemoryUserRepository::changePassword(std::string, std::string)
{
    co_await clock_->sleep(artificialDelay_);
}

void InMemoryUserRepository::upsert(UserDTO user)
{
    std::lock_guard lock(mutex_);
    const boost::uuids::uuid id = user.id();
    storage_.insert_or_assign(id, std::move(user));
    // A known id is not listed again, so replacing the current user does not move it behind the
    // others.
    if (std::find(insertionOrder_.begin(), insertionOrder_.end(), id) == insertionOrder_.end()) {
        insertionOrder_.push_back(id);
    }
}

void InMemoryUserRepository::remove(const boost::uuids::uuid& id)
{
    std::lock_guard lock(mutex_);
    storage_.erase(id);
    if (auto found = std::find(insertionOrder_.begin(), insertionOrder_.end(), id); found != insertionOrder_.end()) {
        insertionOrder_.erase(found);
    }
}

} // namespace Vantrel
