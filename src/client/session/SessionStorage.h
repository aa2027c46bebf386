#pragma once

#include "architecture/runtime/AsyncStream.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/session/SessionPersistence.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The result of every removal of a stored session.
class SessionRemovalResult {
public:
    enum class Kind {
        /// Removed from the stored and the in-memory state.
        removed,
        /// Nothing removed: no session of that user, or its tokens are no longer the expected
        /// ones (a newer sign-in or refresh replaced them).
        notFound,
        /// Writing the stored state failed; nothing changed.
        persistenceFailed,
    };

    static SessionRemovalResult removed(bool wasActive) { return {Kind::removed, wasActive}; }
    static SessionRemovalResult notFound() { return {Kind::notFound, false}; }
    static SessionRemovalResult persistenceFailed() { return {Kind::persistenceFailed, false}; }

    Kind kind() const noexcept { return kind_; }
    /// For `removed`: whether it was the active session.
    bool wasActive() const noexcept { return wasActive_; }
    /// True unless persisting failed: the session is not stored afterwards.
    bool ensuresSessionIsAbsent() const noexcept { return kind_ != Kind::persistenceFailed; }

    friend bool operator==(const SessionRemovalResult&, const SessionRemovalResult&) = default;

private:
    SessionRemovalResult(Kind kind, bool wasActive) : kind_(kind), wasActive_(wasActive) {}
    Kind kind_;
    bool wasActive_;
};

/// The single owner of the signed-in state: the active session, every session signed in on
/// this device (one per user, the active one first) and a revision that counts publications.
///
/// An actor: its operations run one at a time on its own serial executor. Every change is
/// written through `SessionPersistence` on the main actor first, then applied, then published
/// to every `stream()`. Changes take mutation access, first in first out, and keep it across
/// their persistence write; the identity hooks run outside it (the before-change hook before
/// the access is taken, the aborted- and did-change hooks after it is released), so a hook may
/// call any operation, changes included. Every change of the active user and every `clear()`
/// clears the stream authorizations. Hold it through `std::shared_ptr` (`make`).
class SessionStorage : public std::enable_shared_from_this<SessionStorage> {
public:
    using UUID = boost::uuids::uuid;
    using Date = VantrelNetwork::Date;
    /// Called with (previous user ID, next user ID) on the storage's executor; may suspend and
    /// may call the storage.
    using IdentityHook = std::function<Architecture::Task<void>(std::optional<UUID>, std::optional<UUID>)>;

    /// The stream proxy's registrations, as the storage drives them.
    struct StreamAuthorization {
        /// Forgets every registered stream and cuts its transfers.
        std::function<void()> clearAll;
        /// Gives the registrations of the base URL the token.
        std::function<void(const std::string& token, const VantrelNetwork::URL& baseURL)> updateToken;
        /// The process-wide stream proxy.
        static StreamAuthorization live();
    };

    struct StateSnapshot {
        std::uint64_t revision = 0;
        std::optional<UserSession> session;
        std::vector<UserSession> sessions;

        friend bool operator==(const StateSnapshot&, const StateSnapshot&) = default;
    };

    struct Hooks {
        IdentityHook beforeActiveUserIdentityChange;
        IdentityHook activeUserIdentityChangeAborted;
        IdentityHook activeUserIdentityDidChange;
    };

    /// Loads the stored state synchronously on the calling thread (the main thread, where the
    /// persistence's work belongs). A failed load starts signed out; `credentialStorageError()`
    /// tells why. Nothing is published.
    static std::shared_ptr<SessionStorage> make(SessionPersistence persistence, Hooks hooks = {},
                                                StreamAuthorization streamAuthorization = StreamAuthorization::live(),
                                                Architecture::Executor* target = nullptr);

    // Reads.
    Architecture::Task<std::optional<UserSession>> currentSession();
    Architecture::Task<std::vector<UserSession>> allSessions();
    Architecture::Task<std::optional<UserSession>> session(UUID userID);
    Architecture::Task<StateSnapshot> stateSnapshot();
    /// The active session's trimmed access token; absent when signed out or blank.
    Architecture::Task<std::optional<std::string>> accessToken();
    /// The persistence's last error (read on the main actor).
    Architecture::Task<std::optional<SessionCredentialStorageError>> credentialStorageError();
    /// The active user ID of the latest completed change, from any thread, without waiting.
    std::optional<UUID> activeUserIDSnapshot() const;
    /// A stream of the active session: the current one at once, then one value per publication.
    /// Unbounded; the storage never finishes it; the consumer ends it.
    Architecture::Task<Architecture::AsyncStream<std::optional<UserSession>>> stream();

    // Changes.
    /// Loads the stored state again and applies it; false (and no change) when the load fails.
    Architecture::Task<bool> retryCredentialRestore();
    /// Stores `session` and makes it active (replacing any session of the same user).
    Architecture::Task<bool> setSession(UserSession session);
    /// Signs every session out.
    Architecture::Task<bool> clear();
    Architecture::Task<SessionRemovalResult> removeSession(UUID userID);
    /// Removes the user's session only while it still holds these tokens (compared with the
    /// stored tokens trimmed; the expected ones are taken as given).
    Architecture::Task<SessionRemovalResult> removeSession(UUID userID, std::string expectedAccessToken,
                                                           std::string expectedRefreshToken);
    /// Replaces the active session's user record, keeping its tokens.
    Architecture::Task<bool> updateUser(User user);
    /// Compare-and-set of a user's tokens: stores the new tokens (untrimmed; an absent expiry
    /// keeps the stored one) only while the stored session still holds the expected ones.
    Architecture::Task<bool> updateTokens(UUID userID, std::string expectedAccessToken, std::string expectedRefreshToken,
                                          std::string accessToken, std::string refreshToken,
                                          std::optional<Date> accessTokenExpiresAt,
                                          std::optional<Date> refreshTokenExpiresAt);
    /// Hands the token to the stream registrations of `baseURL` when it is the active user's
    /// current access token (trimmed); false, touching nothing, otherwise.
    Architecture::Task<bool> updateStreamingAuthorizationToken(std::string token, VantrelNetwork::URL baseURL,
                                                               UUID userID);

    /// Callers waiting for mutation access, for tests.
    Architecture::Task<std::size_t> debugMutationWaiterCount();
    /// Sets the revision, for tests of its wrap-around.
    Architecture::Task<void> debugSetRevision(std::uint64_t revision);

    SessionStorage(const SessionStorage&) = delete;
    SessionStorage& operator=(const SessionStorage&) = delete;

private:
    SessionStorage(SessionPersistence persistence, Hooks hooks, StreamAuthorization streamAuthorization,
                   Architecture::Executor* target);

    /// The lock-guarded copy of the active user ID.
    class ActiveUserIdentitySnapshot {
    public:
        std::optional<UUID> userID() const
        {
            std::lock_guard lock(mutex_);
            return userID_;
        }
        void setUserID(std::optional<UUID> id)
        {
            std::lock_guard lock(mutex_);
            userID_ = id;
        }

    private:
        mutable std::mutex mutex_;
        std::optional<UUID> userID_;
    };

    Architecture::Task<void> acquireMutationAccess();
    void releaseMutationAccess();
    void broadcast();
    void clearStreamAuthorization();
    std::optional<UUID> activeUserID() const;
    void apply(std::optional<UserSession> active, std::vector<UserSession> sessions);

    // Each runs one persistence operation on the main actor; the caller resumes on the storage.
    Architecture::Task<bool> persistSave(UserSession active, std::vector<UserSession> sessions);
    Architecture::Task<bool> persistClear();
    Architecture::Task<SessionPersistence::State> persistLoad();

    Architecture::Task<SessionRemovalResult> removeSessionMatching(UUID userID, std::optional<std::string> expectedAccess,
                                                                   std::optional<std::string> expectedRefresh);
    Architecture::Task<bool> persistSessionUpdateWithMutationAccess(UserSession updated, UUID userID);
    void removeContinuation(std::uint64_t id);

    // Identity-change steps.
    static std::string normalizedRefreshToken(const UserSession& session);
    static bool authSessionGenerationChanged(const std::optional<UserSession>& from, const UserSession& to);
    bool activeSessionRequiresTransition(const UserSession& to) const;
    Architecture::Task<std::optional<UUID>> prepareForActiveUserIdentityChange(std::optional<UUID> target);
    Architecture::Task<std::optional<UUID>> prepareForActiveSessionChange(UserSession target);
    Architecture::Task<void> recoverFromAbortedActiveUserIdentityChange(std::optional<UUID> from, std::optional<UUID> to);
    Architecture::Task<void> notifyActiveUserIdentityDidChange(std::optional<UUID> from, std::optional<UUID> to,
                                                              bool force);

    SessionPersistence persistence_;
    Architecture::SerialExecutor executor_;
    ActiveUserIdentitySnapshot activeIdentitySnapshot_;
    Hooks hooks_;
    StreamAuthorization streamAuthorization_;

    // Confined to `executor_`.
    std::optional<UserSession> session_;
    std::vector<UserSession> sessions_;
    std::uint64_t stateRevision_ = 0;
    std::map<std::uint64_t, Architecture::AsyncStream<std::optional<UserSession>>::Continuation> continuations_;
    std::uint64_t lastContinuationID_ = 0;
    bool mutationInProgress_ = false;
    std::deque<Architecture::Continuation<void>> mutationWaiters_;
};

} // namespace Vantrel
