/*
 * Reads and writes a session as one user object and two token objects, and tells whether its
 * tokens can be used at all. Each part codes itself, so the session handles only its three
 * top-level keys. All three are required, and within a token only the expiry may be missing.
 */
#include "client/domain/entities/account/UserSession.h"

#include "network/coding/JsonCoding.h"
#include "network/support/Text.h"

#include <chrono>

namespace Vantrel {

TokenEnvelope TokenEnvelope::decode(const VantrelNetwork::JsonReader& reader)
{
    std::string token = reader.decode<std::string>("token");
    const auto expiresAt = reader.decodeIfPresent<Date>("expiresAt");
    return TokenEnvelope(std::move(token), expiresAt);
}

void TokenEnvelope::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("token", token_);
    writer.encodeIfPresent("expiresAt", expiresAt_);
}

UserSession UserSession::placeholder()
{
    // One clock reading serves both tokens, so their expiries lie exactly 86,400 seconds, or 24
    // hours, apart.
    const auto now = std::chrono::system_clock::now();
    return UserSession(User::placeholder(), TokenEnvelope("sample", now),
                       TokenEnvelope("refresh", now + std::chrono::seconds(86'400)));
}

bool UserSession::hasUsableTokens() const noexcept
{
    using VantrelNetwork::Text::trimmingWhitespaceAndNewlines;
    // The trimmed text serves only the test: "abc\n" counts as usable and " \n" does not. One
    // blank token is enough for false.
    return !trimmingWhitespaceAndNewlines(accessToken_.token()).empty()
        && !trimmingWhitespaceAndNewlines(refreshToken_.token()).empty();
}

UserSession UserSession::decode(const VantrelNetwork::JsonReader& reader)
{
    // Each token must be an object: a bare string is a type mismatch, never read leniently.
    User user = reader.decode<User>("user");
    TokenEnvelope accessToken = reader.decode<TokenEnvelope>("accessToken");
    TokenEnvelope refreshToken = reader.decode<TokenEnvelope>("refreshToken");
    return UserSession(std::move(user), std::move(accessToken), std::move(refreshToken));
}

void UserSession::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("user", user_);
    writer.encode("accessToken", accessToken_);
    writer.encode("refreshToken", refreshToken_);
}

} // namespace Vantrel
