#pragma once

#include "architecture/runtime/Task.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace VantrelNetwork {
class NetworkClient;
}

namespace Vantrel {

/// The self-test's catalog check over the probe's own client: the number of items on the first
/// movie page asked for one item (GET "/api/movies" with page 1, per 1, locale "en"), read by
/// the remote catalog repository without a movie-database client. Failures are the client's.
std::function<Architecture::Task<std::int64_t>()>
makeQualificationMovieCount(std::shared_ptr<VantrelNetwork::NetworkClient> client);

} // namespace Vantrel
