#include "client/session/SessionTokenStoring.h"

#include "client/session/SessionCredentialStorageError.h"

namespace Vantrel {

std::optional<std::string> SessionTokenStoring::readToken(const std::string& account)
{
    return token(account);
}

void SessionTokenStoring::writeToken(const std::string& token, const std::string& account)
{
    if (!setToken(token, account)) {
        throw SessionCredentialStorageError::writeFailed();
    }
}

void SessionTokenStoring::deleteToken(const std::string& account)
{
    removeToken(account);
}

bool SessionTokenStoring::insertTokenIfAbsent(const std::string& token, const std::string& account)
{
    if (readToken(account)) {
        return false;
    }
    writeToken(token, account);
    return true;
}

std::optional<std::string> MacQualificationTokenStore::token(const std::string& account)
{
    std::lock_guard lock(mutex_);
    const auto found = values_.find(account);
    return found == values_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

bool MacQualificationTokenStore::setToken(const std::string& token, const std::string& account)
{
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(account, token);
    return true;
}

void MacQualificationTokenStore::removeToken(const std::string& account)
{
    std::lock_guard lock(mutex_);
    values_.erase(account);
}

std::map<std::string, std::string> MacQualificationTokenStore::values() const
{
    std::lock_guard lock(mutex_);
    return values_;
}

} // namespace Vantrel
