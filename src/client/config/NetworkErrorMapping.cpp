/*
 * Turns network-layer errors into the application's error type, with a text for each kind of
 * failure. A visitor picks the mapping by the error's alternative; errors that already wrap an
 * application error mostly pass through unchanged, and the helpers above it build the decoding,
 * validation and offline texts. The mapping is registered once with the architecture layer, so
 * that a bare exception pointer can be converted too. The authentication check at the end reads
 * the finished text, so the wording chosen in the mapping affects its answer.
 */
#include "client/config/NetworkErrorMapping.h"

#include "network/coding/CodingError.h"
#include "network/core/URLError.h"
#include "network/support/Text.h"

#include <algorithm>
#include <mutex>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

using Architecture::AppError;
using VantrelNetwork::DecodingError;
using VantrelNetwork::NetworkError;

namespace {

constexpr std::string_view offlineMessage = "You appear to be offline. Check your connection and try again.";

/// The wrapped error when it is an `AppError`.
std::optional<AppError> wrappedAppError(const std::exception_ptr& error)
{
    // Rethrowing a null exception pointer is undefined behaviour, so null has to be answered
    // before the try block.
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const AppError& appError) {
        return appError;
    } catch (...) {
        return std::nullopt;
    }
}

std::string describedText(const std::exception_ptr& error) { return Architecture::errorInfo(error).description; }

/// "<root>" for the top level; otherwise keys and "[index]" steps joined with "."
/// ("results.[3].title").
std::string codingPathDescription(std::string_view path)
{
    if (path.empty()) {
        return "<root>";
    }
    std::string text;
    text.reserve(path.size() + 8);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A dot goes before each index that is neither first nor already preceded by one:
        // "results[3].title" becomes "results.[3].title", and "[0][1]" becomes "[0].[1]".
        if (path[i] == '[' && i > 0 && path[i - 1] != '.') {
            text += '.';
        }
        text += path[i];
    }
    return text;
}

/// Splits the path of a missing key into the container's path and the key itself.
std::pair<std::string_view, std::string_view> splitMissingKey(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t bracket = path.rfind(']');
    // The later separator decides. In "results[3].title" the dot at 10 lies after the bracket at
    // 9, so the container is "results[3]" and the key "title".
    if (dot != std::string_view::npos && (bracket == std::string_view::npos || dot > bracket)) {
        return {path.substr(0, dot), path.substr(dot + 1)};
    }
    if (bracket != std::string_view::npos) {
        return {path.substr(0, bracket + 1), path.substr(bracket + 1)};
    }
    // With no separator the whole path is the key, and the empty container is later described as
    // "<root>".
    return {std::string_view(), path};
}

/// The decoding names the type it expected; "Any" for an error raised without one.
std::string expectedTypeName(const DecodingError& error)
{
    return error.expectedType().empty() ? std::string("Any") : error.expectedType();
}

std::string describe(const DecodingError& error)
{
    const std::string& detail = error.debugDescription();
    switch (error.kind()) {
    case DecodingError::Kind::typeMismatch:
        return "Decoding type mismatch for " + expectedTypeName(error) + " at " + codingPathDescription(error.codingPath())
            + ": " + detail;
    case DecodingError::Kind::valueNotFound:
        return "Decoding value not found for " + expectedTypeName(error) + " at "
            + codingPathDescription(error.codingPath()) + ": " + detail;
    case DecodingError::Kind::keyNotFound: {
        const auto [container, key] = splitMissingKey(error.codingPath());
        return "Decoding key not found '" + std::string(key) + "' at " + codingPathDescription(container) + ": " +
               detail;
    }
    case DecodingError::Kind::dataCorrupted:
        return "Decoding data corrupted at " + codingPathDescription(error.codingPath()) + ": " + detail;
    }
    // Each kind returns inside the switch, so this serves only a value outside the enumeration.
    return error.description();
}

std::optional<std::string> decodingDescription(const std::exception_ptr& error)
{
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const DecodingError& decodingError) {
        return describe(decodingError);
    } catch (...) {
        return std::nullopt;
    }
}

bool isOffline(const std::exception_ptr& error)
{
    const Architecture::ErrorInfo info = Architecture::errorInfo(error);
    // Domain and code are compared together, since a code number has meaning only within its
    // domain.
    return info.domain == VantrelNetwork::URLError::errorDomain
        && info.code == static_cast<std::int64_t>(VantrelNetwork::URLError::Code::notConnectedToInternet);
}

std::string validationMessage(const VantrelNetwork::APIErrorPayload& payload)
{
    // Without field messages the reason stands alone, so no empty parentheses are added.
    if (!payload.metadata || payload.metadata->empty()) {
        return payload.reason;
    }
    std::vector<std::string> entries;
    entries.reserve(payload.metadata->size());
    for (const auto& [field, messages] : *payload.metadata) {
        std::string entry = field + ": ";
        for (std::size_t i = 0; i < messages.size(); ++i) {
            entry += (i == 0 ? "" : ", ") + messages[i];
        }
        entries.push_back(std::move(entry));
    }
    // Sorting makes the text independent of the order in which the metadata is iterated. A reason
    // "Invalid" with name: "too short", "required" and email: "taken" gives "Invalid (email:
    // taken; name: too short, required)".
    std::sort(entries.begin(), entries.end());
    std::string message = payload.reason + " (";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        message += (i == 0 ? "" : "; ") + entries[i];
    }
    return message + ")";
}

} // namespace

AppError appError(const NetworkError& error)
{
    struct Map {
        AppError operator()(const NetworkError::Transport& c) const
        {
            // This goes first so that an application error raised below the transport keeps its
            // own kind and text instead of being flattened into a network error.
            if (auto passed = wrappedAppError(c.error)) {
                return *passed;
            }
            if (isOffline(c.error)) {
                return AppError::network(std::string(offlineMessage));
            }
            return AppError::network(describedText(c.error));
        }
        AppError operator()(const NetworkError::BadStatus& c) const
        {
            if (c.statusCode == 404) {
                return AppError::notFound();
            }
            // The number must stay in the text: isAuthenticationFailure recognises a 401 response
            // by finding "401" in it.
            return AppError::network("HTTP " + std::to_string(c.statusCode));
        }
        AppError operator()(const NetworkError::API& c) const
        {
            if (c.statusCode == 404) {
                return AppError::notFound();
            }
            // Status 400 is handled before the blank-reason test, so field messages are kept even
            // when the reason itself is blank.
            if (c.statusCode == 400) {
                return AppError::validation(validationMessage(c.payload));
            }
            // A blank reason says nothing: the status does.
            if (VantrelNetwork::Text::trimmingWhitespaceAndNewlines(c.payload.reason).empty()) {
                return AppError::network("HTTP " + std::to_string(c.statusCode));
            }
            // Here the server's words replace the status code, so isAuthenticationFailure has only
            // those words to go by.
            return AppError::network(c.payload.reason);
        }
        AppError operator()(const NetworkError::Decoding& c) const
        {
            // A decoding error is described with its path and expected type; another exception
            // thrown during decoding passes through if it is an application error, and is
            // otherwise described in general terms.
            if (auto text = decodingDescription(c.error)) {
                return AppError::network(std::move(*text));
            }
            if (auto passed = wrappedAppError(c.error)) {
                return *passed;
            }
            return AppError::network(describedText(c.error));
        }
        AppError operator()(const NetworkError::Interceptor& c) const
        {
            if (auto passed = wrappedAppError(c.error)) {
                return *passed;
            }
            return AppError::network(describedText(c.error));
        }
        AppError operator()(const NetworkError::InvalidURL&) const { return AppError::network("Invalid request URL"); }
        AppError operator()(const NetworkError::RetryLimitReached&) const
        {
            return AppError::network("Retry limit reached");
        }
        AppError operator()(const NetworkError::Unknown&) const
        {
            return AppError::unknown("An unknown error occurred");
        }
    };
    // std::visit needs a call that fits each alternative, so an alternative added to NetworkError
    // without a matching operator here does not compile.
    return std::visit(Map{}, error.value());
}

void declareNetworkErrorConversion()
{
    static std::once_flag declared;
    // Repeated or simultaneous calls register the conversion once, and a caller that arrives
    // during the registration waits until it is done.
    std::call_once(declared, [] {
        Architecture::declareAppErrorConversion<NetworkError>([](const NetworkError& error) { return appError(error); });
    });
}

AppError convertToAppError(const std::exception_ptr& error)
{
    // The registration comes before the construction so that the conversion is in place when a
    // NetworkError is handed over, even on the first call in the process.
    declareNetworkErrorConversion();
    return AppError(error);
}

bool isAuthenticationFailure(const AppError& error)
{
    // Only network errors can count as authentication failures; not-found, validation and unknown
    // errors give false whatever their text says.
    const AppError::Network* network = error.asNetwork();
    if (!network) {
        return false;
    }
    static constexpr std::array<std::string_view, 7> markers{
        "401", "unauthorized", "unauthenticated", "not authenticated", "missing access token", "missing refresh token",
        "invalid refresh token",
    };
    // The markers are lower case, so the text is lowered before the search. A marker may stand
    // anywhere in it: "HTTP 401" and "Unauthorized request" both match.
    const std::string text = VantrelNetwork::Text::asciiLowercased(network->description);
    return std::any_of(markers.begin(), markers.end(),
                       [&text](std::string_view marker) { return text.find(marker) != std::string::npos; });
}

} // namespace Vantrel
