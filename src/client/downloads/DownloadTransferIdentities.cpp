/*
 * Builds transfer names from the inside out: safe components go into the cancellation identifier,
 * which goes whole into the transfer identifier behind the server's scheme, host and port. The
 * same download fetched from two servers therefore shares the first and differs in the second.
 * `cancellationIdentifier` inserts the subdirectory as given, so callers must make it safe
 * beforehand.
 */
#include "client/downloads/DownloadTransferIdentities.h"

#include "client/support/RandomUUID.h"
#include "client/support/SHA256.h"
#include "network/support/Text.h"

#include <boost/uuid/uuid_io.hpp>

namespace Vantrel {

namespace Text = VantrelNetwork::Text;

std::string DownloadTransferIdentities::hexDigest(std::string_view text) { return sha256Hex(text); }

std::string DownloadTransferIdentities::safePathComponent(std::string_view text)
{
    const std::string_view trimmed = Text::trimmingWhitespaceAndNewlines(text);
    // "." and ".." would name the folder itself or its parent. The replacement is random, so a
    // caller that needs the same name again must keep the result.
    std::string result = trimmed.empty() || trimmed == "." || trimmed == ".." ? boost::uuids::to_string(randomUUID())
                                                                              : std::string(trimmed);
    for (char& c : result) {
        const auto byte = static_cast<unsigned char>(c);
        // "a/b:c" becomes "a-b-c". The bytes of multi-byte UTF-8 characters are 0x80 or higher and
        // stay as they are.
        if (c == '/' || c == ':' || byte < 0x20 || byte == 0x7F) {
            c = '-';
        }
    }
    return result;
}

std::string DownloadTransferIdentities::safeSubdirectoryPath(std::string_view text)
{
    std::string joined;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without the limit, a missing slash would give `npos`, and adding one would wrap `start`
        // to 0 and repeat the loop without end.
        const std::size_t slash = std::min(text.find('/', start), text.size());
        // A blank part is dropped like an empty one: it would otherwise name a random folder.
        const std::string_view part = Text::trimmingWhitespaceAndNewlines(text.substr(start, slash - start));
        if (!part.empty()) {
            if (!joined.empty()) {
                joined += '/';
            }
            // A ".." part is not blank, so it becomes a UUID here and cannot climb out of the
            // root. " a//b /" gives "a/b".
            joined += safePathComponent(part);
        }
        start = slash + 1;
    }
    // "/" has no usable part and gives "-"; an empty text gives a UUID.
    return joined.empty() ? safePathComponent(text) : joined;
}

std::string DownloadTransferIdentities::cancellationIdentifier(const std::filesystem::path& destinationRoot,
                                                               std::string_view safeSubdirectoryPath,
                                                               std::string_view resumeIdentifier)
{
    // Works on the text alone, without reading the disk, so symbolic links are not resolved.
    std::string root = destinationRoot.lexically_normal().string();
    // The normal form keeps a trailing slash, so "/data/" and "/data" would otherwise differ; the
    // size test leaves "/" whole.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    std::string identifier = "destination=" + root;
    identifier += "|subdirectory=";
    identifier += safeSubdirectoryPath;
    identifier += "|resume=";
    identifier += safePathComponent(resumeIdentifier);
    return identifier;
}

std::string DownloadTransferIdentities::transferIdentifier(const std::optional<VantrelNetwork::URL>& sourceURL,
                                                           std::string_view cancellationIdentifier)
{
    std::string scheme = "-";
    std::string host = "-";
    std::string port = "-";
    if (sourceURL) {
        if (const std::string written = sourceURL->scheme(); !written.empty()) {
            // Scheme and host ignore case, so differently written forms of one server give one
            // identifier.
            scheme = Text::asciiLowercased(written);
        }
        if (const auto written = sourceURL->host(); written && !written->empty()) {
            host = Text::asciiLowercased(*written);
        }
        if (const auto explicitPort = sourceURL->port()) {
            port = std::to_string(*explicitPort);
        }
    }
    std::string identifier = "environment=" + scheme + "://" + host + ":" + port + "|";
    identifier += cancellationIdentifier;
    return identifier;
}

std::string DownloadTransferIdentities::sanitizedURLDescription(const std::optional<VantrelNetwork::URL>& url)
{
    if (!url) {
        return "-";
    }
    const std::string scheme = url->scheme();
    const std::optional<std::string> host = url->host();
    std::string text = (scheme.empty() ? "-" : scheme) + "://" + (host && !host->empty() ? *host : "-");
    if (const auto port = url->port()) {
        text += ':' + std::to_string(*port);
    }
    return text + url->path();
}

std::optional<std::string> DownloadTransferIdentities::requestAuthorizationFingerprint(const VantrelNetwork::URLRequest& request)
{
    const std::optional<std::string> value = request.headerValue("Authorization");
    if (!value || value->empty()) {
        return std::nullopt;
    }
    // The digest lets two credentials be compared without handing on the value itself.
    return hexDigest(*value);
}

} // namespace Vantrel
