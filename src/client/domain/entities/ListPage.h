#pragma once

// One page of a paged list as the server returns it: the items and the paging block.

#include "network/coding/JsonCoding.h"

#include <cstdint>
#include <vector>

namespace Vantrel {

/// The paging block of a list page: page number (the first page is 1), page size, number of
/// items in the whole list and number of pages. All four are required whole numbers, taken as
/// sent: nothing checks them against each other or against the items.
struct PageMetadata {
    PageMetadata(std::int64_t page, std::int64_t per, std::int64_t total, std::int64_t pageCount)
        : page(page), per(per), total(total), pageCount(pageCount)
    {
    }

    std::int64_t page;
    std::int64_t per;
    std::int64_t total;
    std::int64_t pageCount;

    static PageMetadata decode(const VantrelNetwork::JsonReader& reader)
    {
        const auto page = reader.decode<std::int64_t>("page");
        const auto per = reader.decode<std::int64_t>("per");
        const auto total = reader.decode<std::int64_t>("total");
        const auto pageCount = reader.decode<std::int64_t>("pageCount");
        return PageMetadata(page, per, total, pageCount);
    }
    void encode(VantrelNetwork::JsonWriter& writer) const
    {
        writer.encode("page", page);
        writer.encode("per", per);
        writer.encode("total", total);
        writer.encode("pageCount", pageCount);
    }
    friend bool operator==(const PageMetadata&, const PageMetadata&) = default;
};

/// "items" (in server order) and "metadata", both required. One item that fails to decode
/// fails the page: a page decodes whole or not at all.
template <class Item>
struct ListPage {
    ListPage(std::vector<Item> items, PageMetadata metadata) : items(std::move(items)), metadata(metadata) {}

    std::vector<Item> items;
    PageMetadata metadata;

    static ListPage decode(const VantrelNetwork::JsonReader& reader)
    {
        auto items = reader.decode<std::vector<Item>>("items");
        auto metadata = reader.decode<PageMetadata>("metadata");
        return ListPage(std::move(items), metadata);
    }
    void encode(VantrelNetwork::JsonWriter& writer) const
    {
        writer.encode("items", items);
        writer.encode("metadata", metadata);
    }
    friend bool operator==(const ListPage&, const ListPage&) = default;
};

} // namespace Vantrel
