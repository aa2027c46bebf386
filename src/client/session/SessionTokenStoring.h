#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace Vantrel {

/// Single secret texts kept under an account name, one item per account. Callers use the four
/// failing operations (`readToken`, `writeToken`, `deleteToken`, `insertTokenIfAbsent`), which
/// fail with `SessionCredentialStorageError`; a simple store implements only the three plain
/// ones and takes the defaults of the rest.
class SessionTokenStoring {
public:
    virtual ~SessionTokenStoring() = default;

    virtual std::optional<std::string> token(const std::string& account) = 0;
    /// Returns whether the token was stored.
    virtual bool setToken(const std::string& token, const std::string& account) = 0;
    virtual void removeToken(const std::string& account) = 0;

    /// The token, or absent when there is no item. Default: `token`.
    virtual std::optional<std::string> readToken(const std::string& account);
    /// Creates or replaces the item. Default: `setToken`; false fails with `writeFailed`.
    virtual void writeToken(const std::string& token, const std::string& account);
    /// Removes the item; a missing item is no failure. Default: `removeToken`.
    virtual void deleteToken(const std::string& account);
    /// Stores the token only when the account has no item: true when it stored it, false when
    /// an item existed (left unchanged). Default: `readToken`, then `writeToken`.
    virtual bool insertTokenIfAbsent(const std::string& token, const std::string& account);
};

/// The in-memory token store of the test host: a map from account to token.
class MacQualificationTokenStore final : public SessionTokenStoring {
public:
    std::optional<std::string> token(const std::string& account) override;
    bool setToken(const std::string& token, const std::string& account) override;
    void removeToken(const std::string& account) override;

    std::map<std::string, std::string> values() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
};

} // namespace Vantrel
