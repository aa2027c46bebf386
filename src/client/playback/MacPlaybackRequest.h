#pragma once

#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/domain/entities/playback/TrailerPlaybackMetadata.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Vantrel {

struct VideoItem;

/// The one value every screen hands to playback: what to play, its title, where to resume, a
/// downloaded file the caller wants played, and the video-site key to fall back to when a
/// server trailer cannot be played. A plain value: no services, no I/O.
struct MacPlaybackRequest {
    enum class StartBehavior { resume, restart };

    /// What to play.
    class Media {
    public:
        /// A library movie; `streamPath` names a playlist below the movie's stream (empty: its
        /// default stream).
        struct Movie {
            boost::uuids::uuid movieID;
            std::vector<std::string> streamPath;
            friend bool operator==(const Movie&, const Movie&) = default;
        };
        struct Episode {
            boost::uuids::uuid showID;
            boost::uuids::uuid episodeID;
            friend bool operator==(const Episode&, const Episode&) = default;
        };
        /// A trailer the server streams itself.
        struct Trailer {
            TrailerPlaybackMetadata playback;
            friend bool operator==(const Trailer&, const Trailer&) = default;
        };
        /// A trailer on the video site, by its video key.
        struct ProviderTrailer {
            std::string key;
            friend bool operator==(const ProviderTrailer&, const ProviderTrailer&) = default;
        };
        /// A shared live-TV slot, with the channel wanted on it (absent: whatever it plays).
        struct LiveTV {
            std::int64_t slotNumber;
            std::optional<boost::uuids::uuid> channelID;
            friend bool operator==(const LiveTV&, const LiveTV&) = default;
        };
        using Case = std::variant<Movie, Episode, Trailer, ProviderTrailer, LiveTV>;

        static Media movie(const boost::uuids::uuid& movieID, std::vector<std::string> streamPath = {})
        {
            return Media(Movie{movieID, std::move(streamPath)});
        }
        static Media episode(const boost::uuids::uuid& showID, const boost::uuids::uuid& episodeID)
        {
            return Media(Episode{showID, episodeID});
        }
        static Media trailer(TrailerPlaybackMetadata playback) { return Media(Trailer{std::move(playback)}); }
        static Media providerTrailer(std::string key) { return Media(ProviderTrailer{std::move(key)}); }
        static Media liveTV(std::int64_t slotNumber, std::optional<boost::uuids::uuid> channelID)
        {
            return Media(LiveTV{slotNumber, channelID});
        }

        const Case& value() const noexcept { return case_; }
        const Movie* asMovie() const noexcept { return std::get_if<Movie>(&case_); }
        const Episode* asEpisode() const noexcept { return std::get_if<Episode>(&case_); }
        const Trailer* asTrailer() const noexcept { return std::get_if<Trailer>(&case_); }
        const ProviderTrailer* asProviderTrailer() const noexcept { return std::get_if<ProviderTrailer>(&case_); }
        const LiveTV* asLiveTV() const noexcept { return std::get_if<LiveTV>(&case_); }

        /// The stable identity of what is played: "movie:<id>", "episode:<show>:<episode>",
        /// "trailer:<asset id>", "youtube:<key>" or "live:<slot>:<channel or nothing>", with
        /// identifiers in upper-case text. A movie's stream path does not enter it.
        std::string identity() const;
        bool isLive() const noexcept { return asLiveTV() != nullptr; }
        bool isEpisode() const noexcept { return asEpisode() != nullptr; }
        /// The download asset of a movie or an episode; absent for trailers and live TV.
        std::optional<MediaDownloadAsset> downloadAsset() const;
        /// Only movies and episodes record playback progress.
        bool recordsProgress() const noexcept { return asMovie() != nullptr || asEpisode() != nullptr; }

        friend bool operator==(const Media&, const Media&) = default;

    private:
        explicit Media(Case value) : case_(std::move(value)) {}

        Case case_;
    };

    MacPlaybackRequest(Media media, std::string title, std::optional<std::int64_t> resumeMinute,
                       std::optional<VantrelNetwork::URL> localFileURL, StartBehavior startBehavior,
                       std::optional<std::string> providerFallbackKey)
        : media(std::move(media)), title(std::move(title)), resumeMinute(resumeMinute),
          localFileURL(std::move(localFileURL)), startBehavior(startBehavior),
          providerFallbackKey(std::move(providerFallbackKey))
    {
    }

    static MacPlaybackRequest movie(const boost::uuids::uuid& movieID, std::string title,
                                    std::optional<std::int64_t> resumeMinute, std::vector<std::string> streamPath,
                                    std::optional<VantrelNetwork::URL> localFileURL, StartBehavior startBehavior);
    static MacPlaybackRequest episode(const boost::uuids::uuid& showID, const boost::uuids::uuid& episodeID,
                                      std::string title, std::optional<std::int64_t> resumeMinute,
                                      std::optional<VantrelNetwork::URL> localFileURL, StartBehavior startBehavior);
    static MacPlaybackRequest liveTV(std::int64_t slotNumber, std::string title,
                                     std::optional<boost::uuids::uuid> channelID);
    /// The request that plays a title's video: from the server when it carries HLS playback
    /// metadata (keeping a video-site key as fallback), else from the video site when it is a
    /// YouTube video with a key; absent when neither.
    static std::optional<MacPlaybackRequest> trailer(const VideoItem& video);

    std::string identity() const { return media.identity(); }
    /// The trailer's watch page on the video site, for a video-site trailer or a fallback key.
    std::optional<VantrelNetwork::URL> providerURL() const;
    /// For a server trailer with a fallback key: the video-site request of that key, with the
    /// same title and nothing else.
    std::optional<MacPlaybackRequest> providerFallback() const;

    Media media;
    std::string title;
    std::optional<std::int64_t> resumeMinute;
    std::optional<VantrelNetwork::URL> localFileURL;
    StartBehavior startBehavior;
    std::optional<std::string> providerFallbackKey;

    friend bool operator==(const MacPlaybackRequest&, const MacPlaybackRequest&) = default;
};

} // namespace Vantrel
