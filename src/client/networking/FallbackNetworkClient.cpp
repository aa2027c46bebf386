/*
 * Runs each request on one of two clients, as a state object shared under an identifier decides.
 * sendRequest asks that state for a route, sends the request, and on a primary failure uses
 * isCancellation and fallbackReason to judge what the failure says about the server. The verdict
 * goes back to the state as a completed probe, an abandoned probe or a new activation. The clock
 * reading and the cooldowns are passed in with the calls, so nothing is remembered here between
 * requests.
 */
#include "client/networking/FallbackNetworkClient.h"

#include "network/core/NetworkError.h"
#include "network/core/URLError.h"
#include "network/retry/RetryPolicy.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace Vantrel {

using VantrelNetwork::NetworkError;
using VantrelNetwork::NetworkResponse;
using VantrelNetwork::URLError;
using Reason = FallbackState::ActivationReason;

namespace {

// Rethrowing is the way to look at the type behind an exception_ptr. The null test has to come
// first, because rethrowing a null pointer is undefined.
std::optional<URLError::Code> urlErrorCode(const std::exception_ptr& error)
{
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const URLError& urlError) {
        return urlError.errorCode();
    } catch (...) {
        return std::nullopt;
    }
}

/// The retry policy's own test of a retriable failure (statuses 408, 429, 500, 502 to 504 and
/// the transport codes of an unreachable server).
bool isRetriableByDefault(const NetworkError& error)
{
    // Built on the first call and then shared; the language makes the initialisation of a local
    // static safe when several threads arrive at once.
    static const VantrelNetwork::RetryPolicy policy(0, std::chrono::seconds(0), std::chrono::seconds(30), 0.2);
    return policy.isRetriable(error, 0);
}

} // namespace

FallbackNetworkClient::FallbackNetworkClient(std::string identifier, VantrelNetwork::URL fallbackBaseURL,
                                             std::shared_ptr<VantrelNetwork::NetworkClient> primary,
                                             std::shared_ptr<VantrelNetwork::NetworkClient> fallback,
                                             std::shared_ptr<const VantrelNetwork::Logger> logger, Seconds probeCooldown,
                                             Seconds maximumProbeCooldown, Seconds maximumActivationDuration,
                                             FailurePolicy failurePolicy, std::shared_ptr<FallbackState> state,
                                             DateProvider now)
    : identifier_(std::move(identifier)), fallbackBaseURL_(std::move(fallbackBaseURL)), primary_(std::move(primary)),
      fallback_(std::move(fallback)), logger_(std::move(logger)), probeCooldown_(probeCooldown),
      maximumProbeCooldown_(maximumProbeCooldown), maximumActivationDuration_(maximumActivationDuration),
      failurePolicy_(failurePolicy), state_(std::move(state)), now_(std::move(now))
{
}

Architecture::Date FallbackNetworkClient::now() const
{
    return now_ ? now_() : std::chrono::system_clock::now();
}

// The tests run from the most specific to the most general, and the order decides the reason. The
// error must not be null, since it is rethrown without a test; sendRequest passes in an exception
// it has just caught.
std::optional<FallbackState::ActivationReason> FallbackNetworkClient::fallbackReason(const std::exception_ptr& error,
                                                                                    FailurePolicy failurePolicy)
{
    try {
        std::rethrow_exception(error);
    } catch (const NetworkError& networkError) {
        if (networkError.isRetryLimitReached()) {
            return Reason::retryLimitReached;
        }
        if (networkError.isTransport()) {
            const auto code = urlErrorCode(networkError.wrappedError());
            if (code == URLError::Code::cannotFindHost || code == URLError::Code::dnsLookupFailed) {
                return Reason::dnsFailure;
            }
            // Time-outs are settled here under both policies. Under the standard policy the result
            // is none, and returning at once keeps the general test below from counting the same
            // time-out as a retriable failure.
            if (code == URLError::Code::timedOut) {
                return failurePolicy == FailurePolicy::includeTimeout ? std::optional(Reason::timeout) : std::nullopt;
            }
        }
        // A retriable failure counts even when no retry limit was reported, so a client built
        // without a retry policy can still move to the fallback, for instance on a single status
        // 503.
        if (isRetriableByDefault(networkError)) {
            return Reason::retryLimitReached;
        }
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

bool FallbackNetworkClient::isCancellation(const std::exception_ptr& error)
{
    if (VantrelNetwork::representsCancellation(error)) {
        return true;
    }
    try {
        std::rethrow_exception(error);
    } catch (const NetworkError& networkError) {
        return networkError.isTransport() && urlErrorCode(networkError.wrappedError()) == URLError::Code::cancelled;
    } catch (...) {
        return false;
    }
}

// The request is held by reference across every suspension and may be sent a second time after the
// primary has failed, so the caller must keep it alive until the task ends.
Architecture::Task<NetworkResponse> FallbackNetworkClient::sendRequest(const VantrelNetwork::URLRequestConvertible& request,
                                                                       VantrelNetwork::ResponseBodyReader readBody)
{
    const bool replayable = request.allowsAutomaticReplay();
    const auto route = state_->route(identifier_, replayable, now(), maximumActivationDuration_);
    if (route.isFallback()) {
        co_return co_await fallback_->sendRequest(request, readBody);
    }

    // The failure is carried out of the handler because a coroutine may not use co_await inside a
    // catch block, and the replay on the fallback has to be awaited.
    std::exception_ptr failure;
    try {
        auto answer = co_await primary_->sendRequest(request, readBody);
        if (route.isProbePrimary()) {
            const auto lasted = state_->completePrimaryProbe(identifier_, route.token(), true, now(), probeCooldown_,
                                                             maximumProbeCooldown_);
            if (lasted) {
                // The clamp keeps a clock that was set back from logging a negative duration; 12.6
                // seconds is logged as 13s and -3 as 0s.
                const auto seconds = std::llround(std::max(lasted->count(), 0.0));
                logger_->log([identifier = identifier_, seconds] {
                    return "Primary recovered for " + identifier + " after " + std::to_string(seconds) + "s";
                });
            }
        }
        co_return answer;
    } catch (...) {
        failure = std::current_exception();
    }

    if (route.isProbePrimary()) {
        // A cancelled probe says nothing about the primary, so the token is given back without a
        // verdict and nothing is replayed for a caller that has stopped waiting.
        if (isCancellation(failure)) {
            state_->abandonPrimaryProbe(identifier_, route.token());
            std::rethrow_exception(failure);
        }
        // The primary answered: whatever it said, it is reachable again.
        const bool primaryIsDown = fallbackReason(failure, failurePolicy_).has_value();
        // The probe's verdict is separate from the request's result: a status 404 completes the
        // probe as a success, yet the caller still receives that error.
        state_->completePrimaryProbe(identifier_, route.token(), !primaryIsDown, now(), probeCooldown_,
                                     maximumProbeCooldown_);
        if (!primaryIsDown) {
            std::rethrow_exception(failure);
        }
        logger_->log([identifier = identifier_] { return "Primary recovery probe failed for " + identifier; });
        co_return co_await fallback_->sendRequest(request, readBody);
    }

    const auto reason = replayable ? fallbackReason(failure, failurePolicy_) : std::nullopt;
    if (!reason) {
        std::rethrow_exception(failure);
    }
    // The activation is recorded before the fallback is awaited, so requests that ask for a route
    // in the meantime already see it. If the fallback request fails too, its error goes to the
    // caller and the activation stays.
    state_->activateFallback(identifier_, fallbackBaseURL_, *reason, now(), probeCooldown_);
    logger_->log([identifier = identifier_, reason = *reason] {
        return "Fallback activated for " + identifier + " reason=" + std::string(FallbackState::rawValue(reason));
    });
    co_return co_await fallback_->sendRequest(request, readBody);
}

} // namespace Vantrel
