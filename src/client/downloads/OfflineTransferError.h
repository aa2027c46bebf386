#pragma once

#include "architecture/runtime/Error.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace Vantrel {

/// A failed file transfer in the platform error form: a domain and a code (URL-loading codes in
/// "NSURLErrorDomain"), with the resume bytes the transfer left, when it left any. Transfers
/// throw it where they have resume bytes to hand over; a persisted failure comes back as one.
class OfflineTransferError final : public Architecture::Error {
public:
    static constexpr const char* urlLoadingDomain = "NSURLErrorDomain";
    static constexpr std::int64_t unknownCode = -1;
    static constexpr std::int64_t cancelledCode = -999;
    static constexpr std::int64_t networkConnectionLostCode = -1005;
    static constexpr std::int64_t badServerResponseCode = -1011;
    static constexpr std::int64_t cannotDecodeRawDataCode = -1015;
    static constexpr std::int64_t fileDoesNotExistCode = -1100;

    OfflineTransferError(std::string domain, std::int64_t code, std::string message = {},
                         std::optional<std::string> resumeData = std::nullopt)
        : domain_(std::move(domain)), code_(code), message_(std::move(message)), resumeData_(std::move(resumeData))
    {
    }

    std::string domain() const override { return domain_; }
    std::int64_t code() const override { return code_; }
    std::string description() const override;
    const std::optional<std::string>& resumeData() const noexcept { return resumeData_; }

    /// The resume bytes an error carries (only this type carries any).
    static std::optional<std::string> resumeDataOf(const std::exception_ptr& error);
    /// The error as this type: its own domain and code (a plain exception as the generic
    /// URL-loading code -1), with `resumeData` in place of any it carried.
    static OfflineTransferError carrying(const std::exception_ptr& error, std::optional<std::string> resumeData);

private:
    std::string domain_;
    std::int64_t code_;
    std::string message_;
    std::optional<std::string> resumeData_;
};

/// The session refuses a second caller of a transfer that is claimed already.
class OfflineDownloadSessionError final : public Architecture::Error {
public:
    std::string domain() const override { return "OfflineDownloadSessionError"; }
    std::int64_t code() const override { return 0; }
    std::string description() const override { return "This offline download is already active."; }
};

} // namespace Vantrel
