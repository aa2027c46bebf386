#include "network/core/Data.h"

#include <atomic>

namespace VantrelNetwork {

const std::string& Data::emptyBytes() noexcept
{
    static const std::string* empty = new std::string(); // never destroyed, like every process-wide object
    return *empty;
}

std::string Data::bytes() &&
{
    std::shared_ptr<const std::string> held = std::move(bytes_);
    if (!held) {
        return std::string();
    }
    if (held.use_count() == 1) {
        // Pairs with the release of the last other holder when it let go: its reads of the
        // bytes happen before the move below.
        std::atomic_thread_fence(std::memory_order_acquire);
        // The only holder: nobody else can read these bytes any more. The string was made
        // non-const (see the constructor), so it may be moved from.
        return std::move(const_cast<std::string&>(*held));
    }
    return *held;
}

} // namespace VantrelNetwork
