/*
 * Decides which host each deployment setting names: the bundle's text when it parses as a plain
 * host, otherwise the build's default. parse and fault are two views of parseHost, one keeping the
 * host and the other the reason for refusal, so they agree on what is accepted. removeInvalid
 * applies the same check to drop unusable entries from a dictionary and report them, whereas
 * resolve passes over them silently.
 */
#include "client/config/DeploymentHosts.h"

#include "client/config/BuildInfo.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <variant>

namespace Vantrel {

namespace {

using Setting = DeploymentHosts::Setting;

// removeInvalid walks this list, so a setting left out here would not be checked. A new setting
// also needs its case in key and buildDefault.
constexpr std::array settings{Setting::production,       Setting::development,        Setting::localNetwork,
                              Setting::loopback,         Setting::movieDatabaseAPI,   Setting::movieDatabaseSite,
                              Setting::movieDatabaseImage, Setting::shareWeb,          Setting::videoSiteThumbnail,
                              Setting::titleDatabaseSite};

// Explicit ASCII ranges keep the answer independent of the locale. Bytes outside ASCII are
// refused, so an international name has to be given in its "xn--" form.
bool isLabelCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

/// Dot-separated labels; this covers IPv4 addresses too.
bool isHostName(std::string_view text)
{
    // 253 characters for the name and 63 for a label are the DNS limits.
    if (text.empty() || text.size() > 253) {
        return false;
    }
    std::size_t start = 0;
    // The comparison includes the size so that a trailing dot is noticed: for "a." the second
    // round starts at 2, finds an empty label and refuses the name. After a last label without a
    // dot, start is one past the size and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        const std::string_view label = text.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
            return false;
        }
        for (const char c : label) {
            if (!isLabelCharacter(c)) {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

bool isIPv6Address(std::string_view text)
{
    // INET6_ADDRSTRLEN counts the terminating zero, so a text of that length is already too long.
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) {
        return false;
    }
    // inet_pton needs a zero-terminated string, which a view does not promise.
    const std::string address(text);
    in6_addr parsed{};
    return ::inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
}

std::optional<int> parsePort(std::string_view text)
{
    // Five digits are enough for 65535 and cannot overflow the int. Leading zeros are accepted, so
    // "00080" is 80, while "0" and "65536" fail the range check below.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The plain host of `DeploymentHosts::parse`, or why the text is none.
std::variant<ServerHost, DeploymentHosts::Fault> parseHost(std::string_view text, bool allowsPort)
{
    using Fault = DeploymentHosts::Fault;
    std::string_view host = text;
    std::string_view port;
    bool hasPort = false;
    // "[::1]:3006" gives the host "::1" and the port "3006". The brackets are not stored;
    // serverAddress puts them back when it writes an address.
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return Fault::notPlainHost;
        }
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return Fault::notPlainHost;
            }
            hasPort = true;
            port = rest.substr(1);
        }
        if (!isIPv6Address(host)) {
            return Fault::notPlainHost;
        }
    } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        if (text.find(':', colon + 1) != std::string_view::npos) {
            // More than one colon: a bare IPv6 address, which cannot carry a port.
            if (!isIPv6Address(text)) {
                return Fault::notPlainHost;
            }
        } else {
            host = text.substr(0, colon);
            hasPort = true;
            port = text.substr(colon + 1);
            if (!isHostName(host)) {
                return Fault::notPlainHost;
            }
        }
    } else if (!isHostName(text)) {
        return Fault::notPlainHost;
    }

    ServerHost parsed{std::string(host), std::nullopt};
    // The order of these checks decides which fault is reported. "host:80/x" is not a plain host
    // whatever the setting, and "host:99999" is out of range only where a port is allowed. An
    // empty port passes the digit test, since all_of holds for an empty range, so "host:" gets one
    // of the two port faults.
    if (hasPort) {
        // Anything but digits after the colon is a path, a sign or other text, not a port.
        if (!std::ranges::all_of(port, isDigit)) {
            return Fault::notPlainHost;
        }
        if (!allowsPort) {
            return Fault::portNotTaken;
        }
        parsed.port = parsePort(port);
        if (!parsed.port) {
            return Fault::portOutOfRange;
        }
    }
    return parsed;
}

const std::string& buildDefault(Setting setting)
{
    // There is no default label, so compilers that warn about unhandled enumerators can point out
    // a setting added without a case.
    switch (setting) {
    case Setting::production:
        return BuildInfo::productionServerHost();
    case Setting::development:
        return BuildInfo::developmentServerHost();
    case Setting::localNetwork:
        return BuildInfo::localNetworkServerHost();
    case Setting::loopback:
        return BuildInfo::loopbackServerHost();
    case Setting::movieDatabaseAPI:
        return BuildInfo::movieDatabaseAPIHost();
    case Setting::movieDatabaseSite:
        return BuildInfo::movieDatabaseSiteHost();
    case Setting::movieDatabaseImage:
        return BuildInfo::movieDatabaseImageHost();
    case Setting::shareWeb:
        return BuildInfo::shareWebHost();
    case Setting::videoSiteThumbnail:
        return BuildInfo::videoSiteThumbnailHost();
    case Setting::titleDatabaseSite:
        return BuildInfo::titleDatabaseSiteHost();
    }
    return BuildInfo::productionServerHost();
}

} // namespace

std::span<const Setting> DeploymentHosts::all()
{
    return settings;
}

std::string_view DeploymentHosts::key(Setting setting)
{
    switch (setting) {
    case Setting::production:
        return "VantrelProductionHost";
    case Setting::development:
        return "VantrelDevelopmentHost";
    case Setting::localNetwork:
        return "VantrelLocalNetworkHost";
    case Setting::loopback:
        return "VantrelLoopbackHost";
    case Setting::movieDatabaseAPI:
        return "TMDBAPIHost";
    case Setting::movieDatabaseSite:
        return "TMDBSiteHost";
    case Setting::movieDatabaseImage:
        return "TMDBImageHost";
    case Setting::shareWeb:
        return "VantrelShareHost";
    case Setting::videoSiteThumbnail:
        return "VideoSiteThumbnailHost";
    case Setting::titleDatabaseSite:
        return "IMDbSiteHost";
    }
    return "VantrelProductionHost";
}

bool DeploymentHosts::allowsPort(Setting setting)
{
    // These are the settings whose port the presets in APIConfiguration write into their
    // addresses. For the others a text with a port is refused as a whole, not stripped of its
    // port.
    return setting == Setting::production || setting == Setting::development || setting == Setting::loopback;
}

bool DeploymentHosts::isUsed(Setting setting)
{
    return setting != Setting::loopback;
}

std::optional<ServerHost> DeploymentHosts::parse(std::string_view text, bool allowsPort)
{
    auto parsed = parseHost(text, allowsPort);
    if (auto* host = std::get_if<ServerHost>(&parsed)) {
        return std::move(*host);
    }
    return std::nullopt;
}

std::optional<DeploymentHosts::Fault> DeploymentHosts::fault(std::string_view text, bool allowsPort)
{
    const auto parsed = parseHost(text, allowsPort);
    if (const auto* fault = std::get_if<Fault>(&parsed)) {
        return *fault;
    }
    return std::nullopt;
}

ServerHost DeploymentHosts::resolve(Setting setting, const Bundle& bundle)
{
    if (const auto value = bundle.textValue(key(setting))) {
        if (auto parsed = parse(*value, allowsPort(setting))) {
            return std::move(*parsed);
        }
    }
    // Reached when the key is absent, not text or refused. A default that does not parse is used
    // as it stands, without a port.
    const std::string& fallback = buildDefault(setting);
    // The build checked its options when it was configured.
    return parse(fallback, allowsPort(setting)).value_or(ServerHost{fallback, std::nullopt});
}

void DeploymentHosts::removeInvalid(InfoDictionary& info,
                                    const std::function<void(std::string_view key, Fault fault)>& refused)
{
    // Walking the fixed list instead of the dictionary lets entries be removed inside the loop and
    // leaves unrelated keys alone.
    for (const Setting setting : settings) {
        const std::string_view name = key(setting);
        if (!info.contains(name)) {
            continue;
        }
        const auto value = info.text(name);
        // The key is known to be present here, so a missing text can only mean a value of another
        // type.
        const std::optional<Fault> why = value ? fault(*value, allowsPort(setting)) : Fault::notText;
        if (why) {
            // The entry is gone before the callback runs. The name stays valid because key returns
            // views of string literals, not of the dictionary's own keys.
            info.remove(name);
            if (refused) {
                refused(name, *why);
            }
        }
    }
}

} // namespace Vantrel
