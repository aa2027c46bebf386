#pragma once

#include "client/domain/entities/downloads/MediaDownload.h"
#include "network/core/URL.h"

#include <functional>
#include <optional>
#include <vector>

namespace Vantrel {

class APIConfiguration;
struct MacPlaybackRequest;

/// The two source decisions playback preparation makes before it touches the network or the
/// player. Pure functions: no state, no I/O of their own.
namespace MacPlaybackSourcePolicy {

/// The stream URL of a grant, checked and moved onto the API server where needed: http or
/// https with a host and no user, password or fragment; a loopback host (and, in the custom
/// environment, any host but the API host) takes the base URL's scheme, host and port, keeping
/// its own path and query byte for byte; plain http is accepted only on the API host of a base
/// that is itself plain http. Fails with `MacPlaybackIssue::invalidSource`.
VantrelNetwork::URL normalizedGrantURL(const VantrelNetwork::URL& grantURL, const APIConfiguration& configuration);

/// The downloaded file to play for a request: none for trailers and live TV; the named file
/// when it is a file URL that matches (dot segments resolved) a downloaded record of the same
/// asset and `exists` says it is there, else `MacPlaybackIssue::missingLocalFile`; without a
/// named file, the first existing file of the downloaded records of the asset, most recently
/// updated first (ties keep the list's order), or none.
std::optional<VantrelNetwork::URL> localFile(const MacPlaybackRequest& request,
                                             const std::vector<MediaDownload>& downloads,
                                             const std::function<bool(const VantrelNetwork::URL&)>& exists);

} // namespace MacPlaybackSourcePolicy

} // namespace Vantrel
