#include "client/session/SessionStore.h"

#include "client/domain/entities/account/AccountCoding.h"

#include <algorithm>

namespace Vantrel {

using Architecture::Task;

std::shared_ptr<SessionStore> SessionStore::make(std::shared_ptr<SessionStorage> storage,
                                                 std::shared_ptr<Architecture::Logger> logger)
{
    std::shared_ptr<SessionStore> store(new SessionStore(std::move(storage), std::move(logger)));
    store->bootstrap();
    return store;
}

SessionStore::SessionStore(std::shared_ptr<SessionStorage> storage, std::shared_ptr<Architecture::Logger> logger)
    : storage_(std::move(storage)), logger_(std::move(logger))
{
}

SessionStore::~SessionStore()
{
    if (streamTask_) {
        streamTask_->cancel();
    }
}

bool SessionStore::isAuthenticated() const
{
    return session_.get() && session_.get()->hasUsableTokens();
}

void SessionStore::bootstrap()
{
    streamTask_ = Architecture::spawn(observe(storage_, weak_from_this()), &Architecture::mainExecutor());
}

Task<void> SessionStore::observe(std::shared_ptr<SessionStorage> storage, std::weak_ptr<SessionStore> store)
{
    auto stream = co_await storage->stream();
    for (;;) {
        std::optional<std::optional<UserSession>> element = co_await stream.next();
        if (!element || Architecture::isCurrentTaskCancelled()) {
            co_return;
        }
        // The value only signals a change; the snapshot says what the state is.
        const SessionStorage::StateSnapshot snapshot = co_await storage->stateSnapshot();
        co_await Architecture::hopTo(Architecture::mainExecutor());
        if (auto alive = store.lock()) {
            alive->applyStorageSnapshot(snapshot);
        }
    }
}

Task<void> SessionStore::refresh()
{
    const SessionStorage::StateSnapshot snapshot = co_await storage_->stateSnapshot();
    co_await Architecture::hopTo(Architecture::mainExecutor());
    applyStorageSnapshot(snapshot);
}

void SessionStore::applyStorageSnapshot(const SessionStorage::StateSnapshot& snapshot)
{
    if (appliedStateRevision_ && snapshot.revision < *appliedStateRevision_) {
        return;
    }
    appliedStateRevision_ = snapshot.revision;
    std::vector<UserSession> usable;
    std::copy_if(snapshot.sessions.begin(), snapshot.sessions.end(), std::back_inserter(usable),
                 [](const UserSession& session) { return session.hasUsableTokens(); });
    if (usable.empty()) {
        session_.set(std::nullopt);
        loggedInSessions_.set({});
        return;
    }
    loggedInSessions_.set(usable);
    const UserSession* chosen = &usable.front();
    if (snapshot.session) {
        const auto match = std::find_if(usable.begin(), usable.end(), [&](const UserSession& session) {
            return session.user().id() == snapshot.session->user().id();
        });
        if (match != usable.end()) {
            chosen = &*match;
        }
    }
    const UserSession active = *chosen;
    session_.set(active);
    upsertLoggedSession(active);
}

void SessionStore::upsertLoggedSession(const UserSession& session)
{
    std::vector<UserSession> sessions = loggedInSessions_.get();
    const auto found = std::find_if(sessions.begin(), sessions.end(), [&](const UserSession& stored) {
        return stored.user().id() == session.user().id();
    });
    if (found != sessions.end()) {
        *found = session;
        std::rotate(sessions.begin(), found, found + 1);
    } else {
        sessions.insert(sessions.begin(), session);
    }
    // The in-place write always notifies, as an assignment to the list does.
    loggedInSessions_.assign(std::move(sessions));
}

Task<bool> SessionStore::persistSession(UserSession session)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    logger_->info([&] { return "Persisting new session for user: " + session.user().email(); });
    const bool stored = co_await storage_->setSession(session);
    if (stored) {
        co_await refresh();
    }
    co_return stored;
}

Task<std::optional<UserSession>> SessionStore::currentPersistedSession()
{
    co_return co_await storage_->currentSession();
}

Task<void> SessionStore::updateUserPersisted(User user)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    logger_->info([&] { return "Updating persisted user profile: " + user.email(); });
    if (co_await storage_->updateUser(user)) {
        co_await refresh();
    }
}

void SessionStore::updateUser(User user)
{
    logger_->info([&] { return "Updating persisted user profile: " + user.email(); });
    auto self = shared_from_this();
    (void)Architecture::spawn(
        [](std::shared_ptr<SessionStore> self, User user) -> Task<void> {
            if (co_await self->storage_->updateUser(std::move(user))) {
                co_await self->refresh();
            }
        }(std::move(self), std::move(user)),
        &Architecture::mainExecutor());
}

void SessionStore::clear()
{
    logger_->info("Clearing persisted session");
    auto self = shared_from_this();
    (void)Architecture::spawn(
        [](std::shared_ptr<SessionStore> self) -> Task<void> {
            if (co_await self->storage_->clear()) {
                co_await self->refresh();
            }
        }(std::move(self)),
        &Architecture::mainExecutor());
}

Task<SessionRemovalResult> SessionStore::removeSessionPersisted(boost::uuids::uuid userID)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    logger_->info([&] { return "Removing persisted session for user: " + AccountCoding::uuidText(userID); });
    const SessionRemovalResult result = co_await storage_->removeSession(userID);
    co_await refresh();
    co_return result;
}

Task<SessionRemovalResult> SessionStore::removeSessionPersisted(boost::uuids::uuid userID,
                                                                std::string expectedAccessToken,
                                                                std::string expectedRefreshToken)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    logger_->info([&] { return "Removing persisted session generation for user: " + AccountCoding::uuidText(userID); });
    const SessionRemovalResult result =
        co_await storage_->removeSession(userID, std::move(expectedAccessToken), std::move(expectedRefreshToken));
    co_await refresh();
    co_return result;
}

Task<SessionRemovalResult> SessionStore::removeCurrentSessionPersisted()
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    if (!session_.get()) {
        co_return SessionRemovalResult::notFound();
    }
    co_return co_await removeSessionPersisted(session_.get()->user().id());
}

} // namespace Vantrel
