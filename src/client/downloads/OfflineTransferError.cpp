/*
 * Formats transfer errors and moves resume bytes in and out of exception pointers. Both static
 * methods rethrow the pointer and pick the result by the type caught, so callers need not know the
 * concrete error.
 */
#include "client/downloads/OfflineTransferError.h"

namespace Vantrel {

std::string OfflineTransferError::description() const
{
    std::string text = domain_ == urlLoadingDomain ? "URLError(" + std::to_string(code_) + ")"
                                                   : domain_ + "(" + std::to_string(code_) + ")";
    if (!message_.empty()) {
        text += ": " + message_;
    }
    return text;
}

std::optional<std::string> OfflineTransferError::resumeDataOf(const std::exception_ptr& error)
{
    // `std::rethrow_exception` requires a non-null pointer, so null is answered first.
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const OfflineTransferError& transferError) {
        return transferError.resumeData();
    } catch (...) {
        return std::nullopt;
    }
}

// Needs a non-null `error`. The handler for this type must precede the one for its base class,
// which would otherwise catch it and recover the message from text.
OfflineTransferError OfflineTransferError::carrying(const std::exception_ptr& error, std::optional<std::string> resumeData)
{
    try {
        std::rethrow_exception(error);
    } catch (const OfflineTransferError& transferError) {
        return OfflineTransferError(transferError.domain_, transferError.code_, transferError.message_, std::move(resumeData));
    } catch (const Architecture::Error& other) {
        std::string message;
        // Keeps what follows the first ": ", so "X(5): disk full" yields "disk full"; without a
        // separator the message stays empty.
        if (const auto colon = other.description().find(": "); colon != std::string::npos) {
            message = other.description().substr(colon + 2);
        }
        return OfflineTransferError(other.domain(), other.code(), std::move(message), std::move(resumeData));
    } catch (...) {
        return OfflineTransferError(urlLoadingDomain, unknownCode, {}, std::move(resumeData));
    }
}

} // namespace Vantrel
