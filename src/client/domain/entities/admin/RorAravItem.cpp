/*
 * Maps release feed items, and pages of them, between JSON and the client's structs. A page is
 * read by decoding its list, which runs the item decoder for the elements, and then its paging
 * numbers. An item starts out empty and is filled member by member; writing goes through the same
 * names in the same order.
 */
#include "client/domain/entities/admin/RorAravItem.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

RorAravItem RorAravItem::decode(const JsonReader& reader)
{
    // Members are read in field order, so the first bad one is the one reported.
    RorAravItem item;
    // The one member whose absence fails the item. It is read first, so an item with both a bad id
    // and a bad title is reported for its id.
    item.id = CatalogCoding::decodeUUID(reader, "id");
    item.title = reader.decodeIfPresent<std::string>("title");
    item.category = reader.decodeIfPresent<std::string>("category");
    item.link = reader.decodeIfPresent<std::string>("link");
    item.guid = reader.decodeIfPresent<std::string>("guid");
    item.contentLength = reader.decodeIfPresent<std::int64_t>("contentLength");
    item.enclosureURL = reader.decodeIfPresent<std::string>("enclosureURL");
    item.enclosureLength = reader.decodeIfPresent<std::int64_t>("enclosureLength");
    item.creator = reader.decodeIfPresent<std::string>("creator");
    // Date is the alias declared inside RorAravItem. These three members are converted to dates,
    // while "uploaded" further down stays the server's text.
    item.publishedAt = reader.decodeIfPresent<Date>("publishedAt");
    item.createdAt = reader.decodeIfPresent<Date>("createdAt");
    item.updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    item.rawDescription = reader.decodeIfPresent<std::string>("rawDescription");
    item.name = reader.decodeIfPresent<std::string>("name");
    item.detailCategory = reader.decodeIfPresent<std::string>("detailCategory");
    item.itemType = reader.decodeIfPresent<std::string>("itemType");
    item.resolution = reader.decodeIfPresent<std::string>("resolution");
    item.size = reader.decodeIfPresent<std::string>("size");
    item.uploaded = reader.decodeIfPresent<std::string>("uploaded");
    item.seeders = reader.decodeIfPresent<std::int64_t>("seeders");
    item.leechers = reader.decodeIfPresent<std::int64_t>("leechers");
    item.completed = reader.decodeIfPresent<std::int64_t>("completed");
    item.uploader = reader.decodeIfPresent<std::string>("uploader");
    item.imdbID = reader.decodeIfPresent<std::string>("imdbID");
    item.imdbLink = reader.decodeIfPresent<std::string>("imdbLink");
    // A whole number, unlike "imdbID" and "tvdbID", which are texts. A quoted number here, such as
    // "603", is the wrong kind and fails the whole item.
    item.tmdbID = reader.decodeIfPresent<std::int64_t>("tmdbID");
    item.tmdbLink = reader.decodeIfPresent<std::string>("tmdbLink");
    item.tvdbID = reader.decodeIfPresent<std::string>("tvdbID");
    item.tvdbLink = reader.decodeIfPresent<std::string>("tvdbLink");
    // The map orders its entries by key, so the order in which the server wrote these fields is
    // not kept.
    item.descriptionFields = reader.decodeIfPresent<std::map<std::string, std::string>>("descriptionFields");
    return item;
}

void RorAravItem::encode(JsonWriter& writer) const
{
    // The id is written unconditionally because decode requires it. The optional members that
    // follow are left out when empty, which decode reads as absent again.
    CatalogCoding::encodeUUID(writer, "id", id);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("category", category);
    writer.encodeIfPresent("link", link);
    writer.encodeIfPresent("guid", guid);
    writer.encodeIfPresent("contentLength", contentLength);
    writer.encodeIfPresent("enclosureURL", enclosureURL);
    writer.encodeIfPresent("enclosureLength", enclosureLength);
    writer.encodeIfPresent("creator", creator);
    writer.encodeIfPresent("publishedAt", publishedAt);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
    writer.encodeIfPresent("rawDescription", rawDescription);
    writer.encodeIfPresent("name", name);
    writer.encodeIfPresent("detailCategory", detailCategory);
    writer.encodeIfPresent("itemType", itemType);
    writer.encodeIfPresent("resolution", resolution);
    writer.encodeIfPresent("size", size);
    writer.encodeIfPresent("uploaded", uploaded);
    writer.encodeIfPresent("seeders", seeders);
    writer.encodeIfPresent("leechers", leechers);
    writer.encodeIfPresent("completed", completed);
    writer.encodeIfPresent("uploader", uploader);
    writer.encodeIfPresent("imdbID", imdbID);
    writer.encodeIfPresent("imdbLink", imdbLink);
    writer.encodeIfPresent("tmdbID", tmdbID);
    writer.encodeIfPresent("tmdbLink", tmdbLink);
    writer.encodeIfPresent("tvdbID", tvdbID);
    writer.encodeIfPresent("tvdbLink", tvdbLink);
    writer.encodeIfPresent("descriptionFields", descriptionFields);
}

RorAravItemsPage RorAravItemsPage::decode(const JsonReader& reader)
{
    RorAravItemsPage page;
    // Both members are required. A page without results still needs "items" as an empty array,
    // because a missing list is an error and not an empty page.
    page.items = reader.decode<std::vector<RorAravItem>>("items");
    page.metadata = reader.decode<RorAravItemsMetadata>("metadata");
    return page;
}

void RorAravItemsPage::encode(JsonWriter& writer) const
{
    // Written even when the list is empty, so that decode finds the member it requires.
    writer.encode("items", items);
    writer.encode("metadata", metadata);
}

} // namespace Vantrel
