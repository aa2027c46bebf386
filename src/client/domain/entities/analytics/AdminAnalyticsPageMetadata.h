#pragma once

// The paging metadata of every admin analytics page, and the page shape most of them share:
// the rows in the server's order and that metadata.

#include "network/coding/JsonCoding.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel {

/// Paging of one page of an analytics listing. Read strictly: "page", "per" and "total" are
/// required whole numbers; "pageCount" (a whole number) and "snapshot" (any number) may be
/// missing or null. The snapshot is an opaque marker the server issues with the first page of
/// a listing; the client sends it back unchanged with the later pages and never interprets it.
struct AdminAnalyticsPageMetadata {
    AdminAnalyticsPageMetadata(std::int64_t page, std::int64_t per, std::int64_t total,
                               std::optional<std::int64_t> pageCount, std::optional<double> snapshot)
        : page(page), per(per), total(total), pageCount(pageCount), snapshot(snapshot)
    {
    }

    /// The first page is 1.
    std::int64_t page;
    /// The page size the server applied.
    std::int64_t per;
    /// Rows of the whole listing.
    std::int64_t total;
    std::optional<std::int64_t> pageCount;
    std::optional<double> snapshot;

    static constexpr std::string_view typeName = "AdminAnalyticsPageMetadata";
    static AdminAnalyticsPageMetadata decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminAnalyticsPageMetadata&, const AdminAnalyticsPageMetadata&) = default;
};

/// One page of an analytics listing: "items" (each row read by its own type; one failing row
/// fails the page) and "metadata", both required. Encodes "items" and "metadata".
template <class Item>
struct AdminAnalyticsListPage {
    AdminAnalyticsListPage(std::vector<Item> items, AdminAnalyticsPageMetadata metadata)
        : items(std::move(items)), metadata(std::move(metadata))
    {
    }

    std::vector<Item> items;
    AdminAnalyticsPageMetadata metadata;

    static AdminAnalyticsListPage decode(const VantrelNetwork::JsonReader& reader)
    {
        auto items = reader.decode<std::vector<Item>>("items");
        auto metadata = reader.decode<AdminAnalyticsPageMetadata>("metadata");
        return AdminAnalyticsListPage(std::move(items), std::move(metadata));
    }
    void encode(VantrelNetwork::JsonWriter& writer) const
    {
        writer.encode("items", items);
        writer.encode("metadata", metadata);
    }
    friend bool operator==(const AdminAnalyticsListPage&, const AdminAnalyticsListPage&) = default;
};

} // namespace Vantrel
