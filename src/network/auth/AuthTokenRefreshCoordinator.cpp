#include "network/auth/AuthTokenRefreshCoordinator.h"

#include "architecture/runtime/Spawn.h"
#include "network/core/APIErrorMapper.h"
#include "network/core/HTTPStatus.h"
#include "network/core/NetworkError.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace VantrelNetwork {

using Architecture::CancellationError;
using Architecture::Continuation;
using Architecture::Task;

namespace {

/// The base URL as the key of a run: dot segments of the path resolved, so that spellings of
/// one base share a run.
std::string standardizedBaseURL(const URL& baseURL)
{
    auto parsed = boost::urls::parse_uri_reference(baseURL.absoluteString());
    if (!parsed) {
        return baseURL.absoluteString();
    }
    boost::urls::url url(*parsed);
    url.normalize_path();
    return std::string(url.buffer());
}

} // namespace

std::shared_ptr<AuthTokenRefreshCoordinator> AuthTokenRefreshCoordinator::make(RefreshConfiguration configuration,
                                                                               SessionScope sessionScope)
{
    return std::shared_ptr<AuthTokenRefreshCoordinator>(
        new AuthTokenRefreshCoordinator(std::move(configuration), sessionScope));
}

AuthTokenRefreshCoordinator::AuthTokenRefreshCoordinator(RefreshConfiguration configuration, SessionScope sessionScope)
    : configuration_(std::move(configuration)), sessionScope_(sessionScope)
{
}

Task<AuthTokenInterceptor::RefreshCredential> AuthTokenRefreshCoordinator::currentCredential()
{
    co_await Architecture::hopTo(executor_);
    Architecture::checkCancellation();
    RefreshCredential credential = co_await configuration_.refreshCredentialProvider();
    Architecture::checkCancellation();
    co_return credential;
}

Task<bool> AuthTokenRefreshCoordinator::refresh(URL baseURL, std::shared_ptr<URLSession> session)
{
    co_await Architecture::hopTo(executor_);
    std::optional<RefreshCredential> credential;
    std::exception_ptr failure;
    try {
        credential = co_await currentCredential();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!Architecture::isCurrentTaskCancelled() && !representsCancellation(failure)) {
            const std::optional<RefreshCredential> none;
            co_await configuration_.didFailRefresh(failure, none);
            std::rethrow_exception(failure);
        }
        throw CancellationError();
    }
    co_return co_await refresh(std::move(*credential), std::move(baseURL), std::move(session));
}

Task<bool> AuthTokenRefreshCoordinator::refresh(RefreshCredential credential, URL baseURL,
                                                std::shared_ptr<URLSession> session)
{
    const std::shared_ptr<AuthTokenRefreshCoordinator> self = shared_from_this();
    co_await Architecture::hopTo(executor_);
    Architecture::checkCancellation();
    if (credential.refreshToken.empty()) {
        co_return false;
    }
    const RefreshScope scope{
        standardizedBaseURL(baseURL),
        sessionScope_ == SessionScope::perSession ? static_cast<const void*>(session.get()) : nullptr,
        credential.identity,
        credential.accessToken,
        credential.refreshToken,
    };
    const std::uint64_t waiterID = ++lastWaiterID_;

    Architecture::CancellationHandlerScope cancellation;
    // The body runs on this executor before the suspension completes, so the waiter is
    // registered before any other operation of the coordinator can run.
    const bool answer = co_await Architecture::withContinuation<bool>([&](Continuation<bool> continuation) {
        registerWaiter(waiterID, std::move(continuation), scope, credential, baseURL, session);
        // The handler only starts work: it reaches the coordinator through its executor.
        cancellation.install([weak = weak_from_this(), waiterID, scope] {
            if (auto self = weak.lock()) {
                self->executor_.enqueue([self, waiterID, scope] { self->cancelWaiter(waiterID, scope); });
            }
        });
    });
    Architecture::checkCancellation();
    co_return answer;
}

Task<bool> AuthTokenRefreshCoordinator::shouldReplay(RefreshCredential credential)
{
    co_await Architecture::hopTo(executor_);
    co_return co_await configuration_.shouldReplayAfterRefresh(credential);
}

void AuthTokenRefreshCoordinator::registerWaiter(std::uint64_t waiterID, Continuation<bool> continuation,
                                                 const RefreshScope& scope, const RefreshCredential& credential,
                                                 const URL& baseURL, const std::shared_ptr<URLSession>& session)
{
    if (Architecture::isCurrentTaskCancelled()) {
        continuation.resumeThrowing(CancellationError());
        return;
    }
    if (auto found = inFlightRefresh_.find(scope); found != inFlightRefresh_.end()) {
        // Join the run in progress; its credential is equal by the key.
        found->second.waiters.emplace(waiterID, std::move(continuation));
        return;
    }
    const std::uint64_t entryID = ++lastEntryID_;
    Entry entry{entryID, {}};
    entry.waiters.emplace(waiterID, std::move(continuation));
    inFlightRefresh_.emplace(scope, std::move(entry));
    // An unstructured task on this executor: cancelling a waiter never cancels the run, and the
    // run keeps the coordinator alive.
    Architecture::spawn(runRefresh(shared_from_this(), credential, baseURL, session, scope, entryID), &executor_);
}

Task<void> AuthTokenRefreshCoordinator::runRefresh(std::shared_ptr<AuthTokenRefreshCoordinator> self,
                                                   RefreshCredential credential, URL baseURL,
                                                   std::shared_ptr<URLSession> session, RefreshScope scope,
                                                   std::uint64_t entryID)
{
    co_await Architecture::hopTo(self->executor_);
    const RefreshConfiguration& configuration = self->configuration_;
    std::exception_ptr failure;
    try {
        if (!co_await configuration.shouldRefresh(credential)) {
            // Already replaced: nothing to send, every waiter replays.
            self->complete(scope, entryID, true);
            co_return;
        }
        const URLRequest request = configuration.makeRequest(baseURL, credential.refreshToken);
        if (!session) {
            throw NetworkError::unknown();
        }
        TransportResponse answer = co_await session->data(request);
        auto response = std::dynamic_pointer_cast<const HTTPURLResponse>(answer.response);
        if (!response) {
            throw NetworkError::unknown();
        }
        if (!HTTPStatus(response->statusCode()).isSuccess()) {
            throw APIErrorMapper::map(response->statusCode(), answer.data);
        }
        const AuthTokenInterceptor::RefreshResult result = configuration.parseResponse(answer.data, *response);
        co_await configuration.didRefresh(result, credential);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        self->complete(scope, entryID, true);
        co_return;
    }
    // Waiters wake only after the failure has been reported. Whatever the handler does, the
    // run completes: a run that never completed would leave its waiters suspended for good.
    try {
        const std::optional<RefreshCredential> failed = credential;
        co_await configuration.didFailRefresh(failure, failed);
    } catch (...) {
    }
    self->complete(scope, entryID, failure);
}

void AuthTokenRefreshCoordinator::cancelWaiter(std::uint64_t waiterID, const RefreshScope& scope)
{
    auto found = inFlightRefresh_.find(scope);
    if (found == inFlightRefresh_.end()) {
        return;
    }
    auto waiter = found->second.waiters.find(waiterID);
    if (waiter == found->second.waiters.end()) {
        return;
    }
    Continuation<bool> continuation = std::move(waiter->second);
    found->second.waiters.erase(waiter);
    // The entry stays, even without waiters, until its run completes.
    continuation.resumeThrowing(CancellationError());
}

void AuthTokenRefreshCoordinator::complete(const RefreshScope& scope, std::uint64_t entryID, const Outcome& outcome)
{
    auto found = inFlightRefresh_.find(scope);
    if (found == inFlightRefresh_.end() || found->second.id != entryID) {
        return;
    }
    // Removed before anybody is woken: each waiter is resumed exactly once, and a later
    // failure with the same credential starts a new run.
    Entry entry = std::move(found->second);
    inFlightRefresh_.erase(found);
    for (auto& [id, continuation] : entry.waiters) {
        if (const bool* answer = std::get_if<bool>(&outcome)) {
            continuation.resume(*answer);
        } else {
            continuation.resumeThrowing(std::get<std::exception_ptr>(outcome));
        }
    }
}

} // namespace VantrelNetwork
