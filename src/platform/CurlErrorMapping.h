#pragma once

#include "network/core/URLError.h"

namespace Vantrel {

/// The URL-loading error code for a failed libcurl transfer: `curlCode` is the transfer's
/// `CURLcode`, `osErrno` the system error of its last socket operation (0 when none).
VantrelNetwork::URLError::Code urlErrorCodeForCurlResult(int curlCode, long osErrno) noexcept;

} // namespace Vantrel
