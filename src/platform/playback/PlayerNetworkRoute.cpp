#include "platform/playback/PlayerNetworkRoute.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <optional>

namespace Vantrel::PlayerNetworkRoute {

namespace {

/// The host of an http or https address as FFmpeg connects to it: the authority after "//" up
/// to the first "/", "?" or "#", without the user part (up to the last "@") and the port, an
/// IPv6 literal without its brackets. Read here, not by Boost.URL, whose parser (1.81) takes
/// "127.0.0.1.example.org/x" for the address 127.0.0.1 followed by a path.
std::optional<std::string> hostOf(std::string_view url)
{
    const auto colon = url.find("://");
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string scheme = boost::algorithm::to_lower_copy(std::string(url.substr(0, colon)));
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    std::string_view authority = url.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (authority.starts_with('[')) {
        const auto closing = authority.find(']');
        if (closing == std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(authority.substr(1, closing - 1));
    }
    return boost::algorithm::to_lower_copy(std::string(authority.substr(0, authority.find(':'))));
}

} // namespace

bool isOnThisComputer(std::string_view url)
{
    std::optional<std::string> host = hostOf(url);
    if (!host) {
        return false;
    }
    in6_addr address6{};
    if (::inet_pton(AF_INET6, host->c_str(), &address6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&address6) || (IN6_IS_ADDR_V4MAPPED(&address6) && address6.s6_addr[12] == 127);
    }
    in_addr address4{};
    if (::inet_pton(AF_INET, host->c_str(), &address4) == 1) {
        return (ntohl(address4.s_addr) >> 24) == 127;
    }
    // A trailing dot names the same host.
    if (host->ends_with('.')) {
        host->pop_back();
    }
    return *host == "localhost";
}

std::vector<std::pair<std::string, std::string>> fileOptions(std::string_view url)
{
    if (!isOnThisComputer(url)) {
        return {};
    }
    // mpv hands `stream-lavf-o` to FFmpeg for every connection of the file (its external audio
    // and an HLS playlist's segments included); FFmpeg reads the environment's http_proxy only
    // when the option is absent, and uses a proxy only when the value is an http:// address.
    return {{"stream-lavf-o", "http_proxy="}};
}

} // namespace Vantrel::PlayerNetworkRoute
