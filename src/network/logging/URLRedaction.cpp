/*
 * Builds a loggable form of a URL by parsing it, masking the parts that may hold secrets and
 * putting it together again. The path is split into segments, masked by `redactSecureSegments` and
 * rejoined in a separate string, while user info, query values and fragment are replaced in the
 * parsed copy. The `changed` flag records whether anything was masked, and so decides between the
 * original text and the rebuilt one. A parse failure or an exception gives a fixed placeholder
 * instead of the URL.
 */
#include "network/logging/URLRedaction.h"

#include "network/support/Text.h"
#include "network/support/URLAssembly.h"

#include <boost/url/pct_string_view.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <vector>

namespace VantrelNetwork {

namespace {

constexpr std::string_view redacted = "REDACTED";

/// Replaces the first non-empty segment after every "secure" segment. Segments are split on
/// the literal "/" of the encoded path, so a secret holding an escaped slash ("%2F") is
/// replaced whole.
bool redactSecureSegments(std::vector<std::string>& segments)
{
    bool changed = false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Segments come from a parsed URL, so their escapes are valid.
        const std::string decoded = boost::urls::pct_string_view(segments[i]).decode();
        if (Text::asciiLowercased(decoded) != "secure") {
            continue;
        }
        // Empty segments are passed over, so "/secure//abc" becomes "/secure//REDACTED"; when only
        // empty ones follow the marker, nothing changes.
        for (std::size_t k = i + 1; k < segments.size(); ++k) {
            if (!segments[k].empty()) {
                segments[k] = redacted;
                changed = true;
                i = k - 1; // go on from the replaced segment, which is no marker now
                break;
            }
        }
    }
    return changed;
}

} // namespace

std::string redactedForLogging(const URL& url)
{
    const auto parsed = boost::urls::parse_uri_reference(url.absoluteString());
    if (!parsed) {
        return "<redacted-url>";
    }
    try {
        boost::urls::url components(*parsed);
        bool changed = false;

        std::vector<std::string> segments;
        {
            const std::string_view path = components.encoded_path();
            std::size_t start = 0;
            while (true) {
                const std::size_t slash = path.find('/', start);
                // The last segment takes the rest of the path, since a count of npos runs to the
                // end. "/a/b" gives "", "a" and "b", so joining with "/" restores the leading
                // slash.
                segments.emplace_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
                if (slash == std::string_view::npos) {
                    break;
                }
                start = slash + 1;
            }
        }
        std::string path(components.encoded_path());
        if (redactSecureSegments(segments)) {
            path.clear();
            for (std::size_t i = 0; i < segments.size(); ++i) {
                if (i > 0) {
                    path += '/';
                }
                path += segments[i];
            }
            changed = true;
        }

        if (components.has_userinfo()) {
            // An empty user name in front of a password is masked too; a bare "@" has neither and
            // leaves `changed` alone.
            if (!components.encoded_user().empty() || components.has_password()) {
                components.set_user(redacted);
                changed = true;
            }
            if (components.has_password()) {
                components.set_password(redacted);
                changed = true;
            }
        }

        if (components.has_query() && !components.encoded_query().empty()) {
            std::string query;
            bool first = true;
            for (const auto& param : components.encoded_params()) {
                if (!first) {
                    query += '&';
                }
                first = false;
                query += param.key;
                // Names without "=" stay as they are: "a=1&b&c=" becomes
                // "a=REDACTED&b&c=REDACTED".
                if (param.has_value) {
                    query += '=';
                    query += redacted;
                    changed = true;
                }
            }
            components.set_encoded_query(query);
        }

        if (components.has_fragment()) {
            components.set_encoded_fragment(redacted);
            changed = true;
        }

        if (!changed) {
            return url.absoluteString();
        }
        // `components` still holds the unmasked path, so the masked one is passed beside it.
        return detail::assembleURL(components, path);
    } catch (...) {
        return "<redacted-url>";
    }
}

} // namespace VantrelNetwork
