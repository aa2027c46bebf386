/*
 * Converts one page of sign-in sessions between JSON and value objects that have no setters.
 * UserSessionPage::decode reads the session list and then the paging numbers, leaving each nested
 * object to the decode of its own type, and the encode methods write the same tree back under the
 * same keys. A failure in a nested decode ends the whole page, so a partly filled page is never
 * returned.
 */
#include "client/domain/entities/account/UserSessionPage.h"

#include "network/coding/JsonCoding.h"

namespace Vantrel {

UserSessionSummary::UserSessionSummary(std::optional<std::string> id, std::optional<std::string> deviceLabel,
                                       std::optional<std::string> appVersion, std::optional<Date> createdAt,
                                       std::optional<Date> lastUsedAt, std::optional<Date> expiresAt,
                                       std::int64_t accessTokenCount, bool isCurrent)
    : id_(std::move(id)), deviceLabel_(std::move(deviceLabel)), appVersion_(std::move(appVersion)),
      createdAt_(createdAt), lastUsedAt_(lastUsedAt), expiresAt_(expiresAt), accessTokenCount_(accessTokenCount),
      isCurrent_(isCurrent)
{
}

UserSessionSummary UserSessionSummary::decode(const VantrelNetwork::JsonReader& reader)
{
    // Fields are read one statement at a time so the first failing field, in declaration
    // order, is the one reported.
    auto id = reader.decodeIfPresent<std::string>("id");
    auto deviceLabel = reader.decodeIfPresent<std::string>("deviceLabel");
    auto appVersion = reader.decodeIfPresent<std::string>("appVersion");
    auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    auto lastUsedAt = reader.decodeIfPresent<Date>("lastUsedAt");
    auto expiresAt = reader.decodeIfPresent<Date>("expiresAt");
    // The count and the current flag have no absent state, so a session lacking either fails to
    // decode, unlike the six optional fields before them.
    const auto accessTokenCount = reader.decode<std::int64_t>("accessTokenCount");
    const auto isCurrent = reader.decode<bool>("isCurrent");
    // The order must match the constructor: the three dates share one type, so swapping two would
    // still compile and silently exchange their values.
    return UserSessionSummary(std::move(id), std::move(deviceLabel), std::move(appVersion), createdAt, lastUsedAt,
                              expiresAt, accessTokenCount, isCurrent);
}

void UserSessionSummary::encode(VantrelNetwork::JsonWriter& writer) const
{
    // Absent values leave no key behind: a session with none of the six optionals is written as
    // just "accessTokenCount" and "isCurrent".
    writer.encodeIfPresent("id", id_);
    writer.encodeIfPresent("deviceLabel", deviceLabel_);
    writer.encodeIfPresent("appVersion", appVersion_);
    writer.encodeIfPresent("createdAt", createdAt_);
    writer.encodeIfPresent("lastUsedAt", lastUsedAt_);
    writer.encodeIfPresent("expiresAt", expiresAt_);
    writer.encode("accessTokenCount", accessTokenCount_);
    writer.encode("isCurrent", isCurrent_);
}

UserSessionPageMetadata UserSessionPageMetadata::decode(const VantrelNetwork::JsonReader& reader)
{
    const auto page = reader.decode<std::int64_t>("page");
    const auto per = reader.decode<std::int64_t>("per");
    const auto total = reader.decode<std::int64_t>("total");
    // A missing page count stays absent and is not worked out from the others: total 45 with per
    // 20 does not become 3.
    const auto pageCount = reader.decodeIfPresent<std::int64_t>("pageCount");
    return UserSessionPageMetadata(page, per, total, pageCount);
}

void UserSessionPageMetadata::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("page", page_);
    writer.encode("per", per_);
    writer.encode("total", total_);
    writer.encodeIfPresent("pageCount", pageCount_);
}

UserSessionPage UserSessionPage::decode(const VantrelNetwork::JsonReader& reader)
{
    auto items = reader.decode<std::vector<UserSessionSummary>>("items");
    auto metadata = reader.decode<UserSessionPageMetadata>("metadata");
    return UserSessionPage(std::move(items), std::move(metadata));
}

void UserSessionPage::encode(VantrelNetwork::JsonWriter& writer) const
{
    // Both keys are written even for an empty page, because decode requires them.
    writer.encode("items", items_);
    writer.encode("metadata", metadata_);
}

} // namespace Vantrel
