#pragma once

// How the player reaches an address. FFmpeg, beneath libmpv, sends every http:// and https://
// connection through the session's `http_proxy` unless `no_proxy` names the host, and a common
// `no_proxy=localhost` does not name 127.0.0.1, where the program's own stream proxy listens. An
// address on this computer is therefore opened with FFmpeg's `http_proxy` option set empty,
// which takes the environment's place and names no proxy: the connection is direct whatever the
// session sets, while every other address keeps the session's proxy. Nothing here changes the
// process environment, so the programs this one starts see the user's settings unchanged.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::PlayerNetworkRoute {

/// Whether `url` is an http or https address on this computer's loopback interface: an IPv4
/// address in 127.0.0.0/8, ::1 (also as an IPv4-mapped 127 address) or the name "localhost".
bool isOnThisComputer(std::string_view url);

/// The file options (mpv's names and values) that open `url` without a proxy when it is on this
/// computer; none for any other address.
std::vector<std::pair<std::string, std::string>> fileOptions(std::string_view url);

} // namespace Vantrel::PlayerNetworkRoute
