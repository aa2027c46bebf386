#pragma once

// The live-TV catalog as the server sends it: countries, categories, a country's category
// groups, programme-guide entries, channels with their availability, favourites, their pages,
// and the filter channels are asked for with.
//
// Values are built with every field and never changed; reading is strict (a required field
// missing or null, a value of the wrong kind or an enumeration text outside its table fails the
// whole reply; an optional field missing or null is absent), writing mirrors reading and leaves
// absent fields out. Keys are the field names; under the repository's snake-case decoder the
// fields whose names have no run of capitals ("ID", "URL", "PPV") are also found in snake case.
// Equality compares every field in order: texts by canonical equivalence, dates exactly, lists
// in order. No value is hashable.

#include "client/domain/entities/RawValueCoding.h"
#include "client/domain/entities/livetv/LiveTVPlaybackRetryAdvice.h"
#include "network/coding/JsonReader.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

using LiveTVDate = VantrelNetwork::Date;

/// "available", "starting_soon", "temporarily_unavailable", "offline", "ended", "unknown".
enum class LiveTVAvailabilityState { available, startingSoon, temporarilyUnavailable, offline, ended, unknown };

template <>
struct RawValueCoding::Texts<LiveTVAvailabilityState> {
    static constexpr std::array<std::string_view, 6> texts{"available", "starting_soon", "temporarily_unavailable",
                                                           "offline",   "ended",         "unknown"};
    static constexpr std::string_view name = "LiveTVAvailabilityState";
};

template <>
struct RawValueCoding::Texts<LiveTVPlaybackRetryAction> {
    static constexpr std::array<std::string_view, 6> texts{"retry_same_slot_stream", "poll_slot_state",
                                                           "wait_for_availability",  "wait_for_controller",
                                                           "rejoin_slot",            "do_not_retry"};
    static constexpr std::string_view name = "LiveTVPlaybackRetryAction";
};

/// One country of the catalog; identified by `id`.
struct LiveTVCountry {
    LiveTVCountry(boost::uuids::uuid id, std::optional<std::string> code, std::string name, std::int64_t sortOrder,
                  bool isActive)
        : id(id), code(std::move(code)), name(std::move(name)), sortOrder(sortOrder), isActive(isActive)
    {
    }

    boost::uuids::uuid id;
    std::optional<std::string> code;
    std::string name;
    std::int64_t sortOrder;
    bool isActive;

    static LiveTVCountry decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVCountry&, const LiveTVCountry&);
};

/// The paging data of one page; `hasMore` is the server's, never worked out from the numbers.
struct LiveTVPageMetadata {
    LiveTVPageMetadata(std::int64_t page, std::int64_t per, std::int64_t total, bool hasMore)
        : page(page), per(per), total(total), hasMore(hasMore)
    {
    }

    std::int64_t page;
    std::int64_t per;
    std::int64_t total;
    bool hasMore;

    static LiveTVPageMetadata decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVPageMetadata&, const LiveTVPageMetadata&) = default;
};

/// One channel category; identified by `id`. "providerCategoryID" is read under that key only.
struct LiveTVCategory {
    LiveTVCategory(boost::uuids::uuid id, std::string providerKey, std::string providerCategoryID, std::string name,
                   std::optional<std::string> countryCode, std::optional<std::string> countryName,
                   std::int64_t sortOrder, bool isActive)
        : id(id), providerKey(std::move(providerKey)), providerCategoryID(std::move(providerCategoryID)),
          name(std::move(name)), countryCode(std::move(countryCode)), countryName(std::move(countryName)),
          sortOrder(sortOrder), isActive(isActive)
    {
    }

    boost::uuids::uuid id;
    std::string providerKey;
    std::string providerCategoryID;
    std::string name;
    std::optional<std::string> countryCode;
    std::optional<std::string> countryName;
    std::int64_t sortOrder;
    bool isActive;

    static LiveTVCategory decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVCategory&, const LiveTVCategory&);
};

/// One programme-guide entry. "iconURL" is read under that key only.
struct LiveTVProgram {
    LiveTVProgram(std::string title, std::optional<std::string> subtitle, std::optional<std::string> summary,
                  std::optional<std::string> categoryName, std::optional<std::string> iconURL, LiveTVDate startsAt,
                  LiveTVDate endsAt)
        : title(std::move(title)), subtitle(std::move(subtitle)), summary(std::move(summary)),
          categoryName(std::move(categoryName)), iconURL(std::move(iconURL)), startsAt(startsAt), endsAt(endsAt)
    {
    }

    std::string title;
    std::optional<std::string> subtitle;
    std::optional<std::string> summary;
    std::optional<std::string> categoryName;
    std::optional<std::string> iconURL;
    LiveTVDate startsAt;
    LiveTVDate endsAt;

    static LiveTVProgram decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVProgram&, const LiveTVProgram&);
};

/// One channel with its provider data, names, logo addresses, guide link, event data,
/// availability, retry advice, favourite flag, programmes, country and category; identified by
/// `id`. `providerStreamID`, `isPPV` and the fields ending in "ID" or "URL" are read under
/// their names as written only.
struct LiveTVChannel {
    LiveTVChannel(boost::uuids::uuid id, std::string providerKey, std::int64_t providerStreamID, std::string name,
                  std::string displayName, std::string normalizedName, std::optional<std::string> streamIconURL,
                  std::optional<std::string> xmltvChannelIconURL, std::optional<std::string> logoOverrideURL,
                  std::optional<std::string> resolvedLogoURL, std::optional<std::string> logoSource,
                  std::optional<std::string> epgChannelID, bool isPPV, bool isEvent,
                  std::optional<std::int64_t> eventPriorityRank, std::optional<std::string> eventTitle,
                  std::optional<LiveTVDate> eventStartsAt, std::optional<LiveTVDate> eventEndsAt,
                  LiveTVAvailabilityState availabilityState, std::optional<std::string> availabilityReason,
                  bool isActive, std::optional<LiveTVDate> lastSeenAt, LiveTVPlaybackRetryAdvice playbackRetryAdvice,
                  bool isFavorite, std::optional<LiveTVProgram> currentProgram,
                  std::optional<LiveTVProgram> nextProgram, std::optional<std::string> epgSource,
                  std::optional<LiveTVCountry> country, std::optional<LiveTVCategory> category)
        : id(id), providerKey(std::move(providerKey)), providerStreamID(providerStreamID), name(std::move(name)),
          displayName(std::move(displayName)), normalizedName(std::move(normalizedName)),
          streamIconURL(std::move(streamIconURL)), xmltvChannelIconURL(std::move(xmltvChannelIconURL)),
          logoOverrideURL(std::move(logoOverrideURL)), resolvedLogoURL(std::move(resolvedLogoURL)),
          logoSource(std::move(logoSource)), epgChannelID(std::move(epgChannelID)), isPPV(isPPV), isEvent(isEvent),
          eventPriorityRank(eventPriorityRank), eventTitle(std::move(eventTitle)), eventStartsAt(eventStartsAt),
          eventEndsAt(eventEndsAt), availabilityState(availabilityState),
          availabilityReason(std::move(availabilityReason)), isActive(isActive), lastSeenAt(lastSeenAt),
          playbackRetryAdvice(std::move(playbackRetryAdvice)), isFavorite(isFavorite),
          currentProgram(std::move(currentProgram)), nextProgram(std::move(nextProgram)),
          epgSource(std::move(epgSource)), country(std::move(country)), category(std::move(category))
    {
    }

    boost::uuids::uuid id;
    std::string providerKey;
    std::int64_t providerStreamID;
    std::string name;
    std::string displayName;
    std::string normalizedName;
    std::optional<std::string> streamIconURL;
    std::optional<std::string> xmltvChannelIconURL;
    std::optional<std::string> logoOverrideURL;
    std::optional<std::string> resolvedLogoURL;
    std::optional<std::string> logoSource;
    std::optional<std::string> epgChannelID;
    bool isPPV;
    bool isEvent;
    std::optional<std::int64_t> eventPriorityRank;
    std::optional<std::string> eventTitle;
    std::optional<LiveTVDate> eventStartsAt;
    std::optional<LiveTVDate> eventEndsAt;
    LiveTVAvailabilityState availabilityState;
    std::optional<std::string> availabilityReason;
    bool isActive;
    std::optional<LiveTVDate> lastSeenAt;
    LiveTVPlaybackRetryAdvice playbackRetryAdvice;
    bool isFavorite;
    std::optional<LiveTVProgram> currentProgram;
    std::optional<LiveTVProgram> nextProgram;
    std::optional<std::string> epgSource;
    std::optional<LiveTVCountry> country;
    std::optional<LiveTVCategory> category;

    static LiveTVChannel decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    /// All 29 fields: two channels of one `id` that differ in `isFavorite` are unequal.
    friend bool operator==(const LiveTVChannel&, const LiveTVChannel&);
};

/// The server's availability report for one channel.
struct LiveTVChannelAvailability {
    LiveTVChannelAvailability(boost::uuids::uuid channelID, LiveTVAvailabilityState availabilityState,
                              std::optional<std::string> availabilityReason, bool isActive,
                              std::optional<LiveTVDate> lastSeenAt, LiveTVPlaybackRetryAdvice playbackRetryAdvice)
        : channelID(channelID), availabilityState(availabilityState), availabilityReason(std::move(availabilityReason)),
          isActive(isActive), lastSeenAt(lastSeenAt), playbackRetryAdvice(std::move(playbackRetryAdvice))
    {
    }

    boost::uuids::uuid channelID;
    LiveTVAvailabilityState availabilityState;
    std::optional<std::string> availabilityReason;
    bool isActive;
    std::optional<LiveTVDate> lastSeenAt;
    LiveTVPlaybackRetryAdvice playbackRetryAdvice;

    static LiveTVChannelAvailability decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVChannelAvailability&, const LiveTVChannelAvailability&);
};

/// One category group of a country with its channel count; identified by `groupKey`, the key
/// the group's channels are asked for with.
struct LiveTVCountryCategoryBucket {
    LiveTVCountryCategoryBucket(std::string groupKey, std::string groupName, std::int64_t channelCount,
                                std::optional<LiveTVCategory> category)
        : groupKey(std::move(groupKey)), groupName(std::move(groupName)), channelCount(channelCount),
          category(std::move(category))
    {
    }

    std::string groupKey;
    std::string groupName;
    std::int64_t channelCount;
    std::optional<LiveTVCategory> category;

    const std::string& id() const noexcept { return groupKey; }

    static LiveTVCountryCategoryBucket decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVCountryCategoryBucket&, const LiveTVCountryCategoryBucket&);
};

/// One of the user's favourite channels with the channel's full record; identified by
/// `channelID` ("channelID" is read under that key only).
struct LiveTVFavoriteChannel {
    LiveTVFavoriteChannel(boost::uuids::uuid channelID, std::optional<LiveTVDate> addedAt, LiveTVChannel channel)
        : channelID(channelID), addedAt(addedAt), channel(std::move(channel))
    {
    }

    boost::uuids::uuid channelID;
    std::optional<LiveTVDate> addedAt;
    LiveTVChannel channel;

    boost::uuids::uuid id() const noexcept { return channelID; }

    static LiveTVFavoriteChannel decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVFavoriteChannel&, const LiveTVFavoriteChannel&);
};

/// One page of a list: its entries in the server's order and its paging data. Pages compare
/// their items in order, then the metadata.
template <class Item>
struct LiveTVPage {
    LiveTVPage(std::vector<Item> items, LiveTVPageMetadata metadata)
        : items(std::move(items)), metadata(metadata)
    {
    }

    std::vector<Item> items;
    LiveTVPageMetadata metadata;

    static LiveTVPage decode(const VantrelNetwork::JsonReader& reader)
    {
        std::vector<Item> items = reader.decode<std::vector<Item>>("items");
        return LiveTVPage(std::move(items), reader.decode<LiveTVPageMetadata>("metadata"));
    }
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVPage&, const LiveTVPage&) = default;
};

using LiveTVCountryPage = LiveTVPage<LiveTVCountry>;
using LiveTVCountryCategoryPage = LiveTVPage<LiveTVCountryCategoryBucket>;
using LiveTVChannelPage = LiveTVPage<LiveTVChannel>;

extern template struct LiveTVPage<LiveTVCountry>;
extern template struct LiveTVPage<LiveTVCountryCategoryBucket>;
extern template struct LiveTVPage<LiveTVChannel>;

/// The filter and paging of a channel or event listing; every field optional, an absent one
/// sets no condition (absent differs from false, "" and `unknown`).
struct LiveTVChannelQuery {
    LiveTVChannelQuery() = default;
    LiveTVChannelQuery(std::optional<std::int64_t> page, std::optional<std::int64_t> per,
                       std::optional<boost::uuids::uuid> countryID, std::optional<std::string> countryCode,
                       std::optional<boost::uuids::uuid> categoryID, std::optional<std::string> search,
                       std::optional<bool> favoritesOnly, std::optional<bool> hasEPG,
                       std::optional<LiveTVAvailabilityState> availabilityState, std::optional<bool> isPPV,
                       std::optional<bool> isEvent)
        : page(page), per(per), countryID(countryID), countryCode(std::move(countryCode)), categoryID(categoryID),
          search(std::move(search)), favoritesOnly(favoritesOnly), hasEPG(hasEPG),
          availabilityState(availabilityState), isPPV(isPPV), isEvent(isEvent)
    {
    }

    std::optional<std::int64_t> page;
    std::optional<std::int64_t> per;
    std::optional<boost::uuids::uuid> countryID;
    std::optional<std::string> countryCode;
    std::optional<boost::uuids::uuid> categoryID;
    std::optional<std::string> search;
    std::optional<bool> favoritesOnly;
    std::optional<bool> hasEPG;
    std::optional<LiveTVAvailabilityState> availabilityState;
    std::optional<bool> isPPV;
    std::optional<bool> isEvent;

    friend bool operator==(const LiveTVChannelQuery&, const LiveTVChannelQuery&);
};

namespace LiveTVText {
/// Whether two texts are the same Unicode text: byte-equal ones without normalising, others by
/// canonical equivalence.
bool equal(std::string_view lhs, std::string_view rhs);
inline bool equal(const std::string& lhs, const std::string& rhs) { return equal(std::string_view(lhs), std::string_view(rhs)); }
bool equal(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs);
} // namespace LiveTVText

} // namespace Vantrel
