#pragma once

// A library show's tagline, overview and cast for its page and its share text, and the one
// order of cast lists every detail page uses. Pure; any thread.

#include "client/domain/entities/show/ShowCredit.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

struct Show;

/// Where a credit stands in a cast list: by its order (none counts as the largest), then by its
/// person's name compared by Unicode scalar values after canonical composition (capitals
/// before small letters; no person counts as an empty name).
struct CastSortKey {
    std::int64_t order;
    std::string composedName;
    static CastSortKey of(std::optional<std::int64_t> order, const std::optional<std::string>& name);
    friend bool operator<(const CastSortKey& lhs, const CastSortKey& rhs)
    {
        return lhs.order != rhs.order ? lhs.order < rhs.order : lhs.composedName < rhs.composedName;
    }
};

/// The credits in cast order; equal keys keep their list order.
template <class Credit, class KeyOf>
std::vector<Credit> sortedByCastOrder(std::vector<Credit> credits, KeyOf keyOf)
{
    std::vector<std::pair<CastSortKey, std::size_t>> keys;
    keys.reserve(credits.size());
    for (std::size_t i = 0; i < credits.size(); ++i) {
        keys.emplace_back(keyOf(credits[i]), i);
    }
    // The list position breaks ties, so equal keys keep their order.
    std::sort(keys.begin(), keys.end(), [](const auto& lhs, const auto& rhs) {
        return lhs.first < rhs.first || (!(rhs.first < lhs.first) && lhs.second < rhs.second);
    });
    std::vector<Credit> sorted;
    sorted.reserve(credits.size());
    for (const auto& key : keys) {
        sorted.push_back(std::move(credits[key.second]));
    }
    return sorted;
}

/// At most `maxCount` credits (movie or show credits: `credit.isCast`, `credit.order`,
/// `person->name`): the acting ones in cast order, then the crew in cast order.
template <class Credit>
std::vector<Credit> detailCastMembers(const std::vector<Credit>& credits, std::int64_t maxCount)
{
    if (maxCount <= 0) {
        return {};
    }
    std::vector<Credit> cast;
    std::vector<Credit> crew;
    for (const Credit& credit : credits) {
        (credit.credit.isCast ? cast : crew).push_back(credit);
    }
    auto keyOf = [](const Credit& credit) {
        return CastSortKey::of(credit.credit.order,
                               credit.person ? std::optional<std::string>(credit.person->name) : std::nullopt);
    };
    std::vector<Credit> result = sortedByCastOrder(std::move(cast), keyOf);
    const auto limit = static_cast<std::uint64_t>(maxCount);
    if (result.size() < limit) {
        std::vector<Credit> sortedCrew = sortedByCastOrder(std::move(crew), keyOf);
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(limit - result.size(), sortedCrew.size()));
        result.insert(result.end(), std::make_move_iterator(sortedCrew.begin()),
                      std::make_move_iterator(sortedCrew.begin() + static_cast<std::ptrdiff_t>(room)));
    }
    if (result.size() > limit) {
        result.erase(result.begin() + static_cast<std::ptrdiff_t>(limit), result.end());
    }
    return result;
}

/// The tagline for the locale among the show's movie-database locale rows.
std::optional<std::string> showDetailTagline(const Show& show, const std::optional<std::string>& locale);
/// The overview for the locale, else the first non-blank season overview.
std::optional<std::string> showDetailOverview(const Show& show, const std::optional<std::string>& locale);
/// At most `maxCount` credits: the acting ones in cast order, then crew in cast order.
std::vector<ShowPublicCredit> showCastMembers(const Show& show, std::int64_t maxCount);

} // namespace Vantrel
