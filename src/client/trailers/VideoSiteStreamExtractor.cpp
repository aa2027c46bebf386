/*
 * Checks the two inputs of a trailer extraction, the video key and the remote service's base
 * address, and builds the short texts that describe an attempt. A setting goes through
 * extractionServiceBaseURL to isAcceptableExtractionServiceBaseURL, which asks the loopback test
 * only for http. Refused input gives an empty optional or false. The summaries nest: an attempt's
 * text holds the joined texts of its methods.
 */
#include "client/trailers/VideoSiteStreamExtractor.h"

#include "network/support/Text.h"

#include <algorithm>

namespace Vantrel {

std::optional<std::string> validatedVideoSiteKey(std::string_view key)
{
    const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(key);
    const auto allowed = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    };
    // The length is tested after the trim, so " abc_DEF-123 " passes with its 11 inner characters,
    // while a space inside the key fails the character test.
    if (trimmed.size() != 11 || !std::all_of(trimmed.begin(), trimmed.end(), allowed)) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

namespace {

bool isLoopbackExtractionServiceHost(std::string_view host)
{
    if (host == "[::1]") {
        return true;
    }
    // A dotted IPv4 address whose first byte is 127.
    int parts = 0;
    std::size_t start = 0;
    // A final dot gives one more round: for "127.0.0.1." start reaches 10, the size itself, and
    // the empty last part is refused. Without that dot start ends one past the size and the loop
    // stops.
    while (start <= host.size()) {
        const std::size_t end = std::min(host.find('.', start), host.size());
        const std::string_view part = host.substr(start, end - start);
        int value = 0;
        // At most three digits keeps value at 999 or less, so the sum below cannot overflow.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
        for (const char c : part) {
            value = value * 10 + (c - '0');
        }
        if (value > 255 || (parts == 0 && value != 127)) {
            return false;
        }
        ++parts;
        start = end + 1;
    }
    // Short forms such as "127.1" end with two parts and are refused.
    return parts == 4;
}

} // namespace

bool isAcceptableExtractionServiceBaseURL(const VantrelNetwork::URL& url)
{
    const auto host = url.host();
    if (!host || host->empty() || url.percentEncodedQuery() || url.percentEncodedFragment()) {
        return false; // the key is appended to it: no query or fragment of its own
    }
    // The host as written, read from the text itself: the transport gets the text, and the URL
    // parser reads "127.0.0.1.evil.test" as the host 127.0.0.1 (the rest as path).
    const std::string_view text = url.absoluteString();
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) {
        return false;
    }
    const std::string_view afterScheme = text.substr(schemeEnd + 3);
    const std::string_view authority = afterScheme.substr(0, afterScheme.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) {
        return false; // no user information
    }
    // The port goes at the last colon; without one, rfind gives npos and the whole authority
    // stays. A bracketed host holds colons itself, so it ends at its bracket. If that bracket is
    // missing, npos + 1 wraps to 0 and the empty text cannot equal the non-empty host.
    const std::string_view writtenHost = authority.starts_with('[')
                                             ? authority.substr(0, authority.find(']') + 1)
                                             : authority.substr(0, authority.rfind(':'));
    if (writtenHost != *host) {
        return false;
    }
    const std::string scheme = url.scheme();
    return scheme == "https" || (scheme == "http" && isLoopbackExtractionServiceHost(*host));
}

std::optional<VantrelNetwork::URL> extractionServiceBaseURL(std::optional<std::string_view> setting)
{
    if (!setting) {
        return std::nullopt;
    }
    auto url = VantrelNetwork::URL::make(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*setting));
    if (!url || !isAcceptableExtractionServiceBaseURL(*url)) {
        return std::nullopt;
    }
    return url;
}

namespace TrailerPlaybackSelectionService {

std::string extractionMethodSummary(const TrailerExtractionMethod& method)
{
    if (method.kind == TrailerExtractionMethod::Kind::local) {
        return "local";
    }
    if (!method.serviceBaseURL) {
        return "remote(none)";
    }
    const auto host = method.serviceBaseURL->host();
    // A view into host, which therefore has to outlive the string built below. A missing or blank
    // host falls back to the address text.
    const std::string_view trimmed =
        host ? VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*host) : std::string_view();
    return "remote(" + std::string(trimmed.empty() ? std::string_view(method.serviceBaseURL->absoluteString()) : trimmed) +
           ")";
}

std::string extractionMethodsSummary(const std::vector<TrailerExtractionMethod>& methods)
{
    std::string summary;
    for (const auto& method : methods) {
        if (!summary.empty()) {
            summary += '+';
        }
        summary += extractionMethodSummary(method);
    }
    return summary;
}

std::string extractionAttemptSummary(int index, int total, const std::vector<TrailerExtractionMethod>& methods)
{
    return "attempt=" + std::to_string(index) + "/" + std::to_string(total) + " methods=" +
           extractionMethodsSummary(methods);
}

} // namespace TrailerPlaybackSelectionService

} // namespace Vantrel
