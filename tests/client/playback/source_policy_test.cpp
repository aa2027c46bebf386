/*
 * Checks how a playback source is chosen: which URL a stream grant turns into, and which
 * downloaded file plays instead of a stream. The grant test runs a table through the URL rules
 * under different base URLs and environments, where a rejected grant throws an issue. The file
 * tests build download records and pass them to the policy with a fake disk, which answers whether
 * a file exists and logs the question, so they pin both the choice and the order of the lookups.
 * The last test covers the file URL and the ranking that a download record works out for itself.
 */
#include "client/playback/MacPlaybackSourcePolicy.h"

#include "client/config/APIConfiguration.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/playback/MacPlaybackRequest.h"

#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>

namespace Vantrel {
namespace {

using Environment = VantrelNetwork::NetworkEnvironment;
using Start = MacPlaybackRequest::StartBehavior;
using VantrelNetwork::URL;

// Base and environment are built from the same URL, so within a row the two cannot disagree.
APIConfiguration configuration(const char* base, Environment::Kind kind)
{
    const URL url(base);
    switch (kind) {
    case Environment::Kind::production:
        return APIConfiguration(url, std::nullopt, "en", Environment::production(url));
    case Environment::Kind::development:
        return APIConfiguration(url, std::nullopt, "en", Environment::development(url));
    case Environment::Kind::custom:
        break;
    }
    return APIConfiguration(url); // without an environment: custom
}

/// Runs `call` and expects it to fail with `issue`.
template <class Call>
void expectIssue(const Call& call, const MacPlaybackIssue& issue)
{
    // A call that returns normally reaches ADD_FAILURE. An exception of another type is not caught
    // here and leaves the test body, which GoogleTest also reports as a failure.
    try {
        call();
        ADD_FAILURE() << "no issue";
    } catch (const MacPlaybackIssue& thrown) {
        EXPECT_EQ(thrown, issue);
    }
}

TEST(MacPlaybackSourcePolicy, NormalizesGrantURLs)
{
    using K = Environment::Kind;
    struct Case {
        const char* grant;
        const char* base;
        K environment;
        const char* expected; // nullptr: rejected
    } const cases[] = {
        {"https://api.example.com/s/a.m3u8?t=1", "https://api.example.com", K::production,
         "https://api.example.com/s/a.m3u8?t=1"},
        {"HTTPS://API.EXAMPLE.COM/s/a.m3u8", "https://api.example.com", K::production, "HTTPS://API.EXAMPLE.COM/s/a.m3u8"},
        {"https://cdn.example.net/s/a.m3u8", "https://api.example.com", K::production, "https://cdn.example.net/s/a.m3u8"},
        {"https://cdn.example.net/s/a.m3u8", "https://api.example.com", K::development, "https://cdn.example.net/s/a.m3u8"},
        {"https://cdn.example.net/s/a.m3u8", "https://api.example.com", K::custom, "https://api.example.com/s/a.m3u8"},
        {"http://api.example.com/s/a.m3u8", "https://api.example.com", K::production, nullptr},
        {"http://cdn.example.net/s/a.m3u8", "https://api.example.com", K::production, nullptr},
        // Loopback grants move onto the API host and port, path and query byte for byte.
        {"http://127.0.0.1:8080/s/a%20b.m3u8?x=%2F&y", "https://api.example.com", K::production,
         "https://api.example.com/s/a%20b.m3u8?x=%2F&y"},
        {"https://LOCALHOST/s", "https://api.example.com:8443", K::development, "https://api.example.com:8443/s"},
        {"http://[::1]:9/s", "https://api.example.com", K::production, "https://api.example.com/s"},
        {"http://127.0.0.1:8080/s/a.m3u8?q=1", "http://192.168.1.20:3006", K::custom,
         "http://192.168.1.20:3006/s/a.m3u8?q=1"},
        {"http://192.168.1.7:3006/s", "http://nas.local:3006", K::custom, "http://nas.local:3006/s"},
        {"http://nas.local:3006/s", "http://nas.local:3006", K::custom, "http://nas.local:3006/s"},
        {"http://NAS.local:3006/s", "http://nas.local:3006", K::custom, "http://NAS.local:3006/s"},
        {"http://192.168.1.7/s", "https://api.example.com", K::custom, "https://api.example.com/s"},
        // An IPv6 base host compares without its brackets.
        {"http://[::1]:3006/s", "http://[::1]:3006", K::custom, "http://[::1]:3006/s"},
        {"http://[fd00::2]:3006/s", "http://[FD00::2]:3006", K::custom, "http://[fd00::2]:3006/s"},
        // The base's own path is not applied.
        {"http://127.0.0.1/s/a", "https://api.example.com/v1/", K::production, "https://api.example.com/s/a"},
        // A plain-http base that writes its scheme in capitals is not plain "http".
        {"http://localhost/s", "HTTP://nas.local:3006", K::custom, nullptr},
        {"ftp://api.example.com/s", "https://api.example.com", K::production, nullptr},
        {"//api.example.com/s", "https://api.example.com", K::production, nullptr},
        {"file:///tmp/a.m3u8", "https://api.example.com", K::production, nullptr},
        {"/s/a.m3u8", "https://api.example.com", K::custom, nullptr},
        {"https://user@api.example.com/s", "https://api.example.com", K::production, nullptr},
        {"https://user:pw@api.example.com/s", "https://api.example.com", K::production, nullptr},
        {"https://@api.example.com/s", "https://api.example.com", K::production, nullptr},
        {"https://:@api.example.com/s", "https://api.example.com", K::production, nullptr},
        {"https://api.example.com/s#", "https://api.example.com", K::production, nullptr},
        {"https://api.example.com/s#t=3", "https://api.example.com", K::production, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grant) + " on " + c.base);
        const auto config = configuration(c.base, c.environment);
        if (!c.expected) {
            expectIssue([&] { MacPlaybackSourcePolicy::normalizedGrantURL(URL(c.grant), config); },
                        MacPlaybackIssue::invalidSource());
            // `expected` is null for a rejected grant, and the comparison below would read text
            // through that null pointer.
            continue;
        }
        // Compared as text rather than as URLs, so a changed letter case or a decoded %2F fails
        // the row.
        EXPECT_EQ(MacPlaybackSourcePolicy::normalizedGrantURL(URL(c.grant), config).absoluteString(), c.expected);
    }
}

const boost::uuids::uuid movieID = boost::uuids::string_generator()("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
// Differs from `movieID` only in the last digit, so a match on part of the id would pick the wrong
// movie's file.
const boost::uuids::uuid otherMovieID = boost::uuids::string_generator()("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4e");
const boost::uuids::uuid episodeShowID = boost::uuids::string_generator()("11111111-2222-4333-8444-55555555aaaa");
const boost::uuids::uuid episodeID = boost::uuids::string_generator()("bbbbbbbb-cccc-4ddd-8eee-ffff00001111");

// The job is always `queued`; the download's own state is assigned afterwards, so a test can pair
// any state with any path. A missing path and an empty one are separate inputs, and `updated` is
// the age that the newest-first choice and the preference tie-break work on.
MediaDownload record(MediaDownloadAsset asset, MediaDownloadState state, std::optional<std::string> path,
                     std::int64_t updated)
{
    MediaDownload download(DownloadPreparationJob("job", DownloadJobStatus::queued, std::nullopt, std::nullopt,
                                                  std::nullopt, std::move(asset), std::nullopt, std::nullopt,
                                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt),
                           VantrelNetwork::Date(std::chrono::seconds(updated)));
    download.state = state;
    download.localFilePath = std::move(path);
    return download;
}

MacPlaybackRequest movie(std::optional<URL> file = std::nullopt)
{
    return MacPlaybackRequest::movie(movieID, "M", std::nullopt, {}, std::move(file), Start::resume);
}

/// An `exists` that answers from a set of present files and records every question.
struct Disk {
    std::vector<std::string> present;
    std::vector<std::string> asked;

    std::function<bool(const URL&)> exists()
    {
        // The returned function holds a pointer to this Disk, so the Disk must outlive it and stay
        // where it is. Files match by exact URL text, which is why rows spell `present` just like
        // the request.
        return [this](const URL& url) {
            // Logged before the lookup, so questions about missing files count too.
            asked.push_back(url.absoluteString());
            return std::ranges::find(present, url.absoluteString()) != present.end();
        };
    }
};

/// Without a named file the newest downloaded file of the movie that exists plays; a named
/// file plays only when a downloaded record of the movie names exactly it and it exists.
TEST(MacPlaybackSourcePolicy, PlaysADownloadedFileOfTheMovieThatExists)
{
    using S = MediaDownloadState;
    const auto asset = MediaDownloadAsset::movie(movieID);
    // Only new (500), old (100) and tie (100) can play. The records with later times, 900 to 999,
    // are there to be skipped: unfinished, failed, another movie's, or without a usable path. Old
    // and tie share a time, so their order in this list decides, and old is asked about first.
    const std::vector<MediaDownload> byAge = {
        record(asset, S::downloaded, "/d/old.mp4", 100),
        record(asset, S::downloading, "/d/partial.mp4", 900),
        record(MediaDownloadAsset::movie(otherMovieID), S::downloaded, "/d/other.mp4", 999),
        record(asset, S::downloaded, "", 950),
        record(asset, S::downloaded, std::nullopt, 960),
        record(asset, S::downloaded, "/d/new.mp4", 500),
        record(asset, S::failed, "/d/failed.mp4", 990),
        record(asset, S::downloaded, "/d/tie.mp4", 100),
    };
    // Records hold plain paths while requests hold URLs, so "100% real.mp4" has to match
    // "100%25%20real.mp4".
    const std::vector<MediaDownload> named = {
        record(asset, S::downloaded, "/d/movies/a.mp4", 1),
        record(asset, S::downloading, "/d/movies/partial.mp4", 2),
        record(MediaDownloadAsset::movie(otherMovieID), S::downloaded, "/d/movies/other.mp4", 3),
        record(asset, S::downloaded, "/d/movies/100% real.mp4", 4),
    };
    using Files = std::vector<std::string>;
    struct Case {
        const std::vector<MediaDownload>* downloads;
        std::optional<std::string> named; // the request's file
        Files present;
        std::optional<std::string> chosen; // none: no file, or a named file refused as missing
        // An empty list on a refused row means the records ruled the file out before the disk was
        // asked.
        Files asked;
    } const cases[] = {
        {&byAge, std::nullopt, {"file:///d/new.mp4", "file:///d/old.mp4"}, "file:///d/new.mp4", {"file:///d/new.mp4"}},
        {&byAge, std::nullopt, {"file:///d/old.mp4", "file:///d/tie.mp4"}, "file:///d/old.mp4", {"file:///d/new.mp4", "file:///d/old.mp4"}},
        {&byAge, std::nullopt, {"file:///d/tie.mp4"}, "file:///d/tie.mp4", {"file:///d/new.mp4", "file:///d/old.mp4", "file:///d/tie.mp4"}},
        {&byAge, std::nullopt, {}, std::nullopt, {"file:///d/new.mp4", "file:///d/old.mp4", "file:///d/tie.mp4"}},
        {&named, "file:///d/movies/a.mp4", {"file:///d/movies/a.mp4"}, "file:///d/movies/a.mp4", {"file:///d/movies/a.mp4"}},
        // Dot segments are standardised.
        {&named, "file:///d/movies/./x/../a.mp4", {"file:///d/movies/./x/../a.mp4"}, "file:///d/movies/./x/../a.mp4",
         {"file:///d/movies/./x/../a.mp4"}},
        {&named, "FILE:///d/movies/a.mp4", {"FILE:///d/movies/a.mp4"}, "FILE:///d/movies/a.mp4", {"FILE:///d/movies/a.mp4"}},
        {&named, "file:///d/movies/100%25%20real.mp4", {"file:///d/movies/100%25%20real.mp4"},
         "file:///d/movies/100%25%20real.mp4", {"file:///d/movies/100%25%20real.mp4"}},
        {&named, "file:///d/movies/a.mp4", {}, std::nullopt, {"file:///d/movies/a.mp4"}},
        {&named, "file:///d/movies/partial.mp4", {"file:///d/movies/partial.mp4"}, std::nullopt, {}},
        {&named, "file:///d/movies/other.mp4", {"file:///d/movies/other.mp4"}, std::nullopt, {}},
        {&named, "file:///d/elsewhere.mp4", {"file:///d/elsewhere.mp4"}, std::nullopt, {}},
        {&named, "https://cdn.example.net/d/movies/a.mp4", {"https://cdn.example.net/d/movies/a.mp4"}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.value_or("newest of " + std::to_string(c.present.size()) + " present"));
        Disk disk{c.present, {}};
        // Wrapped so that either branch below can make the call, and makes it once; a second call
        // would add to `asked` and break the last check.
        const auto localFile = [&] {
            return MacPlaybackSourcePolicy::localFile(movie(c.named ? std::optional(URL(*c.named)) : std::nullopt), *c.downloads,
                                                      disk.exists());
        };
        // A named file that cannot play throws, whereas finding nothing without a named file is an
        // ordinary empty result.
        if (c.named && !c.chosen) {
            expectIssue(localFile, MacPlaybackIssue::missingLocalFile());
        } else {
            EXPECT_EQ(localFile(), c.chosen ? std::optional(URL(*c.chosen)) : std::nullopt);
        }
        EXPECT_EQ(disk.asked, c.asked);
    }
}

TEST(MacPlaybackSourcePolicy, ServesOnlyMoviesAndEpisodesFromTheirOwnAssets)
{
    using S = MediaDownloadState;
    // Carries the same show and episode ids as the episode request below plus a trailing 1, and
    // that difference alone must keep them from matching.
    const auto seasonAsset = MediaDownloadAsset(MediaDownloadAsset::Type::episode, std::nullopt, episodeShowID, episodeID, 1);
    const std::vector<MediaDownload> downloads = {
        record(seasonAsset, S::downloaded, "/d/season.mp4", 1),
        record(MediaDownloadAsset::movie(movieID), S::downloaded, "/d/movie.mp4", 1),
    };
    // The trailer names a file that is downloaded and present, yet the expected result is no file
    // rather than the missing-file issue a movie request would raise.
    const MacPlaybackRequest requests[] = {
        MacPlaybackRequest::liveTV(3, "Live", std::nullopt),
        MacPlaybackRequest(MacPlaybackRequest::Media::providerTrailer("k"), "T", std::nullopt, URL("file:///d/movie.mp4"),
                           Start::resume, std::nullopt),
        MacPlaybackRequest::episode(episodeShowID, episodeID, "E", std::nullopt, std::nullopt, Start::resume),
    };
    for (const auto& request : requests) {
        // Both files are present, so an empty result cannot be blamed on the disk.
        Disk disk{{"file:///d/season.mp4", "file:///d/movie.mp4"}, {}};
        EXPECT_EQ(MacPlaybackSourcePolicy::localFile(request, downloads, disk.exists()), std::nullopt);
        EXPECT_TRUE(disk.asked.empty());
    }
}

TEST(MediaDownload, PlayableFileURLAndPreference)
{
    using S = MediaDownloadState;
    const auto asset = MediaDownloadAsset::movie(movieID);
    // An unescaped # or ? would start a fragment or a query and cut the path short, so they become
    // %23 and %3F; the slashes stay.
    EXPECT_EQ(record(asset, S::downloaded, "/a b/c#1?.mp4", 0).playableLocalFileURL(), URL("file:///a%20b/c%231%3F.mp4"));
    EXPECT_FALSE(record(asset, S::readyToDownload, "/a.mp4", 0).playableLocalFileURL());
    // A lower rank is preferred, and states that share a rank leave the choice to the update time.
    const std::pair<S, int> ranks[] = {{S::downloaded, 0}, {S::readyToDownload, 1}, {S::downloading, 2},
                                       {S::queued, 3},     {S::preparing, 3},       {S::selecting, 4},
                                       {S::failed, 5},     {S::cancelled, 5},       {S::expired, 5},
                                       {S::notDownloaded, 6}, {S::deleting, 6}};
    for (const auto& [state, rank] : ranks) {
        EXPECT_EQ(record(asset, state, std::nullopt, 0).assetPreferenceRank(), rank);
    }
    // Rank comes before age: downloading (2) at time 1 beats failed (5) at time 9.
    EXPECT_TRUE(record(asset, S::downloading, "", 1).isPreferredAssetState(record(asset, S::failed, "", 9)));
    // Both rank 5, so the newer record wins, 9 over 1.
    EXPECT_TRUE(record(asset, S::failed, "", 9).isPreferredAssetState(record(asset, S::expired, "", 1)));
    // Same rank and same time: a full tie is no preference, which keeps the comparison strict.
    EXPECT_FALSE(record(asset, S::failed, "", 9).isPreferredAssetState(record(asset, S::expired, "", 9)));
}

} // namespace
} // namespace Vantrel
