/*
 * Reduces a request URL to two texts for metrics. The endpoint form is still a URL, with path
 * segments and query values replaced by placeholders, while the telemetry form is a flat token
 * joined with "_". Both walk the decoded path segments with the same one-step memory: whatever
 * follows a "secure" segment is replaced unseen, and other segments are judged by their content.
 * The cached entry point computes both forms together with the telemetry policy's verdict and
 * keeps them in a process-wide table keyed by the URL text.
 */
#include "client/networking/ApplicationNetworkMetricRedactor.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/networking/ApplicationRequestTimeoutPolicy.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Vantrel {

namespace {

// Counted in Unicode scalars, not bytes: a segment of 40 stays readable, one of 41 counts as an
// identifier.
constexpr std::size_t maximumPlainSegmentLength = 40;

/// Walks the Unicode scalars of a UTF-8 text; an ill-formed byte reads as U+FFFD.
template <class Visit>
void forEachScalar(std::string_view text, Visit visit)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 scalar = 0;
        // Moves the offset past what it read even when the bytes are ill-formed, giving a negative
        // scalar, so the loop always advances.
        U8_NEXT(bytes, offset, length, scalar);
        if (!visit(scalar < 0 ? UChar32(0xFFFD) : scalar)) {
            return;
        }
    }
}

bool isNumeric(UChar32 scalar)
{
    // Wider than 0 to 9: digits of other scripts, superscripts and fractions such as "½" count as
    // well.
    return u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::size_t scalarCount(std::string_view text)
{
    std::size_t count = 0;
    forEachScalar(text, [&](UChar32) {
        ++count;
        return true;
    });
    return count;
}

bool isAllNumeric(std::string_view segment)
{
    // Starts false for an empty segment, which would otherwise pass as numeric because the visitor
    // never runs.
    bool all = !segment.empty();
    forEachScalar(segment, [&](UChar32 scalar) {
        all = isNumeric(scalar);
        return all;
    });
    return all;
}

bool hasLongDigitRun(std::string_view segment)
{
    int run = 0;
    bool found = false;
    forEachScalar(segment, [&](UChar32 scalar) {
        // Other characters reset the run, so "s12e3" has runs of two and one and is not found,
        // while "ch101" reaches three.
        run = isNumeric(scalar) ? run + 1 : 0;
        found = run >= 3;
        return !found;
    });
    return found;
}

/// The identifier test of the loggable URL.
bool isIdentifierSegment(std::string_view segment)
{
    // "1080" is an identifier here, but "1080p" is not; the telemetry test still catches the
    // latter through its run of four digits.
    return AccountCoding::parseUUID(segment).has_value() || isAllNumeric(segment) ||
           scalarCount(segment) > maximumPlainSegmentLength;
}

/// The identifier test of the telemetry token: also any run of three numeric characters.
bool shouldRedact(std::string_view segment) { return isIdentifierSegment(segment) || hasLongDigitRun(segment); }

bool isIPv4Address(std::string_view host)
{
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        const std::string_view part = host.substr(start, dot == std::string_view::npos ? host.size() - start : dot - start);
        // Covers an empty host as well as leading, doubled and trailing dots; "1.2.3." ends with
        // an empty part.
        if (part.empty()) {
            return false;
        }
        unsigned value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + static_cast<unsigned>(c - '0');
            // Tested after every digit, so the value never grows beyond 2559 and cannot overflow
            // however long the part is.
            if (value > 255) {
                return false;
            }
        }
        ++parts;
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return parts == 4;
}

// Ignores case for ASCII letters alone, comparing byte by byte.
bool equalsSecure(std::string_view segment)
{
    if (segment.size() != 6) {
        return false;
    }
    constexpr std::string_view secure = "secure";
    for (std::size_t i = 0; i < segment.size(); ++i) {
        const char c = segment[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != secure[i]) {
            return false;
        }
    }
    return true;
}

std::string lowerCased(std::string_view text)
{
    std::string lowered;
    lowered.reserve(text.size());
    forEachScalar(text, [&](UChar32 scalar) {
        const UChar32 lower = u_tolower(scalar);
        // Four bytes hold any scalar in UTF-8, and u_tolower maps one scalar to one scalar.
        char buffer[4];
        std::int32_t length = 0;
        UBool failed = false;
        U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), length, 4, lower, failed);
        lowered.append(buffer, static_cast<std::size_t>(length));
        return true;
    });
    return lowered;
}

/// A port as written, as a decimal number (leading zeros dropped).
std::string portNumber(std::string_view port)
{
    const std::size_t first = port.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(port.substr(first));
}

} // namespace

// Builds a token of lower-case ASCII letters, digits and dots, turning every run of other
// characters into one hyphen: " Foo__Bar!" gives "foo-bar". The fallback is returned uncut when
// nothing but hyphens and dots is left.
std::string ApplicationNetworkMetricRedactor::telemetryToken(std::string_view value, std::size_t limit,
                                                             std::string_view fallback)
{
    std::string result;
    bool inSeparator = false;
    forEachScalar(value, [&](UChar32 scalar) {
        // ASCII letters lower-case alike without the Unicode tables.
        const UChar32 lower = scalar < 0x80 ? (scalar >= 'A' && scalar <= 'Z' ? scalar + ('a' - 'A') : scalar)
                                            : u_tolower(scalar);
        // Tested after lower-casing, so a non-ASCII scalar survives if its lower case is ASCII, as
        // the Kelvin sign becomes "k"; "é" acts as a separator.
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '.') {
            result.push_back(static_cast<char>(lower));
            inSeparator = false;
        } else if (!inSeparator) {
            inSeparator = true;
            if (!result.empty()) {
                result.push_back('-');
            }
        }
        return result.size() < limit;
    });
    // A scalar adds at most one character and the visitor stops at the limit, so this cut matters
    // for a limit of 0, where the first character is already in.
    if (result.size() > limit) {
        result.resize(limit);
    }
    // Trimming comes after the limit, so a hyphen left at the cut is removed too and the token may
    // be shorter than the limit.
    const std::size_t first = result.find_first_not_of("-.");
    if (first == std::string::npos) {
        return std::string(fallback);
    }
    const std::size_t last = result.find_last_not_of("-.");
    return result.substr(first, last - first + 1);
}

std::string ApplicationNetworkMetricRedactor::endpoint(const std::optional<VantrelNetwork::URL>& url)
{
    if (!url) {
        return "<nil>";
    }
    auto parsed = boost::urls::parse_uri_reference(url->absoluteString());
    if (!parsed) {
        return "<nil>";
    }
    try {
        // Edits go to a copy, while the loops below keep reading the unchanged parsed URL.
        boost::urls::url redacted(*parsed);
        redacted.remove_userinfo();
        redacted.remove_fragment();
        if (parsed->has_query() && !parsed->encoded_query().empty()) {
            std::string query;
            for (const auto& item : parsed->encoded_params()) {
                if (!query.empty()) {
                    query.push_back('&');
                }
                // Names stay in their encoded form and values are dropped: "q=abc&page=2&flag"
                // becomes "q=redacted&page=redacted&flag".
                query.append(item.key.data(), item.key.size());
                if (item.has_value) {
                    query.append("=redacted");
                }
            }
            redacted.set_encoded_query(query);
        }
        // Empty segments are skipped when the path is rebuilt, so "/a//b/" comes out as "/a/b".
        std::string path = parsed->is_path_absolute() ? "/" : "";
        bool afterSecure = false;
        bool first = true;
        for (const auto& encoded : parsed->encoded_segments()) {
            if (encoded.empty()) {
                continue;
            }
            // The tests need the decoded text, so that a percent-encoded spelling of "secure" is
            // recognised; the output takes the encoded text, which set_encoded_path requires.
            const std::string segment = encoded.decode();
            std::string_view part = encoded;
            // Checked before the other tests, so the segment after "secure" is replaced even if it
            // is "secure" itself: "/secure/secure/x" gives "/secure/:credential/x".
            if (afterSecure) {
                part = ":credential";
                afterSecure = false;
            } else if (equalsSecure(segment)) {
                afterSecure = true;
            } else if (isIdentifierSegment(segment)) {
                part = ":id";
            }
            if (!first) {
                path.push_back('/');
            }
            path.append(part);
            first = false;
        }
        if (path != parsed->encoded_path()) {
            redacted.set_encoded_path(path);
        }
        if (!boost::urls::parse_uri_reference(redacted.buffer())) {
            return "<redacted>";
        }
        return std::string(redacted.buffer());
    } catch (const std::exception&) {
        // Boost.URL setters throw on text they cannot accept; the placeholder is returned then
        // instead of a partly edited URL.
        return "<redacted>";
    }
}

std::string ApplicationNetworkMetricRedactor::telemetryEndpoint(const std::optional<VantrelNetwork::URL>& url)
{
    if (!url) {
        return "unknown";
    }
    auto parsed = boost::urls::parse_uri_reference(url->absoluteString());
    if (!parsed) {
        return "unknown";
    }
    std::vector<std::string> parts;
    if (parsed->has_authority()) {
        const std::string host = lowerCased(parsed->host());
        if (!host.empty()) {
            if (isIPv4Address(host)) {
                parts.emplace_back("ipv4");
            } else if (host.find(':') != std::string::npos) {
                // The port is not part of host(), so a colon here points to an IPv6 literal.
                parts.emplace_back("ipv6");
            } else {
                parts.push_back(telemetryToken(host));
            }
        }
        if (parsed->has_port() && !parsed->port().empty()) {
            parts.push_back("p" + portNumber(parsed->port()));
        }
    }
    bool afterSecure = false;
    for (const auto& encoded : parsed->encoded_segments()) {
        if (encoded.empty()) {
            continue;
        }
        const std::string segment = encoded.decode();
        if (afterSecure) {
            parts.emplace_back("credential");
            afterSecure = false;
        } else if (equalsSecure(segment)) {
            parts.emplace_back("secure");
            afterSecure = true;
        } else if (shouldRedact(segment)) {
            parts.emplace_back("id");
        } else {
            parts.push_back(telemetryToken(segment));
        }
    }
    // Reached when there is neither host nor port nor a non-empty segment, as for "/".
    if (parts.empty()) {
        return "root";
    }
    std::string joined;
    for (const auto& part : parts) {
        if (!joined.empty()) {
            joined.push_back('_');
        }
        joined += part;
    }
    // Cutting the joined text last means a long URL loses the end of its path, not its host.
    if (joined.size() > maximumTelemetryEndpointLength) {
        joined.resize(maximumTelemetryEndpointLength);
    }
    return joined;
}

ApplicationNetworkMetricRedactor::Forms
ApplicationNetworkMetricRedactor::cachedForms(const std::optional<VantrelNetwork::URL>& url)
{
    if (!url) {
        // An absent URL has no text to serve as a key, so its fixed forms bypass the table.
        return Forms{endpoint(url), telemetryEndpoint(url), false};
    }
    // Never destroyed, like the other process-wide objects; the lock guards only the table.
    static auto* const lock = new std::mutex();
    static auto* const cache = new std::unordered_map<std::string, Forms>();
    {
        std::lock_guard guard(*lock);
        if (const auto found = cache->find(url->absoluteString()); found != cache->end()) {
            // The copy is made while the lock is held, so another thread clearing the table cannot
            // disturb it.
            return found->second;
        }
    }
    // Computed without the lock, so parsing does not hold up other threads. Two threads may miss
    // on the same URL and both do the work; emplace then keeps the first entry.
    Forms forms{endpoint(url), telemetryEndpoint(url), ApplicationTelemetryEndpointPolicy::matches(url)};
    std::lock_guard guard(*lock);
    // A full table is emptied at once rather than entry by entry, which bounds its memory without
    // tracking use; later calls fill it again.
    if (cache->size() >= cachedFormsCapacity) {
        cache->clear();
    }
    cache->emplace(url->absoluteString(), forms);
    return forms;
}

} // namespace Vantrel
