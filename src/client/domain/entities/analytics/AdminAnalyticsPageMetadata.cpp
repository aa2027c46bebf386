/*
 * Converts listing paging to and from JSON under the same five keys, so what encode writes is
 * named as decode expects.
 */
#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"

namespace Vantrel {

AdminAnalyticsPageMetadata AdminAnalyticsPageMetadata::decode(const VantrelNetwork::JsonReader& reader)
{
    const auto page = reader.decode<std::int64_t>("page");
    const auto per = reader.decode<std::int64_t>("per");
    const auto total = reader.decode<std::int64_t>("total");
    // Only these two values may be absent, and an absent one stays empty rather than being
    // computed from total and per.
    const auto pageCount = reader.decodeIfPresent<std::int64_t>("pageCount");
    const auto snapshot = reader.decodeIfPresent<double>("snapshot");
    return AdminAnalyticsPageMetadata(page, per, total, pageCount, snapshot);
}

void AdminAnalyticsPageMetadata::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("page", page);
    writer.encode("per", per);
    writer.encode("total", total);
    writer.encodeIfPresent("pageCount", pageCount);
    writer.encodeIfPresent("snapshot", snapshot);
}

} // namespace Vantrel
