#pragma once

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>

namespace Vantrel {

/// What the live-TV page narrows its lists by: the search text as typed, a country and a
/// category. Equal when all three are.
struct LiveTVFilter {
    std::string query;
    std::optional<boost::uuids::uuid> countryID;
    std::optional<boost::uuids::uuid> categoryID;

    friend bool operator==(const LiveTVFilter&, const LiveTVFilter&) = default;
};

} // namespace Vantrel
