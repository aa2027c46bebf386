#include "client/session/SessionStorage.h"

#include "architecture/runtime/RunHereIfIdle.h"
#include "architecture/runtime/Spawn.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "network/support/Text.h"

#include <algorithm>

namespace Vantrel {

using Architecture::Task;

namespace {

std::string trimmedCopy(std::string_view text)
{
    return std::string(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text));
}

std::optional<boost::uuids::uuid> userIDOf(const std::optional<UserSession>& session)
{
    return session ? std::optional<boost::uuids::uuid>(session->user().id()) : std::nullopt;
}

/// True when every expected token that is given equals the stored token of its kind, trimmed.
bool tokensMatch(const UserSession& session, const std::optional<std::string>& expectedAccess,
                 const std::optional<std::string>& expectedRefresh)
{
    if (expectedAccess && *expectedAccess != trimmedCopy(session.accessToken().token())) {
        return false;
    }
    return !expectedRefresh || *expectedRefresh == trimmedCopy(session.refreshToken().token());
}

const UserSession* findSession(const std::vector<UserSession>& sessions, const boost::uuids::uuid& userID)
{
    const auto found = std::find_if(sessions.begin(), sessions.end(),
                                    [&](const UserSession& session) { return session.user().id() == userID; });
    return found == sessions.end() ? nullptr : &*found;
}

} // namespace

SessionStorage::StreamAuthorization SessionStorage::StreamAuthorization::live()
{
    return {[] { StreamingAuthorizationURLProtocol::clearAll(); },
            [](const std::string& token, const VantrelNetwork::URL& baseURL) {
                (void)StreamingAuthorizationURLProtocol::updateToken(token, baseURL);
            }};
}

std::shared_ptr<SessionStorage> SessionStorage::make(SessionPersistence persistence, Hooks hooks,
                                                     StreamAuthorization streamAuthorization,
                                                     Architecture::Executor* target)
{
    return std::shared_ptr<SessionStorage>(
        new SessionStorage(std::move(persistence), std::move(hooks), std::move(streamAuthorization), target));
}

SessionStorage::SessionStorage(SessionPersistence persistence, Hooks hooks, StreamAuthorization streamAuthorization,
                               Architecture::Executor* target)
    : persistence_(std::move(persistence)),
      executor_(target),
      hooks_(std::move(hooks)),
      streamAuthorization_(std::move(streamAuthorization))
{
    SessionPersistence::State state = persistence_.loadState();
    session_ = std::move(state.activeSession);
    sessions_ = std::move(state.sessions);
    activeIdentitySnapshot_.setUserID(userIDOf(session_));
}

// MARK: Reads

// The reads below, and the token hand-off to the stream registrations, run in every
// authenticated request and in each playback's preparation, on the caller's executor: while
// the storage is free they run here at once, holding the storage as its executor would, instead
// of waiting for a pool thread to take the hop up and for the caller's executor to take the
// answer back.

Task<std::optional<UserSession>> SessionStorage::currentSession()
{
    std::optional<UserSession> read;
    if (Architecture::runHereIfIdle(executor_, [&] { read = session_; })) {
        co_return read;
    }
    co_await Architecture::hopTo(executor_);
    co_return session_;
}

Task<std::vector<UserSession>> SessionStorage::allSessions()
{
    co_await Architecture::hopTo(executor_);
    co_return sessions_;
}

Task<std::optional<UserSession>> SessionStorage::session(UUID userID)
{
    std::optional<UserSession> read;
    const auto find = [&] {
        if (const UserSession* found = findSession(sessions_, userID)) {
            read = *found;
        }
    };
    if (Architecture::runHereIfIdle(executor_, find)) {
        co_return read;
    }
    co_await Architecture::hopTo(executor_);
    find();
    co_return read;
}

Task<SessionStorage::StateSnapshot> SessionStorage::stateSnapshot()
{
    co_await Architecture::hopTo(executor_);
    co_return StateSnapshot{stateRevision_, session_, sessions_};
}

Task<std::optional<std::string>> SessionStorage::accessToken()
{
    co_await Architecture::hopTo(executor_);
    if (!session_) {
        co_return std::nullopt;
    }
    std::string token = trimmedCopy(session_->accessToken().token());
    co_return token.empty() ? std::nullopt : std::optional<std::string>(std::move(token));
}

Task<std::optional<SessionCredentialStorageError>> SessionStorage::credentialStorageError()
{
    co_await Architecture::hopTo(executor_);
    SessionPersistence persistence = persistence_;
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return persistence.lastError();
}

std::optional<boost::uuids::uuid> SessionStorage::activeUserIDSnapshot() const
{
    return activeIdentitySnapshot_.userID();
}

Task<Architecture::AsyncStream<std::optional<UserSession>>> SessionStorage::stream()
{
    co_await Architecture::hopTo(executor_);
    auto [stream, continuation] =
        Architecture::AsyncStream<std::optional<UserSession>>::make(Architecture::BufferingPolicy::unbounded());
    const std::uint64_t id = ++lastContinuationID_;
    (void)continuation.yield(session_);
    std::weak_ptr<SessionStorage> weak = weak_from_this();
    continuation.setOnTermination([weak, id] {
        // Runs on any thread: only start the removal, on the storage's executor.
        if (auto storage = weak.lock()) {
            (void)Architecture::spawnDetached([](std::weak_ptr<SessionStorage> weak, std::uint64_t id) -> Task<void> {
                std::shared_ptr<SessionStorage> storage = weak.lock();
                if (!storage) {
                    co_return;
                }
                co_await Architecture::hopTo(storage->executor_);
                storage->removeContinuation(id);
                // Let go of the storage off its own executor.
                co_await Architecture::hopTo(Architecture::globalExecutor());
                storage.reset();
            }(weak, id));
        }
    });
    continuations_.emplace(id, std::move(continuation));
    co_return stream;
}

void SessionStorage::removeContinuation(std::uint64_t id)
{
    continuations_.erase(id);
}

// MARK: Common steps

Task<void> SessionStorage::acquireMutationAccess()
{
    if (!mutationInProgress_) {
        mutationInProgress_ = true;
        co_return;
    }
    // The releaser hands the access over: `mutationInProgress_` stays true.
    co_await Architecture::withContinuation<void>(
        [this](Architecture::Continuation<void> continuation) { mutationWaiters_.push_back(std::move(continuation)); });
}

void SessionStorage::releaseMutationAccess()
{
    if (mutationWaiters_.empty()) {
        mutationInProgress_ = false;
        return;
    }
    Architecture::Continuation<void> next = std::move(mutationWaiters_.front());
    mutationWaiters_.pop_front();
    next.resume();
}

void SessionStorage::broadcast()
{
    ++stateRevision_; // unsigned: wraps to 0 after the maximum
    for (const auto& [id, continuation] : continuations_) {
        (void)continuation.yield(session_);
    }
}

void SessionStorage::clearStreamAuthorization()
{
    if (streamAuthorization_.clearAll) {
        streamAuthorization_.clearAll();
    }
}

std::optional<boost::uuids::uuid> SessionStorage::activeUserID() const
{
    return userIDOf(session_);
}

void SessionStorage::apply(std::optional<UserSession> active, std::vector<UserSession> sessions)
{
    session_ = std::move(active);
    sessions_ = std::move(sessions);
    activeIdentitySnapshot_.setUserID(userIDOf(session_));
}

Task<bool> SessionStorage::persistSave(UserSession active, std::vector<UserSession> sessions)
{
    SessionPersistence persistence = persistence_;
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const bool saved = persistence.save(active, sessions);
    co_return saved;
}

Task<bool> SessionStorage::persistClear()
{
    SessionPersistence persistence = persistence_;
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const bool cleared = persistence.clear();
    co_return cleared;
}

Task<SessionPersistence::State> SessionStorage::persistLoad()
{
    SessionPersistence persistence = persistence_;
    co_await Architecture::hopTo(Architecture::mainExecutor());
    SessionPersistence::State state = persistence.loadState();
    co_return state;
}

// MARK: Changes

Task<bool> SessionStorage::retryCredentialRestore()
{
    co_await Architecture::hopTo(executor_);
    co_await acquireMutationAccess();
    SessionPersistence::State state = co_await persistLoad();
    if (state.error) {
        releaseMutationAccess();
        co_return false;
    }
    const std::optional<UserSession> previous = session_;
    const std::optional<UUID> previousID = userIDOf(previous);
    const std::optional<UUID> nextID = userIDOf(state.activeSession);
    if (previousID != nextID) {
        clearStreamAuthorization();
    }
    const std::optional<UserSession> loaded = state.activeSession;
    apply(std::move(state.activeSession), std::move(state.sessions));
    broadcast();
    releaseMutationAccess();
    const bool force = loaded && authSessionGenerationChanged(previous, *loaded);
    co_await notifyActiveUserIdentityDidChange(previousID, nextID, force);
    co_return true;
}

Task<bool> SessionStorage::setSession(UserSession session)
{
    co_await Architecture::hopTo(executor_);
    const std::optional<UUID> preparedFrom = co_await prepareForActiveSessionChange(session);
    co_await acquireMutationAccess();
    std::vector<UserSession> updated = sessions_;
    const auto existing = std::find_if(updated.begin(), updated.end(), [&](const UserSession& stored) {
        return stored.user().id() == session.user().id();
    });
    if (existing != updated.end()) {
        updated.erase(existing);
    }
    updated.insert(updated.begin(), session);

    if (!co_await persistSave(session, updated)) {
        releaseMutationAccess();
        co_await recoverFromAbortedActiveUserIdentityChange(preparedFrom, session.user().id());
        co_return false;
    }
    const std::optional<UserSession> previous = session_;
    const std::optional<UUID> previousID = userIDOf(previous);
    if (previousID != session.user().id()) {
        clearStreamAuthorization();
    }
    apply(session, std::move(updated));
    broadcast();
    releaseMutationAccess();
    const bool force = authSessionGenerationChanged(previous, session);
    co_await notifyActiveUserIdentityDidChange(previousID, session.user().id(), force);
    co_return true;
}

Task<bool> SessionStorage::clear()
{
    co_await Architecture::hopTo(executor_);
    const std::optional<UUID> preparedFrom = co_await prepareForActiveUserIdentityChange(std::nullopt);
    co_await acquireMutationAccess();
    if (!co_await persistClear()) {
        releaseMutationAccess();
        co_await recoverFromAbortedActiveUserIdentityChange(preparedFrom, std::nullopt);
        co_return false;
    }
    const std::optional<UUID> previousID = activeUserID();
    // Always, also when nobody was signed in.
    clearStreamAuthorization();
    apply(std::nullopt, {});
    broadcast();
    releaseMutationAccess();
    co_await notifyActiveUserIdentityDidChange(previousID, std::nullopt, false);
    co_return true;
}

Task<SessionRemovalResult> SessionStorage::removeSession(UUID userID)
{
    return removeSessionMatching(userID, std::nullopt, std::nullopt);
}

Task<SessionRemovalResult> SessionStorage::removeSession(UUID userID, std::string expectedAccessToken,
                                                         std::string expectedRefreshToken)
{
    return removeSessionMatching(userID, std::move(expectedAccessToken), std::move(expectedRefreshToken));
}

Task<SessionRemovalResult> SessionStorage::removeSessionMatching(UUID userID, std::optional<std::string> expectedAccess,
                                                                 std::optional<std::string> expectedRefresh)
{
    co_await Architecture::hopTo(executor_);
    {
        const UserSession* found = findSession(sessions_, userID);
        if (!found || !tokensMatch(*found, expectedAccess, expectedRefresh)) {
            co_return SessionRemovalResult::notFound();
        }
    }
    std::optional<UUID> preparedFrom;
    std::optional<UUID> nextID;
    if (activeUserID() == userID) {
        for (const UserSession& stored : sessions_) {
            if (stored.user().id() != userID) {
                nextID = stored.user().id();
                break;
            }
        }
        preparedFrom = co_await prepareForActiveUserIdentityChange(nextID);
    }
    co_await acquireMutationAccess();
    const UserSession* found = findSession(sessions_, userID);
    if (!found || !tokensMatch(*found, expectedAccess, expectedRefresh)) {
        releaseMutationAccess();
        co_await recoverFromAbortedActiveUserIdentityChange(preparedFrom, nextID);
        co_return SessionRemovalResult::notFound();
    }
    const bool wasActive = activeUserID() == userID;
    std::vector<UserSession> remaining;
    for (const UserSession& stored : sessions_) {
        if (stored.user().id() != userID) {
            remaining.push_back(stored);
        }
    }
    std::optional<UserSession> newActive;
    if (wasActive) {
        if (!remaining.empty()) {
            newActive = remaining.front();
        }
    } else {
        newActive = session_;
    }
    // A loaded state always has an active session when it has sessions, so `newActive` is
    // absent only when nothing remains, or when nobody was active: then the remaining
    // sessions stay in memory and the stored state is cleared.
    const bool persisted = newActive ? co_await persistSave(*newActive, remaining) : co_await persistClear();
    if (!persisted) {
        releaseMutationAccess();
        co_await recoverFromAbortedActiveUserIdentityChange(preparedFrom, userIDOf(newActive));
        co_return SessionRemovalResult::persistenceFailed();
    }
    const std::optional<UUID> previousID = activeUserID();
    if (wasActive) {
        clearStreamAuthorization();
    }
    const std::optional<UUID> newActiveID = userIDOf(newActive);
    apply(std::move(newActive), std::move(remaining));
    broadcast();
    releaseMutationAccess();
    co_await notifyActiveUserIdentityDidChange(previousID, newActiveID, false);
    co_return SessionRemovalResult::removed(wasActive);
}

Task<bool> SessionStorage::updateUser(User user)
{
    co_await Architecture::hopTo(executor_);
    if (!session_) {
        co_return false;
    }
    const std::optional<UUID> previousID = activeUserID();
    const UUID nextID = user.id();
    const std::optional<UUID> preparedFrom = co_await prepareForActiveUserIdentityChange(nextID);
    co_await acquireMutationAccess();
    if (!session_ || activeUserID() != previousID) {
        releaseMutationAccess();
        co_await recoverFromAbortedActiveUserIdentityChange(preparedFrom, nextID);
        co_return false;
    }
    UserSession updated(std::move(user), session_->accessToken(), session_->refreshToken());
    std::vector<UserSession> list{updated};
    for (const UserSession& stored : sessions_) {
        if (stored.user().id() != *previousID && stored.user().id() != nextID) {
            list.push_back(stored);
        }
    }
    if (!co_await persistSave(updated, list)) {
        releaseMutationAccess();
        co_await recoverFromAbortedActiveUserIdentityChange(preparedFrom, nextID);
        co_return false;
    }
    if (previousID != nextID) {
        clearStreamAuthorization();
    }
    apply(std::move(updated), std::move(list));
    broadcast();
    releaseMutationAccess();
    co_await notifyActiveUserIdentityDidChange(previousID, nextID, false);
    co_return true;
}

// MARK: Token updates

Task<bool> SessionStorage::updateTokens(UUID userID, std::string expectedAccessToken, std::string expectedRefreshToken,
                                        std::string accessToken, std::string refreshToken,
                                        std::optional<Date> accessTokenExpiresAt,
                                        std::optional<Date> refreshTokenExpiresAt)
{
    co_await Architecture::hopTo(executor_);
    // No identity hook runs for a token update.
    co_await acquireMutationAccess();
    const UserSession* found = findSession(sessions_, userID);
    if (!found || !tokensMatch(*found, expectedAccessToken, expectedRefreshToken)) {
        releaseMutationAccess();
        co_return false;
    }
    UserSession updated(found->user(),
                        TokenEnvelope(std::move(accessToken), accessTokenExpiresAt ? accessTokenExpiresAt
                                                                                   : found->accessToken().expiresAt()),
                        TokenEnvelope(std::move(refreshToken), refreshTokenExpiresAt
                                                                   ? refreshTokenExpiresAt
                                                                   : found->refreshToken().expiresAt()));
    const bool result = co_await persistSessionUpdateWithMutationAccess(std::move(updated), userID);
    releaseMutationAccess();
    co_return result;
}

Task<bool> SessionStorage::persistSessionUpdateWithMutationAccess(UserSession updated, UUID userID)
{
    if (!session_) {
        co_return false;
    }
    std::vector<UserSession> list = sessions_;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const UserSession& stored) { return stored.user().id() == userID; });
    if (found == list.end()) {
        co_return false;
    }
    *found = updated;
    const bool isActiveUser = activeUserID() == userID;
    if (isActiveUser && found != list.begin()) {
        std::rotate(list.begin(), found, found + 1);
    }
    const UserSession active = isActiveUser ? updated : *session_;
    if (!co_await persistSave(active, list)) {
        co_return false;
    }
    // The stream authorizations are the caller's to update.
    apply(active, std::move(list));
    broadcast();
    co_return true;
}

Task<bool> SessionStorage::updateStreamingAuthorizationToken(std::string token, VantrelNetwork::URL baseURL,
                                                             UUID userID)
{
    const std::string trimmedToken = trimmedCopy(token);
    const auto update = [&] {
        const bool current = !trimmedToken.empty() && session_ && session_->user().id() == userID &&
                             trimmedCopy(session_->accessToken().token()) == trimmedToken;
        if (current && streamAuthorization_.updateToken) {
            streamAuthorization_.updateToken(trimmedToken, baseURL);
        }
        return current;
    };
    // Without a change under way (one may hold the access across its persistence write while
    // the executor is free), taking the access and giving it back at once is the same as not
    // taking it.
    std::optional<bool> updated;
    if (Architecture::runHereIfIdle(executor_, [&] {
            if (!mutationInProgress_) {
                updated = update();
            }
        }) &&
        updated) {
        co_return *updated;
    }
    co_await Architecture::hopTo(executor_);
    co_await acquireMutationAccess();
    const bool current = update();
    releaseMutationAccess();
    co_return current;
}

Task<std::size_t> SessionStorage::debugMutationWaiterCount()
{
    co_await Architecture::hopTo(executor_);
    co_return mutationWaiters_.size();
}

Task<void> SessionStorage::debugSetRevision(std::uint64_t revision)
{
    co_await Architecture::hopTo(executor_);
    stateRevision_ = revision;
}

// MARK: Identity-change steps

std::string SessionStorage::normalizedRefreshToken(const UserSession& session)
{
    return trimmedCopy(session.refreshToken().token());
}

bool SessionStorage::authSessionGenerationChanged(const std::optional<UserSession>& from, const UserSession& to)
{
    if (!from || from->user().id() != to.user().id()) {
        return false;
    }
    return normalizedRefreshToken(*from) != normalizedRefreshToken(to);
}

bool SessionStorage::activeSessionRequiresTransition(const UserSession& to) const
{
    if (!session_ || session_->user().id() != to.user().id()) {
        return true;
    }
    return authSessionGenerationChanged(session_, to);
}

Task<std::optional<boost::uuids::uuid>> SessionStorage::prepareForActiveUserIdentityChange(std::optional<UUID> target)
{
    for (;;) {
        if (activeUserID() == target) {
            co_return std::nullopt;
        }
        const std::optional<UUID> from = activeUserID();
        if (!hooks_.beforeActiveUserIdentityChange) {
            co_return std::nullopt;
        }
        co_await hooks_.beforeActiveUserIdentityChange(from, target);
        if (activeUserID() == from) {
            co_return from;
        }
        // Someone moved the active user while the hook ran: look again.
    }
}

Task<std::optional<boost::uuids::uuid>> SessionStorage::prepareForActiveSessionChange(UserSession target)
{
    if (!activeSessionRequiresTransition(target)) {
        co_return std::nullopt;
    }
    for (;;) {
        const std::optional<UserSession> previous = session_;
        const std::optional<UUID> from = userIDOf(previous);
        if (!hooks_.beforeActiveUserIdentityChange) {
            co_return std::nullopt;
        }
        co_await hooks_.beforeActiveUserIdentityChange(from, target.user().id());
        if (session_ == previous) {
            co_return from;
        }
        if (!activeSessionRequiresTransition(target)) {
            co_return std::nullopt;
        }
    }
}

Task<void> SessionStorage::recoverFromAbortedActiveUserIdentityChange(std::optional<UUID> from, std::optional<UUID> to)
{
    if (!hooks_.activeUserIdentityChangeAborted || activeUserID() != from) {
        co_return;
    }
    co_await hooks_.activeUserIdentityChangeAborted(from, to);
}

Task<void> SessionStorage::notifyActiveUserIdentityDidChange(std::optional<UUID> from, std::optional<UUID> to, bool force)
{
    if ((!force && from == to) || !hooks_.activeUserIdentityDidChange) {
        co_return;
    }
    co_await hooks_.activeUserIdentityDidChange(from, to);
}

} // namespace Vantrel
