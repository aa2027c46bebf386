#pragma once

// Items of the outside release feed that the server collects, one page at a time.

#include "client/domain/entities/admin/AdminCoding.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// One stored feed item. "id" (a UUID text) is required; every other member is absent when
/// missing or null and fails the item when present with the wrong kind. The fields ending in a
/// capitalised abbreviation (`enclosureURL`, `imdbID`, `tmdbID`, `tvdbID`) are filled only by a
/// key written exactly so. Sizes, upload times and the named values are carried as the server
/// writes them, never interpreted.
struct RorAravItem {
    using Date = VantrelNetwork::Date;

    boost::uuids::uuid id{};
    std::optional<std::string> title{};
    std::optional<std::string> category{};
    std::optional<std::string> link{};
    std::optional<std::string> guid{};
    std::optional<std::int64_t> contentLength{};
    std::optional<std::string> enclosureURL{};
    std::optional<std::int64_t> enclosureLength{};
    std::optional<std::string> creator{};
    std::optional<Date> publishedAt{};
    std::optional<Date> createdAt{};
    std::optional<Date> updatedAt{};
    std::optional<std::string> rawDescription{};
    std::optional<std::string> name{};
    std::optional<std::string> detailCategory{};
    std::optional<std::string> itemType{};
    std::optional<std::string> resolution{};
    /// Display text, not a number.
    std::optional<std::string> size{};
    /// Display text, not a date.
    std::optional<std::string> uploaded{};
    std::optional<std::int64_t> seeders{};
    std::optional<std::int64_t> leechers{};
    std::optional<std::int64_t> completed{};
    std::optional<std::string> uploader{};
    std::optional<std::string> imdbID{};
    std::optional<std::string> imdbLink{};
    std::optional<std::int64_t> tmdbID{};
    std::optional<std::string> tmdbLink{};
    std::optional<std::string> tvdbID{};
    std::optional<std::string> tvdbLink{};
    std::optional<std::map<std::string, std::string>> descriptionFields{};

    static constexpr std::string_view typeName = "RorAravItem";
    static RorAravItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RorAravItem&, const RorAravItem&) = default;
};

/// The paging of a feed page.
using RorAravItemsMetadata = AdminPageNumbers;

/// One page of feed items in the server's order; one bad item fails the page.
struct RorAravItemsPage {
    std::vector<RorAravItem> items{};
    RorAravItemsMetadata metadata{};

    static constexpr std::string_view typeName = "RorAravItemsPage";
    static RorAravItemsPage decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RorAravItemsPage&, const RorAravItemsPage&) = default;
};

} // namespace Vantrel
