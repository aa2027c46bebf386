#include "client/reporting/ClientErrorSanitizer.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/TextPatterns.h"
#include "network/core/URL.h"
#include "network/support/Text.h"

#include <boost/uuid/uuid_io.hpp>

#include <array>
#include <utility>

namespace Vantrel {

namespace {

struct RedactionRule {
    const char* pattern;
    const char* replacement;
};

// Secret values: credentials, tokens, keys and stream capabilities. Applied in this order, each
// to every match of the whole current text; the names stay, only the values go.
constexpr std::array<RedactionRule, 5> secretValueRules{{
    // The credential after any scheme ("Basic", "Bearer", "Digest", unknown), a single token or
    // a list of parameters; the scheme word stays. Before the bearer rule, which would leave
    // only the scheme word for the key-value rule.
    {R"re((?i)\b(authorization["']?\s*[:=]\s*["']?)([a-z][a-z0-9!#$%&*+.^_|~-]*\s+)?(?:[a-z0-9_-]+\s*=\s*(?:"(?:[^"\\]|\\.)*"|[^\s,;"']+)(?:\s*,\s*[a-z0-9_-]+\s*=\s*(?:"(?:[^"\\]|\\.)*"|[^\s,;"']+))*|[a-z0-9._~+/=-]+))re",
     "$1$2[REDACTED]"},
    {R"re((?i)bearer\s+[a-z0-9._~+/=-]+)re", "Bearer [REDACTED]"},
    // A key that ends in a secret word ("password", "client_secret", "refreshToken", "api_key",
    // "x-api-key"), quoted or not, then ":" or "=" with any spacing, as JSON members, form and
    // query pairs and header lines write it. A key may start after "_", "." or "-" (its part
    // before the secret word is bounded, so a long run of such characters costs no more than a
    // short one per place). The value is quoted (a double-quoted one may hold escaped quotes) or
    // runs up to white space, ",", ";" or "&".
    {R"re((?i)(?<![a-z0-9])([a-z0-9_.-]{0,64}?(?:password|passcode|secret|token|api[_-]?key))(["']?\s*[:=]\s*)(?!\[REDACTED)("(?:[^"\\]|\\.)*"|'[^']*'|[^\s,;&]+))re",
     "$1$2[REDACTED]"},
    {R"re((?i)(/secure/)[^/\s?]+)re", "$1[REDACTED]"},
    {R"re(\beyJ[a-zA-Z0-9_-]+\.[a-zA-Z0-9_-]+\.[a-zA-Z0-9_-]+\b)re", "[REDACTED_JWT]"},
}};

// Then what a report must not carry beyond secrets: e-mail addresses, local paths and queries.
constexpr std::array<RedactionRule, 12> privateTextRules{{
    {R"re((?i)\b[a-z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?(?:\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)+\b)re",
     "[REDACTED_EMAIL]"},
    // An address percent-encoded in a path or query ("%40" for "@"); its local part stops at
    // the delimiters of a path or query.
    {R"re((?i)(?<![a-z0-9._~!$'*+^`{|}%-])(?:[a-z0-9._~!$'*+^`{|}-]|%(?!40)[0-9a-f]{2})+%40[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?(?:\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)+\b)re",
     "[REDACTED_EMAIL]"},
    {R"re((?i)file://[^\s\"'<>]+)re", "file://[REDACTED]"},
    {R"re((?i)(?:/private)?/var/mobile/Containers/[^\s\"'<>]+)re", "[REDACTED_CONTAINER_PATH]"},
    {R"re((?i)(?:/private)?/var/containers/(?:Bundle/Application|Shared/(?:AppGroup|SystemGroup))/[^\s\"'<>]+)re",
     "[REDACTED_CONTAINER_PATH]"},
    {R"re((?i)(?:/private)?/var/folders/[^\s\"'<>]+)re", "[REDACTED_LOCAL_PATH]"},
    {R"re((?i)/Users/[^\s\"'<>]+)re", "[REDACTED_LOCAL_PATH]"},
    // This system's home, administrator and per-user runtime folders. They must start a path
    // (not sit inside a longer one such as an API path), so "/api/folders/root/x" stays.
    {R"re((?<![\w./-])/home/[^\s\"'<>]+)re", "[REDACTED_LOCAL_PATH]"},
    {R"re((?<![\w./-])/root/[^\s\"'<>]+)re", "[REDACTED_LOCAL_PATH]"},
    {R"re((?<![\w./-])/run/user/[^\s\"'<>]+)re", "[REDACTED_LOCAL_PATH]"},
    {R"re((?i)(https?://[^\s?\"']+)\?[^\s\"']*)re", "$1?[REDACTED]"},
    {R"re((?i)(/api/[^\s?\"']+)\?[^\s\"']*)re", "$1?[REDACTED]"},
}};

// Words without which no secret-value rule can match, in lower case (a token's "eyJ" is checked
// as written).
constexpr std::array<std::string_view, 8> secretValueHints{"authorization", "bearer", "password", "passcode",
                                                            "secret", "token", "key", "/secure/"};

constexpr std::array<std::string_view, 8> secretKeyWords{"password", "passcode", "token", "authorization",
                                                          "secret", "email", "apikey", "api_key"};

constexpr std::array<std::string_view, 15> privatePathKeyWords{
    "filepath",     "file_path",    "fileurl",      "file_url",         "localpath",
    "local_path",   "containerpath", "container_path", "storagepath",   "storage_path",
    "downloadpath", "download_path", "downloadlocation", "download_location", "directory",
};

std::optional<std::string> mapped(const std::optional<std::string>& text, std::size_t limit)
{
    return ClientErrorSanitizer::limited(ClientErrorSanitizer::redact(text), limit);
}

} // namespace

std::optional<std::string> ClientErrorSanitizer::redact(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    std::string current(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*text));
    if (current.empty()) {
        return std::nullopt;
    }
    current = redactSecretValues(current);
    for (const RedactionRule& rule : privateTextRules) {
        current = TextPatterns::replacingMatches(current, rule.pattern, rule.replacement);
    }
    return current;
}

std::string ClientErrorSanitizer::redactSecretValues(std::string_view text)
{
    const std::string lower = VantrelNetwork::Text::asciiLowercased(text);
    bool hinted = text.find("eyJ") != std::string_view::npos;
    for (const std::string_view hint : secretValueHints) {
        hinted = hinted || lower.find(hint) != std::string::npos;
    }
    std::string current(text);
    if (!hinted) {
        return current;
    }
    for (const RedactionRule& rule : secretValueRules) {
        current = TextPatterns::replacingMatches(current, rule.pattern, rule.replacement);
    }
    return current;
}

std::optional<std::string> ClientErrorSanitizer::redactPath(const std::optional<std::string>& text)
{
    const std::optional<std::string> redacted = redact(text);
    if (!redacted) {
        return std::nullopt;
    }
    if (const std::optional<std::string> path = pathOfURLWithScheme(*redacted)) {
        return redact(*path);
    }
    return redacted->substr(0, redacted->find('?'));
}

std::optional<std::string> ClientErrorSanitizer::pathOfURLWithScheme(std::string_view text)
{
    std::optional<VantrelNetwork::URL> url = VantrelNetwork::URL::make(text);
    if (!url) {
        url = VantrelNetwork::URL::make(text.substr(0, text.find('?')));
    }
    if (!url || url->scheme().empty()) {
        return std::nullopt;
    }
    const std::string path = url->path();
    return path.empty() ? std::string("/") : path;
}

bool ClientErrorSanitizer::isPrivatePathDetailKey(std::string_view lowercasedKey)
{
    for (const std::string_view word : privatePathKeyWords) {
        if (lowercasedKey.find(word) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> ClientErrorSanitizer::limited(const std::optional<std::string>& text, std::size_t maximum)
{
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return TextPatterns::characterPrefix(*text, maximum);
}

std::optional<ClientErrorReport::Details>
ClientErrorSanitizer::sanitizedDetails(const std::optional<ClientErrorReport::Details>& details)
{
    if (!details || details->empty()) {
        return std::nullopt;
    }
    ClientErrorReport::Details result;
    if (const auto found = details->find("operationID"); found != details->end()) {
        if (const std::optional<boost::uuids::uuid> id = AccountCoding::parseUUID(found->second)) {
            result.emplace("operationID", boost::uuids::to_string(*id));
        }
    }
    // The map is already in ascending byte order, which for UTF-8 is code-point order.
    std::size_t remaining = detailCountLimit - result.size();
    for (const auto& [key, value] : *details) {
        if (remaining == 0) {
            break;
        }
        if (result.contains(key) && key == "operationID") {
            continue;
        }
        --remaining;
        const std::string shortKey = TextPatterns::characterPrefix(key, detailKeyLimit);
        const std::string lowerKey = TextPatterns::lowercased(shortKey);
        std::optional<std::string> cleaned;
        bool secret = false;
        for (const std::string_view word : secretKeyWords) {
            secret = secret || lowerKey.find(word) != std::string::npos;
        }
        if (secret) {
            cleaned = "[REDACTED]";
        } else if (isPrivatePathDetailKey(lowerKey)) {
            cleaned = "[REDACTED_LOCAL_PATH]";
        } else {
            cleaned = limited(redact(value), detailValueLimit);
        }
        if (cleaned) {
            result.insert_or_assign(shortKey, std::move(*cleaned));
        }
    }
    if (result.empty()) {
        return std::nullopt;
    }
    return result;
}

ClientErrorReport ClientErrorSanitizer::sanitize(const ClientErrorReport& report)
{
    return ClientErrorReport(report.eventID(), report.type(), mapped(report.code(), codeLimit),
                             mapped(report.message(), messageLimit), sanitizedDetails(report.details()),
                             report.statusCode(), limited(redactPath(report.path()), pathLimit),
                             mapped(report.appVersion(), appVersionLimit), mapped(report.platform(), platformLimit),
                             mapped(report.deviceLabel(), deviceLabelLimit), report.userID(), report.anonymous(),
                             std::nullopt, std::nullopt, report.occurredAt());
}

} // namespace Vantrel
