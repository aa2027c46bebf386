#pragma once

// JSON helpers shared by the admin records.

#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The paging numbers of the job list and of the release feed: "page", "per" and "total" are
/// required, "pageCount" is absent when the server does not send it.
struct AdminPageNumbers {
    std::int64_t page = 0;
    std::int64_t per = 0;
    std::int64_t total = 0;
    std::optional<std::int64_t> pageCount{};

    static AdminPageNumbers decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminPageNumbers&, const AdminPageNumbers&) = default;
};

} // namespace Vantrel

namespace Vantrel::AdminCoding {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

/// The member as a list of identifier texts; one bad element fails the whole list.
std::vector<boost::uuids::uuid> decodeUUIDList(const JsonReader& reader, std::string_view key);
void encodeUUIDList(JsonWriter& writer, std::string_view key, const std::vector<boost::uuids::uuid>& ids);

} // namespace Vantrel::AdminCoding
