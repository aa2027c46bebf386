/*
 * Builds client error reports and converts them, and the server's answer to them, to and from
 * JSON. Decoding passes through the public constructor, so values read from JSON obey the same
 * rule for the time offset as values made in code. Two helpers handle identifiers that may be
 * absent, and both the report and the response use them.
 */
#include "client/telemetry/ClientErrorReport.h"

#include "client/domain/entities/account/AccountCoding.h"

#include <algorithm>

namespace Vantrel {

// Many neighbouring parameters share a type, such as the code and message or the four texts from
// path to device label. Swapping two of them still compiles, so callers must keep the order
// exactly.
ClientErrorReport::ClientErrorReport(const boost::uuids::uuid& eventID, ClientErrorType type,
                                     std::optional<std::string> code, std::optional<std::string> message,
                                     std::optional<Details> details, std::optional<std::int64_t> statusCode,
                                     std::optional<std::string> path, std::optional<std::string> appVersion,
                                     std::optional<std::string> platform, std::optional<std::string> deviceLabel,
                                     std::optional<boost::uuids::uuid> userID, std::optional<bool> anonymous,
                                     std::optional<boost::uuids::uuid> appSessionID,
                                     std::optional<std::int64_t> monotonicOffsetMilliseconds,
                                     VantrelNetwork::Date occurredAt)
    : eventID_(eventID),
      type_(type),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)),
      statusCode_(statusCode),
      path_(std::move(path)),
      appVersion_(std::move(appVersion)),
      platform_(std::move(platform)),
      deviceLabel_(std::move(deviceLabel)),
      userID_(userID),
      anonymous_(anonymous),
      appSessionID_(appSessionID),
      occurredAt_(occurredAt)
{
    // An absent offset stays absent instead of becoming 0. A present one is clamped: -250 is
    // stored as 0 and 1200 stays 1200. The explicit template argument is needed because the
    // literal 0 is an int and deduction would otherwise see two types.
    if (monotonicOffsetMilliseconds) {
        monotonicOffsetMilliseconds_ = std::max<std::int64_t>(*monotonicOffsetMilliseconds, 0);
    }
}

// Absence is settled before the nested reader is requested, so the strict identifier decoder only
// sees a member that is present and not null. Its failure is passed on, not turned into an absent
// value.
std::optional<boost::uuids::uuid> decodeOptionalUUID(const VantrelNetwork::JsonReader& reader, std::string_view key)
{
    if (!reader.contains(key) || reader.decodeNil(key)) {
        return std::nullopt;
    }
    return AccountCoding::decodeUUID(reader.nested(key));
}

void encodeOptionalUUID(VantrelNetwork::JsonWriter& writer, std::string_view key,
                        const std::optional<boost::uuids::uuid>& id)
{
    // The nested writer is requested only when there is an identifier, so an absent one leaves no
    // key and no null behind.
    if (id) {
        VantrelNetwork::JsonWriter slot = writer.nested(key);
        AccountCoding::encodeUUID(slot, *id);
    }
}

ClientErrorReport ClientErrorReport::decode(const VantrelNetwork::JsonReader& reader)
{
    // The arguments follow the constructor's order, not the order of the keys in the JSON. C++
    // does not fix the order in which they are evaluated, so when several members are invalid,
    // which error surfaces first is not defined.
    return ClientErrorReport(AccountCoding::decodeUUID(reader.nested("eventID")), reader.decode<ClientErrorType>("type"),
                             reader.decodeIfPresent<std::string>("code"),
                             reader.decodeIfPresent<std::string>("message"),
                             reader.decodeIfPresent<Details>("details"),
                             reader.decodeIfPresent<std::int64_t>("statusCode"),
                             reader.decodeIfPresent<std::string>("path"),
                             reader.decodeIfPresent<std::string>("appVersion"),
                             reader.decodeIfPresent<std::string>("platform"),
                             reader.decodeIfPresent<std::string>("deviceLabel"), decodeOptionalUUID(reader, "userID"),
                             reader.decodeIfPresent<bool>("anonymous"), decodeOptionalUUID(reader, "appSessionID"),
                             reader.decodeIfPresent<std::int64_t>("monotonicOffsetMilliseconds"),
                             reader.decode<VantrelNetwork::Date>("occurredAt"));
}

void ClientErrorReport::encode(VantrelNetwork::JsonWriter& writer) const
{
    // The members are written in alphabetical order of their keys, so a new field belongs at its
    // sorted place here, while in decoding it belongs at its constructor position.
    writer.encodeIfPresent("anonymous", anonymous_);
    encodeOptionalUUID(writer, "appSessionID", appSessionID_);
    writer.encodeIfPresent("appVersion", appVersion_);
    writer.encodeIfPresent("code", code_);
    writer.encodeIfPresent("details", details_);
    writer.encodeIfPresent("deviceLabel", deviceLabel_);
    // The event id is not optional; it converts to a filled optional for this helper and is
    // therefore always written.
    encodeOptionalUUID(writer, "eventID", eventID_);
    writer.encodeIfPresent("message", message_);
    writer.encodeIfPresent("monotonicOffsetMilliseconds", monotonicOffsetMilliseconds_);
    writer.encode("occurredAt", occurredAt_);
    writer.encodeIfPresent("path", path_);
    writer.encodeIfPresent("platform", platform_);
    writer.encodeIfPresent("statusCode", statusCode_);
    writer.encode("type", type_);
    encodeOptionalUUID(writer, "userID", userID_);
}

ClientErrorReportResponse ClientErrorReportResponse::decode(const VantrelNetwork::JsonReader& reader)
{
    // Both members are optional, so an object with neither still decodes. They share a type, so
    // the order here must match the declaration: id first, then eventID.
    return ClientErrorReportResponse{decodeOptionalUUID(reader, "id"), decodeOptionalUUID(reader, "eventID")};
}

void ClientErrorReportResponse::encode(VantrelNetwork::JsonWriter& writer) const
{
    // Written in key order, the reverse of the declaration order used when decoding.
    encodeOptionalUUID(writer, "eventID", eventID);
    encodeOptionalUUID(writer, "id", id);
}

} // namespace Vantrel
