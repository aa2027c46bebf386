#pragma once

#include <optional>
#include <string>

namespace Vantrel {

class UserSession;

/// The two digests that identify a sign-in for both reporters, each 64 lower-case hexadecimal
/// digits of SHA-256 over length-prefixed tokens (8-byte big-endian byte count, then the UTF-8
/// bytes), taken after trimming white space and line breaks around each token. The token texts
/// themselves never leave the session.
///
/// - The credential generation covers both tokens: it changes at every access-token refresh.
/// - The auth-session generation covers the refresh token only: it stays across refreshes of
///   one sign-in.
class ErrorReportAuthorizationGeneration {
public:
    ErrorReportAuthorizationGeneration() = delete;

    /// The auth-session generation given when the refresh token is blank.
    static constexpr const char* missingRefreshToken = "missing-refresh-token";

    /// The credential generation; none when either token is blank.
    static std::optional<std::string> resolve(const UserSession& session);
    /// The auth-session generation; "missing-refresh-token" when the refresh token is blank.
    static std::string authSession(const UserSession& session);
};

} // namespace Vantrel
