#include "client/session/KeychainSessionTokenStore.h"

#include "client/session/SessionCredentialStorageError.h"
#include "network/support/Text.h"

#include <stdexcept>

namespace Vantrel {

namespace {

using Error = SessionCredentialStorageError;

bool isValidUTF8(std::string_view bytes) noexcept
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length;
        std::uint32_t point;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
        if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF)) ||
            (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

KeychainSessionTokenStore::KeychainSessionTokenStore(std::string service, KeychainBackend backend,
                                                     bool permitsUserInteraction, Operations operations)
    : service_(std::move(service)),
      backend_(backend),
      permitsUserInteraction_(permitsUserInteraction),
      operations_(std::move(operations))
{
    if (!operations_.copyMatching || !operations_.add || !operations_.update || !operations_.delete_) {
        throw std::invalid_argument("KeychainSessionTokenStore needs all four keychain operations");
    }
}

KeychainQuery KeychainSessionTokenStore::keychainQuery(const std::string& account) const
{
    if (VantrelNetwork::Text::trimmingWhitespaceAndNewlines(service_).empty() || account.empty()) {
        throw Error::unavailable(Error::statusParam);
    }
    KeychainQuery query;
    query.service = service_;
    query.account = account;
    query.usesDataProtectionKeychain = backend_ == KeychainBackend::dataProtection;
    query.interactionNotAllowed = !permitsUserInteraction_;
    return query;
}

std::optional<std::string> KeychainSessionTokenStore::readToken(const std::string& account)
{
    KeychainQuery query = keychainQuery(account);
    query.returnsData = true;
    auto [status, data] = operations_.copyMatching(query);
    if (status == Error::statusSuccess) {
        if (!data || !isValidUTF8(*data)) {
            throw Error::invalidData();
        }
        return std::move(*data);
    }
    if (status == Error::statusItemNotFound) {
        return std::nullopt;
    }
    throw Error::keychain(status);
}

void KeychainSessionTokenStore::writeToken(const std::string& token, const std::string& account)
{
    const KeychainQuery query = keychainQuery(account);
    const KeychainAttributes change{token, std::nullopt};
    // Update first, so an existing item keeps its accessibility and other attributes.
    std::int32_t status = operations_.update(query, change);
    if (status == Error::statusItemNotFound) {
        status = operations_.add(query, KeychainAttributes{token, KeychainAccessibility::afterFirstUnlockThisDeviceOnly});
        if (status == Error::statusDuplicateItem) {
            // Another writer created the item meanwhile.
            status = operations_.update(query, change);
        }
    }
    if (status != Error::statusSuccess) {
        throw Error::keychain(status);
    }
}

void KeychainSessionTokenStore::deleteToken(const std::string& account)
{
    const std::int32_t status = operations_.delete_(keychainQuery(account));
    if (status != Error::statusSuccess && status != Error::statusItemNotFound) {
        throw Error::keychain(status);
    }
}

bool KeychainSessionTokenStore::insertTokenIfAbsent(const std::string& token, const std::string& account)
{
    const std::int32_t status = operations_.add(
        keychainQuery(account), KeychainAttributes{token, KeychainAccessibility::afterFirstUnlockThisDeviceOnly});
    if (status == Error::statusSuccess) {
        return true;
    }
    if (status == Error::statusDuplicateItem) {
        return false;
    }
    throw Error::keychain(status);
}

std::optional<std::string> KeychainSessionTokenStore::token(const std::string& account)
{
    try {
        return readToken(account);
    } catch (const SessionCredentialStorageError&) {
        return std::nullopt;
    }
}

bool KeychainSessionTokenStore::setToken(const std::string& token, const std::string& account)
{
    try {
        writeToken(token, account);
        return true;
    } catch (const SessionCredentialStorageError&) {
        return false;
    }
}

void KeychainSessionTokenStore::removeToken(const std::string& account)
{
    try {
        deleteToken(account);
    } catch (const SessionCredentialStorageError&) {
    }
}

} // namespace Vantrel
