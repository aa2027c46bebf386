#pragma once

#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The server a self-test probes.
enum class MacQualificationEndpoint {
    /// The production server (the production configuration's base URL).
    publicProduction,
    /// "http://127.0.0.1:3005".
    localProduction,
};

inline constexpr std::array<MacQualificationEndpoint, 2> allMacQualificationEndpoints{
    MacQualificationEndpoint::publicProduction, MacQualificationEndpoint::localProduction};

/// "publicProduction" or "localProduction".
std::string_view rawValue(MacQualificationEndpoint endpoint) noexcept;
/// The endpoint whose text is exactly `rawValue` (letter case counts).
std::optional<MacQualificationEndpoint> qualificationEndpoint(std::string_view rawValue) noexcept;
VantrelNetwork::URL baseURL(MacQualificationEndpoint endpoint);

/// The validated self-test input: an access token, the user it must belong to and the server.
/// Its text forms never show a field.
class MacQualificationInput {
public:
    /// The longest input document and the longest token, in bytes.
    static constexpr std::size_t maximumDocumentBytes = 8192;
    static constexpr std::size_t maximumTokenBytes = 4096;

    /// Fails with `MacQualificationFailure` `invalidInput` unless the token holds 1 to 4096
    /// characters, each printable ASCII (U+0021 to U+007E: no space, control or non-ASCII).
    MacQualificationInput(std::string accessToken, boost::uuids::uuid expectedUserID, MacQualificationEndpoint endpoint);

    /// Reads the input document: a JSON object with exactly the keys "accessToken" (a string),
    /// "expectedUserID" (a UUID text of either letter case) and "endpoint" ("publicProduction"
    /// or "localProduction"), at most 8192 bytes. Any other document fails with
    /// `invalidInput`, which never tells which rule it broke.
    static MacQualificationInput decode(std::string_view data);

    const std::string& accessToken() const noexcept { return accessToken_; }
    const boost::uuids::uuid& expectedUserID() const noexcept { return expectedUserID_; }
    MacQualificationEndpoint endpoint() const noexcept { return endpoint_; }

    /// "MacQualificationInput(<redacted>)"
    std::string description() const;
    std::string debugDescription() const { return description(); }

    friend bool operator==(const MacQualificationInput&, const MacQualificationInput&) = default;

private:
    std::string accessToken_;
    boost::uuids::uuid expectedUserID_;
    MacQualificationEndpoint endpoint_;
};

/// Writes the description, so logging or printing an input reveals nothing.
std::ostream& operator<<(std::ostream& out, const MacQualificationInput& input);

} // namespace Vantrel
