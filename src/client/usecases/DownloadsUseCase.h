#pragma once

#include "architecture/runtime/Task.h"
#include "client/downloads/MediaDownload.h"

#include <vector>

namespace Vantrel {

/// What the rest of the application asks of downloads. Until the downloads engine takes over
/// this use case it knows no records, so playback goes to the server.
class DownloadsUseCase {
public:
    virtual ~DownloadsUseCase() = default;

    /// The signed-in account's download records.
    virtual Architecture::Task<std::vector<MediaDownload>> downloads();
};

} // namespace Vantrel
