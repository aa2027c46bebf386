#pragma once

#include "client/defaults/UserDefaults.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/session/SessionCredentialStorageError.h"
#include "client/session/SessionTokenStoring.h"

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {

/// Stores the signed-in sessions of one server namespace and reads them back at start-up.
/// Secrets (access and refresh tokens) live only in the token store (the keychain); the
/// non-secret metadata (user records, expiry dates, the active user) is mirrored in the
/// defaults.
///
/// Two layouts: `atomicSnapshot` keeps every session with its tokens in one keychain item,
/// written and read as a whole; `legacySeparateTokens` keeps one item per token and user, the
/// metadata in the defaults, and makes multi-item writes transactional with rollback.
///
/// A value; copies share the last error. Its operations are synchronous and meant for the main
/// actor (the session storage hops there).
class SessionPersistence {
public:
    enum class CredentialStorage {
        legacySeparateTokens,
        atomicSnapshot,
    };

    /// Applied to each session rebuilt from the legacy layout, with the namespace; a returned
    /// session of the same user with usable tokens supplies the tokens. Callable from any thread.
    using CredentialOverrideProvider =
        std::function<std::optional<UserSession>(const UserSession&, const std::optional<std::string>&)>;

    struct State {
        std::optional<UserSession> activeSession;
        /// The active session first.
        std::vector<UserSession> sessions;
        /// Set only by a failed load (which carries no sessions).
        std::optional<SessionCredentialStorageError> error;

        friend bool operator==(const State&, const State&) = default;
    };

    /// `nameSpace` is trimmed; blank means none.
    SessionPersistence(std::shared_ptr<UserDefaults> defaults, std::shared_ptr<SessionTokenStoring> tokenStore,
                       std::optional<std::string> nameSpace, CredentialOverrideProvider credentialOverrideProvider = {},
                       CredentialStorage credentialStorage = CredentialStorage::legacySeparateTokens,
                       std::shared_ptr<SessionTokenStoring> verifiedLegacyMigrationStore = nullptr);

    /// Never fails: a failure comes back inside the state (and in `lastError`); nothing stored is
    /// changed or deleted by a failed load.
    State loadState();
    /// Stores the sessions (the active one first, one per user). False on failure, with the
    /// error in `lastError`.
    bool save(const UserSession& activeSession, const std::vector<UserSession>& sessions);
    /// Removes everything stored for this namespace. False on failure, with the error in
    /// `lastError`.
    bool clear();
    /// The error of the latest load, save or clear of any copy; absent after a success.
    std::optional<SessionCredentialStorageError> lastError() const;

    const std::optional<std::string>& nameSpace() const noexcept { return nameSpace_; }
    CredentialStorage credentialStorage() const noexcept { return credentialStorage_; }

    // Keys of the stored state, each with "." and the namespace when there is one.
    std::string storageKey() const { return scoped("Vantrel2.session"); }
    std::string atomicAccount() const { return scoped("Vantrel2.session.atomicSnapshot"); }
    std::string migrationCompletedKey() const { return scoped("Vantrel2.session.atomicMigrationCompleted"); }
    std::string repairRequiredKey() const { return scoped("Vantrel2.session.credentialRepairRequired"); }
    // Keychain accounts of the legacy layout.
    static constexpr const char* legacyAccessTokenAccount = "Vantrel2.session.accessToken";
    static constexpr const char* legacyRefreshTokenAccount = "Vantrel2.session.refreshToken";
    std::string accessAccount(const boost::uuids::uuid& userID) const;
    std::string refreshAccount(const boost::uuids::uuid& userID) const;

    /// The active session first, then the others in order, one per user: later duplicates and
    /// stale copies of the active user are dropped.
    static std::vector<UserSession> orderedSessions(const UserSession& active, const std::vector<UserSession>& sessions);

    /// Writes `writes` and deletes `deletes` as one transaction: on a failure every item changed
    /// so far gets its earlier content back; when that fails too, the repair flag is set and the
    /// error is `rollbackFailed`. `commit`, when given, runs after the items changed and belongs
    /// to the transaction: its failure undoes them too.
    void mutateLegacy(const std::map<std::string, std::string>& writes, const std::set<std::string>& deletes,
                      const std::function<void()>& commit = {});

private:
    struct Failure {
        mutable std::mutex mutex;
        std::optional<SessionCredentialStorageError> error;
    };

    std::string scoped(const std::string& base) const;
    bool perform(const std::function<void()>& step);
    void setLastError(std::optional<SessionCredentialStorageError> error);

    // Atomic layout.
    State loadAtomicState();
    void saveAtomic(const UserSession& active, const std::vector<UserSession>& sessions);
    std::string encodeAtomic(const UserSession& active, const std::vector<UserSession>& sessions) const;
    State decodeAndValidateAtomic(const std::string& text) const;
    void publishMetadata(const std::optional<UserSession>& active, const std::vector<UserSession>& sessions);
    VantrelNetwork::Data metadataData(const UserSession& active, const std::vector<UserSession>& sessions) const;
    State migrateLegacyIntoSnapshot(const VantrelNetwork::Data& data);

    // Legacy layout.
    State loadLegacyState();
    State readLegacyState(const VantrelNetwork::Data& data, SessionTokenStoring& store) const;
    void saveLegacy(const UserSession& active, const std::vector<UserSession>& sessions);
    std::vector<boost::uuids::uuid> persistedUserIDs() const;
    std::vector<std::string> legacyAccounts(const std::vector<boost::uuids::uuid>& userIDs) const;
    void clearLegacy();

    /// Defaults writes whose failure must not be reported as success.
    void requireWrite(bool written) const;

    std::shared_ptr<UserDefaults> defaults_;
    std::optional<std::string> nameSpace_;
    std::shared_ptr<SessionTokenStoring> tokenStore_;
    CredentialOverrideProvider credentialOverrideProvider_;
    CredentialStorage credentialStorage_;
    std::shared_ptr<SessionTokenStoring> verifiedLegacyMigrationStore_;
    std::shared_ptr<Failure> failure_;
};

} // namespace Vantrel
