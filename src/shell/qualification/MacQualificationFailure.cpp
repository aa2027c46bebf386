/*
 * Reduces an exception to a failure code plus an optional system number, and converts codes to and
 * from their text. classify() rethrows the stored exception to find its type, then hands keychain,
 * network and URL-loading errors to their own helpers. What no rule recognises becomes unexpected.
 * The names sit in a table indexed by the enum, which rawValue() reads directly and
 * qualificationFailureCode() searches.
 */
#include "shell/qualification/MacQualificationFailure.h"

#include "architecture/runtime/Cancellation.h"
#include "client/session/SessionCredentialStorageError.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"

#include <array>
#include <ostream>

namespace Vantrel {

namespace {

using Code = MacQualificationFailure::Code;

// The order must match the Code enum, because the enumerator's value is the index: http is 11 and
// codeNames[11] is "http". Inserting a code in the middle of just one of the two would shift the
// names after it.
constexpr std::array<std::string_view, 14> codeNames{
    "invalidInput",   "inputTimeout",     "inputIO",   "cancelled", "keychainDenied",
    "keychainUnavailable", "keychainVerification", "keychainCleanup", "identityMismatch", "catalogShape",
    "transport",      "http",             "decoding",  "unexpected",
};

constexpr std::int64_t urlCancelledCode = static_cast<std::int64_t>(VantrelNetwork::URLError::Code::cancelled);

/// A transport failure: URL-loading errors keep their code, anything else has none.
MacQualificationFailure classifyTransport(const std::exception_ptr& error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const Architecture::Error& failure) {
        // An error from another domain leaves the try block and becomes transport without a
        // number, so its code can't be mistaken for a URL-loading one. A URL-loading code of -1001
        // gives transport with -1001.
        if (failure.domain() == VantrelNetwork::URLError::errorDomain) {
            const std::int64_t code = failure.code();
            return MacQualificationFailure(code == urlCancelledCode ? Code::cancelled : Code::transport, code);
        }
    } catch (...) {
    }
    return MacQualificationFailure(Code::transport);
}

MacQualificationFailure classifyKeychain(const SessionCredentialStorageError& error) noexcept
{
    using Kind = SessionCredentialStorageError::Kind;
    switch (error.kind()) {
    case Kind::accessDenied:
        return MacQualificationFailure(Code::keychainDenied, error.status());
    case Kind::unavailable:
        return MacQualificationFailure(Code::keychainUnavailable, error.status());
    case Kind::interactionNotAllowed:
        // This kind reports a fixed status in place of error.status().
        return MacQualificationFailure(Code::keychainDenied, SessionCredentialStorageError::statusInteractionNotAllowed);
    // These four kinds share one code and drop the status. Listing them without a default lets a
    // compiler warn when a Kind is added.
    case Kind::invalidData:
    case Kind::writeFailed:
    case Kind::rollbackFailed:
    case Kind::migrationVerificationFailed:
        break;
    }
    return MacQualificationFailure(Code::keychainVerification);
}

MacQualificationFailure classifyNetwork(const VantrelNetwork::NetworkError& error) noexcept
{
    if (const auto* transport = error.asTransport()) {
        // An empty cause must not reach std::rethrow_exception, whose behaviour is then undefined.
        return transport->error ? classifyTransport(transport->error) : MacQualificationFailure(Code::transport);
    }
    if (const auto status = error.statusCode()) {
        return MacQualificationFailure(Code::http, *status);
    }
    if (error.isDecoding()) {
        return MacQualificationFailure(Code::decoding);
    }
    return MacQualificationFailure(Code::unexpected);
}

} // namespace

MacQualificationFailure MacQualificationFailure::classify(const std::exception_ptr& error) noexcept
{
    if (!error) {
        return MacQualificationFailure(Code::unexpected);
    }
    // Handlers are tried from top to bottom, so Architecture::Error has to come after the types
    // derived from it. Placed first, it would catch a MacQualificationFailure, find a different
    // domain and turn it into unexpected.
    try {
        std::rethrow_exception(error);
    } catch (const MacQualificationFailure& failure) {
        return failure;
    } catch (const Architecture::CancellationError&) {
        return MacQualificationFailure(Code::cancelled);
    } catch (const SessionCredentialStorageError& failure) {
        return classifyKeychain(failure);
    } catch (const VantrelNetwork::NetworkError& failure) {
        return classifyNetwork(failure);
    } catch (const Architecture::Error& failure) {
        if (failure.domain() == VantrelNetwork::URLError::errorDomain) {
            return classifyTransport(error);
        }
    } catch (...) {
    }
    return MacQualificationFailure(Code::unexpected);
}

std::string MacQualificationFailure::domain() const { return "Vantrel.MacQualificationFailure"; }

// Follows the enum order, so moving a code changes the number reported for it; cancelled is 3.
std::int64_t MacQualificationFailure::code() const { return static_cast<std::int64_t>(code_); }

std::string MacQualificationFailure::description() const
{
    std::string text(rawValue(code_));
    if (systemCode_) {
        text += "(systemCode: " + std::to_string(*systemCode_) + ")";
    }
    return text;
}

std::string_view rawValue(MacQualificationFailure::Code code) noexcept
{
    // The index isn't checked, so the value must be a declared enumerator.
    return codeNames[static_cast<std::size_t>(code)];
}

std::optional<MacQualificationFailure::Code> qualificationFailureCode(std::string_view rawValue) noexcept
{
    // The match is exact, including case: "http" is found at index 11, while "HTTP" gives an empty
    // result.
    for (std::size_t index = 0; index < codeNames.size(); ++index) {
        if (codeNames[index] == rawValue) {
            return static_cast<Code>(index);
        }
    }
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, const MacQualificationFailure& failure)
{
    return out << failure.description();
}

} // namespace Vantrel
