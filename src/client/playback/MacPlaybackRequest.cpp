/*
 * Builds playback requests and derives from them a stable identity, a download asset and a
 * video-site address. The factories fill in the fields that do not apply to their kind of media
 * with fixed values, so callers cannot combine them wrongly. For a title's video, trailer picks
 * the source and may keep a video-site key beside a server stream; providerFallback later turns
 * that key into a request of its own, and providerURL turns it into a watch page address.
 */
#include "client/playback/MacPlaybackRequest.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/movie/VideoItem.h"
#include "client/text/LocalizedText.h"
#include "network/request/GetRequest.h"
#include "network/support/Text.h"

namespace Vantrel {

using AccountCoding::uuidText;
using VantrelNetwork::Text::asciiLowercased;
using VantrelNetwork::URL;

namespace {

/// The video site.
const URL& providerWatchPage()
{
    // Created on first use and deliberately not deleted, so the reference stays valid even while
    // other static objects are being destroyed at exit.
    static const auto* page = new URL("https://www.youtube.com");
    return *page;
}

/// The watch page of one video: its key is the one query item "v".
struct WatchPageRequest final : VantrelNetwork::GetRequest {
    explicit WatchPageRequest(std::string key) : key(std::move(key)) {}
    std::string path() const override { return "/watch"; }
    std::optional<std::vector<VantrelNetwork::URLQueryItem>> queryItems() const override
    {
        // With the path above, a key of abc gives /watch?v=abc.
        return std::vector<VantrelNetwork::URLQueryItem>{{"v", key}};
    }
    std::string key;
};

} // namespace

std::string MacPlaybackRequest::Media::identity() const
{
    // std::visit needs an overload for each alternative of Case, so adding a new kind of media
    // fails to compile until it gets an identity here.
    struct Visitor {
        std::string operator()(const Movie& movie) const { return "movie:" + uuidText(movie.movieID); }
        std::string operator()(const Episode& episode) const
        {
            return "episode:" + uuidText(episode.showID) + ":" + uuidText(episode.episodeID);
        }
        std::string operator()(const Trailer& trailer) const
        {
            return "trailer:" + uuidText(trailer.playback.trailerAssetID);
        }
        std::string operator()(const ProviderTrailer& trailer) const { return "youtube:" + trailer.key; }
        std::string operator()(const LiveTV& live) const
        {
            // The second colon stays even without a channel, so slot 3 gives "live:3:" and cannot
            // be confused with the same slot on a named channel.
            return "live:" + std::to_string(live.slotNumber) + ":" + (live.channelID ? uuidText(*live.channelID) : "");
        }
    };
    return std::visit(Visitor{}, case_);
}

std::optional<MediaDownloadAsset> MacPlaybackRequest::Media::downloadAsset() const
{
    if (const Movie* movie = asMovie()) {
        return MediaDownloadAsset::movie(movie->movieID);
    }
    if (const Episode* episode = asEpisode()) {
        return MediaDownloadAsset::episode(episode->showID, episode->episodeID);
    }
    return std::nullopt;
}

MacPlaybackRequest MacPlaybackRequest::movie(const boost::uuids::uuid& movieID, std::string title,
                                             std::optional<std::int64_t> resumeMinute,
                                             std::vector<std::string> streamPath,
                                             std::optional<URL> localFileURL, StartBehavior startBehavior)
{
    return MacPlaybackRequest(Media::movie(movieID, std::move(streamPath)), std::move(title), resumeMinute,
                              std::move(localFileURL), startBehavior, std::nullopt);
}

MacPlaybackRequest MacPlaybackRequest::episode(const boost::uuids::uuid& showID, const boost::uuids::uuid& episodeID,
                                               std::string title, std::optional<std::int64_t> resumeMinute,
                                               std::optional<URL> localFileURL, StartBehavior startBehavior)
{
    return MacPlaybackRequest(Media::episode(showID, episodeID), std::move(title), resumeMinute,
                              std::move(localFileURL), startBehavior, std::nullopt);
}

MacPlaybackRequest MacPlaybackRequest::liveTV(std::int64_t slotNumber, std::string title,
                                              std::optional<boost::uuids::uuid> channelID)
{
    // Live TV has no minute to resume and no downloaded file, so both are left absent.
    return MacPlaybackRequest(Media::liveTV(slotNumber, channelID), std::move(title), std::nullopt, std::nullopt,
                              StartBehavior::resume, std::nullopt);
}

std::optional<MacPlaybackRequest> MacPlaybackRequest::trailer(const VideoItem& video)
{
    std::optional<std::string> key;
    // The key counts only when the site is YouTube in any letter case. Surrounding whitespace is
    // trimmed first, so a key of blanks alone is treated as no key.
    if (video.site && asciiLowercased(*video.site) == "youtube" && video.key) {
        std::string value(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*video.key));
        if (!value.empty()) {
            key = std::move(value);
        }
    }
    std::string title = video.name ? *video.name : LocalizedText::resolved("Trailer");
    // Server playback is tried before the video site. The key, if there is one, travels along as
    // the fallback, which is why it had to be worked out before this choice.
    if (video.playback && asciiLowercased(video.playback->kind) == "hls") {
        return MacPlaybackRequest(Media::trailer(*video.playback), std::move(title), std::nullopt, std::nullopt,
                                  StartBehavior::resume, std::move(key));
    }
    // Here the key is itself the media, so no fallback key is stored: there would be nothing
    // further to fall back to.
    if (key) {
        return MacPlaybackRequest(Media::providerTrailer(std::move(*key)), std::move(title), std::nullopt,
                                  std::nullopt, StartBehavior::resume, std::nullopt);
    }
    return std::nullopt;
}

std::optional<URL> MacPlaybackRequest::providerURL() const
{
    const Media::ProviderTrailer* trailer = media.asProviderTrailer();
    // A video-site trailer uses its own key even if a fallback key is set; other media use the
    // fallback key, which may be absent.
    const std::optional<std::string> key = trailer ? std::optional(trailer->key) : providerFallbackKey;
    if (!key) {
        return std::nullopt;
    }
    // Building the address can throw. Callers get an absent URL instead, the same answer as for a
    // request without a key.
    try {
        return WatchPageRequest(*key).asURLRequest(providerWatchPage()).url();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<MacPlaybackRequest> MacPlaybackRequest::providerFallback() const
{
    if (!media.asTrailer() || !providerFallbackKey) {
        return std::nullopt;
    }
    // The new request holds a video-site trailer and no fallback key, so calling providerFallback
    // on it yields nothing and falling back cannot loop.
    return MacPlaybackRequest(Media::providerTrailer(*providerFallbackKey), title, std::nullopt, std::nullopt,
                              StartBehavior::resume, std::nullopt);
}

} // namespace Vantrel
