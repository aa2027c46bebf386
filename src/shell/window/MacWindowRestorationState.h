#pragma once

#include "shell/model/MacContentRoute.h"
#include "shell/window/MacNavigationState.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VantrelNetwork {
class JsonReader;
class JsonWriter;
} // namespace VantrelNetwork

namespace Vantrel {

class APIConfiguration;

/// The stored form of a window's navigation: its current destination and back stack, for one
/// user on one server, as one bounded JSON text:
/// {"destination":"movies","namespace":"…","ownerID":"<UUID>","path":[{"kind":"movie","value":"<UUID>"},…],"version":1}.
/// Reading checks everything and yields nothing at the first failure, silently.
struct MacWindowRestorationState {
    static constexpr std::int64_t currentVersion = 1;
    /// The most bytes of UTF-8 text that are written or read.
    static constexpr std::size_t maximumBytes = 32768;
    /// The most routes of the back stack that are written or read.
    static constexpr std::size_t maximumRoutes = 32;

    std::int64_t version = currentVersion;
    boost::uuids::uuid ownerID{};
    std::string namespace_;
    /// The raw value of the selected root destination.
    std::string destination;
    std::vector<MacContentRoute> path;

    /// The configuration's session persistence namespace, else its base URL's absolute text.
    static std::string namespaceFor(const APIConfiguration& configuration);

    /// The current destination and the top `maximumRoutes` routes of its back stack.
    MacWindowRestorationState(const boost::uuids::uuid& ownerID, std::string namespace_, const MacNavigationState& navigation);

    /// The JSON text; absent when it cannot be written or is longer than `maximumBytes`.
    std::optional<std::string> encoded() const;

    /// The snapshot stored in `text` when it is within the limits, decodes, has version 1, the
    /// expected owner and namespace, a known destination, at most `maximumRoutes` routes and,
    /// for a user who is not an administrator, no administrator route.
    static std::optional<MacWindowRestorationState> decode(std::string_view text, const boost::uuids::uuid& ownerID,
                                                           std::string_view namespace_, bool isAdministrator);

    /// The destination named by `destination`, when it is one.
    std::optional<AppRootDestination> rootDestination() const;

    // JSON coding (the snapshot and each route's stored form).
    static MacWindowRestorationState decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    /// A route object {"kind", "value"}; a route that breaks its kind's rule fails as corrupted
    /// data on "kind" with "Invalid native restoration route.".
    static MacContentRoute decodeRoute(const VantrelNetwork::JsonReader& reader);
    static void encodeRoute(VantrelNetwork::JsonWriter& writer, const MacContentRoute& route);

    friend bool operator==(const MacWindowRestorationState&, const MacWindowRestorationState&) = default;

private:
    MacWindowRestorationState() = default;
};

} // namespace Vantrel
