#pragma once

#include "architecture/runtime/Task.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>

namespace Vantrel {

/// What the self-test's stages call, as four functions, so that any set can stand in for the
/// live one (`MacQualificationLiveServices::make`).
struct MacQualificationServices {
    /// The keychain round trip; synchronous, on the main executor. Throws on failure.
    std::function<void()> verifyKeychain;
    /// The identifier of the user the access token belongs to (GET "/api/me").
    std::function<Architecture::Task<boost::uuids::uuid>()> fetchCurrentUserID;
    /// The number of items on the catalog page of one item.
    std::function<Architecture::Task<std::int64_t>()> fetchMovieCount;
    /// Ends the services' URL session and cancels its transfers; on the main executor.
    std::function<void()> invalidate;
};

} // namespace Vantrel
