#pragma once

#include "client/config/FallbackState.h"
#include "network/client/NetworkClient.h"
#include "network/logging/Logger.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

/// A client over a primary and a fallback server. A request that may be replayed and fails on
/// the primary in a way that says the primary is down (no name resolution, retries spent, a
/// retriable failure; time-outs only under `includeTimeout`) activates the fallback for the
/// identifier and is replayed once on the fallback client; from then on such requests go to
/// the fallback, and from time to time one of them probes the primary: success ends the
/// activation, failure backs the next probe off. Requests that may not be replayed always go to
/// the primary and never change the state. Errors pass through unchanged. Immutable; any
/// number of tasks may use it at once.
class FallbackNetworkClient final : public VantrelNetwork::NetworkClient {
public:
    enum class FailurePolicy { standard, includeTimeout };
    using Seconds = FallbackState::Seconds;
    using DateProvider = std::function<Architecture::Date()>;

    /// Without `now`, the system clock.
    FallbackNetworkClient(std::string identifier, VantrelNetwork::URL fallbackBaseURL,
                          std::shared_ptr<VantrelNetwork::NetworkClient> primary,
                          std::shared_ptr<VantrelNetwork::NetworkClient> fallback,
                          std::shared_ptr<const VantrelNetwork::Logger> logger, Seconds probeCooldown,
                          Seconds maximumProbeCooldown, Seconds maximumActivationDuration, FailurePolicy failurePolicy,
                          std::shared_ptr<FallbackState> state, DateProvider now = {});

    Architecture::Task<VantrelNetwork::NetworkResponse> sendRequest(const VantrelNetwork::URLRequestConvertible& request,
                                                                    VantrelNetwork::ResponseBodyReader readBody) override;

    /// Why a failure on the primary moves requests to the fallback; none when it does not.
    static std::optional<FallbackState::ActivationReason> fallbackReason(const std::exception_ptr& error,
                                                                         FailurePolicy failurePolicy);
    /// The runtime's cancellation, or a cancelled transfer (also inside a transport failure).
    static bool isCancellation(const std::exception_ptr& error);

    const std::string& identifier() const noexcept { return identifier_; }
    const VantrelNetwork::URL& fallbackBaseURL() const noexcept { return fallbackBaseURL_; }
    const std::shared_ptr<VantrelNetwork::NetworkClient>& primary() const noexcept { return primary_; }
    const std::shared_ptr<VantrelNetwork::NetworkClient>& fallback() const noexcept { return fallback_; }
    FailurePolicy failurePolicy() const noexcept { return failurePolicy_; }
    const std::shared_ptr<FallbackState>& state() const noexcept { return state_; }

private:
    Architecture::Date now() const;

    std::string identifier_;
    VantrelNetwork::URL fallbackBaseURL_;
    std::shared_ptr<VantrelNetwork::NetworkClient> primary_;
    std::shared_ptr<VantrelNetwork::NetworkClient> fallback_;
    std::shared_ptr<const VantrelNetwork::Logger> logger_;
    Seconds probeCooldown_;
    Seconds maximumProbeCooldown_;
    Seconds maximumActivationDuration_;
    FailurePolicy failurePolicy_;
    std::shared_ptr<FallbackState> state_;
    DateProvider now_;
};

} // namespace Vantrel
