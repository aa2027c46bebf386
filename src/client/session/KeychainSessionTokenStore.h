#pragma once

#include "client/session/SessionTokenStoring.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Vantrel {

/// Which keychain the items live in.
enum class KeychainBackend {
    platformDefault,
    dataProtection,
};

/// How an item may be read once created. Only one class exists: readable after the user's
/// first unlock, never migrated to another device.
enum class KeychainAccessibility {
    afterFirstUnlockThisDeviceOnly,
};

/// The selector of one generic-password item, as handed to the keychain calls.
struct KeychainQuery {
    std::string service;
    std::string account;
    /// Set with the data-protection backend.
    bool usesDataProtectionKeychain = false;
    /// Set when the store forbids user interaction: the call fails with -25308 instead of
    /// unlocking or prompting.
    bool interactionNotAllowed = false;
    /// Reads: return the item's data, at most one item.
    bool returnsData = false;

    friend bool operator==(const KeychainQuery&, const KeychainQuery&) = default;
};

/// Attributes given to `add` and `update`.
struct KeychainAttributes {
    /// The item's secret bytes.
    std::optional<std::string> data;
    /// Given only when an item is created.
    std::optional<KeychainAccessibility> accessibility;

    friend bool operator==(const KeychainAttributes&, const KeychainAttributes&) = default;
};

/// Keeps each token in a generic-password item of the user's keychain under the store's
/// service name and the account name. A value: freely copied and shared across threads; every
/// call builds a fresh query and runs one to three keychain calls, blocking for them.
class KeychainSessionTokenStore final : public SessionTokenStoring {
public:
    /// The four keychain calls, each safe to call from any thread. Statuses are keychain
    /// status codes (0 success, see `SessionCredentialStorageError`).
    struct Operations {
        std::function<std::pair<std::int32_t, std::optional<std::string>>(const KeychainQuery&)> copyMatching;
        std::function<std::int32_t(const KeychainQuery&, const KeychainAttributes&)> add;
        std::function<std::int32_t(const KeychainQuery&, const KeychainAttributes&)> update;
        std::function<std::int32_t(const KeychainQuery&)> delete_;
    };

    KeychainSessionTokenStore(std::string service, KeychainBackend backend, bool permitsUserInteraction,
                              Operations operations);

    const std::string& service() const noexcept { return service_; }
    KeychainBackend backend() const noexcept { return backend_; }
    bool permitsUserInteraction() const noexcept { return permitsUserInteraction_; }

    std::optional<std::string> readToken(const std::string& account) override;
    void writeToken(const std::string& token, const std::string& account) override;
    void deleteToken(const std::string& account) override;
    bool insertTokenIfAbsent(const std::string& token, const std::string& account) override;

    /// Plain forms over the failing ones: failures read as absent, as false, or are ignored.
    std::optional<std::string> token(const std::string& account) override;
    bool setToken(const std::string& token, const std::string& account) override;
    void removeToken(const std::string& account) override;

private:
    KeychainQuery keychainQuery(const std::string& account) const;

    std::string service_;
    KeychainBackend backend_;
    bool permitsUserInteraction_;
    Operations operations_;
};

} // namespace Vantrel
