/*
 * Decides how live-TV lists are searched, merged, matched to favourites, paged and sorted.
 * Channels from several lists become one set of records, where a later record leads and an earlier
 * one fills its gaps; favourites are then looked up in that set by id and, failing that, by
 * identity keys. Search works on folded text, so a query goes through `foldedSearchText` before
 * the matchers see it. Name order comes from ICU collations shared per locale, and callers may
 * pass in caches that keep sort keys and identity keys between calls.
 */
#include "client/presentation/livetv/LiveTVBrowserRules.h"

#include "client/config/DeviceLocale.h"
#include "client/text/TextPatterns.h"

#include <boost/unordered/unordered_flat_map.hpp>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <utility>

namespace Vantrel::LiveTVBrowserRules {

namespace {

bool rulesHasText(const std::optional<std::string>& value)
{
    return value && !TextPatterns::trimmingWhitespace(*value).empty();
}

// A blank primary gives way to the fallback, which is returned as it is, even when it is blank or
// absent too.
std::optional<std::string> rulesPreferredText(const std::optional<std::string>& primary,
                                              const std::optional<std::string>& fallback)
{
    return rulesHasText(primary) ? primary : fallback;
}

template <class T>
std::optional<T> rulesPrimaryElseFallback(const std::optional<T>& primary, const std::optional<T>& fallback)
{
    return primary ? primary : fallback;
}

// Compares names through an ICU collator set up in the constructor. If none can be made, `compare`
// and `sortKey` both fall back to the raw bytes, so the two still agree on the order.
class ICUNameCollation final : public NameCollation {
public:
    explicit ICUNameCollation(const std::string& identifier)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = icu::Locale::forLanguageTag(identifier, status);
        // ICU calls do nothing when handed a failed status, so it is reset before each retry. An
        // unusable identifier ends in the root locale.
        if (U_FAILURE(status) || locale.isBogus()) {
            status = U_ZERO_ERROR;
            locale = icu::Locale::getRoot();
        }
        collator_.reset(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !collator_) {
            status = U_ZERO_ERROR;
            collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (collator_) {
            // Secondary strength tells accents apart but not case: "Sport" and "sport" compare
            // equal, "resume" and "résumé" do not.
            collator_->setStrength(icu::Collator::SECONDARY);
        }
    }

    int compare(std::string_view lhs, std::string_view rhs) const override
    {
        if (!collator_) {
            return lhs.compare(rhs);
        }
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            collator_->compareUTF8(icu::StringPiece(lhs.data(), static_cast<int32_t>(lhs.size())),
                                   icu::StringPiece(rhs.data(), static_cast<int32_t>(rhs.size())), status);
        if (U_FAILURE(status)) {
            return lhs.compare(rhs);
        }
        return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
    }

    // Makes bytes whose plain order is the collation's order, so a sort pays for collation once
    // per name instead of once per comparison. Keys from different locales must not be compared
    // with one another.
    std::string sortKey(std::string_view text) const override
    {
        if (!collator_) {
            return std::string(text);
        }
        const icu::UnicodeString unicode =
            icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        // `getSortKey` returns the length it needs, terminator included, even when the buffer is
        // too small. If the first try with 64 bytes returns 90, the buffer grows to 90, the call
        // is repeated and 89 bytes are kept.
        std::string key(64, '\0');
        int32_t length = collator_->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                               static_cast<int32_t>(key.size()));
        if (length > static_cast<int32_t>(key.size())) {
            key.resize(static_cast<std::size_t>(length));
            length = collator_->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                           static_cast<int32_t>(key.size()));
        }
        // The key ends with a zero byte, which would compare as part of it.
        key.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
        return key;
    }

private:
    std::unique_ptr<icu::Collator> collator_;
};

/// Sorts `items` stably by (first key, name key), each name's key made once (or taken from
/// `cache`).
template <class Item, class FirstKey, class NameOf>
std::vector<Item> rulesSortedByKeys(std::vector<Item> items, FirstKey firstKey, NameOf nameOf,
                                    NameSortKeys* cache = nullptr)
{
    if (items.size() < 2) {
        return items;
    }
    const std::shared_ptr<const NameCollation> collation = cache ? nullptr : NameCollation::forUserLocale();
    // The locale is settled before any key is taken, so all keys of one sort come from the same
    // collation; mixing two would give a meaningless order.
    if (cache) {
        cache->useUserLocale();
    }
    struct Keyed {
        std::int64_t first;
        std::string name;
        std::size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        // The key is copied, because the reference from `of` may point to a scratch text that a
        // later call overwrites.
        keyed.push_back({firstKey(items[index]),
                         cache ? cache->of(nameOf(items[index])) : collation->sortKey(nameOf(items[index])), index});
    }
    // Small keyed entries are sorted instead of the items, and equal ones keep their input order.
    // With (2, b), (1, c), (2, a) the indexes end as 1, 2, 0.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& lhs, const Keyed& rhs) {
        if (lhs.first != rhs.first) {
            return lhs.first < rhs.first;
        }
        return lhs.name < rhs.name;
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const Keyed& entry : keyed) {
        sorted.push_back(std::move(items[entry.index]));
    }
    return sorted;
}

bool rulesNamesOrdered(std::string_view lhs, std::string_view rhs)
{
    return NameCollation::forUserLocale()->compare(lhs, rhs) < 0;
}

// A bucket without a category gets the largest order, so it sorts after those with a smaller one;
// among such buckets the name decides.
std::int64_t bucketSortOrder(const LiveTVCountryCategoryBucket& bucket)
{
    return bucket.category ? bucket.category->sortOrder : std::numeric_limits<std::int64_t>::max();
}

} // namespace

// MARK: - Search

std::string foldedSearchText(std::string_view query)
{
    // The query is trimmed and folded once here. The matchers expect it in this form and fold only
    // the values.
    return TextPatterns::caseAndDiacriticFolded(TextPatterns::trimmingWhitespace(query));
}

// An empty query matches even a blank value; a non-empty one never does. The query must appear as
// one contiguous run inside the folded value, not as separate words.
bool matchesSearchText(std::string_view foldedQuery, std::string_view value)
{
    if (foldedQuery.empty()) {
        return true;
    }
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(value);
    if (trimmed.empty()) {
        return false;
    }
    return TextPatterns::caseAndDiacriticFolded(trimmed).find(foldedQuery) != std::string::npos;
}

bool matchesSearchText(std::string_view foldedQuery, const std::optional<std::string>& value)
{
    if (foldedQuery.empty()) {
        return true;
    }
    return value && matchesSearchText(foldedQuery, std::string_view(*value));
}

// Tries the names first, then programmes, country, category and availability reason, stopping at
// the first hit. The whole query must match inside a single field, and the next programme's
// summary is not searched. A field added here belongs in `foldedSearchTexts` too, or the two
// searches give different answers.
bool channelMatchesSearch(std::string_view foldedQuery, const LiveTVChannel& channel)
{
    if (foldedQuery.empty()) {
        return true;
    }
    if (matchesSearchText(foldedQuery, std::string_view(channel.displayName)) ||
        matchesSearchText(foldedQuery, std::string_view(channel.name)) ||
        matchesSearchText(foldedQuery, std::string_view(channel.normalizedName)) ||
        matchesSearchText(foldedQuery, channel.eventTitle)) {
        return true;
    }
    if (const auto& current = channel.currentProgram) {
        if (matchesSearchText(foldedQuery, std::string_view(current->title)) ||
            matchesSearchText(foldedQuery, current->subtitle) || matchesSearchText(foldedQuery, current->summary)) {
            return true;
        }
    }
    if (const auto& next = channel.nextProgram) {
        if (matchesSearchText(foldedQuery, std::string_view(next->title)) ||
            matchesSearchText(foldedQuery, next->subtitle)) {
            return true;
        }
    }
    if (const auto& country = channel.country) {
        if (matchesSearchText(foldedQuery, std::string_view(country->name)) ||
            matchesSearchText(foldedQuery, country->code)) {
            return true;
        }
    }
    if (const auto& category = channel.category) {
        if (matchesSearchText(foldedQuery, std::string_view(category->name)) ||
            matchesSearchText(foldedQuery, category->countryName)) {
            return true;
        }
    }
    return matchesSearchText(foldedQuery, channel.availabilityReason);
}

// Folds the fields of `channelMatchesSearch` ahead of time, so repeated queries cost only
// substring searches. Dropping blank fields changes no result, as a non-empty query cannot match
// them. The texts must be rebuilt when one of these fields changes.
std::vector<std::string> foldedSearchTexts(const LiveTVChannel& channel)
{
    std::vector<std::string> texts;
    // Four channel texts, three for the current programme, two each for the next one, the country
    // and the category, and the availability reason make 14 at most.
    texts.reserve(14);
    const auto add = [&](std::string_view value) {
        const std::string_view trimmed = TextPatterns::trimmingWhitespace(value);
        if (!trimmed.empty()) {
            texts.push_back(TextPatterns::caseAndDiacriticFolded(trimmed));
        }
    };
    const auto addOptional = [&](const std::optional<std::string>& value) {
        if (value) {
            add(*value);
        }
    };
    add(channel.displayName);
    add(channel.name);
    add(channel.normalizedName);
    addOptional(channel.eventTitle);
    if (const auto& current = channel.currentProgram) {
        add(current->title);
        addOptional(current->subtitle);
        addOptional(current->summary);
    }
    if (const auto& next = channel.nextProgram) {
        add(next->title);
        addOptional(next->subtitle);
    }
    if (const auto& country = channel.country) {
        add(country->name);
        addOptional(country->code);
    }
    if (const auto& category = channel.category) {
        add(category->name);
        addOptional(category->countryName);
    }
    addOptional(channel.availabilityReason);
    return texts;
}

bool foldedTextsMatch(std::string_view foldedQuery, const std::vector<std::string>& foldedTexts)
{
    // This test has to come first: a channel whose texts were all blank has an empty list and must
    // still match an empty query.
    if (foldedQuery.empty()) {
        return true;
    }
    return std::any_of(foldedTexts.begin(), foldedTexts.end(),
                       [&](const std::string& text) { return text.find(foldedQuery) != std::string::npos; });
}

// Trims but does not fold, so the request keeps the user's case and accents. A blank query becomes
// no search rather than a search for an empty text.
std::optional<std::string> requestSearchText(std::string_view query)
{
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(query);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

LiveTVChannelQuery catalogQuery(const LiveTVFilter& filter)
{
    LiveTVChannelQuery query;
    query.page = 1;
    query.per = pageSize;
    query.countryID = filter.countryID;
    query.categoryID = filter.categoryID;
    query.search = requestSearchText(filter.query);
    return query;
}

// MARK: - Merging

LiveTVChannel mergedChannelCopy(const LiveTVChannel& primary, const LiveTVChannel& fallback,
                                const std::optional<UUID>& id, std::optional<bool> isFavorite)
{
    // Provider identity, names and availability state come from the primary unconditionally.
    // Optional texts take the fallback when blank, other optional values only when absent, so a
    // title and its times may come from different records. Unless `isFavorite` is given, either
    // record's flag is enough, so a plain merge cannot clear a flag the fallback has set.
    return LiveTVChannel(
        id.value_or(primary.id), primary.providerKey, primary.providerStreamID, primary.name, primary.displayName,
        primary.normalizedName, rulesPreferredText(primary.streamIconURL, fallback.streamIconURL),
        rulesPreferredText(primary.xmltvChannelIconURL, fallback.xmltvChannelIconURL),
        rulesPreferredText(primary.logoOverrideURL, fallback.logoOverrideURL),
        rulesPreferredText(primary.resolvedLogoURL, fallback.resolvedLogoURL),
        rulesPreferredText(primary.logoSource, fallback.logoSource),
        rulesPreferredText(primary.epgChannelID, fallback.epgChannelID), primary.isPPV, primary.isEvent,
        rulesPrimaryElseFallback(primary.eventPriorityRank, fallback.eventPriorityRank),
        rulesPreferredText(primary.eventTitle, fallback.eventTitle),
        rulesPrimaryElseFallback(primary.eventStartsAt, fallback.eventStartsAt),
        rulesPrimaryElseFallback(primary.eventEndsAt, fallback.eventEndsAt), primary.availabilityState,
        rulesPreferredText(primary.availabilityReason, fallback.availabilityReason), primary.isActive,
        rulesPrimaryElseFallback(primary.lastSeenAt, fallback.lastSeenAt), primary.playbackRetryAdvice,
        isFavorite.value_or(primary.isFavorite || fallback.isFavorite),
        rulesPrimaryElseFallback(primary.currentProgram, fallback.currentProgram),
        rulesPrimaryElseFallback(primary.nextProgram, fallback.nextProgram),
        rulesPreferredText(primary.epgSource, fallback.epgSource),
        rulesPrimaryElseFallback(primary.country, fallback.country),
        rulesPrimaryElseFallback(primary.category, fallback.category));
}

// An id keeps its first position but the later record leads: [A, B] with [B2, C] gives [A, B2
// filled from B, C]. Ids repeated inside one list are merged the same way.
std::vector<LiveTVChannel> mergeChannels(const std::vector<LiveTVChannel>& first,
                                         const std::vector<LiveTVChannel>& second)
{
    std::vector<LiveTVChannel> merged;
    merged.reserve(first.size() + second.size());
    // Open addressing: the records' places cost no allocation each, which a node-based map
    // would for every record on every synchronisation.
    boost::unordered_flat_map<UUID, std::size_t, boost::hash<UUID>> positions;
    positions.reserve(first.size() + second.size());
    const auto add = [&](const LiveTVChannel& channel) {
        const auto [found, inserted] = positions.try_emplace(channel.id, merged.size());
        if (inserted) {
            merged.push_back(channel);
        } else {
            merged[found->second] = mergedChannelCopy(channel, merged[found->second]);
        }
    };
    for (const LiveTVChannel& channel : first) {
        add(channel);
    }
    for (const LiveTVChannel& channel : second) {
        add(channel);
    }
    return merged;
}

// MARK: - Favourite identity

std::optional<std::string> normalizedFavoriteIdentityValue(const std::optional<std::string>& value)
{
    // Blank and absent texts give no identity. Otherwise two channels of one provider that both
    // lack an EPG id would produce the same key and pass for one another.
    if (!value) {
        return std::nullopt;
    }
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(*value);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return TextPatterns::caseAndDiacriticFolded(trimmed);
}

// The kind prefix keeps an EPG id from matching a display name, and the provider keeps equal names
// at different providers apart. Provider "P1" with stream 42 gives "stream|p1|42". The order
// matters: `resolvedFavorites` tries the keys from first to last and takes the first that finds a
// record.
std::vector<std::string> favoriteIdentityKeys(const LiveTVChannel& channel)
{
    const std::string provider = TextPatterns::lowercased(channel.providerKey);
    std::vector<std::string> keys;
    keys.reserve(4);
    keys.push_back("stream|" + provider + "|" + std::to_string(channel.providerStreamID));
    if (auto epg = normalizedFavoriteIdentityValue(channel.epgChannelID)) {
        keys.push_back("epg|" + provider + "|" + *epg);
    }
    if (auto name = normalizedFavoriteIdentityValue(channel.normalizedName)) {
        keys.push_back("name|" + provider + "|" + *name);
    }
    if (auto display = normalizedFavoriteIdentityValue(channel.displayName)) {
        keys.push_back("display|" + provider + "|" + *display);
    }
    return keys;
}

// Remembers keys by the raw texts they are made from, not by channel id, so a renamed channel gets
// fresh keys without any invalidation. At capacity nothing is evicted: further channels are worked
// out into `scratch_`, and a reference to it holds only until the next such call. The shared
// buffers also rule out use from two threads at once.
const std::vector<std::string>& FavoriteIdentityKeys::of(const LiveTVChannel& channel)
{
    // The texts are joined into a buffer kept between calls: a look-up that finds its keys
    // allocates nothing.
    std::string& made = lookup_;
    made.clear();
    // The separators stop neighbouring fields from running together: without them "ab" and "c"
    // would look the same as "a" and "bc".
    made.append(channel.providerKey).push_back('\x1f');
    made.append(std::to_string(channel.providerStreamID)).push_back('\x1f');
    if (channel.epgChannelID) {
        made.append(*channel.epgChannelID);
    } else {
        made.push_back('\x1e');
    }
    made.push_back('\x1f');
    made.append(channel.normalizedName).push_back('\x1f');
    made.append(channel.displayName);
    if (const auto found = kept_.find(made); found != kept_.end()) {
        return found->second;
    }
    if (kept_.size() >= capacity) {
        scratch_ = favoriteIdentityKeys(channel);
        return scratch_;
    }
    return kept_.emplace(made, favoriteIdentityKeys(channel)).first->second;
}

namespace {

/// The keys from `cache`, or made afresh into `scratch` without one.
const std::vector<std::string>& rulesKeysOf(const LiveTVChannel& channel, FavoriteIdentityKeys* cache,
                                            std::vector<std::string>& scratch)
{
    // With or without a cache the result may live in a scratch buffer, so callers finish with one
    // channel's keys before asking for another's.
    if (cache) {
        return cache->of(channel);
    }
    scratch = favoriteIdentityKeys(channel);
    return scratch;
}

} // namespace

// One shared key of any kind is enough. The relation does not chain: A may share an EPG id with B,
// and B a name with C, while A and C share nothing.
bool channelsShareFavoriteIdentity(const LiveTVChannel& lhs, const LiveTVChannel& rhs)
{
    if (lhs.id == rhs.id) {
        return true;
    }
    const std::vector<std::string> left = favoriteIdentityKeys(lhs);
    for (const std::string& key : favoriteIdentityKeys(rhs)) {
        if (std::find(left.begin(), left.end(), key) != left.end()) {
            return true;
        }
    }
    return false;
}

namespace {

std::vector<const LiveTVChannel*> rulesPointers(const std::vector<LiveTVChannel>& list)
{
    std::vector<const LiveTVChannel*> pointers;
    pointers.reserve(list.size());
    for (const LiveTVChannel& channel : list) {
        pointers.push_back(&channel);
    }
    return pointers;
}

} // namespace

// In a clash the later argument leads: slot channels over country-category channels, those over
// events, those over the plain list. Records point into the arguments wherever no merge was
// needed, so the four lists must stay alive and unchanged while this object is used.
AvailableChannels::AvailableChannels(const std::vector<LiveTVChannel>& channels, const std::vector<LiveTVChannel>& events,
                                     const std::vector<LiveTVChannel>& countryCategoryChannels,
                                     const std::vector<LiveTVSlot>& slots)
{
    // The same merges, in the same grouping, as `mergeChannels` of the copies would make.
    std::vector<const LiveTVChannel*> slotChannels;
    for (const LiveTVSlot& slot : slots) {
        if (slot.currentChannel) {
            slotChannels.push_back(&*slot.currentChannel);
        }
    }
    const std::vector<const LiveTVChannel*> listed = merge(rulesPointers(channels), rulesPointers(events));
    const std::vector<const LiveTVChannel*> shown = merge(rulesPointers(countryCategoryChannels), slotChannels);
    records_ = merge(listed, shown);
}

// A list given alone is taken as it stands: repeated ids stay separate records.
AvailableChannels::AvailableChannels(const std::vector<LiveTVChannel>& available) : records_(rulesPointers(available)) {}

// Follows `mergeChannels` in order and precedence but copies a channel only when an id clashes.
// `merged_` owns the combined record and must keep its elements in place as it grows, since
// earlier pointers into it stay in use.
std::vector<const LiveTVChannel*> AvailableChannels::merge(const std::vector<const LiveTVChannel*>& first,
                                                           const std::vector<const LiveTVChannel*>& second)
{
    std::vector<const LiveTVChannel*> merged;
    merged.reserve(first.size() + second.size());
    // Open addressing: the records' places cost no allocation each, which a node-based map
    // would for every record on every synchronisation.
    boost::unordered_flat_map<UUID, std::size_t, boost::hash<UUID>> positions;
    positions.reserve(first.size() + second.size());
    const auto add = [&](const LiveTVChannel* channel) {
        const auto [found, inserted] = positions.try_emplace(channel->id, merged.size());
        if (inserted) {
            merged.push_back(channel);
        } else {
            merged_.push_back(mergedChannelCopy(*channel, *merged[found->second]));
            merged[found->second] = &merged_.back();
        }
    };
    for (const LiveTVChannel* channel : first) {
        add(channel);
    }
    for (const LiveTVChannel* channel : second) {
        add(channel);
    }
    return merged;
}

// The available record leads and the favourite's stored copy fills its gaps. The id is forced back
// to the favourite's own because a match by key may carry a different one.
LiveTVChannel mergedFavoriteDisplayChannel(const LiveTVFavoriteChannel& favorite, const LiveTVChannel& preferred)
{
    return mergedChannelCopy(preferred, favorite.channel, favorite.channelID, true);
}

// Indexes the favourites' ids and keys, fills that index from the available records, then picks a
// record for each favourite. Suppose a favourite stored as X is now listed as Y with the same
// stream key: the id finds nothing, the key finds Y, `channels` maps X to Y's data under id X, and
// `ids` holds both. A favourite without a match is in `ids` but not in `channels`.
FavoriteResolution resolvedFavorites(const AvailableChannels& available,
                                     const std::vector<LiveTVFavoriteChannel>& favorites, FavoriteIdentityKeys* cache)
{
    std::vector<std::string> scratch;
    FavoriteResolution result;
    if (favorites.empty()) {
        return result;
    }
    // Only the favourites' ids and keys are ever looked up, so only they are indexed: for each,
    // the last available record that has it, as an index of every record would give.
    std::unordered_map<UUID, const LiveTVChannel*, boost::hash<UUID>> byID;
    std::unordered_map<std::string, const LiveTVChannel*> byKey;
    for (const LiveTVFavoriteChannel& favorite : favorites) {
        result.ids.insert(favorite.channelID);
        // Null marks an id or key that is wanted but not found yet. Since this pass enters all of
        // them, the last pass can dereference its look-ups without testing for the end.
        byID.try_emplace(favorite.channelID, nullptr);
        for (const std::string& key : rulesKeysOf(favorite.channel, cache, scratch)) {
            byKey.try_emplace(key, nullptr);
        }
    }
    for (const LiveTVChannel* channel : available.records()) {
        if (const auto found = byID.find(channel->id); found != byID.end()) {
            found->second = channel;
        }
        for (const std::string& key : rulesKeysOf(*channel, cache, scratch)) {
            if (const auto found = byKey.find(key); found != byKey.end()) {
                found->second = channel;
                // One shared key marks the record's id as a favourite, even if another record ends
                // up being shown for that favourite.
                result.ids.insert(channel->id);
            }
        }
    }
    for (const LiveTVFavoriteChannel& favorite : favorites) {
        const LiveTVChannel* match = byID.find(favorite.channelID)->second;
        // Keys count only when the id found nothing, and in their own order, so a stream match
        // beats a name match.
        if (!match) {
            for (const std::string& key : rulesKeysOf(favorite.channel, cache, scratch)) {
                if (const LiveTVChannel* keyed = byKey.find(key)->second) {
                    match = keyed;
                    break;
                }
            }
        }
        if (match) {
            const LiveTVChannel& shown =
                result.channels.insert_or_assign(favorite.channelID, mergedFavoriteDisplayChannel(favorite, *match))
                    .first->second;
            result.ids.insert(shown.id);
        }
    }
    return result;
}

ChannelsByFavoriteID resolvedFavoriteDisplayChannels(const AvailableChannels& available,
                                                     const std::vector<LiveTVFavoriteChannel>& favorites,
                                                     FavoriteIdentityKeys* cache)
{
    return resolvedFavorites(available, favorites, cache).channels;
}

ChannelsByFavoriteID resolvedFavoriteDisplayChannels(const std::vector<LiveTVChannel>& available,
                                                     const std::vector<LiveTVFavoriteChannel>& favorites,
                                                     FavoriteIdentityKeys* cache)
{
    // The temporary borrows `available` only for the length of the call; the result holds copies.
    return resolvedFavoriteDisplayChannels(AvailableChannels(available), favorites, cache);
}

// Translates the id of a shown channel into the id its favourite is stored under. An exact
// favourite id wins; otherwise the record with that id is compared by identity, and the first
// favourite that shares one is taken. An unknown id gives nothing.
std::optional<UUID> resolvedFavoriteChannelID(const UUID& channelID, const AvailableChannels& available,
                                              const std::vector<LiveTVFavoriteChannel>& favorites)
{
    for (const LiveTVFavoriteChannel& favorite : favorites) {
        if (favorite.channelID == channelID) {
            return favorite.channelID;
        }
    }
    const auto& records = available.records();
    const auto shown = std::find_if(records.begin(), records.end(),
                                    [&](const LiveTVChannel* channel) { return channel->id == channelID; });
    if (shown == records.end()) {
        return std::nullopt;
    }
    for (const LiveTVFavoriteChannel& favorite : favorites) {
        if (channelsShareFavoriteIdentity(favorite.channel, **shown)) {
            return favorite.channelID;
        }
    }
    return std::nullopt;
}

// Sets the flag in both directions, so a channel no longer in the set loses it. Only ids are
// compared: channels recognised by key need their ids in the set already, as `resolvedFavorites`
// arranges.
LiveTVChannel channelWithFavoriteState(const LiveTVChannel& channel, const UUIDSet& favoriteIDs)
{
    LiveTVChannel copy = channel;
    copy.isFavorite = favoriteIDs.contains(channel.id);
    return copy;
}

// Entries under the requested id or sharing an identity with the added one are dropped, because
// the added record may have another id than the one asked for. Adding B to [A, B, C] gives [A, C,
// B].
std::vector<LiveTVFavoriteChannel> appendingFavorite(const LiveTVFavoriteChannel& added, const UUID& requestedChannelID,
                                                     const std::vector<LiveTVFavoriteChannel>& favorites)
{
    std::vector<LiveTVFavoriteChannel> result;
    result.reserve(favorites.size() + 1);
    for (const LiveTVFavoriteChannel& favorite : favorites) {
        if (favorite.channelID != requestedChannelID && !channelsShareFavoriteIdentity(favorite.channel, added.channel)) {
            result.push_back(favorite);
        }
    }
    result.push_back(added);
    return result;
}

// With favourites A, B and C, the order [C, A] gives [C, A], and [C, D] gives nothing because D is
// unknown. Favourites the order does not mention are left out, and an id listed twice appears
// twice.
std::optional<std::vector<LiveTVFavoriteChannel>> favoritesMatchingOrder(const std::vector<UUID>& channelIDs,
                                                                         const std::vector<LiveTVFavoriteChannel>& favorites)
{
    std::unordered_map<UUID, const LiveTVFavoriteChannel*, boost::hash<UUID>> byID;
    for (const LiveTVFavoriteChannel& favorite : favorites) {
        byID.insert_or_assign(favorite.channelID, &favorite);
    }
    std::vector<LiveTVFavoriteChannel> ordered;
    ordered.reserve(channelIDs.size());
    for (const UUID& id : channelIDs) {
        if (const auto found = byID.find(id); found != byID.end()) {
            ordered.push_back(*found->second);
        }
    }
    if (ordered.size() != channelIDs.size()) {
        return std::nullopt;
    }
    return ordered;
}

// Blank titles count as missing; one usable title, from the current programme or the event, is
// enough to need no details.
bool favoriteNeedsDetailHydration(const LiveTVChannel& channel)
{
    const bool hasProgramTitle =
        channel.currentProgram && !TextPatterns::trimmingWhitespace(channel.currentProgram->title).empty();
    return !hasProgramTitle && !rulesHasText(channel.eventTitle);
}

// MARK: - Pages

std::vector<LiveTVCountry> mergeCountries(const std::vector<LiveTVCountry>& loaded, const std::vector<LiveTVCountry>& page)
{
    // Unlike in `mergeChannels`, a repeated id replaces the earlier country whole, blank fields
    // included, but keeps its row. [A, B] with page [B2, C] gives [A, B2, C], so an overlapping
    // page adds no duplicates.
    std::vector<LiveTVCountry> merged;
    std::unordered_map<UUID, std::size_t, boost::hash<UUID>> positions;
    for (const auto* list : {&loaded, &page}) {
        for (const LiveTVCountry& country : *list) {
            const auto [found, inserted] = positions.try_emplace(country.id, merged.size());
            if (inserted) {
                merged.push_back(country);
            } else {
                merged[found->second] = country;
            }
        }
    }
    return merged;
}

std::vector<LiveTVCountryCategoryBucket> mergeCountryCategories(const std::vector<LiveTVCountryCategoryBucket>& loaded,
                                                                const std::vector<LiveTVCountryCategoryBucket>& page)
{
    // Buckets are told apart by `groupKey`, since a bucket may have no category to take an id
    // from. A repeated key replaces the earlier bucket in its place.
    std::vector<LiveTVCountryCategoryBucket> merged;
    std::unordered_map<std::string, std::size_t> positions;
    for (const auto* list : {&loaded, &page}) {
        for (const LiveTVCountryCategoryBucket& bucket : *list) {
            const auto [found, inserted] = positions.try_emplace(bucket.groupKey, merged.size());
            if (inserted) {
                merged.push_back(bucket);
            } else {
                merged[found->second] = bucket;
            }
        }
    }
    return merged;
}

std::optional<std::int64_t> nextPageNumber(const std::optional<LiveTVPageMetadata>& metadata)
{
    if (!metadata || !metadata->hasMore) {
        return std::nullopt;
    }
    // Adding one to the largest value would overflow, which is undefined for signed integers, so
    // paging ends there.
    if (metadata->page == std::numeric_limits<std::int64_t>::max()) {
        return std::nullopt;
    }
    // Page 3 gives 4; a negative number is raised to 0 first, so -5 gives 1.
    return std::max<std::int64_t>(metadata->page, 0) + 1;
}

// MARK: - Orders

std::shared_ptr<const NameCollation> NameCollation::forLocale(const std::string& identifier)
{
    // One collation per identifier is kept for the life of the process. The lock also covers its
    // creation, so two threads asking for the same new locale cannot both build it.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const NameCollation>> kept;
    std::lock_guard lock(mutex);
    std::shared_ptr<const NameCollation>& collation = kept[identifier];
    if (!collation) {
        collation = std::make_shared<ICUNameCollation>(identifier);
    }
    return collation;
}

std::shared_ptr<const NameCollation> NameCollation::forUserLocale() { return forLocale(deviceLocaleIdentifier()); }

bool sortSlots(const LiveTVSlot& lhs, const LiveTVSlot& rhs) { return lhs.slotNumber < rhs.slotNumber; }

// Countries with the same order whose names differ only in case are equivalent: neither comes
// before the other.
bool sortCountries(const LiveTVCountry& lhs, const LiveTVCountry& rhs)
{
    if (lhs.sortOrder != rhs.sortOrder) {
        return lhs.sortOrder < rhs.sortOrder;
    }
    return rulesNamesOrdered(lhs.name, rhs.name);
}

bool sortCategories(const LiveTVCategory& lhs, const LiveTVCategory& rhs)
{
    if (lhs.sortOrder != rhs.sortOrder) {
        return lhs.sortOrder < rhs.sortOrder;
    }
    return rulesNamesOrdered(lhs.name, rhs.name);
}

bool sortCountryCategories(const LiveTVCountryCategoryBucket& lhs, const LiveTVCountryCategoryBucket& rhs)
{
    const std::int64_t left = bucketSortOrder(lhs);
    const std::int64_t right = bucketSortOrder(rhs);
    if (left != right) {
        return left < right;
    }
    return rulesNamesOrdered(lhs.groupName, rhs.groupName);
}

bool sortChannels(const LiveTVChannel& lhs, const LiveTVChannel& rhs)
{
    return rulesNamesOrdered(lhs.displayName, rhs.displayName);
}

std::vector<LiveTVSlot> sortedSlots(std::vector<LiveTVSlot> slots)
{
    // Stable, so slots with the same number keep their incoming order.
    std::stable_sort(slots.begin(), slots.end(), sortSlots);
    return slots;
}

std::vector<LiveTVCountry> sortedCountries(std::vector<LiveTVCountry> countries)
{
    // Gives the order of `sortCountries`, but with one sort key per name instead of a locale query
    // and a lock for each name comparison.
    return rulesSortedByKeys(
        std::move(countries), [](const LiveTVCountry& country) { return country.sortOrder; },
        [](const LiveTVCountry& country) -> const std::string& { return country.name; });
}

std::vector<LiveTVCategory> sortedCategories(std::vector<LiveTVCategory> categories)
{
    return rulesSortedByKeys(
        std::move(categories), [](const LiveTVCategory& category) { return category.sortOrder; },
        [](const LiveTVCategory& category) -> const std::string& { return category.name; });
}

std::vector<LiveTVCountryCategoryBucket> sortedCountryCategories(std::vector<LiveTVCountryCategoryBucket> buckets)
{
    return rulesSortedByKeys(std::move(buckets), bucketSortOrder,
                             [](const LiveTVCountryCategoryBucket& bucket) -> const std::string& {
                                 return bucket.groupName;
                             });
}

std::vector<LiveTVChannel> sortedChannels(std::vector<LiveTVChannel> channels, NameSortKeys* keys)
{
    // The constant first key leaves the display name as the only criterion. Passing `keys` lets
    // names seen before skip collation in later sorts.
    return rulesSortedByKeys(
        std::move(channels), [](const LiveTVChannel&) { return std::int64_t{0}; },
        [](const LiveTVChannel& channel) -> const std::string& { return channel.displayName; }, keys);
}

// Returns true on first use or after a locale change, once the kept keys are dropped; keys made by
// different collations cannot be compared.
bool NameSortKeys::useUserLocale()
{
    const std::string identifier = deviceLocaleIdentifier();
    if (collation_ && identifier == localeIdentifier_) {
        return false;
    }
    collation_ = NameCollation::forLocale(identifier);
    localeIdentifier_ = identifier;
    kept_.clear();
    return true;
}

// Checks the locale only while there is no collation, so `useUserLocale` has to be called before a
// new round of keys to notice a change. When full, it keeps the old entries and answers new names
// from `scratch_`, which the next such name overwrites.
const std::string& NameSortKeys::of(const std::string& name)
{
    if (!collation_) {
        useUserLocale();
    }
    if (const auto found = kept_.find(name); found != kept_.end()) {
        return found->second;
    }
    if (kept_.size() >= capacity) {
        scratch_ = collation_->sortKey(name);
        return scratch_;
    }
    return kept_.emplace(name, collation_->sortKey(name)).first->second;
}

} // namespace Vantrel::LiveTVBrowserRules
