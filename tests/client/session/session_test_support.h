/*
 * Supplies the session tests with a scriptable token store and with small builders for users,
 * sessions and captured errors. The plain token operations work on a map under a lock, while the
 * throwing ones first consult the scripted failures and overrides and then go through the plain
 * ones. Tests set the public members to choose what fails and read the counters afterwards.
 */
#pragma once

#include "client/domain/entities/account/UserSession.h"
#include "client/session/SessionCredentialStorageError.h"
#include "client/session/SessionTokenStoring.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace Vantrel::SessionTestSupport {

/// A token store in memory whose operations can be made to fail per account, and which counts
/// its reads and writes.
class ScriptedTokenStore final : public SessionTokenStoring {
public:
    std::optional<std::string> token(const std::string& account) override
    {
        std::lock_guard lock(mutex_);
        const auto found = values.find(account);
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    bool setToken(const std::string& token, const std::string& account) override
    {
        std::lock_guard lock(mutex_);
        values[account] = token;
        return true;
    }
    void removeToken(const std::string& account) override
    {
        std::lock_guard lock(mutex_);
        values.erase(account);
    }

    std::optional<std::string> readToken(const std::string& account) override
    {
        // Counted before any script applies, so failed and overridden reads count too. The error
        // comes first, then the override, then the stored value, and readError stays set, so later
        // reads keep failing until a test resets it.
        ++reads;
        if (readError) {
            throw *readError;
        }
        if (const auto found = readOverrides.find(account); found != readOverrides.end()) {
            // An override holding std::nullopt makes a stored account look absent.
            return found->second;
        }
        // mutex_ must not be held here: token locks it itself, and a std::mutex cannot be locked
        // twice by one thread.
        return token(account);
    }
    void writeToken(const std::string& token, const std::string& account) override
    {
        // With an account in failingRewrites, the first write passes because written_ lacks it,
        // and the second throws. A refused write changes neither the value nor the count.
        if (failingWrites.count(account) != 0 || (failingRewrites.count(account) != 0 && written_.count(account) != 0)) {
            throw SessionCredentialStorageError::unavailable(-25291);
        }
        ++writes;
        written_.insert(account);
        setToken(token, account);
    }
    void deleteToken(const std::string& account) override
    {
        // failingRewrites does not affect deletions. A successful deletion counts as a write, even
        // when the account held nothing, and leaves written_ alone, so a write after it is still a
        // rewrite.
        if (failingWrites.count(account) != 0) {
            throw SessionCredentialStorageError::unavailable(-25291);
        }
        ++writes;
        removeToken(account);
    }

    std::map<std::string, std::string> values;
    /// Reads of these accounts answer this instead of the stored value.
    std::map<std::string, std::optional<std::string>> readOverrides;
    std::set<std::string> failingWrites;
    /// Accounts whose first write succeeds and every later one fails.
    std::set<std::string> failingRewrites;
    std::optional<SessionCredentialStorageError> readError;
    int reads = 0;
    int writes = 0;

private:
    std::mutex mutex_;
    std::set<std::string> written_;
};

/// The storage error `operation` throws, or absent when it succeeds.
template <class F>
std::optional<SessionCredentialStorageError> errorOf(F&& operation)
{
    try {
        operation();
    } catch (const SessionCredentialStorageError& error) {
        // Exceptions of other types are not caught and reach the caller.
        return error;
    }
    return std::nullopt;
}

inline boost::uuids::uuid userID(unsigned char n)
{
    // The braces zero all 16 bytes, so n alone tells the ids apart: 2 gives
    // AB000000-0000-0000-0000-000000000002.
    boost::uuids::uuid id{};
    id.data[0] = 0xAB;
    id.data[15] = n;
    return id;
}

inline UserSession makeSession(unsigned char n, std::string access, std::string refresh,
                               std::optional<VantrelNetwork::Date> accessExpiry = std::nullopt)
{
    User user(userID(n), "user" + std::to_string(n) + "@example.com", std::nullopt, false, std::nullopt,
              std::nullopt, std::nullopt);
    return UserSession(std::move(user), TokenEnvelope(std::move(access), accessExpiry),
                       TokenEnvelope(std::move(refresh), std::nullopt));
}

} // namespace Vantrel::SessionTestSupport
