#pragma once

#include "client/playback/MacPlaybackRequest.h"

#include <optional>

namespace Vantrel {

struct MediaDownload;

/// Turns a downloaded movie or episode into the playback request of its local file.
struct MacDownloadPlaybackRequestFactory {
    MacDownloadPlaybackRequestFactory() = delete;

    /// The request that plays the download's file, resuming where it was left; none when the
    /// download has no playable file, is a whole season, or its asset lacks the ids its media
    /// needs (the movie's; the show's and the episode's). The ids come from the asset, never from
    /// the metadata. Reads nothing from disk.
    static std::optional<MacPlaybackRequest> request(const MediaDownload& download);
};

} // namespace Vantrel
