/*
 * Reads the live-TV catalog records from JSON, writes them back and compares them. Each decode
 * pulls its fields by key, mostly into locals, and hands them by position to the record's
 * constructor; encode writes the same keys. Nested records, such as the programmes, country and
 * category inside a channel, are requested from the reader by type and compared with their own
 * operator==. Text comparison goes through LiveTVText::equal, so a field compared with plain ==
 * instead would treat differently normalised spellings as different. A new field therefore has to
 * be added to the constructor, decode, encode and operator== together, and the compiler does not
 * notice one left out of encode or the comparison.
 */
#include "client/domain/entities/livetv/LiveTVCatalog.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/text/TextPatterns.h"
#include "network/coding/JsonCoding.h"

namespace Vantrel {

using CatalogCoding::decodeOptionalUUID;
using CatalogCoding::decodeUUID;
using CatalogCoding::encodeOptionalUUID;
using CatalogCoding::encodeUUID;
using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

namespace LiveTVText {

// Letter case and surrounding spaces still count. For example, "é" stored as the one code point
// U+00E9 equals "e" followed by the combining accent U+0301, although the bytes differ, while
// "News" and "news" are unequal.
bool equal(std::string_view lhs, std::string_view rhs)
{
    // The byte comparison comes first, so identical texts, the cheap case, never reach the Unicode
    // routine.
    return lhs == rhs || TextPatterns::canonicallyEquivalent(lhs, rhs);
}

// Absent equals only absent: a missing text and an empty one are different.
bool equal(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs)
{
    if (!lhs || !rhs) {
        // At least one side is absent here, so equal flags mean that both are.
        return lhs.has_value() == rhs.has_value();
    }
    // The dereferenced values are std::string and pick the overload for that type in the header.
    // Without it the call would be ambiguous, because a std::string converts equally well to a
    // string_view and to an optional.
    return equal(*lhs, *rhs);
}

} // namespace LiveTVText

using LiveTVText::equal;

namespace {

// Compares optional nested records: two absent ones are equal, one absent and one present are not,
// and two present ones are left to T's own operator==. That keeps the canonical text comparison in
// force inside a channel's programmes, country and category.
template <class T>
bool equalRecords(const std::optional<T>& lhs, const std::optional<T>& rhs)
{
    if (!lhs || !rhs) {
        return lhs.has_value() == rhs.has_value();
    }
    return *lhs == *rhs;
}

} // namespace

// Advice.

LiveTVPlaybackRetryAdvice LiveTVPlaybackRetryAdvice::decode(const JsonReader& reader)
{
    // Function arguments are evaluated in an unspecified order, so reading into locals first fixes
    // the order in which the keys are visited. Only the last key is read inside the constructor
    // call, when the others are already done. The other decode functions here follow the same
    // pattern.
    const Action action = reader.decode<Action>("action");
    const std::optional<std::int64_t> retryAfterSeconds = reader.decodeIfPresent<std::int64_t>("retryAfterSeconds");
    const bool shouldRejoinSlot = reader.decode<bool>("shouldRejoinSlot");
    const bool shouldPollSlotState = reader.decode<bool>("shouldPollSlotState");
    // The two flags are neighbouring bool parameters, so swapping them would compile and silently
    // exchange their meaning.
    return LiveTVPlaybackRetryAdvice(action, retryAfterSeconds, shouldRejoinSlot, shouldPollSlotState,
                                     reader.decode<std::string>("message"));
}

void LiveTVPlaybackRetryAdvice::encode(JsonWriter& writer) const
{
    writer.encode("action", action);
    // An absent delay leaves the key out, which decode reads back as absent; a delay of 0 is
    // written and stays distinct from it.
    writer.encodeIfPresent("retryAfterSeconds", retryAfterSeconds);
    writer.encode("shouldRejoinSlot", shouldRejoinSlot);
    writer.encode("shouldPollSlotState", shouldPollSlotState);
    writer.encode("message", message);
}

// Only the message is compared as Unicode text; the action, delay and flags must match exactly,
// and an absent delay differs from 0.
bool operator==(const LiveTVPlaybackRetryAdvice& lhs, const LiveTVPlaybackRetryAdvice& rhs)
{
    return lhs.action == rhs.action && lhs.retryAfterSeconds == rhs.retryAfterSeconds &&
           lhs.shouldRejoinSlot == rhs.shouldRejoinSlot && lhs.shouldPollSlotState == rhs.shouldPollSlotState &&
           equal(lhs.message, rhs.message);
}

// Country, metadata, category, programme.

LiveTVCountry LiveTVCountry::decode(const JsonReader& reader)
{
    // UUIDs go through the CatalogCoding helpers in both directions, so a change of helper here
    // has to be matched in encode.
    const boost::uuids::uuid id = decodeUUID(reader, "id");
    std::optional<std::string> code = reader.decodeIfPresent<std::string>("code");
    std::string name = reader.decode<std::string>("name");
    const std::int64_t sortOrder = reader.decode<std::int64_t>("sortOrder");
    return LiveTVCountry(id, std::move(code), std::move(name), sortOrder, reader.decode<bool>("isActive"));
}

void LiveTVCountry::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "id", id);
    writer.encodeIfPresent("code", code);
    writer.encode("name", name);
    writer.encode("sortOrder", sortOrder);
    writer.encode("isActive", isActive);
}

// A shared id is not enough: a country whose name or sort order has changed is unequal to its
// earlier copy, which lets a comparison detect updated content.
bool operator==(const LiveTVCountry& lhs, const LiveTVCountry& rhs)
{
    return lhs.id == rhs.id && equal(lhs.code, rhs.code) && equal(lhs.name, rhs.name) &&
           lhs.sortOrder == rhs.sortOrder && lhs.isActive == rhs.isActive;
}

// The numbers are taken as sent, with no check against each other. Page 3 with 20 per page and a
// total of 45 is accepted even when hasMore is true, although 3 times 20 already covers 45.
LiveTVPageMetadata LiveTVPageMetadata::decode(const JsonReader& reader)
{
    const std::int64_t page = reader.decode<std::int64_t>("page");
    const std::int64_t per = reader.decode<std::int64_t>("per");
    const std::int64_t total = reader.decode<std::int64_t>("total");
    // The first three parameters share one type, so their order here must follow the constructor:
    // page, per, total.
    return LiveTVPageMetadata(page, per, total, reader.decode<bool>("hasMore"));
}

void LiveTVPageMetadata::encode(JsonWriter& writer) const
{
    writer.encode("page", page);
    writer.encode("per", per);
    writer.encode("total", total);
    writer.encode("hasMore", hasMore);
}

// The provider key, provider category id and name are three strings in a row, and the country code
// and name are two optional strings in a row. The compiler cannot catch a swap within either run,
// so keep the argument order in step with the constructor.
LiveTVCategory LiveTVCategory::decode(const JsonReader& reader)
{
    const boost::uuids::uuid id = decodeUUID(reader, "id");
    std::string providerKey = reader.decode<std::string>("providerKey");
    std::string providerCategoryID = reader.decode<std::string>("providerCategoryID");
    std::string name = reader.decode<std::string>("name");
    std::optional<std::string> countryCode = reader.decodeIfPresent<std::string>("countryCode");
    std::optional<std::string> countryName = reader.decodeIfPresent<std::string>("countryName");
    const std::int64_t sortOrder = reader.decode<std::int64_t>("sortOrder");
    return LiveTVCategory(id, std::move(providerKey), std::move(providerCategoryID), std::move(name),
                          std::move(countryCode), std::move(countryName), sortOrder, reader.decode<bool>("isActive"));
}

void LiveTVCategory::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "id", id);
    writer.encode("providerKey", providerKey);
    writer.encode("providerCategoryID", providerCategoryID);
    writer.encode("name", name);
    writer.encodeIfPresent("countryCode", countryCode);
    writer.encodeIfPresent("countryName", countryName);
    writer.encode("sortOrder", sortOrder);
    writer.encode("isActive", isActive);
}

// The required and the optional texts use different overloads of equal, so a category without a
// country code does not match one whose code is empty.
bool operator==(const LiveTVCategory& lhs, const LiveTVCategory& rhs)
{
    return lhs.id == rhs.id && equal(lhs.providerKey, rhs.providerKey) &&
           equal(lhs.providerCategoryID, rhs.providerCategoryID) && equal(lhs.name, rhs.name) &&
           equal(lhs.countryCode, rhs.countryCode) && equal(lhs.countryName, rhs.countryName) &&
           lhs.sortOrder == rhs.sortOrder && lhs.isActive == rhs.isActive;
}

// Nothing here checks that endsAt lies after startsAt, so code that computes a duration or a
// progress from them has to allow for zero or negative spans.
LiveTVProgram LiveTVProgram::decode(const JsonReader& reader)
{
    std::string title = reader.decode<std::string>("title");
    std::optional<std::string> subtitle = reader.decodeIfPresent<std::string>("subtitle");
    std::optional<std::string> summary = reader.decodeIfPresent<std::string>("summary");
    std::optional<std::string> categoryName = reader.decodeIfPresent<std::string>("categoryName");
    std::optional<std::string> iconURL = reader.decodeIfPresent<std::string>("iconURL");
    const LiveTVDate startsAt = reader.decode<LiveTVDate>("startsAt");
    // Four optional strings follow each other here, so their order must match the constructor
    // exactly.
    return LiveTVProgram(std::move(title), std::move(subtitle), std::move(summary), std::move(categoryName),
                         std::move(iconURL), startsAt, reader.decode<LiveTVDate>("endsAt"));
}

void LiveTVProgram::encode(JsonWriter& writer) const
{
    writer.encode("title", title);
    writer.encodeIfPresent("subtitle", subtitle);
    writer.encodeIfPresent("summary", summary);
    writer.encodeIfPresent("categoryName", categoryName);
    writer.encodeIfPresent("iconURL", iconURL);
    writer.encode("startsAt", startsAt);
    writer.encode("endsAt", endsAt);
}

// Dates are compared exactly, so an entry whose start has moved is unequal even when all its texts
// are the same.
bool operator==(const LiveTVProgram& lhs, const LiveTVProgram& rhs)
{
    return equal(lhs.title, rhs.title) && equal(lhs.subtitle, rhs.subtitle) && equal(lhs.summary, rhs.summary) &&
           equal(lhs.categoryName, rhs.categoryName) && equal(lhs.iconURL, rhs.iconURL) &&
           lhs.startsAt == rhs.startsAt && lhs.endsAt == rhs.endsAt;
}

// Channel and availability.

LiveTVChannel LiveTVChannel::decode(const JsonReader& reader)
{
    // The locals follow the order of the 29 constructor parameters, which makes the long call at
    // the end checkable line by line. Keep that order when adding a field.
    const boost::uuids::uuid id = decodeUUID(reader, "id");
    std::string providerKey = reader.decode<std::string>("providerKey");
    const std::int64_t providerStreamID = reader.decode<std::int64_t>("providerStreamID");
    std::string name = reader.decode<std::string>("name");
    std::string displayName = reader.decode<std::string>("displayName");
    std::string normalizedName = reader.decode<std::string>("normalizedName");
    // The logo addresses are read independently and no choice among them is made here;
    // resolvedLogoURL is whatever the reply holds, not a value worked out from the other three.
    std::optional<std::string> streamIconURL = reader.decodeIfPresent<std::string>("streamIconURL");
    std::optional<std::string> xmltvChannelIconURL = reader.decodeIfPresent<std::string>("xmltvChannelIconURL");
    std::optional<std::string> logoOverrideURL = reader.decodeIfPresent<std::string>("logoOverrideURL");
    std::optional<std::string> resolvedLogoURL = reader.decodeIfPresent<std::string>("resolvedLogoURL");
    std::optional<std::string> logoSource = reader.decodeIfPresent<std::string>("logoSource");
    std::optional<std::string> epgChannelID = reader.decodeIfPresent<std::string>("epgChannelID");
    const bool isPPV = reader.decode<bool>("isPPV");
    const bool isEvent = reader.decode<bool>("isEvent");
    // The event fields are read whatever isEvent says, so a channel with isEvent false may still
    // carry an event title or dates.
    const std::optional<std::int64_t> eventPriorityRank = reader.decodeIfPresent<std::int64_t>("eventPriorityRank");
    std::optional<std::string> eventTitle = reader.decodeIfPresent<std::string>("eventTitle");
    const std::optional<LiveTVDate> eventStartsAt = reader.decodeIfPresent<LiveTVDate>("eventStartsAt");
    const std::optional<LiveTVDate> eventEndsAt = reader.decodeIfPresent<LiveTVDate>("eventEndsAt");
    // This key is required: a channel without a state fails to decode and is not given the state
    // unknown, which has to be sent as such.
    const auto availabilityState = reader.decode<LiveTVAvailabilityState>("availabilityState");
    std::optional<std::string> availabilityReason = reader.decodeIfPresent<std::string>("availabilityReason");
    const bool isActive = reader.decode<bool>("isActive");
    const std::optional<LiveTVDate> lastSeenAt = reader.decodeIfPresent<LiveTVDate>("lastSeenAt");
    // The advice is required as well, so a channel lacking it cannot be decoded. The local is not
    // const because it is moved into the channel below.
    LiveTVPlaybackRetryAdvice advice = reader.decode<LiveTVPlaybackRetryAdvice>("playbackRetryAdvice");
    const bool isFavorite = reader.decode<bool>("isFavorite");
    // Absence is accepted for these nested records, but a record that is present must be complete:
    // a currentProgram without endsAt is an error, not an absent programme.
    std::optional<LiveTVProgram> currentProgram = reader.decodeIfPresent<LiveTVProgram>("currentProgram");
    std::optional<LiveTVProgram> nextProgram = reader.decodeIfPresent<LiveTVProgram>("nextProgram");
    std::optional<std::string> epgSource = reader.decodeIfPresent<std::string>("epgSource");
    std::optional<LiveTVCountry> country = reader.decodeIfPresent<LiveTVCountry>("country");
    std::optional<LiveTVCategory> category = reader.decodeIfPresent<LiveTVCategory>("category");
    // The moved-from strings and records must not be used after this call. Six optional strings
    // stand in a row from streamIconURL to epgChannelID, so a swap among them would compile and
    // put a wrong address or id into the channel.
    return LiveTVChannel(id, std::move(providerKey), providerStreamID, std::move(name), std::move(displayName),
                         std::move(normalizedName), std::move(streamIconURL), std::move(xmltvChannelIconURL),
                         std::move(logoOverrideURL), std::move(resolvedLogoURL), std::move(logoSource),
                         std::move(epgChannelID), isPPV, isEvent, eventPriorityRank, std::move(eventTitle),
                         eventStartsAt, eventEndsAt, availabilityState, std::move(availabilityReason), isActive,
                         lastSeenAt, std::move(advice), isFavorite, std::move(currentProgram), std::move(nextProgram),
                         std::move(epgSource), std::move(country), std::move(category));
}

// The choice between encode and encodeIfPresent mirrors decode and decodeIfPresent above. Writing
// a required key conditionally would produce output that decode then rejects.
void LiveTVChannel::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "id", id);
    writer.encode("providerKey", providerKey);
    writer.encode("providerStreamID", providerStreamID);
    writer.encode("name", name);
    writer.encode("displayName", displayName);
    writer.encode("normalizedName", normalizedName);
    writer.encodeIfPresent("streamIconURL", streamIconURL);
    writer.encodeIfPresent("xmltvChannelIconURL", xmltvChannelIconURL);
    writer.encodeIfPresent("logoOverrideURL", logoOverrideURL);
    writer.encodeIfPresent("resolvedLogoURL", resolvedLogoURL);
    writer.encodeIfPresent("logoSource", logoSource);
    writer.encodeIfPresent("epgChannelID", epgChannelID);
    writer.encode("isPPV", isPPV);
    writer.encode("isEvent", isEvent);
    writer.encodeIfPresent("eventPriorityRank", eventPriorityRank);
    writer.encodeIfPresent("eventTitle", eventTitle);
    writer.encodeIfPresent("eventStartsAt", eventStartsAt);
    writer.encodeIfPresent("eventEndsAt", eventEndsAt);
    writer.encode("availabilityState", availabilityState);
    writer.encodeIfPresent("availabilityReason", availabilityReason);
    writer.encode("isActive", isActive);
    writer.encodeIfPresent("lastSeenAt", lastSeenAt);
    writer.encode("playbackRetryAdvice", playbackRetryAdvice);
    writer.encode("isFavorite", isFavorite);
    writer.encodeIfPresent("currentProgram", currentProgram);
    writer.encodeIfPresent("nextProgram", nextProgram);
    writer.encodeIfPresent("epgSource", epgSource);
    writer.encodeIfPresent("country", country);
    writer.encodeIfPresent("category", category);
}

bool operator==(const LiveTVChannel& lhs, const LiveTVChannel& rhs)
{
    // The chain stops at the first difference, and with the id in front, two different channels
    // are told apart before any text is compared. The nested records near the end are reached only
    // when everything before them matches.
    return lhs.id == rhs.id && equal(lhs.providerKey, rhs.providerKey) &&
           lhs.providerStreamID == rhs.providerStreamID && equal(lhs.name, rhs.name) &&
           equal(lhs.displayName, rhs.displayName) && equal(lhs.normalizedName, rhs.normalizedName) &&
           equal(lhs.streamIconURL, rhs.streamIconURL) && equal(lhs.xmltvChannelIconURL, rhs.xmltvChannelIconURL) &&
           equal(lhs.logoOverrideURL, rhs.logoOverrideURL) && equal(lhs.resolvedLogoURL, rhs.resolvedLogoURL) &&
           equal(lhs.logoSource, rhs.logoSource) && equal(lhs.epgChannelID, rhs.epgChannelID) &&
           lhs.isPPV == rhs.isPPV && lhs.isEvent == rhs.isEvent && lhs.eventPriorityRank == rhs.eventPriorityRank &&
           equal(lhs.eventTitle, rhs.eventTitle) && lhs.eventStartsAt == rhs.eventStartsAt &&
           lhs.eventEndsAt == rhs.eventEndsAt && lhs.availabilityState == rhs.availabilityState &&
           equal(lhs.availabilityReason, rhs.availabilityReason) && lhs.isActive == rhs.isActive &&
           lhs.lastSeenAt == rhs.lastSeenAt && lhs.playbackRetryAdvice == rhs.playbackRetryAdvice &&
           lhs.isFavorite == rhs.isFavorite && equalRecords(lhs.currentProgram, rhs.currentProgram) &&
           equalRecords(lhs.nextProgram, rhs.nextProgram) && equal(lhs.epgSource, rhs.epgSource) &&
           equalRecords(lhs.country, rhs.country) && equalRecords(lhs.category, rhs.category);
}

// Reads the same availability keys as a channel does, but the identity comes from "channelID"
// instead of "id", so a full channel object cannot be read as a report.
LiveTVChannelAvailability LiveTVChannelAvailability::decode(const JsonReader& reader)
{
    const boost::uuids::uuid channelID = decodeUUID(reader, "channelID");
    const auto availabilityState = reader.decode<LiveTVAvailabilityState>("availabilityState");
    std::optional<std::string> availabilityReason = reader.decodeIfPresent<std::string>("availabilityReason");
    const bool isActive = reader.decode<bool>("isActive");
    const std::optional<LiveTVDate> lastSeenAt = reader.decodeIfPresent<LiveTVDate>("lastSeenAt");
    return LiveTVChannelAvailability(channelID, availabilityState, std::move(availabilityReason), isActive,
                                     lastSeenAt, reader.decode<LiveTVPlaybackRetryAdvice>("playbackRetryAdvice"));
}

void LiveTVChannelAvailability::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "channelID", channelID);
    writer.encode("availabilityState", availabilityState);
    writer.encodeIfPresent("availabilityReason", availabilityReason);
    writer.encode("isActive", isActive);
    writer.encodeIfPresent("lastSeenAt", lastSeenAt);
    writer.encode("playbackRetryAdvice", playbackRetryAdvice);
}

// Includes lastSeenAt, so two reports for one channel that differ only in that time are unequal.
bool operator==(const LiveTVChannelAvailability& lhs, const LiveTVChannelAvailability& rhs)
{
    return lhs.channelID == rhs.channelID && lhs.availabilityState == rhs.availabilityState &&
           equal(lhs.availabilityReason, rhs.availabilityReason) && lhs.isActive == rhs.isActive &&
           lhs.lastSeenAt == rhs.lastSeenAt && lhs.playbackRetryAdvice == rhs.playbackRetryAdvice;
}

// Bucket, favourite, pages, query.

LiveTVCountryCategoryBucket LiveTVCountryCategoryBucket::decode(const JsonReader& reader)
{
    // The group key is read on its own and not checked against the category, which may be absent;
    // code using a bucket cannot rely on having a category.
    std::string groupKey = reader.decode<std::string>("groupKey");
    std::string groupName = reader.decode<std::string>("groupName");
    const std::int64_t channelCount = reader.decode<std::int64_t>("channelCount");
    return LiveTVCountryCategoryBucket(std::move(groupKey), std::move(groupName), channelCount,
                                       reader.decodeIfPresent<LiveTVCategory>("category"));
}

void LiveTVCountryCategoryBucket::encode(JsonWriter& writer) const
{
    writer.encode("groupKey", groupKey);
    writer.encode("groupName", groupName);
    writer.encode("channelCount", channelCount);
    writer.encodeIfPresent("category", category);
}

// The group key is compared by canonical equivalence, whereas id() returns its raw text. Two
// buckets can therefore be equal here while their id() strings differ byte for byte, which matters
// to code that keys a map by id().
bool operator==(const LiveTVCountryCategoryBucket& lhs, const LiveTVCountryCategoryBucket& rhs)
{
    return equal(lhs.groupKey, rhs.groupKey) && equal(lhs.groupName, rhs.groupName) &&
           lhs.channelCount == rhs.channelCount && equalRecords(lhs.category, rhs.category);
}

// The channel id arrives twice, as channelID and as the id inside the nested channel, and nothing
// here requires the two to agree. The nested channel is required; only the date of adding may be
// missing.
LiveTVFavoriteChannel LiveTVFavoriteChannel::decode(const JsonReader& reader)
{
    const boost::uuids::uuid channelID = decodeUUID(reader, "channelID");
    const std::optional<LiveTVDate> addedAt = reader.decodeIfPresent<LiveTVDate>("addedAt");
    return LiveTVFavoriteChannel(channelID, addedAt, reader.decode<LiveTVChannel>("channel"));
}

void LiveTVFavoriteChannel::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "channelID", channelID);
    writer.encodeIfPresent("addedAt", addedAt);
    writer.encode("channel", channel);
}

// The whole nested channel takes part, so a change of its current programme alone makes two
// favourites unequal.
bool operator==(const LiveTVFavoriteChannel& lhs, const LiveTVFavoriteChannel& rhs)
{
    return lhs.channelID == rhs.channelID && lhs.addedAt == rhs.addedAt && lhs.channel == rhs.channel;
}

// The body is here and not in the header, so only the page types instantiated below have an encode
// to link against.
template <class Item>
void LiveTVPage<Item>::encode(JsonWriter& writer) const
{
    // Written without a condition, since decode requires the key even for a page that has no
    // entries.
    writer.encode("items", items);
    writer.encode("metadata", metadata);
}

// These definitions pair with the extern template declarations in the header, which tell other
// sources not to instantiate the pages themselves. They must stay below the body of encode, or it
// would not be generated here. A page of another item type needs a line in both places.
template struct LiveTVPage<LiveTVCountry>;
template struct LiveTVPage<LiveTVCountryCategoryBucket>;
template struct LiveTVPage<LiveTVChannel>;

// The search text is compared without trimming or case folding, so "news" and "News" are different
// queries even if they would list the same channels. The remaining optional fields use the
// standard comparison, in which an absent value equals only another absent one.
bool operator==(const LiveTVChannelQuery& lhs, const LiveTVChannelQuery& rhs)
{
    return lhs.page == rhs.page && lhs.per == rhs.per && lhs.countryID == rhs.countryID &&
           equal(lhs.countryCode, rhs.countryCode) && lhs.categoryID == rhs.categoryID &&
           equal(lhs.search, rhs.search) && lhs.favoritesOnly == rhs.favoritesOnly && lhs.hasEPG == rhs.hasEPG &&
           lhs.availabilityState == rhs.availabilityState && lhs.isPPV == rhs.isPPV && lhs.isEvent == rhs.isEvent;
}

} // namespace Vantrel
