/*
 * Asks the kernel over rtnetlink which interfaces carry a default route, sorts them into kinds by
 * their sysfs entries, and reports the result once or on each change. A reading sends three dumps
 * over one short-lived socket: IPv4 routes, IPv6 routes, then links, whose names are matched to
 * the route's interface indexes. The watch keeps a second socket for change notices and uses them
 * only as a wake-up: their content is dropped and the routes are read afresh. Its thread and the
 * returned cancel share an eventfd, which is written before the join.
 */
#include "platform/system/LinuxNetworkPath.h"

#include <linux/if_arp.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <utility>

namespace Vantrel::LinuxNetworkPath {

namespace {

/// A file descriptor closed with its owner.
class Descriptor {
public:
    // Takes ownership of the descriptor; -1 stands for none, so the result of a failed `socket` or
    // `eventfd` can be passed in as it is and tested with the bool conversion.
    explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // Without this test a self-move would close the descriptor and then keep nothing.
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }

private:
    void close() noexcept
    {
        if (fd_ >= 0) {
            ::close(std::exchange(fd_, -1));
        }
    }

    int fd_;
};

// The line comes without its newline, so a sysfs file holding "1\n" compares equal to "1". An
// empty file gives none, as an unreadable one does.
std::optional<std::string> firstLine(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    std::string line;
    if (!stream || !std::getline(stream, line)) {
        return std::nullopt;
    }
    return line;
}

// The name becomes one path component under `class/net`; a slash, "." or ".." would make the
// lookup land on another directory.
bool isUsableName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

/// Sends one dump request and hands every message of the answer to `visit`; false when netlink
/// fails before the end of the dump.
template <class Visit>
bool dump(int fd, std::uint16_t type, const void* payload, std::size_t payloadSize, std::uint32_t sequence, Visit visit)
{
    // Room for a header and at most 64 bytes of payload. The callers send an `rtmsg` or an
    // `ifinfomsg`, both far smaller; a larger request needs a larger array, as the copy below does
    // not check.
    std::array<char, NLMSG_SPACE(64)> request{};
    auto* header = reinterpret_cast<nlmsghdr*>(request.data());
    header->nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(payloadSize));
    header->nlmsg_type = type;
    header->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    header->nlmsg_seq = sequence;
    std::memcpy(NLMSG_DATA(header), payload, payloadSize);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, request.data(), header->nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
        return false;
    }
    alignas(nlmsghdr) std::array<char, 32768> buffer;
    // One dump arrives as several datagrams, each holding several messages, so reading goes on
    // until the kernel's NLMSG_DONE. The message passed to `visit` points into `buffer` and is
    // overwritten by the next receive: visitors copy what they keep.
    for (;;) {
        const ssize_t received = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (received < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Also reached when the receive timeout set by the caller runs out, which reads as
            // EAGAIN; the dump then counts as failed, even if some messages were already visited.
            return false;
        }
        auto length = static_cast<unsigned int>(received);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(message, length);
             message = NLMSG_NEXT(message, length)) {
            // The socket is reused for several dumps, so a message with another number belongs to
            // a different request and must neither be visited nor end this one.
            if (message->nlmsg_seq != sequence) {
                continue;
            }
            if (message->nlmsg_type == NLMSG_DONE) {
                return true;
            }
            if (message->nlmsg_type == NLMSG_ERROR) {
                return false;
            }
            visit(message);
        }
    }
}

/// Each default route's outgoing interfaces, by index.
void collectDefaultRoute(const nlmsghdr* message, std::set<int>& interfaces)
{
    // The length is checked before the cast, so that a message too short for an `rtmsg` is not
    // read past its end.
    if (message->nlmsg_type != RTM_NEWROUTE || message->nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg))) {
        return;
    }
    const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(message));
    // A destination prefix of length 0 matches every address, which is what makes a route the
    // default. The type test drops default routes that lead nowhere, such as unreachable or
    // blackhole ones.
    if (route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST) {
        return;
    }
    // The header field has only 8 bits. A table numbered 1000 does not fit and is given in the
    // RTA_TABLE attribute, which therefore overrides this value when present.
    std::uint32_t table = route->rtm_table;
    // Collected apart first, because the attribute that settles the table may come after the one
    // that names the interface.
    std::set<int> found;
    auto length = static_cast<unsigned int>(RTM_PAYLOAD(message));
    for (auto* attribute = RTM_RTA(route); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == RTA_TABLE && RTA_PAYLOAD(attribute) >= sizeof(std::uint32_t)) {
            std::memcpy(&table, RTA_DATA(attribute), sizeof table);
        } else if (attribute->rta_type == RTA_OIF && RTA_PAYLOAD(attribute) >= sizeof(int)) {
            int index = 0;
            std::memcpy(&index, RTA_DATA(attribute), sizeof index);
            found.insert(index);
        } else if (attribute->rta_type == RTA_MULTIPATH) {
            // A multipath route lists its next hops here instead of in one RTA_OIF; hops through
            // interfaces 2 and 3 add both. The remaining length is lowered before `hop` moves on,
            // since it is computed from the current hop's own length.
            auto remaining = static_cast<int>(RTA_PAYLOAD(attribute));
            for (auto* hop = static_cast<rtnexthop*>(RTA_DATA(attribute)); RTNH_OK(hop, remaining);
                 remaining -= static_cast<int>(RTNH_ALIGN(hop->rtnh_len)), hop = RTNH_NEXT(hop)) {
                found.insert(hop->rtnh_ifindex);
            }
        }
    }
    if (table != RT_TABLE_LOCAL) {
        // Being a set, it holds an interface once even when it carries both an IPv4 and an IPv6
        // default route.
        interfaces.insert(found.begin(), found.end());
    }
}

struct Link {
    std::string name;
    bool isLoopback = false;
};

void collectLink(const nlmsghdr* message, std::map<int, Link>& links)
{
    if (message->nlmsg_type != RTM_NEWLINK || message->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg))) {
        return;
    }
    const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(message));
    Link link;
    link.isLoopback = (info->ifi_flags & IFF_LOOPBACK) != 0 || info->ifi_type == ARPHRD_LOOPBACK;
    auto length = static_cast<unsigned int>(IFLA_PAYLOAD(message));
    for (auto* attribute = IFLA_RTA(info); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == IFLA_IFNAME) {
            const auto* text = static_cast<const char*>(RTA_DATA(attribute));
            // Bounded by the attribute's payload, so the name ends correctly with or without a
            // terminating null.
            link.name.assign(text, strnlen(text, RTA_PAYLOAD(attribute)));
        }
    }
    links[info->ifi_index] = std::move(link);
}

// None means that netlink failed, an empty list that no default route exists. The names come in
// ascending order of interface index, the order of the set.
std::optional<std::vector<std::string>> readDefaultRouteInterfaces()
{
    Descriptor fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!fd) {
        return std::nullopt;
    }
    timeval timeout{2, 0}; // a dump answers at once; never hang the watch on a lost answer
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::set<int> routed;
    std::uint32_t sequence = 1;
    // Each family is asked for separately and adds to the same set. The sequence numbers run 1 for
    // IPv4, 2 for IPv6 and 3 for the links.
    for (const unsigned char family : {AF_INET, AF_INET6}) {
        rtmsg request{};
        request.rtm_family = family;
        if (!dump(fd.get(), RTM_GETROUTE, &request, sizeof request, sequence++,
                  [&](const nlmsghdr* message) { collectDefaultRoute(message, routed); })) {
            return std::nullopt;
        }
    }
    std::map<int, Link> links;
    ifinfomsg linkRequest{};
    linkRequest.ifi_family = AF_UNSPEC;
    if (!dump(fd.get(), RTM_GETLINK, &linkRequest, sizeof linkRequest, sequence++,
              [&](const nlmsghdr* message) { collectLink(message, links); })) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const int index : routed) {
        const auto found = links.find(index);
        // An interface can vanish between the route dump and the link dump; its index then has no
        // link and is passed over.
        if (found != links.end() && !found->second.isLoopback && isUsableName(found->second.name)) {
            names.push_back(found->second.name);
        }
    }
    return names;
}

} // namespace

StreamPlayerNetworkInterfaceType interfaceType(const std::filesystem::path& sysRoot, std::string_view name)
{
    if (!isUsableName(name)) {
        return StreamPlayerNetworkInterfaceType::other;
    }
    const std::filesystem::path entry = sysRoot / "class" / "net" / std::string(name);
    std::error_code error;
    // Tested before the hardware type, because Wi-Fi interfaces usually report the Ethernet type
    // as well and would otherwise count as wired. The error code keeps a failed lookup from
    // throwing; it just counts as absent.
    if (std::filesystem::exists(entry / "wireless", error) || std::filesystem::exists(entry / "phy80211", error)) {
        return StreamPlayerNetworkInterfaceType::wifi;
    }
    std::ifstream uevent(entry / "uevent");
    for (std::string line; std::getline(uevent, line);) {
        if (line == "DEVTYPE=wwan") {
            return StreamPlayerNetworkInterfaceType::cellular;
        }
    }
    // An unreadable `type` file gives none, which equals no string, so the interface falls through
    // to `other`.
    if (firstLine(entry / "type") == std::to_string(ARPHRD_ETHER)) {
        return StreamPlayerNetworkInterfaceType::wiredEthernet;
    }
    return StreamPlayerNetworkInterfaceType::other;
}

// Holds one type per name in the same order, so two wired interfaces give two entries.
StreamPlayerNetworkContext context(const std::filesystem::path& sysRoot, const std::vector<std::string>& interfaces)
{
    std::vector<StreamPlayerNetworkInterfaceType> types;
    types.reserve(interfaces.size());
    for (const std::string& name : interfaces) {
        types.push_back(interfaceType(sysRoot, name));
    }
    return StreamPlayerNetworkContexts::make(!types.empty(), types);
}

// Folds a netlink failure into the empty list; callers cannot tell it from a machine without a
// default route.
std::vector<std::string> defaultRouteInterfaces() { return readDefaultRouteInterfaces().value_or(std::vector<std::string>{}); }

StreamPlayerNetworkContextMonitor::Cancel startWatching(StreamPlayerNetworkContextMonitor::UpdateHandler handler,
                                                        std::filesystem::path sysRoot)
{
    // Shared by the thread and the cancel, so the descriptor stays open until both are done with
    // it.
    auto stop = std::make_shared<Descriptor>(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    Descriptor events(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE));
    // Bound before the thread takes its first reading: a change that happens in between waits in
    // the socket and causes another reading instead of being missed. If binding fails, the socket
    // is dropped and the thread reports just once.
    if (events) {
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
        if (::bind(events.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
            events = Descriptor();
        }
    }
    auto thread = std::make_shared<std::thread>(
        [handler = std::move(handler), sysRoot = std::move(sysRoot), stop, events = std::move(events)]() mutable {
            std::optional<StreamPlayerNetworkContext> reported;
            const auto report = [&] {
                const StreamPlayerNetworkContext now = context(sysRoot, defaultRouteInterfaces());
                // `reported` starts empty and differs from any context, so the first reading is
                // always delivered. Later ones reach the handler only if they differ from the last
                // one delivered.
                if (now != reported) {
                    reported = now;
                    handler(now);
                }
            };
            report();
            if (!events || !*stop) {
                // Without change notices the first reading is all this watch can say.
                pollfd waitForStop{stop->get(), POLLIN, 0};
                while (*stop && ::poll(&waitForStop, 1, -1) < 0 && errno == EINTR) {
                }
                return;
            }
            std::array<pollfd, 2> waits{pollfd{stop->get(), POLLIN, 0}, pollfd{events.get(), POLLIN, 0}};
            alignas(nlmsghdr) std::array<char, 16384> buffer;
            for (;;) {
                if (::poll(waits.data(), waits.size(), -1) < 0) {
                    if (errno == EINTR) {
                        continue;
                    }
                    return;
                }
                // Looked at before the notices, so a stop wins over changes that arrive at the
                // same time and no further report is made.
                if (waits[0].revents != 0) {
                    return;
                }
                // Take every notice queued so far (an overrun reads as ENOBUFS: read again),
                // then look at the routes once.
                while (::recv(events.get(), buffer.data(), buffer.size(), 0) > 0 || errno == ENOBUFS || errno == EINTR) {
                }
                report();
            }
        });
    // The thread waits without a timeout, so the write has to come before the join or the join
    // would not return. Call it from a thread other than the handler's, and before the last copy
    // goes: destroying a joinable `std::thread` terminates the process.
    return [stop, thread] {
        if (*stop) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(stop->get(), &one, sizeof one);
        }
        // A later second call finds the thread joined already and does nothing more.
        if (thread->joinable()) {
            thread->join();
        }
    };
}

} // namespace Vantrel::LinuxNetworkPath
