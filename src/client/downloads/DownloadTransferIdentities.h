#pragma once

#include "network/core/URL.h"
#include "network/core/URLRequest.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The names a file transfer is known by: safe folder and file components, the slot of one
/// download on this machine (cancellation identifier), the slot fetched from one server
/// (transfer identifier), and the URL form of log lines. Pure: the same inputs give the same
/// texts in every run, except where a blank part stands in as a new random UUID.
class DownloadTransferIdentities {
public:
    DownloadTransferIdentities() = delete;

    /// SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal digits.
    static std::string hexDigest(std::string_view text);

    /// Trimmed; a new random UUID when blank, "." or ".."; "/", ":" and the control characters
    /// U+0000–U+001F and U+007F become "-".
    static std::string safePathComponent(std::string_view text);
    /// Each non-blank "/"-separated part made safe, the non-empty results joined with "/"; when
    /// none is left, the safe component of the whole text.
    static std::string safeSubdirectoryPath(std::string_view text);

    /// "destination=" + the root's normal form + "|subdirectory=" + the safe path + "|resume=" +
    /// the safe component of the resume identifier.
    static std::string cancellationIdentifier(const std::filesystem::path& destinationRoot,
                                              std::string_view safeSubdirectoryPath, std::string_view resumeIdentifier);
    /// "environment=" + lower-cased scheme + "://" + lower-cased host + ":" + the explicit port
    /// ("-" for each part that is missing; no default port) + "|" + the cancellation identifier.
    static std::string transferIdentifier(const std::optional<VantrelNetwork::URL>& sourceURL,
                                          std::string_view cancellationIdentifier);

    /// Scheme, host, explicit port and path only ("-" for a missing scheme or host, "-" for no
    /// URL): never a user, password, query or fragment.
    static std::string sanitizedURLDescription(const std::optional<VantrelNetwork::URL>& url);

    /// The fingerprint of a request whose credential the caller chose itself: the digest of its
    /// "Authorization" value; none without one.
    static std::optional<std::string> requestAuthorizationFingerprint(const VantrelNetwork::URLRequest& request);
};

} // namespace Vantrel
