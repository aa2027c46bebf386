#pragma once

#include "client/telemetry/ClientErrorReport.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel {

/// Turns one error or fault log record into a classified, sanitized client error report: no
/// report for a blank message or a cancellation; otherwise the family, a stable code, the HTTP
/// status, the request path and the details that can be read out of the text. Pure; patterns
/// are ICU regular expressions, compiled at each use.
class ClientErrorClassifier {
public:
    ClientErrorClassifier() = delete;

    static std::optional<ClientErrorReport> makeReport(std::string_view message, std::string_view file,
                                                       std::string_view function, std::uint64_t line,
                                                       std::optional<std::string> appVersion,
                                                       std::optional<std::string> platform,
                                                       std::optional<std::string> deviceLabel,
                                                       std::optional<boost::uuids::uuid> operationID,
                                                       VantrelNetwork::Date occurredAt);

    static bool isCancellation(std::string_view message);
    static ClientErrorType family(std::string_view fileName, std::string_view message);
    /// Group 1 of the first match; absent when the pattern does not compile, nothing matches or
    /// group 1 took no part.
    static std::optional<std::string> firstStringMatch(std::string_view text, std::string_view pattern);
    /// `firstStringMatch` read as a decimal 64-bit integer (optional sign, digits only).
    static std::optional<std::int64_t> firstIntegerMatch(std::string_view text, std::string_view pattern);
    /// Groups 1 to n of the first match, leaving out those that took no part.
    static std::optional<std::vector<std::string>> captureGroups(std::string_view text, std::string_view pattern);
    static std::string normalizedCode(std::string_view raw, std::string_view fallback);
    /// The domain and code of a "transport[domain:code]" or "interceptor[domain:code]" marker.
    static std::optional<std::pair<std::string, std::int64_t>> transportIdentity(std::string_view message);
    static std::string transportCode(std::string_view domain, std::int64_t code);
    static std::string code(std::string_view message, ClientErrorType family, std::optional<std::int64_t> statusCode);
    static std::optional<std::string> requestPath(std::string_view message);
};

} // namespace Vantrel
