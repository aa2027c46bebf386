/*
 * Turns the admin error payloads into typed values and writes events, buckets and summaries back
 * as JSON. An event may be flat or wrapped under "event" beside a "user"; the event and detail
 * decoders both choose by the presence of "event", and the wrapped path runs the event's own
 * decoder before merging the person in. Free-form members absorb their decoding errors, while the
 * required reads of buckets and the summary let theirs reach the caller. Encoding an event gives
 * the flat form, whichever form it was read from.
 */
#include "client/domain/entities/analytics/AdminErrorAnalytics.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/analytics/AdminAnalyticsDecodingSupport.h"

namespace Vantrel {

using namespace AdminAnalyticsDecoding;
using VantrelNetwork::DecodingError;
using VantrelNetwork::JsonWriter;

namespace {

/// The member as any JSON value, null included; nothing when missing or unreadable.
std::optional<AnyCodable> decodeFreeForm(const JsonReader& reader, std::string_view key)
{
    // A plain decodeIfPresent would not do here, since it counts null as missing; this check and
    // the nested read keep an explicit null as a value.
    if (!reader.contains(key)) {
        return std::nullopt;
    }
    try {
        return reader.nested(key).decode<AnyCodable>();
    } catch (const DecodingError&) {
        // Only decoding errors are absorbed, so an unreadable member costs that member and not the
        // object around it; other exceptions still leave the function.
        return std::nullopt;
    }
}

/// The wrapped form's event merged with its person.
AdminErrorEvent decodeWrapped(const JsonReader& reader)
{
    // This runs AdminErrorEvent::decode again, so a wrapped event inside "event" is unwrapped too.
    // The inner person is merged first and therefore wins: with inner email "a" and outer email
    // "b", the result keeps "a". A failure here is not caught, so there is no fallback to the flat
    // form.
    AdminErrorEvent event = reader.nested("event").decode<AdminErrorEvent>();
    return event.merging(decodeNested<AdminErrorEventUser>(reader, "user"));
}

} // namespace

// Nothing is caught between the reads, so an error in one member abandons the whole person instead
// of returning a half-filled one.
AdminErrorEventUser AdminErrorEventUser::decode(const JsonReader& reader)
{
    AdminErrorEventUser user;
    user.id = CatalogCoding::decodeOptionalUUID(reader, "id");
    user.email = reader.decodeIfPresent<std::string>("email");
    user.displayName = reader.decodeIfPresent<std::string>("displayName");
    return user;
}

// Inside the initialisers the names mean the parameters, so the choice between `id` and `errorID`
// tests the arguments, not the fields being built. Equality includes `id`, so two events built
// alike but without either identifier compare unequal. Parameter order differs from field order
// (`details` comes after the person here), and neighbouring texts share a type, so swapped
// arguments would still compile.
AdminErrorEvent::AdminErrorEvent(std::optional<UUID> id, std::optional<UUID> errorID, Text errorType, Text errorCode,
                                 Text errorMessage, std::optional<std::int64_t> statusCode,
                                 std::optional<Date> occurredAt, std::optional<UUID> userID, Text userEmail,
                                 Text userDisplayName, std::optional<AnyCodable> details, Text path, Text appVersion,
                                 Text platform, Text deviceLabel, std::optional<Date> createdAt)
    : id(idOrRandom(id ? id : errorID)), errorID(errorID), errorType(std::move(errorType)),
      errorCode(std::move(errorCode)), errorMessage(std::move(errorMessage)), details(std::move(details)),
      statusCode(statusCode), path(std::move(path)), appVersion(std::move(appVersion)), platform(std::move(platform)),
      deviceLabel(std::move(deviceLabel)), occurredAt(occurredAt), createdAt(createdAt), userID(userID),
      userEmail(std::move(userEmail)), userDisplayName(std::move(userDisplayName))
{
}

AdminErrorEvent AdminErrorEvent::merging(const std::optional<AdminErrorEventUser>& user) const
{
    AdminErrorEvent merged = *this;
    if (!user) {
        return merged;
    }
    if (!merged.userID) {
        merged.userID = user->id;
    }
    // Absence is what counts, not emptiness: an event whose email is "" keeps it. Each field is
    // filled separately, so the result can pair the event's own `userID` with the person's email.
    if (!merged.userEmail) {
        merged.userEmail = user->email;
    }
    if (!merged.userDisplayName) {
        merged.userDisplayName = user->displayName;
    }
    return merged;
}

AdminErrorEvent AdminErrorEvent::decode(const JsonReader& reader)
{
    requireObject(reader);
    if (reader.contains("event")) {
        return decodeWrapped(reader);
    }
    const std::optional<UUID> id = decodeFirst<UUID>({"errorID", "errorId", "id"}, reader);
    // The constructor would replace a missing identifier with a random one, giving the same server
    // event a new identity on each read. Failing here prevents that.
    if (!id) {
        std::string path = reader.codingPath();
        // At the root the path is just "id"; below a path such as "event" it becomes "event.id".
        path += path.empty() ? "id" : ".id";
        throw DecodingError(DecodingError::Kind::keyNotFound, std::move(path),
                            "An analytics error event requires a stable server ID.");
    }
    const auto text = [&reader](Keys keys) { return decodeFirst<std::string>(keys, reader); };
    // The one identifier is passed twice, so `id` and `errorID` are equal after a flat read. C++
    // leaves the order of evaluating these arguments open, so no read here may depend on another
    // having run.
    return AdminErrorEvent(id, id, text({"errorType", "type"}), text({"errorCode", "code"}),
                           text({"errorMessage", "message"}), decodeFirst<std::int64_t>({"statusCode"}, reader),
                           decodeDate({"occurredAt"}, reader), decodeFirst<UUID>({"userID"}, reader),
                           text({"userEmail"}), text({"userDisplayName"}), decodeFreeForm(reader, "details"),
                           text({"path"}), text({"appVersion"}), text({"platform"}), text({"deviceLabel"}),
                           decodeDate({"createdAt"}, reader));
}

void AdminErrorEvent::encode(JsonWriter& writer) const
{
    using CatalogCoding::encodeOptionalUUID;
    // An event built with an `id` that differs from its `errorID` does not survive a round trip:
    // decoding looks at "errorID" first and uses it for both.
    CatalogCoding::encodeUUID(writer, "id", id);
    encodeOptionalUUID(writer, "errorID", errorID);
    writer.encodeIfPresent("errorType", errorType);
    writer.encodeIfPresent("errorCode", errorCode);
    writer.encodeIfPresent("errorMessage", errorMessage);
    writer.encodeIfPresent("details", details);
    writer.encodeIfPresent("statusCode", statusCode);
    writer.encodeIfPresent("path", path);
    writer.encodeIfPresent("appVersion", appVersion);
    writer.encodeIfPresent("platform", platform);
    writer.encodeIfPresent("deviceLabel", deviceLabel);
    writer.encodeIfPresent("occurredAt", occurredAt);
    writer.encodeIfPresent("createdAt", createdAt);
    encodeOptionalUUID(writer, "userID", userID);
    writer.encodeIfPresent("userEmail", userEmail);
    writer.encodeIfPresent("userDisplayName", userDisplayName);
}

AdminErrorBucket AdminErrorBucket::decode(const JsonReader& reader)
{
    // Reading into locals fixes the order of the checks, so a bad "key" is reported before a bad
    // "count".
    auto key = reader.decode<std::string>("key");
    const auto count = reader.decode<std::int64_t>("count");
    return AdminErrorBucket(std::move(key), count);
}

void AdminErrorBucket::encode(JsonWriter& writer) const
{
    writer.encode("key", key);
    writer.encode("count", count);
}

AdminErrorSummary AdminErrorSummary::decode(const JsonReader& reader)
{
    const auto total = reader.decode<std::int64_t>("total");
    auto byType = reader.decode<std::vector<AdminErrorBucket>>("byType");
    auto byCode = reader.decode<std::vector<AdminErrorBucket>>("byCode");
    auto byStatusCode = reader.decode<std::vector<AdminErrorBucket>>("byStatusCode");
    auto byGroup = CatalogCoding::decodeListOrEmpty<AdminActivityErrorGroup>(reader, "byGroup");
    return AdminErrorSummary(total, std::move(byType), std::move(byCode), std::move(byStatusCode), std::move(byGroup));
}

void AdminErrorSummary::encode(JsonWriter& writer) const
{
    writer.encode("total", total);
    writer.encode("byType", byType);
    writer.encode("byCode", byCode);
    writer.encode("byStatusCode", byStatusCode);
    writer.encode("byGroup", byGroup);
}

AdminErrorDetail AdminErrorDetail::decode(const JsonReader& reader)
{
    requireObject(reader);
    AdminErrorEvent error = reader.contains("event") ? decodeWrapped(reader) : reader.decode<AdminErrorEvent>();
    // These come from the outer object, so in the wrapped form they are siblings of "event", not
    // members of it.
    std::optional<AnyCodable> metadata = decodeFreeForm(reader, "metadata");
    std::optional<AnyCodable> context = decodeFreeForm(reader, "context");
    if (!context) {
        context = decodeFreeForm(reader, "details");
    }
    if (!context) {
        // This step matters for the wrapped form, where the event has its own "details"; in the
        // flat form it is the member just tried. The copy must be taken before `error` is moved
        // from below.
        context = error.details;
    }
    return AdminErrorDetail(std::move(error), std::move(metadata), std::move(context));
}

} // namespace Vantrel
