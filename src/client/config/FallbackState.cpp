/*
 * Keeps, for each client identifier, whether requests go to a fallback server and when the primary
 * may be tried again. An activation is recorded first; route then sends requests to the fallback
 * until a probe is due, and hands one caller a token for it. That caller must end the probe with
 * completePrimaryProbe or abandonPrimaryProbe, since until then other requests stay on the
 * fallback. One mutex guards the table, and callers pass in the current time.
 */
#include "client/config/FallbackState.h"

#include <boost/uuid/random_generator.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

Architecture::Date plus(Architecture::Date date, FallbackState::Seconds seconds)
{
    // The cast drops any fraction smaller than the clock's own tick.
    return date + std::chrono::duration_cast<Architecture::Date::duration>(seconds);
}

} // namespace

std::string_view FallbackState::rawValue(ActivationReason reason) noexcept
{
    switch (reason) {
    case ActivationReason::dnsFailure:
        return "dns_failure";
    case ActivationReason::retryLimitReached:
        return "retry_limit_reached";
    case ActivationReason::timeout:
        return "timeout";
    case ActivationReason::unspecified:
        break;
    }
    return "unspecified";
}

std::optional<FallbackState::ActivationReason> FallbackState::activationReason(std::string_view rawValue) noexcept
{
    for (const auto reason : {ActivationReason::dnsFailure, ActivationReason::retryLimitReached,
                              ActivationReason::timeout, ActivationReason::unspecified}) {
        if (FallbackState::rawValue(reason) == rawValue) {
            return reason;
        }
    }
    return std::nullopt;
}

const std::shared_ptr<FallbackState>& FallbackState::shared()
{
    // The pointer is never deleted, so code that runs while statics are destroyed at exit can
    // still use the state.
    static const auto* const instance = new std::shared_ptr<FallbackState>(std::make_shared<FallbackState>());
    return *instance;
}

void FallbackState::reset()
{
    std::lock_guard lock(lock_);
    activations_.clear();
}

void FallbackState::activateFallback(const std::string& identifier, const VantrelNetwork::URL& url,
                                     ActivationReason reason, Architecture::Date now, Seconds probeCooldown)
{
    std::lock_guard lock(lock_);
    if (activations_.contains(identifier)) {
        return;
    }
    // A negative cooldown is raised to 0, which makes the first probe due at once.
    activations_.emplace(identifier,
                         Activation{url, now, reason, plus(now, std::max(probeCooldown, Seconds(0))), 0, std::nullopt, false});
}

std::optional<VantrelNetwork::URL> FallbackState::fallbackURL(const std::string& identifier) const
{
    std::lock_guard lock(lock_);
    const auto found = activations_.find(identifier);
    if (found == activations_.end()) {
        return std::nullopt;
    }
    return found->second.fallbackURL;
}

FallbackState::Route FallbackState::route(const std::string& identifier, bool allowsPrimaryProbe,
                                          Architecture::Date now, Seconds maximumActivationDuration)
{
    std::lock_guard lock(lock_);
    const auto found = activations_.find(identifier);
    if (found == activations_.end() || !allowsPrimaryProbe) {
        return Route::primary();
    }
    auto& activation = found->second;
    if (activation.probeToken) {
        return Route::fallback(activation.fallbackURL);
    }
    // Age can bring only the first probe forward: with a cooldown of 300 s and a maximum duration
    // of 60 s, it is due at 60 s. After that the flag is set and nextProbeAt alone decides, so an
    // old activation is not probed at every request.
    const bool activationIsOld = !activation.hasAttemptedRecoveryProbe
                              && Seconds(now - activation.activatedAt) >= maximumActivationDuration;
    if (activationIsOld || now >= activation.nextProbeAt) {
        static thread_local boost::uuids::random_generator makeToken;
        const UUID token = makeToken();
        // The token is stored under the same lock that found none, so two threads cannot both
        // start a probe.
        activation.probeToken = token;
        activation.hasAttemptedRecoveryProbe = true;
        return Route::probePrimary(token, activation.fallbackURL);
    }
    return Route::fallback(activation.fallbackURL);
}

std::optional<FallbackState::Seconds>
FallbackState::completePrimaryProbe(const std::string& identifier, const UUID& token, bool succeeded,
                                    Architecture::Date now, Seconds probeCooldown, Seconds maximumProbeCooldown)
{
    std::lock_guard lock(lock_);
    const auto found = activations_.find(identifier);
    // An empty probeToken differs from every token, so a result that arrives after the probe was
    // ended or the table reset is ignored.
    if (found == activations_.end() || found->second.probeToken != token) {
        return std::nullopt;
    }
    auto& activation = found->second;
    if (succeeded) {
        // The duration is taken before the erase, which leaves the activation reference dangling.
        const Seconds lasted = now - activation.activatedAt;
        activations_.erase(found);
        return lasted;
    }
    activation.probeToken.reset();
    activation.probeFailureCount += 1;
    // The wait doubles with each failure up to 64 times the cooldown. With a cooldown of 30 s and
    // a cap of 600 s, the waits are 60, 120, 240 and 480 s, then 600 s because 960 exceeds the
    // cap.
    const auto exponent = std::min<std::int64_t>(activation.probeFailureCount, 6);
    const Seconds backOff = std::max(probeCooldown, Seconds(0)) * std::ldexp(1.0, static_cast<int>(exponent));
    activation.nextProbeAt = plus(now, std::min(std::max(maximumProbeCooldown, Seconds(0)), backOff));
    return std::nullopt;
}

void FallbackState::abandonPrimaryProbe(const std::string& identifier, const UUID& token)
{
    std::lock_guard lock(lock_);
    const auto found = activations_.find(identifier);
    if (found != activations_.end() && found->second.probeToken == token) {
        // nextProbeAt stays as it was: a probe that was due by time is due again at once, while
        // one started early by age now waits for that time.
        found->second.probeToken.reset();
    }
}

} // namespace Vantrel
