/*
 * Converts one session's detail and its event counters to and from JSON, one key per member. A
 * detail's parts are each read by their own type's decoding, and the object is built only after
 * all four succeed, so a fault never leaves a half-filled detail.
 */
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

AdminUserSessionSummary AdminUserSessionSummary::decode(const JsonReader& reader)
{
    const auto count = [&reader](std::string_view key) { return reader.decode<std::int64_t>(key); };
    // Six constructor arguments below share one type, so two swapped counters would still compile;
    // the named locals keep them apart. Totals are not cross-checked: 10 events beside kind counts
    // of 4, 3, 2 and 0 are kept.
    const auto totalEvents = count("totalEvents");
    const auto appSessionCount = count("appSessionCount");
    const auto lifecycleEventCount = count("lifecycleEventCount");
    const auto screenEventCount = count("screenEventCount");
    const auto actionEventCount = count("actionEventCount");
    const auto errorEventCount = count("errorEventCount");
    const auto firstEventAt = reader.decodeIfPresent<Date>("firstEventAt");
    const auto lastEventAt = reader.decodeIfPresent<Date>("lastEventAt");
    return AdminUserSessionSummary(totalEvents, appSessionCount, lifecycleEventCount, screenEventCount,
                                   actionEventCount, errorEventCount, firstEventAt, lastEventAt);
}

void AdminUserSessionSummary::encode(JsonWriter& writer) const
{
    writer.encode("totalEvents", totalEvents);
    writer.encode("appSessionCount", appSessionCount);
    writer.encode("lifecycleEventCount", lifecycleEventCount);
    writer.encode("screenEventCount", screenEventCount);
    writer.encode("actionEventCount", actionEventCount);
    writer.encode("errorEventCount", errorEventCount);
    // An absent date leaves its key out, which decoding reads as absent again.
    writer.encodeIfPresent("firstEventAt", firstEventAt);
    writer.encodeIfPresent("lastEventAt", lastEventAt);
}

AdminUserSessionDetail AdminUserSessionDetail::decode(const JsonReader& reader)
{
    // Separate statements fix the reading order, which constructor arguments would not: if several
    // parts are faulty, the session's fault is met first.
    auto session = reader.decode<AdminUserSessionActivity>("session");
    auto appSessions = reader.decode<std::vector<AdminClientAppSessionSummary>>("appSessions");
    auto timeline = reader.decode<AdminUserSessionTimelinePage>("timeline");
    auto summary = reader.decode<AdminUserSessionSummary>("summary");
    return AdminUserSessionDetail(std::move(session), std::move(appSessions), std::move(timeline), std::move(summary));
}

void AdminUserSessionDetail::encode(JsonWriter& writer) const
{
    writer.encode("session", session);
    writer.encode("appSessions", appSessions);
    writer.encode("timeline", timeline);
    writer.encode("summary", summary);
}

} // namespace Vantrel
