#pragma once

#include "architecture/core/Clock.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The fallback activations of the process, keyed by client identifier: every client with the
/// same identifier, and every reader of base URLs, sees one picture. Each operation is atomic
/// with respect to the others; the lock is held only for the table lookup and update, never
/// across a request, a clock read or a log line. Memory only: a new process starts without
/// activations.
class FallbackState {
public:
    using Seconds = std::chrono::duration<double>;
    using UUID = boost::uuids::uuid;

    enum class ActivationReason { dnsFailure, retryLimitReached, timeout, unspecified };
    /// "dns_failure", "retry_limit_reached", "timeout", "unspecified".
    static std::string_view rawValue(ActivationReason reason) noexcept;
    static std::optional<ActivationReason> activationReason(std::string_view rawValue) noexcept;

    /// Where one request goes: the primary, the fallback, or the primary as the recovery probe
    /// that `token` identifies.
    class Route {
    public:
        enum class Kind { primary, fallback, probePrimary };

        static Route primary() { return Route(Kind::primary, std::nullopt, {}); }
        static Route fallback(VantrelNetwork::URL fallbackURL) { return Route(Kind::fallback, std::move(fallbackURL), {}); }
        static Route probePrimary(UUID token, VantrelNetwork::URL fallbackURL)
        {
            return Route(Kind::probePrimary, std::move(fallbackURL), token);
        }

        Kind kind() const noexcept { return kind_; }
        bool isPrimary() const noexcept { return kind_ == Kind::primary; }
        bool isFallback() const noexcept { return kind_ == Kind::fallback; }
        bool isProbePrimary() const noexcept { return kind_ == Kind::probePrimary; }
        /// The activation's fallback URL; absent for `primary`.
        const std::optional<VantrelNetwork::URL>& fallbackURL() const noexcept { return fallbackURL_; }
        /// The probe's token; nil for every other route.
        const UUID& token() const noexcept { return token_; }

    private:
        Route(Kind kind, std::optional<VantrelNetwork::URL> fallbackURL, UUID token)
            : kind_(kind), fallbackURL_(std::move(fallbackURL)), token_(token)
        {
        }
        Kind kind_;
        std::optional<VantrelNetwork::URL> fallbackURL_;
        UUID token_;
    };

    /// The process-wide state, made on first use and never destroyed.
    static const std::shared_ptr<FallbackState>& shared();

    /// Forgets every activation.
    void reset();
    /// Records an activation when the identifier has none (the first reason and time win): its
    /// first probe is due `probeCooldown` (at least 0) after `now`.
    void activateFallback(const std::string& identifier, const VantrelNetwork::URL& url, ActivationReason reason,
                          Architecture::Date now, Seconds probeCooldown);
    /// The fallback URL of the identifier's activation.
    std::optional<VantrelNetwork::URL> fallbackURL(const std::string& identifier) const;
    /// Without activation, or for a request that may not be replayed: the primary. While a
    /// probe is in flight: the fallback. When a probe is due (at `nextProbeAt`, or once the
    /// activation is `maximumActivationDuration` old before its first probe): a new probe.
    /// Otherwise the fallback.
    Route route(const std::string& identifier, bool allowsPrimaryProbe, Architecture::Date now,
                Seconds maximumActivationDuration);
    /// Ends the probe that `token` identifies (any other token changes nothing). Success
    /// removes the activation and returns how long it lasted; failure counts it and moves the
    /// next probe to `now` + min(max(cap, 0), max(cooldown, 0) × 2^min(failures, 6)).
    std::optional<Seconds> completePrimaryProbe(const std::string& identifier, const UUID& token, bool succeeded,
                                                Architecture::Date now, Seconds probeCooldown,
                                                Seconds maximumProbeCooldown);
    /// Gives a cancelled probe's turn back: clears the token, counts nothing.
    void abandonPrimaryProbe(const std::string& identifier, const UUID& token);

private:
    struct Activation {
        VantrelNetwork::URL fallbackURL;
        Architecture::Date activatedAt;
        ActivationReason reason;
        Architecture::Date nextProbeAt;
        std::int64_t probeFailureCount = 0;
        std::optional<UUID> probeToken;
        bool hasAttemptedRecoveryProbe = false;
    };

    mutable std::mutex lock_;
    std::map<std::string, Activation, std::less<>> activations_;
};

} // namespace Vantrel
