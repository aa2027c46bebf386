#pragma once

#include "client/domain/entities/telemetry/TelemetryRawValue.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The family of a client failure: the area of the application in which it arose.
enum class ClientErrorType {
    auth,
    network,
    playback,
    liveTV,
    download,
    content,
    search,
    request,
    recommendations,
    account,
    storage,
    admin,
    unknown,
};

template <>
struct TelemetryRawValues<ClientErrorType> {
    static constexpr std::array<std::string_view, 13> texts{
        "auth",    "network", "playback",        "live_tv", "download", "content", "search",
        "request", "recommendations", "account", "storage", "admin",    "unknown",
    };
};

/// One failure seen by the client: its family, code, message and context, where and when it
/// happened, and to which user and app session it belongs. Its JSON form is the body of
/// POST "/api/telemetry/errors": keys as the field names, sorted, absent values left out,
/// identifiers in upper-case text, `occurredAt` as ISO 8601 with whole seconds.
class ClientErrorReport {
public:
    using Details = std::map<std::string, std::string>;

    /// A negative `monotonicOffsetMilliseconds` is stored as 0; everything else as given.
    ClientErrorReport(const boost::uuids::uuid& eventID, ClientErrorType type, std::optional<std::string> code,
                      std::optional<std::string> message, std::optional<Details> details,
                      std::optional<std::int64_t> statusCode, std::optional<std::string> path,
                      std::optional<std::string> appVersion, std::optional<std::string> platform,
                      std::optional<std::string> deviceLabel, std::optional<boost::uuids::uuid> userID,
                      std::optional<bool> anonymous, std::optional<boost::uuids::uuid> appSessionID,
                      std::optional<std::int64_t> monotonicOffsetMilliseconds, VantrelNetwork::Date occurredAt);

    const boost::uuids::uuid& eventID() const noexcept { return eventID_; }
    /// The identity of a report is its event id.
    const boost::uuids::uuid& id() const noexcept { return eventID_; }
    ClientErrorType type() const noexcept { return type_; }
    const std::optional<std::string>& code() const noexcept { return code_; }
    const std::optional<std::string>& message() const noexcept { return message_; }
    const std::optional<Details>& details() const noexcept { return details_; }
    const std::optional<std::int64_t>& statusCode() const noexcept { return statusCode_; }
    const std::optional<std::string>& path() const noexcept { return path_; }
    const std::optional<std::string>& appVersion() const noexcept { return appVersion_; }
    const std::optional<std::string>& platform() const noexcept { return platform_; }
    const std::optional<std::string>& deviceLabel() const noexcept { return deviceLabel_; }
    const std::optional<boost::uuids::uuid>& userID() const noexcept { return userID_; }
    const std::optional<bool>& anonymous() const noexcept { return anonymous_; }
    const std::optional<boost::uuids::uuid>& appSessionID() const noexcept { return appSessionID_; }
    /// Never negative.
    const std::optional<std::int64_t>& monotonicOffsetMilliseconds() const noexcept
    {
        return monotonicOffsetMilliseconds_;
    }
    VantrelNetwork::Date occurredAt() const noexcept { return occurredAt_; }

    /// `eventID`, `type` and `occurredAt` must be present and valid; other fields may be
    /// missing or null; unknown keys are ignored.
    static ClientErrorReport decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    bool operator==(const ClientErrorReport&) const = default;

private:
    boost::uuids::uuid eventID_;
    ClientErrorType type_;
    std::optional<std::string> code_;
    std::optional<std::string> message_;
    std::optional<Details> details_;
    std::optional<std::int64_t> statusCode_;
    std::optional<std::string> path_;
    std::optional<std::string> appVersion_;
    std::optional<std::string> platform_;
    std::optional<std::string> deviceLabel_;
    std::optional<boost::uuids::uuid> userID_;
    std::optional<bool> anonymous_;
    std::optional<boost::uuids::uuid> appSessionID_;
    std::optional<std::int64_t> monotonicOffsetMilliseconds_;
    VantrelNetwork::Date occurredAt_;
};

/// The server's answer to one submitted report; delivery only checks that it reads.
struct ClientErrorReportResponse {
    std::optional<boost::uuids::uuid> id;
    std::optional<boost::uuids::uuid> eventID;

    static ClientErrorReportResponse decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    bool operator==(const ClientErrorReportResponse&) const = default;
};

/// Reads an optional identifier member: missing or null is absent, a text that is no
/// identifier fails.
std::optional<boost::uuids::uuid> decodeOptionalUUID(const VantrelNetwork::JsonReader& reader, std::string_view key);
void encodeOptionalUUID(VantrelNetwork::JsonWriter& writer, std::string_view key,
                        const std::optional<boost::uuids::uuid>& id);

} // namespace Vantrel
