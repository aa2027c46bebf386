/*
 * Turns an admin console route into its text id and its hash. Both start from the route's kind and
 * then visit the payload variant, so a route's identity is always case plus payload. The case
 * names come from the same macro list as the enum, which keeps the two in step.
 */
#include "client/presentation/admin/console/AdminNavigationRoute.h"

#include "architecture/core/Overloaded.h"
#include "client/domain/entities/account/AccountCoding.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid_hash.hpp>

#include <array>

namespace Vantrel {
namespace {

// Each case name is stringised in list order, so the enum value is the index: library is 0,
// activity 1, system 2.
constexpr std::array<std::string_view, AdminNavigationRoute::kindCount> adminRouteKindNames = {
#define VANTREL_ADMIN_ROUTE_NAME(name, payload) #name,
    VANTREL_ADMIN_ROUTE_CASES(VANTREL_ADMIN_ROUTE_NAME)
#undef VANTREL_ADMIN_ROUTE_NAME
};

#define VANTREL_ADMIN_ROUTE_COUNT(name, payload) +1
// Expands to 0 +1 +1 … and must equal kindCount, so adding a case without raising the count stops
// the build instead of leaving the name table out of step.
static_assert(0 VANTREL_ADMIN_ROUTE_CASES(VANTREL_ADMIN_ROUTE_COUNT) == AdminNavigationRoute::kindCount);
#undef VANTREL_ADMIN_ROUTE_COUNT

std::string playbackPart(const std::optional<boost::uuids::uuid>& id)
{
    return id ? AccountCoding::uuidText(*id) : std::string("all");
}

void hashOptionalUUID(std::size_t& seed, const std::optional<boost::uuids::uuid>& id)
{
    // Presence is mixed in before the value, so an absent id still takes its place in the sequence
    // and the same UUID as user or as session gives different input.
    boost::hash_combine(seed, id.has_value());
    if (id) {
        boost::hash_combine(seed, boost::uuids::hash_value(*id));
    }
}

} // namespace

std::string_view kindName(AdminNavigationRoute::Kind kind) noexcept
{
    return adminRouteKindNames[static_cast<std::size_t>(kind)];
}

std::string AdminNavigationRoute::id() const
{
    std::string text(kindName(kind_));
    std::visit(Architecture::Overloaded{
                   [](std::monostate) {},
                   [&text](const boost::uuids::uuid& id) { text += ':' + AccountCoding::uuidText(id); },
                   [&text](const std::string& payload) { text += ':' + payload; },
                   [&text](const PlaybackFilter& filter) {
                       // Each id keeps its position: a filter with only a session gives
                       // "analyticsPlaybacks:all:<session UUID>:all".
                       text += ':' + playbackPart(filter.userID) + ':' + playbackPart(filter.sessionID) + ':'
                               + playbackPart(filter.appSessionID);
                   },
               },
               payload_);
    return text;
}

std::optional<boost::uuids::uuid> AdminNavigationRoute::uuid() const noexcept
{
    // Matches a lone UUID payload only; a playback route gives nullopt even when its filter holds
    // ids.
    if (const auto* id = std::get_if<boost::uuids::uuid>(&payload_)) {
        return *id;
    }
    return std::nullopt;
}

std::size_t AdminNavigationRoute::hashValue() const noexcept
{
    std::size_t seed = 0;
    // Separates cases that share a payload, such as missingShow and missingEpisode with one UUID.
    // Whatever is hashed here must also be compared by operator==, or equal routes could hash
    // differently.
    boost::hash_combine(seed, static_cast<std::size_t>(kind_));
    std::visit(Architecture::Overloaded{
                   [](std::monostate) {},
                   [&seed](const boost::uuids::uuid& id) { boost::hash_combine(seed, boost::uuids::hash_value(id)); },
                   [&seed](const std::string& payload) { boost::hash_combine(seed, payload); },
                   [&seed](const PlaybackFilter& filter) {
                       hashOptionalUUID(seed, filter.userID);
                       hashOptionalUUID(seed, filter.sessionID);
                       hashOptionalUUID(seed, filter.appSessionID);
                   },
               },
               payload_);
    return seed;
}

} // namespace Vantrel
