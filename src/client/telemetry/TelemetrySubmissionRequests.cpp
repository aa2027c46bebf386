/*
 * Supplies the headers and JSON encoders of the two telemetry POST requests. Each request holds
 * its body and owner from construction on, and headers() builds a new set on every call by merging
 * its own entries with the default JSON headers. Both requests use the same encoder setup, so
 * dates and keys are written alike for either endpoint.
 */
#include "client/telemetry/TelemetrySubmissionRequests.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/TextPatterns.h"
#include "network/support/Text.h"

namespace Vantrel {

namespace {

VantrelNetwork::JSONEncoder telemetryEncoder()
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                              VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
}

} // namespace

ReportClientErrorRequest::ReportClientErrorRequest(std::optional<ClientErrorReport> body,
                                                   std::optional<boost::uuids::uuid> ownerUserID)
    : body_(std::move(body)), ownerUserID_(ownerUserID)
{
}

std::optional<VantrelNetwork::HTTPHeaders> ReportClientErrorRequest::headers() const
{
    VantrelNetwork::HTTPHeaders own;
    // A report without an owner sends no expected-user header at all, rather than one with a blank
    // value.
    if (ownerUserID_) {
        own.emplace(expectedUserIDHeaderName, AccountCoding::uuidText(*ownerUserID_));
    }
    return VantrelNetwork::HTTPHeaders::defaultJSON().merging(own);
}

VantrelNetwork::JSONEncoder ReportClientErrorRequest::encoder() const
{
    return telemetryEncoder();
}

ReportSessionTelemetryEventsRequest::ReportSessionTelemetryEventsRequest(std::optional<ClientSessionTelemetryBatch> body,
                                                                         const boost::uuids::uuid& ownerUserID)
    : body_(std::move(body)), ownerUserID_(ownerUserID)
{
}

std::optional<VantrelNetwork::HTTPHeaders> ReportSessionTelemetryEventsRequest::headers() const
{
    VantrelNetwork::HTTPHeaders own{{expectedUserIDHeaderName, AccountCoding::uuidText(ownerUserID_)}};
    // The body is optional and must be tested before it is dereferenced; a missing body or a
    // missing app version just leaves the version header out.
    if (body_ && body_->appSession().appVersion()) {
        const std::string_view version = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*body_->appSession().appVersion());
        // Trimming comes before this test and the cut, so a version made only of spaces adds no
        // header and surrounding blanks do not use up the 64 characters.
        if (!version.empty()) {
            own.emplace("X-App-Version", TextPatterns::characterPrefix(version, maximumAppVersionCharacters));
        }
    }
    return VantrelNetwork::HTTPHeaders::defaultJSON().merging(own);
}

VantrelNetwork::JSONEncoder ReportSessionTelemetryEventsRequest::encoder() const
{
    return telemetryEncoder();
}

} // namespace Vantrel
