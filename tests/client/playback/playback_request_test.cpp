/*
 * Checks the playback request as a value: its identity text, its equality, and the video-site URL
 * and fallback derived from it. It also covers the choice between a server trailer and a
 * video-site trailer for a given video. The requests are compared whole, so a field that is
 * wrongly kept or dropped fails the test. One test installs a translator through a static function
 * and has to take it out again, since later tests would see it.
 */
#include "client/playback/MacPlaybackRequest.h"

#include "client/domain/entities/movie/VideoItem.h"
#include "client/text/LocalizedText.h"

#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>

namespace Vantrel {
namespace PlaybackRequestTests {

using Media = MacPlaybackRequest::Media;
using Start = MacPlaybackRequest::StartBehavior;
using VantrelNetwork::URL;

// The IDs are written in lower case here, while the identity texts below expect upper case.
const boost::uuids::uuid movieID = boost::uuids::string_generator()("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const boost::uuids::uuid showID = boost::uuids::string_generator()("11111111-2222-4333-8444-55555555aaaa");
const boost::uuids::uuid episodeID = boost::uuids::string_generator()("bbbbbbbb-cccc-4ddd-8eee-ffff00001111");
const boost::uuids::uuid assetID = boost::uuids::string_generator()("deadbeef-0000-4000-8000-00000000beef");

// Only the kind varies, so two results differ in their metadata exactly when their kinds differ.
TrailerPlaybackMetadata metadata(std::string kind)
{
    return TrailerPlaybackMetadata(std::move(kind), assetID, "trailer-stream", {}, {});
}

// Fills the optional fields with values other than the defaults, so that a derived request which
// should reset them cannot pass by accident.
MacPlaybackRequest request(Media media, std::optional<std::string> fallbackKey = std::nullopt)
{
    return MacPlaybackRequest(std::move(media), "Title", 12, URL("file:///movies/a.mp4"), Start::restart,
                              std::move(fallbackKey));
}

// Identity is the kind followed by its IDs, joined with colons. A live channel without the second
// ID keeps the trailing colon, as in "live:3:", and a video key is used as it stands, leading
// space included.
TEST(MacPlaybackRequest, MediaIdentitiesAndDerivedFlags)
{
    struct Case {
        Media media;
        const char* identity;
        bool isLive;
        bool isEpisode;
        std::optional<MediaDownloadAsset> asset;
    } const cases[] = {
        {Media::movie(movieID), "movie:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", false, false,
         MediaDownloadAsset::movie(movieID)},
        {Media::episode(showID, episodeID),
         "episode:11111111-2222-4333-8444-55555555AAAA:BBBBBBBB-CCCC-4DDD-8EEE-FFFF00001111", false, true,
         MediaDownloadAsset::episode(showID, episodeID)},
        {Media::trailer(metadata("hls")), "trailer:DEADBEEF-0000-4000-8000-00000000BEEF", false, false, std::nullopt},
        {Media::providerTrailer(" dQw4w9WgXcQ"), "youtube: dQw4w9WgXcQ", false, false, std::nullopt},
        {Media::liveTV(3, std::nullopt), "live:3:", true, false, std::nullopt},
        {Media::liveTV(12, showID), "live:12:11111111-2222-4333-8444-55555555AAAA", true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity);
        EXPECT_EQ(c.media.identity(), c.identity);
        // The request adds nothing to the identity of its media, whatever its title, start or
        // fallback key.
        EXPECT_EQ(request(c.media).identity(), c.identity);
        EXPECT_EQ(c.media.isLive(), c.isLive);
        EXPECT_EQ(c.media.isEpisode(), c.isEpisode);
        EXPECT_EQ(c.media.downloadAsset(), c.asset);
        // Progress is recorded for just those media that have a download asset: the movie and the
        // episode, but not trailers or live channels.
        EXPECT_EQ(c.media.recordsProgress(), c.asset.has_value());
    }
    // The movie asset names the movie alone; the episode asset carries no season.
    EXPECT_EQ(MediaDownloadAsset::movie(movieID),
              MediaDownloadAsset(MediaDownloadAsset::Type::movie, movieID, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(MediaDownloadAsset::episode(showID, episodeID),
              MediaDownloadAsset(MediaDownloadAsset::Type::episode, std::nullopt, showID, episodeID, std::nullopt));
}

// Two requests for one movie can be unequal and still share an identity, so the identity cannot
// tell whether the stream path changed. Absent and zero are different values too: 0 in the third
// field makes a request unequal to one without it.
TEST(MacPlaybackRequest, StreamPathMakesRequestsUnequalButKeepsTheIdentity)
{
    const auto plain = MacPlaybackRequest::movie(movieID, "M", std::nullopt, {}, std::nullopt, Start::resume);
    const auto playlist = MacPlaybackRequest::movie(movieID, "M", std::nullopt, {"a", "b"}, std::nullopt, Start::resume);
    EXPECT_NE(plain, playlist);
    EXPECT_EQ(plain.identity(), playlist.identity());
    EXPECT_EQ(plain, MacPlaybackRequest::movie(movieID, "M", std::nullopt, {}, std::nullopt, Start::resume));
    // Every other field counts too.
    EXPECT_NE(plain, MacPlaybackRequest::movie(movieID, "M", 0, {}, std::nullopt, Start::resume));
    EXPECT_NE(plain, MacPlaybackRequest::movie(movieID, "M", std::nullopt, {}, std::nullopt, Start::restart));
    EXPECT_NE(Media::liveTV(3, std::nullopt), Media::liveTV(3, showID));
    EXPECT_EQ(Media::liveTV(3, std::nullopt), Media::liveTV(3, std::nullopt));
}

// Compares the factories with the full constructor. Live TV takes no third field or file and
// resumes, and neither factory sets a fallback key.
TEST(MacPlaybackRequest, FactoriesFillTheFixedFields)
{
    const auto live = MacPlaybackRequest::liveTV(4, "News", showID);
    EXPECT_EQ(live, MacPlaybackRequest(Media::liveTV(4, showID), "News", std::nullopt, std::nullopt, Start::resume,
                                       std::nullopt));
    const auto episode =
        MacPlaybackRequest::episode(showID, episodeID, "E1", 5, URL("file:///e.mp4"), Start::restart);
    EXPECT_EQ(episode, MacPlaybackRequest(Media::episode(showID, episodeID), "E1", 5, URL("file:///e.mp4"),
                                          Start::restart, std::nullopt));
}

// The key comes from the media of a video-site trailer and otherwise from the fallback key, even
// for a movie. Without either there is no URL.
TEST(MacPlaybackRequest, ProviderURLHasTheKeyAsItsOneQueryItem)
{
    struct Case {
        MacPlaybackRequest request;
        std::optional<std::string> url;
    } const cases[] = {
        {request(Media::providerTrailer("dQw4w9WgXcQ")), "https://www.youtube.com/watch?v=dQw4w9WgXcQ"},
        // Characters that would end the value or the query stay inside the one value.
        {request(Media::providerTrailer("a&b#c d=e")), "https://www.youtube.com/watch?v=a%26b%23c%20d%3De"},
        {request(Media::trailer(metadata("hls")), "fallback"), "https://www.youtube.com/watch?v=fallback"},
        {request(Media::trailer(metadata("hls"))), std::nullopt},
        {request(Media::movie(movieID)), std::nullopt},
        {request(Media::movie(movieID), "k"), "https://www.youtube.com/watch?v=k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.identity());
        const auto url = c.request.providerURL();
        // Turns the URL into an optional text, so that an absent URL compares equal to an absent
        // expectation.
        EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, c.url);
    }
}

// The fallback keeps the title and turns the key into the media itself. The third field, the file
// and the restart are dropped, and so is the fallback key, which means that a fallback has no
// further fallback.
TEST(MacPlaybackRequest, ProviderFallbackOnlyForAServerTrailerWithAKey)
{
    const auto fallback = request(Media::trailer(metadata("hls")), "key").providerFallback();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(*fallback, MacPlaybackRequest(Media::providerTrailer("key"), "Title", std::nullopt, std::nullopt,
                                            Start::resume, std::nullopt));
    EXPECT_FALSE(request(Media::trailer(metadata("hls"))).providerFallback());
    EXPECT_FALSE(request(Media::providerTrailer("key"), "other").providerFallback());
    EXPECT_FALSE(request(Media::movie(movieID), "key").providerFallback());
}

// The fixed text "Trailer" is a field apart from the name. Metadata is attached only when a kind
// is given, which makes the video a candidate for the server's own stream.
VideoItem video(std::optional<std::string> site, std::optional<std::string> key, std::optional<std::string> name,
                std::optional<std::string> kind)
{
    return VideoItem(std::move(site), std::move(key), std::string("Trailer"), std::move(name), true, std::nullopt,
                     std::nullopt, std::nullopt, std::nullopt,
                     kind ? std::optional(metadata(*kind)) : std::nullopt);
}

// HLS in any case wins and needs neither site nor key; a key that is present becomes the fallback.
// Any other kind, or none, needs YouTube as the site, in any case, and a key that is not blank
// after trimming, so " \tk2\n" becomes "k2". An empty name is kept as it is, and only a missing
// one is replaced by "Trailer".
TEST(MacPlaybackRequest, TrailerFromAVideo)
{
    struct Case {
        const char* label;
        VideoItem video;
        std::optional<MacPlaybackRequest> expected;
    } const cases[] = {
        {"site YouTube", video("YouTube", "k1", "Teaser", std::nullopt),
         MacPlaybackRequest(Media::providerTrailer("k1"), "Teaser", std::nullopt, std::nullopt, Start::resume,
                            std::nullopt)},
        {"site in capitals, padded key", video("YOUTUBE", " \tk2\n", "Teaser", std::nullopt),
         MacPlaybackRequest(Media::providerTrailer("k2"), "Teaser", std::nullopt, std::nullopt, Start::resume,
                            std::nullopt)},
        {"other site", video("Vimeo", "k3", "Teaser", std::nullopt), std::nullopt},
        {"blank key", video("YouTube", "   ", "Teaser", std::nullopt), std::nullopt},
        {"no key", video("YouTube", std::nullopt, "Teaser", std::nullopt), std::nullopt},
        {"HLS keeps the key as fallback", video("YouTube", "k4", "Teaser", "HLS"),
         MacPlaybackRequest(Media::trailer(metadata("HLS")), "Teaser", std::nullopt, std::nullopt, Start::resume,
                            "k4")},
        {"HLS without a key", video(std::nullopt, std::nullopt, "", "hls"),
         MacPlaybackRequest(Media::trailer(metadata("hls")), "", std::nullopt, std::nullopt, Start::resume,
                            std::nullopt)},
        {"dash plays from the site", video("youtube", "k5", "Teaser", "dash"),
         MacPlaybackRequest(Media::providerTrailer("k5"), "Teaser", std::nullopt, std::nullopt, Start::resume,
                            std::nullopt)},
        {"dash without a key", video(std::nullopt, std::nullopt, "Teaser", "dash"), std::nullopt},
        {"no name", video("YouTube", "k6", std::nullopt, std::nullopt),
         MacPlaybackRequest(Media::providerTrailer("k6"), "Trailer", std::nullopt, std::nullopt, Start::resume,
                            std::nullopt)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MacPlaybackRequest::trailer(c.video), c.expected);
    }
}

TEST(MacPlaybackRequest, AMissingNameIsLookedUp)
{
    // Answers for the one key and declines others, so the French title can only come from looking
    // up "Trailer".
    LocalizedText::installTranslator([](std::string_view key) -> std::optional<std::string> {
        return key == "Trailer" ? std::optional<std::string>("Bande-annonce") : std::nullopt;
    });
    const auto made = MacPlaybackRequest::trailer(video("YouTube", "k", std::nullopt, std::nullopt));
    // Taken out before the assertions, because a failing ASSERT_TRUE returns at once and would
    // leave the translator in place for later tests. The title is read after this and is still
    // French, so it was looked up when the request was made.
    LocalizedText::installTranslator({});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title, "Bande-annonce");
}

} // namespace PlaybackRequestTests
} // namespace Vantrel
