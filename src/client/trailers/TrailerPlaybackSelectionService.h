#pragma once

#include "client/domain/entities/movie/VideoItem.h"
#include "client/domain/entities/playback/LocalTrailerPlayback.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

struct MovieVideo;
struct ShowVideo;
struct ShowSeasonVideo;

/// The trailer list of a title: the movie database's videos and the trailers the server hosts
/// itself merged into one order. Server-hosted trailers come first, then video-site trailers in
/// the preferred language or international ones, newest first. Pure functions; any thread.
///
/// `locale` is the caller's locale identifier ("pt_BR", "en-US"). `systemLocale` stands for the
/// computer's own locale where the caller's is missing; absent means the running process's
/// (`deviceLocaleIdentifier()`), read only when needed.
namespace TrailerPlaybackSelectionService {

using OptionalLocale = std::optional<std::string>;
using SystemLocale = std::optional<std::string_view>;

/// The movie database's videos converted to `VideoItem`s (a show video's publication text read
/// by `parsePublishedAt`), ordered, with the best server-hosted trailer in front in place of the
/// provider videos it stands for.
std::vector<VideoItem> mergedTrailerVideos(const std::vector<MovieVideo>& videos,
                                           const std::vector<LocalTrailerPlayback>& localTrailers,
                                           const OptionalLocale& locale, SystemLocale systemLocale = std::nullopt);
std::vector<VideoItem> mergedTrailerVideos(const std::vector<ShowVideo>& videos,
                                           const std::vector<LocalTrailerPlayback>& localTrailers,
                                           const OptionalLocale& locale, SystemLocale systemLocale = std::nullopt);
std::vector<VideoItem> mergedTrailerVideos(const std::vector<ShowSeasonVideo>& videos,
                                           const std::vector<LocalTrailerPlayback>& localTrailers,
                                           const OptionalLocale& locale, SystemLocale systemLocale = std::nullopt);
/// The same over videos already converted.
std::vector<VideoItem> mergedProviderTrailerVideos(const std::vector<VideoItem>& providerVideos,
                                                   const std::vector<LocalTrailerPlayback>& localTrailers,
                                                   const OptionalLocale& locale,
                                                   SystemLocale systemLocale = std::nullopt);

/// Server-playable trailers first, then the video-site trailers ("YouTube", a type containing
/// "trailer", a key) in the preferred language or international ones; when there are none of
/// those, every video-site trailer. Each part in display order.
std::vector<VideoItem> orderedTrailerVideos(const std::vector<VideoItem>& videos, const OptionalLocale& locale,
                                            SystemLocale systemLocale = std::nullopt);
/// The first of `orderedTrailerVideos`.
std::optional<VideoItem> preferredTrailerVideo(const std::vector<VideoItem>& videos, const OptionalLocale& locale,
                                               SystemLocale systemLocale = std::nullopt);

/// The server-hosted HLS trailer whose locale suits best: the same locale, then the same
/// language, then English; the first of equal rank. A given but blank locale requests none.
std::optional<LocalTrailerPlayback> preferredLocalTrailer(const std::vector<LocalTrailerPlayback>& localTrailers,
                                                          const OptionalLocale& locale,
                                                          SystemLocale systemLocale = std::nullopt);

/// "<trimmed key or <none>>|<stream identifier or provider>": tells whether two videos play the
/// same thing.
std::string playbackIdentity(const VideoItem& video);

/// The text trimmed of white space and line breaks; absent when nothing is left.
std::optional<std::string> nonEmptyTrimmed(const std::optional<std::string>& text);

/// Seconds since 1970, or an internet date-time with or without fractional seconds; absent
/// otherwise (a date without a time included).
std::optional<VideoItem::Date> parsePublishedAt(const std::optional<std::string>& text);

/// The positive resolution nearest the target (at least 1); the larger one of a tie.
std::optional<int> preferredVideoResolution(const std::vector<int>& resolutions, int targetResolution);

/// Whether the server streams the video itself (playback kind "hls" in any case).
bool supportsDownloadedPlayback(const VideoItem& video);

} // namespace TrailerPlaybackSelectionService

} // namespace Vantrel
