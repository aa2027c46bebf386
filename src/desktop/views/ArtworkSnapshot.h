#pragma once

#include "network/core/URL.h"

#include <filesystem>
#include <optional>

namespace Vantrel::Desktop {

/// In snapshot runs (remote artwork forbidden), the local file that stands for an artwork URL,
/// shown at once instead of loading; none in any other run or when there is no such file.
std::optional<std::filesystem::path> snapshotArtworkFile(const VantrelNetwork::URL& url);

/// The folders whose files the artwork pipeline may read through file URLs: the snapshot asset
/// folder when one is set, and the client's own data folder (downloaded artwork lives there).
std::vector<std::filesystem::path> artworkLocalFileRoots();

} // namespace Vantrel::Desktop
