#pragma once

#include "network/core/Data.h"

#include <functional>
#include <optional>

namespace Vantrel::Desktop {

/// Taking the profile photo with a camera. The client has no camera capture on this system, so
/// a capture never starts: `begin` refuses at once and keeps nothing, and the page says the
/// camera is not available.
class ProfileCameraPicker {
public:
    /// The captured picture, or none when the capture was cancelled.
    using Completion = std::function<void(std::optional<VantrelNetwork::Data>)>;

    /// Starts a capture that ends in `completion`; whether it started.
    bool begin(const Completion& completion)
    {
        (void)completion;
        return false;
    }
    /// Ends a running capture without calling its completion; none runs here.
    void cancel() noexcept {}
};

} // namespace Vantrel::Desktop
