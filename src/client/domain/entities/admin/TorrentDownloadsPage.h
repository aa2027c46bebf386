#pragma once

// One page of the server's acquisition job list, and the server's state during a controlled
// shutdown.

#include "client/domain/entities/admin/AdminCoding.h"
#include "client/domain/entities/admin/TorrentDownload.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The paging of a job list.
using TorrentDownloadsMetadata = AdminPageNumbers;

/// The jobs of one page in the server's order; one job that fails to decode fails the page.
struct TorrentDownloadsPage {
    std::vector<TorrentDownload> items{};
    TorrentDownloadsMetadata metadata{};

    static constexpr std::string_view typeName = "TorrentDownloadsPage";
    static TorrentDownloadsPage decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const TorrentDownloadsPage&, const TorrentDownloadsPage&) = default;
};

/// The server's job admission and drain state. Preparing a shutdown stops admitting new jobs
/// while running work drains; it does not stop the server.
struct ShutdownStatus {
    bool acceptingJobs = false;
    std::int64_t activeJobCount = 0;
    /// People with recent playback activity (not a count of open players).
    std::optional<std::int64_t> activePlaybackCount{};
    bool safeToShutdown = false;

    static constexpr std::string_view typeName = "ShutdownStatus";
    static ShutdownStatus decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShutdownStatus&, const ShutdownStatus&) = default;
};

} // namespace Vantrel
