#pragma once

// One page of a personal collection (movie or show history, movie or show watchlist), as a
// versioned endpoint sends it or as cut here from a complete list.

#include "network/coding/JsonCoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel {

/// Where a collection page came from: decoded from a versioned collection response, or cut
/// from a complete list by `UserCollectionPage::legacyPage`.
enum class UserCollectionPageOrigin { versioned, legacyFallback };

namespace LegacyCollectionCursor {

/// The cursor of a page cut from a complete list: "v1:" and the offset in decimal, as unpadded
/// base64url ("v1:2" is "djE6Mg").
std::string encoded(std::int64_t offset);

/// The offset a cursor points to; 0 for an absent or empty cursor and for anything that is not
/// such a cursor: not base64url (padding optional), not UTF-8, another prefix than "v1:", no
/// decimal integer after it (one sign allowed), a negative integer or one beyond 64 bits.
std::int64_t offset(const std::optional<std::string>& cursor);

/// The page of `count` entries that starts at `offset` with `limit` entries at most (a limit
/// below 1 counts as 1): [offset, upper) of the list, empty when the offset is not below upper.
/// `end` is offset plus the limit, held at the largest 64-bit integer instead of overflowing.
struct Cut {
    std::int64_t offset;
    std::int64_t end;
    std::int64_t upper;

    bool hasMore(std::int64_t count) const noexcept { return end < count; }
    /// "legacy-<count>-<offset>-<upper>".
    std::string revision(std::int64_t count) const;
};
Cut cut(std::int64_t count, std::int64_t limit, const std::optional<std::string>& cursor);

} // namespace LegacyCollectionCursor

/// One page of a personal collection. `origin` is never coded: a decoded page is always
/// `versioned`. Pages compare field by field, the origin included.
///
/// Decoding: "version" missing or null gives 1, "revision" missing or null gives "", a missing
/// or null "nextCursor" gives none; "items" and "hasMore" are required, and one item that fails
/// fails the page. Encoding writes "version", "items", "nextCursor" (when present), "hasMore"
/// and "revision".
template <class Item>
struct UserCollectionPage {
    UserCollectionPage(std::int64_t version, std::vector<Item> items, std::optional<std::string> nextCursor,
                       bool hasMore, std::string revision, UserCollectionPageOrigin origin)
        : version(version), items(std::move(items)), nextCursor(std::move(nextCursor)), hasMore(hasMore),
          revision(std::move(revision)), origin(origin)
    {
    }

    std::int64_t version;
    /// In the order of the source.
    std::vector<Item> items;
    /// Opaque; passed back to fetch the following page.
    std::optional<std::string> nextCursor;
    bool hasMore;
    /// The collection's revision, sent back with the next conditional request.
    std::string revision;
    UserCollectionPageOrigin origin;

    /// The page of the complete list `all` that `cursor` (the previous page's `nextCursor`)
    /// points to, with at most `limit` entries: version 1, origin `legacyFallback`, a next
    /// cursor only when entries follow, and the revision "legacy-<count>-<offset>-<upper>".
    /// Never fails: a malformed cursor starts at the beginning, a limit below 1 is 1 and an
    /// offset at or past the end gives an empty page.
    static UserCollectionPage legacyPage(const std::vector<Item>& all, std::int64_t limit,
                                         const std::optional<std::string>& cursor)
    {
        const auto count = static_cast<std::int64_t>(all.size());
        const LegacyCollectionCursor::Cut cut = LegacyCollectionCursor::cut(count, limit, cursor);
        std::vector<Item> items;
        if (cut.offset < cut.upper) {
            items.assign(all.begin() + cut.offset, all.begin() + cut.upper);
        }
        const bool hasMore = cut.hasMore(count);
        std::optional<std::string> nextCursor;
        if (hasMore) {
            nextCursor = LegacyCollectionCursor::encoded(cut.upper);
        }
        return UserCollectionPage(1, std::move(items), std::move(nextCursor), hasMore, cut.revision(count),
                                  UserCollectionPageOrigin::legacyFallback);
    }

    static UserCollectionPage decode(const VantrelNetwork::JsonReader& reader)
    {
        const auto version = reader.decodeIfPresent<std::int64_t>("version").value_or(1);
        auto items = reader.decode<std::vector<Item>>("items");
        auto nextCursor = reader.decodeIfPresent<std::string>("nextCursor");
        const auto hasMore = reader.decode<bool>("hasMore");
        auto revision = reader.decodeIfPresent<std::string>("revision").value_or(std::string());
        return UserCollectionPage(version, std::move(items), std::move(nextCursor), hasMore, std::move(revision),
                                  UserCollectionPageOrigin::versioned);
    }
    void encode(VantrelNetwork::JsonWriter& writer) const
    {
        writer.encode("version", version);
        writer.encode("items", items);
        writer.encodeIfPresent("nextCursor", nextCursor);
        writer.encode("hasMore", hasMore);
        writer.encode("revision", revision);
    }
    friend bool operator==(const UserCollectionPage&, const UserCollectionPage&) = default;
};

} // namespace Vantrel
