#pragma once

#include "client/telemetry/ClientErrorReport.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Makes a report safe to leave the machine: removes credentials, tokens, keys, e-mail addresses
/// (also percent-encoded), query strings and local paths from every text, and cuts each to its limit in
/// user-perceived characters (redaction first, so a placeholder may itself be cut).
class ClientErrorSanitizer {
public:
    ClientErrorSanitizer() = delete;

    static constexpr std::size_t codeLimit = 64;
    static constexpr std::size_t messageLimit = 1024;
    static constexpr std::size_t pathLimit = 256;
    static constexpr std::size_t appVersionLimit = 64;
    static constexpr std::size_t platformLimit = 64;
    static constexpr std::size_t deviceLabelLimit = 128;
    static constexpr std::size_t detailCountLimit = 24;
    static constexpr std::size_t detailKeyLimit = 64;
    static constexpr std::size_t detailValueLimit = 512;

    /// A cleaned copy; it never carries an app session or a monotonic offset.
    static ClientErrorReport sanitize(const ClientErrorReport& report);
    /// Trimmed and redacted; absent for absent or blank input.
    static std::optional<std::string> redact(const std::optional<std::string>& text);
    /// The text with every secret value replaced: the credential of an "Authorization" value
    /// (the scheme word stays), bearer tokens, values of keys ending in a secret word
    /// ("password", "client_secret", "refreshToken", "api_key": JSON members, form, query and
    /// header pairs), stream capabilities and JWTs. Nothing else changes: no trimming, paths,
    /// addresses and queries stay. What console lines pass through; `redact` starts with it.
    static std::string redactSecretValues(std::string_view text);
    /// `redact`, then only the path of a URL with a scheme, else the text before "?".
    static std::optional<std::string> redactPath(const std::optional<std::string>& text);
    /// At most 24 entries; "operationID" (a valid identifier) first, then the other keys in
    /// ascending order; secret keys give "[REDACTED]", local-path keys "[REDACTED_LOCAL_PATH]".
    static std::optional<ClientErrorReport::Details> sanitizedDetails(const std::optional<ClientErrorReport::Details>& details);
    /// True when the lower-cased key names a local file or folder.
    static bool isPrivatePathDetailKey(std::string_view lowercasedKey);
    /// The decoded path ("/" when empty) of a text that reads as a URL with a scheme; absent
    /// otherwise. The query takes no part: a query that is not valid URL text does not hide the path.
    static std::optional<std::string> pathOfURLWithScheme(std::string_view text);
    /// Absent for absent or empty text, else the first `maximum` characters.
    static std::optional<std::string> limited(const std::optional<std::string>& text, std::size_t maximum);
};

} // namespace Vantrel
