#include "client/session/SessionPersistence.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/JSONCoder.h"
#include "network/support/Text.h"

#include <algorithm>

namespace Vantrel {

namespace {

using Error = SessionCredentialStorageError;
using VantrelNetwork::Data;
using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;
using Date = VantrelNetwork::Date;

std::string trimmed(std::string_view text)
{
    return std::string(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text));
}

/// The content of the snapshot item.
struct AtomicCredentialState {
    std::int64_t version = 1;
    boost::uuids::uuid activeUserId{};
    std::vector<UserSession> sessions;

    static AtomicCredentialState decode(const JsonReader& reader)
    {
        AtomicCredentialState state;
        state.version = reader.decode<std::int64_t>("version");
        state.activeUserId = AccountCoding::decodeUUID(reader.nested("activeUserId"));
        state.sessions = reader.decode<std::vector<UserSession>>("sessions");
        return state;
    }
    void encode(JsonWriter& writer) const
    {
        writer.encode("version", version);
        JsonWriter id = writer.nested("activeUserId");
        AccountCoding::encodeUUID(id, activeUserId);
        writer.encode("sessions", sessions);
    }
};

/// One session's metadata in the defaults.
struct PersistedSessionMetadata {
    User user;
    std::optional<Date> accessTokenExpiresAt;
    std::optional<Date> refreshTokenExpiresAt;

    static PersistedSessionMetadata decode(const JsonReader& reader)
    {
        return {reader.decode<User>("user"), reader.decodeIfPresent<Date>("accessTokenExpiresAt"),
                reader.decodeIfPresent<Date>("refreshTokenExpiresAt")};
    }
    void encode(JsonWriter& writer) const
    {
        writer.encode("user", user);
        writer.encodeIfPresent("accessTokenExpiresAt", accessTokenExpiresAt);
        writer.encodeIfPresent("refreshTokenExpiresAt", refreshTokenExpiresAt);
    }
    friend bool operator==(const PersistedSessionMetadata&, const PersistedSessionMetadata&) = default;
};

/// The metadata mirror in the defaults (and the multi-session form of the legacy layout).
struct PersistedSessionState {
    boost::uuids::uuid activeUserId{};
    std::vector<PersistedSessionMetadata> sessions;

    static PersistedSessionState decode(const JsonReader& reader)
    {
        return {AccountCoding::decodeUUID(reader.nested("activeUserId")),
                reader.decode<std::vector<PersistedSessionMetadata>>("sessions")};
    }
    void encode(JsonWriter& writer) const
    {
        JsonWriter id = writer.nested("activeUserId");
        AccountCoding::encodeUUID(id, activeUserId);
        writer.encode("sessions", sessions);
    }
    friend bool operator==(const PersistedSessionState&, const PersistedSessionState&) = default;
};

const VantrelNetwork::JSONEncoder& encoder()
{
    static const auto* const instance = new VantrelNetwork::JSONEncoder(
        VantrelNetwork::DateEncodingStrategy::secondsSince1970(), VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase);
    return *instance;
}

const VantrelNetwork::JSONDecoder& decoder()
{
    static const auto* const instance = new VantrelNetwork::JSONDecoder(
        VantrelNetwork::DateDecodingStrategy::secondsSince1970(), VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    return *instance;
}

template <class T>
std::optional<T> decodeOrNothing(std::string_view text)
{
    try {
        return decoder().decode<T>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

PersistedSessionState metadataState(const UserSession& active, const std::vector<UserSession>& sessions)
{
    PersistedSessionState state{active.user().id(), {}};
    for (const UserSession& session : sessions) {
        state.sessions.push_back(
            {session.user(), session.accessToken().expiresAt(), session.refreshToken().expiresAt()});
    }
    return state;
}

/// The state of a snapshot that would load, or `invalidData`.
SessionPersistence::State validatedAtomicState(const AtomicCredentialState& state)
{
    if (state.version != 1 || state.sessions.empty()) {
        throw Error::invalidData();
    }
    std::vector<boost::uuids::uuid> seen;
    for (const UserSession& session : state.sessions) {
        if (!session.hasUsableTokens() || std::find(seen.begin(), seen.end(), session.user().id()) != seen.end()) {
            throw Error::invalidData();
        }
        seen.push_back(session.user().id());
    }
    const auto active = std::find_if(state.sessions.begin(), state.sessions.end(),
                                     [&](const UserSession& session) { return session.user().id() == state.activeUserId; });
    if (active == state.sessions.end()) {
        throw Error::invalidData();
    }
    return {*active, SessionPersistence::orderedSessions(*active, state.sessions), std::nullopt};
}

Error classify(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const Error& error) {
        return error;
    } catch (...) {
        return Error::invalidData();
    }
}

} // namespace

SessionPersistence::SessionPersistence(std::shared_ptr<UserDefaults> defaults,
                                       std::shared_ptr<SessionTokenStoring> tokenStore,
                                       std::optional<std::string> nameSpace,
                                       CredentialOverrideProvider credentialOverrideProvider,
                                       CredentialStorage credentialStorage,
                                       std::shared_ptr<SessionTokenStoring> verifiedLegacyMigrationStore)
    : defaults_(std::move(defaults)),
      tokenStore_(std::move(tokenStore)),
      credentialOverrideProvider_(std::move(credentialOverrideProvider)),
      credentialStorage_(credentialStorage),
      verifiedLegacyMigrationStore_(std::move(verifiedLegacyMigrationStore)),
      failure_(std::make_shared<Failure>())
{
    if (nameSpace) {
        nameSpace_ = trimmed(*nameSpace);
    }
    if (!defaults_ || !tokenStore_) {
        throw std::invalid_argument("SessionPersistence needs defaults and a token store");
    }
}

std::string SessionPersistence::scoped(const std::string& base) const
{
    if (!nameSpace_ || nameSpace_->empty()) {
        return base;
    }
    return base + "." + *nameSpace_;
}

std::string SessionPersistence::accessAccount(const boost::uuids::uuid& userID) const
{
    return scoped(legacyAccessTokenAccount) + "." + AccountCoding::uuidText(userID) + ".value";
}

std::string SessionPersistence::refreshAccount(const boost::uuids::uuid& userID) const
{
    return scoped(legacyRefreshTokenAccount) + "." + AccountCoding::uuidText(userID) + ".value";
}

std::optional<SessionCredentialStorageError> SessionPersistence::lastError() const
{
    std::lock_guard lock(failure_->mutex);
    return failure_->error;
}

void SessionPersistence::setLastError(std::optional<SessionCredentialStorageError> error)
{
    std::lock_guard lock(failure_->mutex);
    failure_->error = std::move(error);
}

bool SessionPersistence::perform(const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        setLastError(classify(std::current_exception()));
        return false;
    }
    setLastError(std::nullopt);
    return true;
}

void SessionPersistence::requireWrite(bool written) const
{
    if (!written) {
        throw Error::writeFailed();
    }
}

std::vector<UserSession> SessionPersistence::orderedSessions(const UserSession& active,
                                                             const std::vector<UserSession>& sessions)
{
    std::vector<UserSession> ordered{active};
    for (const UserSession& session : sessions) {
        const bool seen = std::any_of(ordered.begin(), ordered.end(), [&](const UserSession& kept) {
            return kept.user().id() == session.user().id();
        });
        if (!seen) {
            ordered.push_back(session);
        }
    }
    return ordered;
}

SessionPersistence::State SessionPersistence::loadState()
{
    try {
        State state = credentialStorage_ == CredentialStorage::atomicSnapshot ? loadAtomicState() : loadLegacyState();
        setLastError(std::nullopt);
        return state;
    } catch (...) {
        const Error error = classify(std::current_exception());
        setLastError(error);
        return State{std::nullopt, {}, error};
    }
}

bool SessionPersistence::save(const UserSession& activeSession, const std::vector<UserSession>& sessions)
{
    return perform([&] {
        const std::vector<UserSession> ordered = orderedSessions(activeSession, sessions);
        if (credentialStorage_ == CredentialStorage::atomicSnapshot) {
            saveAtomic(activeSession, ordered);
        } else {
            saveLegacy(activeSession, ordered);
        }
    });
}

bool SessionPersistence::clear()
{
    return perform([&] {
        if (credentialStorage_ == CredentialStorage::atomicSnapshot) {
            tokenStore_->deleteToken(atomicAccount());
            requireWrite(defaults_->setBoolean(migrationCompletedKey(), true));
        } else {
            clearLegacy();
        }
        requireWrite(defaults_->removeValue(storageKey()));
        requireWrite(defaults_->removeValue(repairRequiredKey()));
    });
}

// MARK: Atomic layout

SessionPersistence::State SessionPersistence::loadAtomicState()
{
    if (defaults_->boolean(repairRequiredKey())) {
        throw Error::rollbackFailed();
    }
    if (const std::optional<std::string> text = tokenStore_->readToken(atomicAccount())) {
        State state = decodeAndValidateAtomic(*text);
        publishMetadata(state.activeSession, state.sessions);
        // The snapshot is the authority: a flag that fails to store is written again next time;
        // one already set is left alone.
        if (!defaults_->boolean(migrationCompletedKey())) {
            (void)defaults_->setBoolean(migrationCompletedKey(), true);
        }
        return state;
    }
    if (!defaults_->boolean(migrationCompletedKey()) && verifiedLegacyMigrationStore_) {
        if (const std::optional<Data> data = defaults_->data(storageKey())) {
            return migrateLegacyIntoSnapshot(*data);
        }
    }
    return State{};
}

SessionPersistence::State SessionPersistence::decodeAndValidateAtomic(const std::string& text) const
{
    std::optional<AtomicCredentialState> state = decodeOrNothing<AtomicCredentialState>(text);
    if (!state) {
        throw Error::invalidData();
    }
    return validatedAtomicState(*state);
}

std::string SessionPersistence::encodeAtomic(const UserSession& active, const std::vector<UserSession>& sessions) const
{
    AtomicCredentialState state{1, active.user().id(), sessions};
    // A value that would not load is never written.
    (void)validatedAtomicState(state);
    return encoder().encode(state).bytes();
}

VantrelNetwork::Data SessionPersistence::metadataData(const UserSession& active,
                                                      const std::vector<UserSession>& sessions) const
{
    return encoder().encode(metadataState(active, sessions));
}

void SessionPersistence::publishMetadata(const std::optional<UserSession>& active,
                                         const std::vector<UserSession>& sessions)
{
    // The mirror only follows the snapshot: a mirror write that fails is retried at the next load.
    if (!active) {
        (void)defaults_->removeValue(storageKey());
        return;
    }
    const PersistedSessionState wanted = metadataState(*active, sessions);
    if (const std::optional<Data> stored = defaults_->data(storageKey())) {
        if (decodeOrNothing<PersistedSessionState>(stored->view()) == wanted) {
            return;
        }
    }
    (void)defaults_->setData(storageKey(), encoder().encode(wanted));
}

void SessionPersistence::saveAtomic(const UserSession& active, const std::vector<UserSession>& sessions)
{
    const std::string text = encodeAtomic(active, sessions);
    Data metadata = metadataData(active, sessions);
    tokenStore_->writeToken(text, atomicAccount());
    // The snapshot written above is the authority; a failing defaults write is reported, never
    // taken for success, and the next load mirrors the snapshot again.
    const bool flagged = defaults_->setBoolean(migrationCompletedKey(), true);
    const bool mirrored = defaults_->setData(storageKey(), std::move(metadata));
    const bool repaired = defaults_->removeValue(repairRequiredKey());
    requireWrite(flagged && mirrored && repaired);
}

SessionPersistence::State SessionPersistence::migrateLegacyIntoSnapshot(const Data& data)
{
    State legacy = readLegacyState(data, *verifiedLegacyMigrationStore_);
    if (!legacy.activeSession) {
        return legacy;
    }
    const std::string text = encodeAtomic(*legacy.activeSession, legacy.sessions);
    Data metadata = metadataData(*legacy.activeSession, legacy.sessions);
    if (tokenStore_->insertTokenIfAbsent(text, atomicAccount())) {
        std::optional<std::string> readBack;
        try {
            readBack = tokenStore_->readToken(atomicAccount());
        } catch (const Error&) {
            readBack.reset();
        }
        if (readBack != text) {
            (void)defaults_->setBoolean(repairRequiredKey(), true);
            throw Error::migrationVerificationFailed();
        }
        requireWrite(defaults_->setBoolean(migrationCompletedKey(), true));
        requireWrite(defaults_->setData(storageKey(), std::move(metadata)));
        return legacy;
    }
    // Another writer stored a snapshot first: that one counts, the legacy data is not used.
    const std::optional<std::string> existing = tokenStore_->readToken(atomicAccount());
    if (!existing) {
        throw Error::migrationVerificationFailed();
    }
    State state = decodeAndValidateAtomic(*existing);
    publishMetadata(state.activeSession, state.sessions);
    (void)defaults_->setBoolean(migrationCompletedKey(), true);
    return state;
}

// MARK: Legacy layout

std::vector<boost::uuids::uuid> SessionPersistence::persistedUserIDs() const
{
    const std::optional<Data> data = defaults_->data(storageKey());
    if (!data) {
        return {};
    }
    if (auto state = decodeOrNothing<PersistedSessionState>(data->view())) {
        std::vector<boost::uuids::uuid> ids;
        for (const auto& entry : state->sessions) {
            ids.push_back(entry.user.id());
        }
        return ids;
    }
    if (auto single = decodeOrNothing<PersistedSessionMetadata>(data->view())) {
        return {single->user.id()};
    }
    return {};
}

std::vector<std::string> SessionPersistence::legacyAccounts(const std::vector<boost::uuids::uuid>& userIDs) const
{
    std::vector<std::string> accounts;
    if (!nameSpace_ || nameSpace_->empty()) {
        accounts.push_back(legacyAccessTokenAccount);
        accounts.push_back(legacyRefreshTokenAccount);
    }
    for (const auto& id : userIDs) {
        accounts.push_back(accessAccount(id));
        accounts.push_back(refreshAccount(id));
    }
    return accounts;
}

SessionPersistence::State SessionPersistence::readLegacyState(const Data& data, SessionTokenStoring& store) const
{
    if (auto whole = decodeOrNothing<UserSession>(data.view())) {
        return State{*whole, {*whole}, std::nullopt};
    }
    struct Entry {
        PersistedSessionMetadata metadata;
        std::string accessAccount;
        std::string refreshAccount;
    };
    std::vector<Entry> entries;
    boost::uuids::uuid wantedActive{};
    if (auto single = decodeOrNothing<PersistedSessionMetadata>(data.view())) {
        wantedActive = single->user.id();
        entries.push_back({*single, legacyAccessTokenAccount, legacyRefreshTokenAccount});
    } else if (auto multi = decodeOrNothing<PersistedSessionState>(data.view())) {
        wantedActive = multi->activeUserId;
        for (auto& metadata : multi->sessions) {
            entries.push_back({metadata, accessAccount(metadata.user.id()), refreshAccount(metadata.user.id())});
        }
    } else {
        throw Error::invalidData();
    }

    std::vector<UserSession> sessions;
    for (const Entry& entry : entries) {
        const std::optional<std::string> access = store.readToken(entry.accessAccount);
        const std::optional<std::string> refresh = store.readToken(entry.refreshAccount);
        if (!access || !refresh) {
            continue;
        }
        std::string accessText = trimmed(*access);
        std::string refreshText = trimmed(*refresh);
        if (accessText.empty() || refreshText.empty()) {
            continue;
        }
        UserSession rebuilt(entry.metadata.user, TokenEnvelope(std::move(accessText), entry.metadata.accessTokenExpiresAt),
                            TokenEnvelope(std::move(refreshText), entry.metadata.refreshTokenExpiresAt));
        if (credentialOverrideProvider_) {
            const std::optional<UserSession> override = credentialOverrideProvider_(rebuilt, nameSpace_);
            if (override && override->user().id() == rebuilt.user().id() && override->hasUsableTokens()) {
                rebuilt = UserSession(rebuilt.user(), override->accessToken(), override->refreshToken());
            }
        }
        sessions.push_back(std::move(rebuilt));
    }
    if (sessions.empty()) {
        return State{};
    }
    const auto active = std::find_if(sessions.begin(), sessions.end(),
                                     [&](const UserSession& session) { return session.user().id() == wantedActive; });
    const UserSession chosen = active != sessions.end() ? *active : sessions.front();
    return State{chosen, orderedSessions(chosen, sessions), std::nullopt};
}

SessionPersistence::State SessionPersistence::loadLegacyState()
{
    if (defaults_->boolean(repairRequiredKey())) {
        throw Error::rollbackFailed();
    }
    const std::optional<Data> data = defaults_->data(storageKey());
    if (!data) {
        return State{};
    }
    if (auto whole = decodeOrNothing<UserSession>(data->view())) {
        // Tokens never stay in the defaults: move them to the keychain, or drop them.
        try {
            saveLegacy(*whole, {*whole});
        } catch (...) {
            (void)defaults_->removeValue(storageKey());
            throw;
        }
        return State{*whole, {*whole}, std::nullopt};
    }
    State state = readLegacyState(*data, *tokenStore_);
    if (!state.activeSession) {
        const std::vector<std::string> accounts = legacyAccounts(persistedUserIDs());
        mutateLegacy({}, std::set<std::string>(accounts.begin(), accounts.end()));
        // Nothing loadable is left either way; a metadata entry that stays is dropped next time.
        (void)defaults_->removeValue(storageKey());
        return State{};
    }
    bool current = decodeOrNothing<PersistedSessionState>(data->view()) ==
                   metadataState(*state.activeSession, state.sessions);
    for (auto session = state.sessions.begin(); current && session != state.sessions.end(); ++session) {
        current = tokenStore_->readToken(accessAccount(session->user().id())) == session->accessToken().token() &&
                  tokenStore_->readToken(refreshAccount(session->user().id())) == session->refreshToken().token();
    }
    if (!current) {
        saveLegacy(*state.activeSession, state.sessions);
    }
    return state;
}

void SessionPersistence::saveLegacy(const UserSession& active, const std::vector<UserSession>& sessions)
{
    Data metadata = metadataData(active, sessions);
    std::map<std::string, std::string> writes;
    std::vector<boost::uuids::uuid> keptIDs;
    for (const UserSession& session : sessions) {
        writes[accessAccount(session.user().id())] = session.accessToken().token();
        writes[refreshAccount(session.user().id())] = session.refreshToken().token();
        keptIDs.push_back(session.user().id());
    }
    std::vector<boost::uuids::uuid> droppedIDs;
    for (const auto& id : persistedUserIDs()) {
        if (std::find(keptIDs.begin(), keptIDs.end(), id) == keptIDs.end()) {
            droppedIDs.push_back(id);
        }
    }
    const std::vector<std::string> dropped = legacyAccounts(droppedIDs);
    // The metadata names the items to load: if it cannot be stored, the items go back to what
    // it still names.
    mutateLegacy(writes, std::set<std::string>(dropped.begin(), dropped.end()),
                 [&] { requireWrite(defaults_->setData(storageKey(), std::move(metadata))); });
    requireWrite(defaults_->removeValue(repairRequiredKey()));
}

void SessionPersistence::clearLegacy()
{
    const std::vector<std::string> accounts = legacyAccounts(persistedUserIDs());
    mutateLegacy({}, std::set<std::string>(accounts.begin(), accounts.end()));
}

void SessionPersistence::mutateLegacy(const std::map<std::string, std::string>& writes,
                                      const std::set<std::string>& deletes, const std::function<void()>& commit)
{
    struct TokenSnapshot {
        std::string account;
        std::optional<std::string> token;
    };
    std::set<std::string> touched = deletes;
    for (const auto& [account, token] : writes) {
        touched.insert(account);
    }
    std::vector<TokenSnapshot> snapshots;
    for (const std::string& account : touched) {
        snapshots.push_back({account, tokenStore_->readToken(account)});
    }

    std::set<std::string> applied;
    try {
        for (const auto& [account, token] : writes) {
            tokenStore_->writeToken(token, account);
            applied.insert(account);
        }
        for (const std::string& account : deletes) {
            if (writes.count(account) == 0) {
                tokenStore_->deleteToken(account);
                applied.insert(account);
            }
        }
        if (commit) {
            commit();
        }
    } catch (...) {
        bool restored = true;
        for (const TokenSnapshot& snapshot : snapshots) {
            if (applied.count(snapshot.account) == 0) {
                continue;
            }
            try {
                if (snapshot.token) {
                    tokenStore_->writeToken(*snapshot.token, snapshot.account);
                } else {
                    tokenStore_->deleteToken(snapshot.account);
                }
            } catch (...) {
                restored = false;
            }
        }
        if (!restored) {
            (void)defaults_->setBoolean(repairRequiredKey(), true);
            throw Error::rollbackFailed();
        }
        throw;
    }
}

} // namespace Vantrel
