/*
 * Turns a session's tokens into identifiers by trimming them, length-prefixing them into one
 * buffer and hashing that.
 */
#include "client/app/ErrorReportAuthorizationGeneration.h"

#include "client/domain/entities/account/UserSession.h"
#include "client/support/SHA256.h"
#include "network/support/Text.h"

namespace Vantrel {

using VantrelNetwork::Text::trimmingWhitespaceAndNewlines;

std::optional<std::string> ErrorReportAuthorizationGeneration::resolve(const UserSession& session)
{
    const std::string_view access = trimmingWhitespaceAndNewlines(session.accessToken().token());
    const std::string_view refresh = trimmingWhitespaceAndNewlines(session.refreshToken().token());
    if (access.empty() || refresh.empty()) {
        return std::nullopt;
    }
    std::string bytes;
    // The prefixes keep the boundary between tokens: without them "ab" with "c" and "a" with "bc"
    // would hash alike. Access comes first; swapping the order changes the digest.
    appendLengthPrefixed(bytes, access);
    appendLengthPrefixed(bytes, refresh);
    return sha256Hex(bytes);
}

std::string ErrorReportAuthorizationGeneration::authSession(const UserSession& session)
{
    const std::string_view refresh = trimmingWhitespaceAndNewlines(session.refreshToken().token());
    if (refresh.empty()) {
        // Can't collide with a digest, which is 64 hexadecimal digits.
        return missingRefreshToken;
    }
    std::string bytes;
    appendLengthPrefixed(bytes, refresh);
    return sha256Hex(bytes);
}

} // namespace Vantrel
