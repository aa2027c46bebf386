#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "client/session/SessionStorage.h"

#include <memory>
#include <optional>
#include <vector>

namespace Vantrel {

/// The observable session state for the user interface: the active session, the signed-in
/// sessions with usable tokens (the active one first) and whether someone is signed in. It
/// follows the session storage's stream, re-reads a state snapshot after every signal and never
/// applies a snapshot older than the one it shows. Screens persist, update, remove and clear
/// sessions through it; each request writes one log line and refreshes the state afterwards.
///
/// Confined to the main actor. Hold it through `std::shared_ptr` (`make`); releasing it ends
/// the observation.
class SessionStore : public std::enable_shared_from_this<SessionStore> {
public:
    static std::shared_ptr<SessionStore> make(std::shared_ptr<SessionStorage> storage,
                                              std::shared_ptr<Architecture::Logger> logger);
    ~SessionStore();
    SessionStore(const SessionStore&) = delete;
    SessionStore& operator=(const SessionStore&) = delete;

    /// The active session. Notifies only when it changes.
    const Architecture::Observable<std::optional<UserSession>>& session() const noexcept { return session_; }
    /// The usable signed-in sessions, the active one first.
    const Architecture::Observable<std::vector<UserSession>>& loggedInSessions() const noexcept
    {
        return loggedInSessions_;
    }
    /// True when a session is shown and its tokens are usable.
    bool isAuthenticated() const;

    /// Stores the session and makes it active; the storage's answer.
    Architecture::Task<bool> persistSession(UserSession session);
    /// The session the session storage holds now, or none.
    Architecture::Task<std::optional<UserSession>> currentPersistedSession();
    Architecture::Task<void> updateUserPersisted(User user);
    /// As `updateUserPersisted`, in a main-actor task; returns at once.
    void updateUser(User user);
    /// Signs everything out in a main-actor task; returns at once.
    void clear();
    Architecture::Task<SessionRemovalResult> removeSessionPersisted(boost::uuids::uuid userID);
    /// Removes the session only while it still holds these tokens.
    Architecture::Task<SessionRemovalResult> removeSessionPersisted(boost::uuids::uuid userID,
                                                                    std::string expectedAccessToken,
                                                                    std::string expectedRefreshToken);
    /// `notFound` at once (no storage call, no log line) when no session is shown.
    Architecture::Task<SessionRemovalResult> removeCurrentSessionPersisted();

    /// Shows a snapshot of the storage (the observation and every request do this): only
    /// sessions with usable tokens, the snapshot's active user first when it is among them,
    /// else the first usable one. A snapshot older than the shown one is dropped.
    void applyStorageSnapshot(const SessionStorage::StateSnapshot& snapshot);

private:
    SessionStore(std::shared_ptr<SessionStorage> storage, std::shared_ptr<Architecture::Logger> logger);

    void bootstrap();
    static Architecture::Task<void> observe(std::shared_ptr<SessionStorage> storage, std::weak_ptr<SessionStore> store);
    Architecture::Task<void> refresh();
    void upsertLoggedSession(const UserSession& session);

    std::shared_ptr<SessionStorage> storage_;
    std::shared_ptr<Architecture::Logger> logger_;
    std::optional<Architecture::TaskHandle<void>> streamTask_;
    std::optional<std::uint64_t> appliedStateRevision_;
    Architecture::Observable<std::optional<UserSession>> session_;
    Architecture::Observable<std::vector<UserSession>> loggedInSessions_;
};

} // namespace Vantrel
