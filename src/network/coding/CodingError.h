#pragma once

#include "architecture/runtime/Error.h"

#include <string>
#include <string_view>

namespace VantrelNetwork {

/// A failure to decode a value from JSON. It names the coding path of the failing value
/// (for instance "items[3].user_id") and never quotes the data itself.
class DecodingError final : public Architecture::Error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, std::string codingPath, std::string debugDescription)
        : kind_(kind), codingPath_(std::move(codingPath)), debugDescription_(std::move(debugDescription))
    {
    }

    Kind kind() const noexcept { return kind_; }
    /// Keys and indexes from the top of the document, "" for the top level.
    const std::string& codingPath() const noexcept { return codingPath_; }
    const std::string& debugDescription() const noexcept { return debugDescription_; }

    /// For a type mismatch or a missing value: the name of the type the decoding expected
    /// there ("String", "UUID", "UserPublicDTO"); empty until a decode names it.
    const std::string& expectedType() const noexcept { return expectedType_; }
    /// Names the expected type of a type mismatch or a missing value, unless it is named
    /// already: the innermost decode that fails names it.
    void nameExpectedType(std::string_view typeName)
    {
        if (expectedType_.empty() && (kind_ == Kind::typeMismatch || kind_ == Kind::valueNotFound)) {
            expectedType_ = typeName;
        }
    }

    /// "NSCocoaErrorDomain", with the coder error codes 4864 (corrupt or mismatched data)
    /// and 4865 (missing value or key).
    std::string domain() const override { return "NSCocoaErrorDomain"; }
    std::int64_t code() const override;
    std::string description() const override;

private:
    Kind kind_;
    std::string codingPath_;
    std::string debugDescription_;
    std::string expectedType_;
};

/// A value that cannot be written as JSON (a NaN or infinite number).
class EncodingError final : public Architecture::Error {
public:
    EncodingError(std::string codingPath, std::string debugDescription)
        : codingPath_(std::move(codingPath)), debugDescription_(std::move(debugDescription))
    {
    }

    const std::string& codingPath() const noexcept { return codingPath_; }
    const std::string& debugDescription() const noexcept { return debugDescription_; }

    /// "NSCocoaErrorDomain", code 4866 (invalid value).
    std::string domain() const override { return "NSCocoaErrorDomain"; }
    std::int64_t code() const override { return 4866; }
    std::string description() const override;

private:
    std::string codingPath_;
    std::string debugDescription_;
};

} // namespace VantrelNetwork
