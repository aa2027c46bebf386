#pragma once

#include "client/domain/entities/account/User.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// One bearer credential: the opaque token text and, when the server gave one, its expiry.
class TokenEnvelope {
public:
    using Date = VantrelNetwork::Date;

    TokenEnvelope(std::string token, std::optional<Date> expiresAt) : token_(std::move(token)), expiresAt_(expiresAt) {}

    const std::string& token() const noexcept { return token_; }
    const std::optional<Date>& expiresAt() const noexcept { return expiresAt_; }

    /// The name decoding failures give this type.
    static constexpr std::string_view typeName = "TokenEnvelope";
    static TokenEnvelope decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const TokenEnvelope&, const TokenEnvelope&) = default;

private:
    std::string token_;
    std::optional<Date> expiresAt_;
};

/// A signed-in account with its access and refresh tokens: what registration, sign-in and
/// refresh answer, and what the keychain keeps.
class UserSession {
public:
    UserSession(User user, TokenEnvelope accessToken, TokenEnvelope refreshToken)
        : user_(std::move(user)), accessToken_(std::move(accessToken)), refreshToken_(std::move(refreshToken))
    {
    }

    /// A new sample session on every call: a fresh `User::placeholder()`, an access token
    /// that is due now and a refresh token that lasts one day, both fixed placeholder words
    /// that no server accepts. What the session repository stub hands out by default.
    static UserSession placeholder();

    const User& user() const noexcept { return user_; }
    const TokenEnvelope& accessToken() const noexcept { return accessToken_; }
    const TokenEnvelope& refreshToken() const noexcept { return refreshToken_; }

    /// True when neither token is blank (empty or only white space and line breaks). Expiry
    /// plays no part, and the stored texts are never altered.
    bool hasUsableTokens() const noexcept;

    /// The name decoding failures give this type.
    static constexpr std::string_view typeName = "UserSession";
    static UserSession decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const UserSession&, const UserSession&) = default;

private:
    User user_;
    TokenEnvelope accessToken_;
    TokenEnvelope refreshToken_;
};

} // namespace Vantrel
