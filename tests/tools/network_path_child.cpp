// Watches the network path inside a fresh network namespace (started under `unshare -rnm` with
// its own sysfs) while it gives itself a default route over a veth pair and takes it away again.
// Prints each context the watch reports, one a line, then "done".

#include "platform/system/LinuxNetworkPath.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex mutex;
std::condition_variable changed;
std::vector<Vantrel::StreamPlayerNetworkContext> seen;

bool waitFor(Vantrel::StreamPlayerNetworkContext context)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return !seen.empty() && seen.back() == context; });
}

} // namespace

int main()
{
    using Vantrel::StreamPlayerNetworkContext;
    auto cancel = Vantrel::LinuxNetworkPath::startWatching([](StreamPlayerNetworkContext context) {
        std::lock_guard lock(mutex);
        seen.push_back(context);
        std::printf("%s\n", std::string(Vantrel::rawValue(context)).c_str());
        std::fflush(stdout);
        changed.notify_all();
    });
    if (!waitFor(StreamPlayerNetworkContext::unknown)) {
        return 1;
    }
    if (std::system("ip link add v0 type veth peer name v1 && ip link set v0 up && ip link set v1 up && "
                    "ip addr add 10.9.0.1/24 dev v0 && ip route add default via 10.9.0.2 dev v0") != 0 ||
        !waitFor(StreamPlayerNetworkContext::ethernet)) {
        return 2;
    }
    if (std::system("ip route del default") != 0 || !waitFor(StreamPlayerNetworkContext::unknown)) {
        return 3;
    }
    cancel();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
