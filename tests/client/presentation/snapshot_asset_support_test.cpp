/*
 * Checks how image references from data turn into addresses to load or into files on disk.
 * Settings come in through an environment lookup built from a map, so a test controls them without
 * touching the process environment. Two settings interact: an asset folder whose files stand in
 * for remote pictures, and a snapshot switch that forbids remote addresses. The first tests cover
 * remote addresses, the switch and the derived file names separately, and the last one combines
 * them with real files.
 */
#include "client/downloads/SnapshotAssetSupport.h"

#include "client/config/APIConfiguration.h"
#include "client/config/DeploymentHosts.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace Support = Vantrel::SnapshotAssetSupport;
using Vantrel::EnvironmentLookup;
using VantrelNetwork::URL;

using Variables = std::map<std::string, std::string, std::less<>>;

// Takes the host from the deployment settings instead of spelling it out, so the expected
// addresses follow the configuration.
std::string imageBase()
{
    return Vantrel::serverAddress(
        "https", Vantrel::DeploymentHosts::resolve(Vantrel::DeploymentHosts::Setting::movieDatabaseImage).host);
}

// The same for video thumbnails, which have a host setting of their own.
std::string thumbnailBase()
{
    return Vantrel::serverAddress(
        "https", Vantrel::DeploymentHosts::resolve(Vantrel::DeploymentHosts::Setting::videoSiteThumbnail).host);
}

// Turns an address into text for comparison; no address stays no value, distinct from an empty
// text.
std::optional<std::string> text(const std::optional<URL>& url)
{
    return url ? std::optional<std::string>(url->absoluteString()) : std::nullopt;
}

// Relative paths are completed, web addresses pass through unchanged, and blank input or another
// scheme gives nothing. The scheme is matched in any letter case but kept as written, as the
// "HTTP" row shows.
TEST(SnapshotAssetSupport, BuildsRemoteAddressesOnlyForWebSchemes)
{
    // Empty, so there is neither an asset folder nor the snapshot switch and only the remote rules
    // are at work.
    const EnvironmentLookup environment = Vantrel::environmentLookup({});
    // The path and its closing slash matter: "abc.jpg" lands below "/api/v2/", whereas "/abc.jpg"
    // replaces that path and lands directly under the host. The sized image address makes no such
    // difference.
    const std::optional<URL> base = URL::make("https://media.example.test/api/v2/");
    struct Row {
        std::optional<std::string> path;
        std::optional<std::string> tmdb;     // size "w342"
        std::optional<std::string> resolved; // against `base`
    };
    const std::vector<Row> rows{
        {std::nullopt, std::nullopt, std::nullopt},
        {" \n ", std::nullopt, std::nullopt},
        {"abc.jpg", imageBase() + "/t/p/w342/abc.jpg", "https://media.example.test/api/v2/abc.jpg"},
        {" /abc.jpg ", imageBase() + "/t/p/w342/abc.jpg", "https://media.example.test/abc.jpg"},
        {"/images/p.png", imageBase() + "/t/p/w342/images/p.png", "https://media.example.test/images/p.png"},
        {"https://cdn.example.test/p.jpg", "https://cdn.example.test/p.jpg", "https://cdn.example.test/p.jpg"},
        {"HTTP://cdn.example.test/p.jpg", "HTTP://cdn.example.test/p.jpg", "HTTP://cdn.example.test/p.jpg"},
        // Addresses from data of any other scheme give nothing.
        {"file:///etc/passwd", std::nullopt, std::nullopt},
        {"javascript:alert(1)", std::nullopt, std::nullopt},
        {"ftp://cdn.example.test/p.jpg", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.value_or("(none)"));
        EXPECT_EQ(text(Support::tmdbImageURL(row.path, "w342", environment)), row.tmdb);
        EXPECT_EQ(text(Support::resolvedURL(row.path, base, environment)), row.resolved);
    }
    // A relative path cannot be completed without a base, while the full address in the next check
    // needs none.
    EXPECT_EQ(Support::resolvedURL("images/p.png", std::nullopt, environment), std::nullopt);
    EXPECT_EQ(text(Support::resolvedURL("https://cdn.example.test/p.jpg", std::nullopt, environment)),
              "https://cdn.example.test/p.jpg");
    // The identifier is trimmed before it goes into the path; one of blanks only gives no address.
    EXPECT_EQ(text(Support::youTubeThumbnailURL("  K1_x-Y \t", environment)), thumbnailBase() + "/vi/K1_x-Y/hqdefault.jpg");
    EXPECT_EQ(Support::youTubeThumbnailURL(" \n", environment), std::nullopt);
}

// The switch is on for "1", "true" and "yes" in any letter case. The value is not trimmed, so
// "true " with a trailing space leaves remote pictures allowed, as do unknown words.
TEST(SnapshotAssetSupport, SnapshotTestingForbidsRemoteArtwork)
{
    struct Row {
        std::optional<std::string> value;
        bool allowsRemote;
    };
    const std::vector<Row> rows{
        {std::nullopt, true}, {"0", true},    {"", true},     {"true ", true}, {"no", true},
        {"1", false},         {"true", false}, {"YeS", false}, {"TRUE", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value.value_or("(unset)"));
        Variables variables;
        // Leaves the variable out entirely for the unset row, which is a different case from
        // setting it to an empty text; both allow remote pictures.
        if (row.value) {
            variables.emplace(std::string(Support::snapshotTestingVariable), *row.value);
        }
        const EnvironmentLookup environment = Vantrel::environmentLookup(variables);
        EXPECT_EQ(Support::allowsRemoteImageLoading(environment), row.allowsRemote);
        EXPECT_EQ(Support::tmdbImageURL("abc.jpg", "w500", environment).has_value(), row.allowsRemote);
        // A complete web address is blocked too, not just those built from a path.
        EXPECT_EQ(Support::resolvedURL("https://cdn.example.test/p.jpg", std::nullopt, environment).has_value(),
                  row.allowsRemote);
        EXPECT_EQ(Support::youTubeThumbnailURL("K", environment).has_value(), row.allowsRemote);
    }
}

// The first candidate is the whole path with its slashes turned into underscores, the second just
// the last part: "/t/p/w342/abc.jpg" gives "t_p_w342_abc.jpg", then "abc.jpg". The host is left
// out, outer slashes are dropped, two equal names are listed once, and an empty path gives none.
TEST(SnapshotAssetSupport, CandidateFileNames)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows{
        {"/abc.jpg", {"abc.jpg"}},
        {"abc.jpg", {"abc.jpg"}},
        {"https://image.example.test/t/p/w342/abc.jpg", {"t_p_w342_abc.jpg", "abc.jpg"}},
        {"https://thumbs.example.test/vi/K/hqdefault.jpg", {"vi_K_hqdefault.jpg", "hqdefault.jpg"}},
        {"logos/channel/", {"logos_channel", "channel"}},
        {" ///", {}},
        {"https://image.example.test/", {}},
    };
    for (const auto& [reference, names] : rows) {
        SCOPED_TRACE(reference);
        EXPECT_EQ(Support::candidateFilenames(reference), names);
    }
}

// The files are named after the candidates of the references used below, so each lookup can be
// traced to the file it should find.
TEST(SnapshotAssetSupport, LocalArtworkStandsInForRemoteArtwork)
{
    Vantrel::Testing::ScratchFolder assets;
    // A second folder outside the asset folder, whose file must stay out of reach by every route
    // tried below.
    Vantrel::Testing::ScratchFolder elsewhere;
    const auto poster = assets.write("abc.jpg", "poster");
    const auto thumbnail = assets.write("vi_K_hqdefault.jpg", "thumbnail");
    const auto photo = assets.write("api_me_photo.png", "photo");
    const auto outside = elsewhere.write("secret.jpg", "outside");
    // A link that sits inside the asset folder but leads out of it, followed by a directory with a
    // picture's name: both exist under the folder, and neither may count as artwork.
    std::filesystem::create_symlink(outside, assets.path() / "link.jpg");
    std::filesystem::create_directory(assets.path() / "folder.jpg");

    // Runs with remote pictures allowed and then forbidden, because local files have to win in the
    // first case and keep working in the second.
    for (const char* testing : {"0", "yes"}) {
        SCOPED_TRACE(testing);
        const EnvironmentLookup environment = Vantrel::environmentLookup(
            {{std::string(Support::assetRootVariable), assets.path().string()},
             {std::string(Support::snapshotTestingVariable), testing}});
        const std::string posterURL = Support::fileURL(poster).absoluteString();
        EXPECT_EQ(text(Support::tmdbImageURL("/abc.jpg", "w342", environment)), posterURL);
        // No file is called "t_p_w342_abc.jpg", so the shorter second candidate finds the poster.
        EXPECT_EQ(text(Support::tmdbImageURL("https://image.example.test/t/p/w342/abc.jpg", "w342", environment)), posterURL);
        // Resolves without a base address, since the file "api_me_photo.png" is found by name
        // before the remote rules would need one.
        EXPECT_EQ(text(Support::resolvedURL("/api/me/photo.png", std::nullopt, environment)),
                  Support::fileURL(photo).absoluteString());
        // The identifier "K" stands for the path "/vi/K/hqdefault.jpg", which becomes the file
        // name "vi_K_hqdefault.jpg".
        EXPECT_EQ(text(Support::youTubeThumbnailURL("K", environment)), Support::fileURL(thumbnail).absoluteString());
        // A directory is no picture: without a file the usual rules apply.
        EXPECT_EQ(Support::tmdbImageURL("folder.jpg", "w342", environment).has_value(), std::string(testing) == "0");

        // A file address comes back with its links resolved, so it is compared with the canonical
        // path; a match by name, as in the next check, gives the path inside the asset folder as
        // it was configured.
        EXPECT_EQ(Support::artworkFile(URL::make(posterURL), environment), std::filesystem::canonical(poster));
        EXPECT_EQ(Support::artworkFile(URL::make("https://image.example.test/t/p/w342/abc.jpg"), environment), poster);
        // File addresses count only inside the asset folder, after following links.
        EXPECT_EQ(Support::artworkFile(Support::fileURL(outside), environment), std::nullopt);
        EXPECT_EQ(Support::artworkFile(Support::fileURL(assets.path() / "link.jpg"), environment), std::nullopt);
        // Starts with the asset folder's path but climbs out through "..", so comparing the
        // beginning of the text would accept it. The route relies on both scratch folders having
        // the same parent.
        EXPECT_EQ(Support::artworkFile(Support::fileURL(assets.path() / ".." / elsewhere.path().filename() / "secret.jpg"),
                                       environment),
                  std::nullopt);
        // A remote address without a matching file has no artwork file, even when the address
        // itself could be loaded.
        EXPECT_EQ(Support::artworkFile(URL::make("https://image.example.test/t/p/w342/none.jpg"), environment), std::nullopt);
    }
    // Without a configured folder nothing local is accepted, although the poster still exists on
    // disk.
    const EnvironmentLookup withoutFolder = Vantrel::environmentLookup({});
    EXPECT_EQ(Support::artworkFile(Support::fileURL(poster), withoutFolder), std::nullopt);
    EXPECT_EQ(Support::localFileURL("abc.jpg", withoutFolder), std::nullopt);
}

} // namespace
