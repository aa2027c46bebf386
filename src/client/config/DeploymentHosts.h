#pragma once

// The servers' hosts: each one is a deployment setting (a member of the bundle information,
// which the deployment settings file fills) with this build's option as its default. Every
// host the client is ever built with goes through here, so a person who installs the client
// can point it at their own server without rebuilding it.

#include "client/config/Bundle.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Vantrel {

/// A plain host: a host name, an IPv4 address or an IPv6 address (without brackets), and a
/// port when the setting gave one.
struct ServerHost {
    std::string host;
    std::optional<int> port;

    friend bool operator==(const ServerHost&, const ServerHost&) = default;
};

struct DeploymentHosts {
    enum class Setting {
        production,
        development,
        localNetwork,
        loopback,
        movieDatabaseAPI,
        movieDatabaseSite,
        movieDatabaseImage,
        shareWeb,
        videoSiteThumbnail,
        titleDatabaseSite,
    };

    /// Every setting, in the order above.
    static std::span<const Setting> all();
    /// The bundle key: "VantrelProductionHost", "VantrelDevelopmentHost",
    /// "VantrelLocalNetworkHost", "VantrelLoopbackHost", "TMDBAPIHost", "TMDBSiteHost",
    /// "TMDBImageHost", "VantrelShareHost", "VideoSiteThumbnailHost", "IMDbSiteHost".
    static std::string_view key(Setting setting);
    /// Whether the value may name a port: the production and development hosts' (a server
    /// on another port than https's 443) and the loopback host's, whose one server has a port
    /// of its own. The local-network host serves two servers told apart by their fixed ports
    /// 3005 and 3006; the movie database's, share and picture hosts are web sites on 443.
    static bool allowsPort(Setting setting);
    /// Whether a server option, link or picture address is built from the setting. The
    /// loopback host is not: it feeds only the loopback preset
    /// (`APIConfiguration::localDevelopment`), which no option offers (both local options are
    /// on the local-network host), so the settings file's value of it changes nothing the
    /// application does.
    static bool isUsed(Setting setting);

    /// A host name (letters, digits and '-' in dot-separated labels of at most 63 characters,
    /// 253 in all), an IPv4 address, or an IPv6 address bare or in brackets; with `allowsPort`
    /// optionally followed by ":" and a port from 1 to 65535 (an IPv6 address then in
    /// brackets). Anything else (a scheme, a path, user information, spaces) gives none.
    static std::optional<ServerHost> parse(std::string_view text, bool allowsPort);

    /// Why a setting's value is refused.
    enum class Fault {
        /// A number, a flag, a list or an object in place of text.
        notText,
        /// Not a host name or address (a scheme, a path, user information, spaces, a bad label),
        /// or a host followed by ":" and more than digits.
        notPlainHost,
        /// A plain host and ":" with no port from 1 to 65535 of at most five digits after it.
        portOutOfRange,
        /// A plain host with a port on a setting that takes none (`allowsPort`).
        portNotTaken,
    };
    /// Why `parse` refuses the text; none when it takes it.
    static std::optional<Fault> fault(std::string_view text, bool allowsPort);

    /// The bundle's value of the setting when it is a valid one, else the build's option.
    static ServerHost resolve(Setting setting, const Bundle& bundle = Bundle::main());

    /// Removes from `info` every host setting whose value is not valid (or not text), calling
    /// `refused` with the key of each and why it is refused.
    static void removeInvalid(InfoDictionary& info,
                              const std::function<void(std::string_view key, Fault fault)>& refused);
};

} // namespace Vantrel
