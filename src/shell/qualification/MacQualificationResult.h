#pragma once

#include "shell/qualification/MacQualificationFailure.h"
#include "shell/qualification/MacQualificationInput.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace VantrelNetwork {
class JsonReader;
class JsonWriter;
} // namespace VantrelNetwork

namespace Vantrel {

/// The outcome of one self-test run, written as one JSON line on standard output.
struct MacQualificationResult {
    /// The last stage entered: on success `complete`, on failure the stage that failed.
    enum class Stage { input, keychain, profile, catalog, complete };

    /// The format of the result; always 1.
    std::int64_t version = 1;
    bool success = false;
    Stage stage = Stage::input;
    /// Set as soon as the input has been decoded.
    std::optional<MacQualificationEndpoint> endpoint;
    bool keychainVerified = false;
    bool identityVerified = false;
    /// The number of items on the one-item catalog page; set only on success.
    std::optional<std::int64_t> movieCount;
    /// Set only on failure.
    std::optional<MacQualificationFailure::Code> failureCode;
    std::optional<std::int64_t> systemCode;

    /// Records a failure's code and system code.
    void record(const MacQualificationFailure& failure);

    /// Compact JSON with sorted keys, absent fields left out, followed by one line feed:
    /// {"failureCode":"invalidInput","identityVerified":false,"keychainVerified":false,"stage":"input","success":false,"version":1}
    std::string encodedSummary() const;

    /// Needs "version", "success", "stage", "keychainVerified" and "identityVerified"; takes the
    /// other four when present.
    static MacQualificationResult decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const MacQualificationResult&, const MacQualificationResult&) = default;
};

/// "input", "keychain", "profile", "catalog" or "complete".
std::string_view rawValue(MacQualificationResult::Stage stage) noexcept;

std::ostream& operator<<(std::ostream& out, const MacQualificationResult& result);

} // namespace Vantrel
