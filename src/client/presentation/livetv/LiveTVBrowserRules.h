#pragma once

// The pure rules of the live-TV browser: search matching, merging channel records, the
// favourite identity of a channel and the resolution of favourites against the catalog, the
// merges of further pages, the orders of the lists and the paging tests. They read only their
// arguments (the name order reads the user's locale), so the screen model and its tests share
// them.

#include "client/domain/entities/livetv/LiveTVSlot.h"
#include "client/presentation/livetv/LiveTVFilter.h"

#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_hash.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Vantrel::LiveTVBrowserRules {

using UUID = boost::uuids::uuid;
using ChannelsByFavoriteID = std::unordered_map<UUID, LiveTVChannel, boost::hash<UUID>>;
using UUIDSet = std::unordered_set<UUID, boost::hash<UUID>>;

/// Page size of every country, bucket and channel page asked for.
inline constexpr std::int64_t pageSize = 50;
/// A row is near the end of a list when it is one of its last `lookAhead` entries.
inline constexpr std::size_t lookAhead = 5;

// MARK: - Search

/// The search text as the matching compares it: trimmed of white space and line breaks at both
/// ends, then case and diacritics folded (the result is in normalization form C). Empty for a
/// blank text.
std::string foldedSearchText(std::string_view query);
/// Whether `value` holds the folded search text: true for an empty search text; false for an
/// absent or blank value; otherwise a substring test on the trimmed, folded value.
bool matchesSearchText(std::string_view foldedQuery, const std::optional<std::string>& value);
bool matchesSearchText(std::string_view foldedQuery, std::string_view value);
/// The channel's fourteen searched texts, in order: display name, name, normalized name, event
/// title, the current programme's title, subtitle and summary, the next programme's title and
/// subtitle, the country's name and code, the category's name and country name, the
/// availability reason. True for an empty search text.
bool channelMatchesSearch(std::string_view foldedQuery, const LiveTVChannel& channel);
/// The channel's searched texts that hold more than white space, trimmed and folded, in the
/// order above: made once per channel, then matched against each search text.
std::vector<std::string> foldedSearchTexts(const LiveTVChannel& channel);
/// Whether one of `foldedTexts` holds the folded search text (true for an empty one).
bool foldedTextsMatch(std::string_view foldedQuery, const std::vector<std::string>& foldedTexts);

/// The catalog's channel query for `filter`: page 1, 50 a page, its country and category, the
/// trimmed search text (none when blank), nothing else.
LiveTVChannelQuery catalogQuery(const LiveTVFilter& filter);
/// The search text a request carries: `query` trimmed, or none when that is empty.
std::optional<std::string> requestSearchText(std::string_view query);

// MARK: - Merging channel records

/// `primary` over `fallback`: texts of the logos, guide id, event title, availability reason
/// and guide source from the primary when they hold more than white space, else the fallback's
/// value; the other optional values the primary's when present; the rest the primary's. The id
/// is `id` or the primary's; the favourite flag `isFavorite` or whether either is one.
LiveTVChannel mergedChannelCopy(const LiveTVChannel& primary, const LiveTVChannel& fallback,
                                const std::optional<UUID>& id = std::nullopt,
                                std::optional<bool> isFavorite = std::nullopt);
/// One record per id, in first-seen order of `first` then `second`; a repeated id keeps the
/// later record merged over the one kept.
std::vector<LiveTVChannel> mergeChannels(const std::vector<LiveTVChannel>& first,
                                         const std::vector<LiveTVChannel>& second);

// MARK: - Favourite identity

/// Trimmed, then case and diacritics folded; none when blank. The same in every locale.
std::optional<std::string> normalizedFavoriteIdentityValue(const std::optional<std::string>& value);
/// "stream|p|n" always; "epg|p|…", "name|p|…", "display|p|…" when the value normalizes to
/// something; p is the provider key in lower case.
std::vector<std::string> favoriteIdentityKeys(const LiveTVChannel& channel);
bool channelsShareFavoriteIdentity(const LiveTVChannel& lhs, const LiveTVChannel& rhs);

/// The identity keys of the channels seen, kept by the texts they are made of, so that the
/// synchronisation after every change folds each broadcast's names once. Main thread only.
class FavoriteIdentityKeys {
public:
    /// The most entries kept; beyond it the keys are made afresh.
    static constexpr std::size_t capacity = 20000;

    const std::vector<std::string>& of(const LiveTVChannel& channel);
    void clear() noexcept { kept_.clear(); }

private:
    std::unordered_map<std::string, std::vector<std::string>> kept_;
    std::vector<std::string> scratch_;
    std::string lookup_;
};
/// Every channel the model holds, once per id: channels, events, the bucket's channels and the
/// slots' channels, in first-seen order (later records merged over earlier ones of the same id,
/// as `mergeChannels(mergeChannels(channels, events), mergeChannels(bucket, slot channels))`).
/// A record held once is not copied: each points into the lists it was made from, or to a
/// merged copy it owns. Valid while those lists are unchanged; not copied or moved, so its own
/// copies stay where they are.
class AvailableChannels {
public:
    AvailableChannels(const std::vector<LiveTVChannel>& channels, const std::vector<LiveTVChannel>& events,
                      const std::vector<LiveTVChannel>& countryCategoryChannels, const std::vector<LiveTVSlot>& slots);
    explicit AvailableChannels(const std::vector<LiveTVChannel>& available);
    AvailableChannels(const AvailableChannels&) = delete;
    AvailableChannels& operator=(const AvailableChannels&) = delete;

    const std::vector<const LiveTVChannel*>& records() const noexcept { return records_; }

private:
    std::vector<const LiveTVChannel*> merge(const std::vector<const LiveTVChannel*>& first,
                                            const std::vector<const LiveTVChannel*>& second);

    std::deque<LiveTVChannel> merged_;
    std::vector<const LiveTVChannel*> records_;
};

/// For each favourite with a match among `available` (its id, else its stored record's keys in
/// order stream, guide, name, display; of records sharing a key the later one): the match
/// merged over the stored record, with the favourite's id and marked favourite.
/// The favourites' resolution and the ids marked favourite, from one pass over `available`.
struct FavoriteResolution {
    /// As `resolvedFavoriteDisplayChannels` gives it.
    ChannelsByFavoriteID channels;
    /// The favourites' ids, every available record sharing a key with a favourite's stored
    /// record, and the ids in `channels`.
    UUIDSet ids;
};
FavoriteResolution resolvedFavorites(const AvailableChannels& available,
                                     const std::vector<LiveTVFavoriteChannel>& favorites,
                                     FavoriteIdentityKeys* keys = nullptr);
ChannelsByFavoriteID resolvedFavoriteDisplayChannels(const AvailableChannels& available,
                                                     const std::vector<LiveTVFavoriteChannel>& favorites,
                                                     FavoriteIdentityKeys* keys = nullptr);
ChannelsByFavoriteID resolvedFavoriteDisplayChannels(const std::vector<LiveTVChannel>& available,
                                                     const std::vector<LiveTVFavoriteChannel>& favorites,
                                                     FavoriteIdentityKeys* keys = nullptr);
/// The favourite a channel is: the favourite with this id; else the first favourite whose
/// stored record is the same broadcast as the available record with this id; none otherwise.
std::optional<UUID> resolvedFavoriteChannelID(const UUID& channelID, const AvailableChannels& available,
                                              const std::vector<LiveTVFavoriteChannel>& favorites);
/// `channel` with `isFavorite` true exactly when `favoriteIDs` holds its id.
LiveTVChannel channelWithFavoriteState(const LiveTVChannel& channel, const UUIDSet& favoriteIDs);
/// `preferred` merged over the favourite's stored record, with the favourite's id, favourite.
LiveTVChannel mergedFavoriteDisplayChannel(const LiveTVFavoriteChannel& favorite, const LiveTVChannel& preferred);
/// `favorites` without the entry of `requestedChannelID` and those of the same broadcast as
/// `added`, then `added`.
std::vector<LiveTVFavoriteChannel> appendingFavorite(const LiveTVFavoriteChannel& added, const UUID& requestedChannelID,
                                                     const std::vector<LiveTVFavoriteChannel>& favorites);
/// The favourites in the order of `channelIDs`, or none when an id has none. Of favourites
/// repeating one id the last is taken.
std::optional<std::vector<LiveTVFavoriteChannel>> favoritesMatchingOrder(const std::vector<UUID>& channelIDs,
                                                                         const std::vector<LiveTVFavoriteChannel>& favorites);
/// Whether the record has no programme text: neither the current programme's title nor the
/// event title holds more than white space.
bool favoriteNeedsDetailHydration(const LiveTVChannel& channel);

// MARK: - Pages

/// `loaded` with `page` put in by id (a page's entry replaces the loaded one and an earlier one
/// of the same page); no defined order.
std::vector<LiveTVCountry> mergeCountries(const std::vector<LiveTVCountry>& loaded, const std::vector<LiveTVCountry>& page);
/// The same by `groupKey`.
std::vector<LiveTVCountryCategoryBucket> mergeCountryCategories(const std::vector<LiveTVCountryCategoryBucket>& loaded,
                                                                const std::vector<LiveTVCountryCategoryBucket>& page);
/// The page after the stored one: none without metadata saying more, and none after a page
/// numbered at the 64-bit maximum (there is no next number); an absent metadata counts as 0.
std::optional<std::int64_t> nextPageNumber(const std::optional<LiveTVPageMetadata>& metadata);

/// Whether one of the last five entries of `list` has the key `keyOf` gives for `key`.
template <class Item, class Key, class KeyOf>
bool isNearEnd(const std::vector<Item>& list, const Key& key, KeyOf keyOf)
{
    const std::size_t start = list.size() > lookAhead ? list.size() - lookAhead : 0;
    return std::any_of(list.begin() + static_cast<std::ptrdiff_t>(start), list.end(),
                       [&](const Item& item) { return keyOf(item) == key; });
}

// MARK: - Orders

/// The user's locale's name order: a collator of `deviceLocaleIdentifier()` at secondary
/// strength (case ignored, accents not), one per locale, kept for the process.
class NameCollation {
public:
    /// The collation of the user's locale now.
    static std::shared_ptr<const NameCollation> forUserLocale();
    static std::shared_ptr<const NameCollation> forLocale(const std::string& identifier);

    virtual ~NameCollation() = default;
    /// Negative, zero or positive as `lhs` sorts before, with or after `rhs`.
    virtual int compare(std::string_view lhs, std::string_view rhs) const = 0;
    /// Bytes that compare as the texts do.
    virtual std::string sortKey(std::string_view text) const = 0;
};

/// The user's locale's sort keys of the names seen, so that a list stored again sorts without
/// making them anew. Main thread only.
class NameSortKeys {
public:
    /// The most entries kept; beyond it the keys are made afresh.
    static constexpr std::size_t capacity = 20000;

    /// Reads the user's locale; a change of it drops the keys kept (and gives true). Called
    /// once per sort.
    bool useUserLocale();
    /// The key of `name` in the locale last read.
    const std::string& of(const std::string& name);
    void clear() noexcept { kept_.clear(); }

private:
    std::shared_ptr<const NameCollation> collation_;
    std::string localeIdentifier_;
    std::unordered_map<std::string, std::string> kept_;
    std::string scratch_;
};

/// True when `lhs` belongs strictly before `rhs`.
bool sortSlots(const LiveTVSlot& lhs, const LiveTVSlot& rhs);
bool sortCountries(const LiveTVCountry& lhs, const LiveTVCountry& rhs);
bool sortCategories(const LiveTVCategory& lhs, const LiveTVCategory& rhs);
/// By the category's sort order (none counts as the 64-bit maximum), then the group name.
bool sortCountryCategories(const LiveTVCountryCategoryBucket& lhs, const LiveTVCountryCategoryBucket& rhs);
bool sortChannels(const LiveTVChannel& lhs, const LiveTVChannel& rhs);

/// Stable sorts with those rules, each name's sort key made once.
std::vector<LiveTVSlot> sortedSlots(std::vector<LiveTVSlot> slots);
std::vector<LiveTVCountry> sortedCountries(std::vector<LiveTVCountry> countries);
std::vector<LiveTVCategory> sortedCategories(std::vector<LiveTVCategory> categories);
std::vector<LiveTVCountryCategoryBucket> sortedCountryCategories(std::vector<LiveTVCountryCategoryBucket> buckets);
std::vector<LiveTVChannel> sortedChannels(std::vector<LiveTVChannel> channels, NameSortKeys* keys = nullptr);

} // namespace Vantrel::LiveTVBrowserRules
