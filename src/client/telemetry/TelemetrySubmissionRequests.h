#pragma once

#include "client/telemetry/ClientErrorReport.h"
#include "client/telemetry/ClientSessionTelemetryBatch.h"
#include "network/core/HTTPHeaders.h"
#include "network/request/BodyRequest.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>

namespace Vantrel {

/// The name of the header through which an owned request names the user it belongs to.
inline constexpr const char* expectedUserIDHeaderName = "X-Vantrel-Expected-User-ID";

/// POST "/api/telemetry/errors" with one report as the whole body. The default JSON headers,
/// plus the expected-user header when the report has an owner; never a version header.
class ReportClientErrorRequest final : public VantrelNetwork::PostRequest<ClientErrorReport> {
public:
    static constexpr const char* endpointPath = "/api/telemetry/errors";

    ReportClientErrorRequest(std::optional<ClientErrorReport> body, std::optional<boost::uuids::uuid> ownerUserID);

    std::string path() const override { return endpointPath; }
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
    std::optional<ClientErrorReport> body() const override { return body_; }
    /// ISO 8601 dates, keys unchanged, sorted.
    VantrelNetwork::JSONEncoder encoder() const override;
    bool allowsAutomaticReplay() const override { return true; }

    const std::optional<boost::uuids::uuid>& ownerUserID() const noexcept { return ownerUserID_; }

private:
    std::optional<ClientErrorReport> body_;
    std::optional<boost::uuids::uuid> ownerUserID_;
};

/// POST "/api/telemetry/session-events" with one batch. Always names its owner; carries
/// "X-App-Version" with the batch's app version, trimmed and cut to 64 characters, unless that
/// is blank.
class ReportSessionTelemetryEventsRequest final : public VantrelNetwork::PostRequest<ClientSessionTelemetryBatch> {
public:
    static constexpr const char* endpointPath = "/api/telemetry/session-events";
    static constexpr std::size_t maximumAppVersionCharacters = 64;

    ReportSessionTelemetryEventsRequest(std::optional<ClientSessionTelemetryBatch> body,
                                        const boost::uuids::uuid& ownerUserID);

    std::string path() const override { return endpointPath; }
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
    std::optional<ClientSessionTelemetryBatch> body() const override { return body_; }
    VantrelNetwork::JSONEncoder encoder() const override;
    bool allowsAutomaticReplay() const override { return true; }

    const boost::uuids::uuid& ownerUserID() const noexcept { return ownerUserID_; }

private:
    std::optional<ClientSessionTelemetryBatch> body_;
    boost::uuids::uuid ownerUserID_;
};

} // namespace Vantrel
