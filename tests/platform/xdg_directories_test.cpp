/*
 * Feeds made-up environments through environmentLookup into XDGUserDirectories and compares the
 * data, cache and temporary folders with the expected paths, so the result does not depend on the
 * machine that runs it. The last part hands such an object to the two users that build their own
 * folders from it.
 */
#include "platform/XDGDirectories.h"

#include <gtest/gtest.h>

using namespace Vantrel;
namespace fs = std::filesystem;

TEST(XDGDirectoriesTest, UserFoldersFromTheEnvironment)
{
    using Variables = std::map<std::string, std::string, std::less<>>;
    struct Case {
        Variables environment;
        std::optional<fs::path> applicationSupport;
        std::optional<fs::path> caches;
        fs::path temporary;
    };
    // With XDG_DATA_HOME set to "data" and HOME to "/home/ada", the relative value is skipped and
    // .local/share under HOME is used. When HOME is relative too, nothing absolute is left and the
    // folder is nullopt, while the temporary folder still ends at /tmp.
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/cache"}, {"HOME", "/home/ada"}, {"TMPDIR", "/scratch"}},
         fs::path("/data"), fs::path("/cache"), "/scratch"},
        {{{"HOME", "/home/ada"}}, fs::path("/home/ada/.local/share"), fs::path("/home/ada/.cache"), "/tmp"},
        // Relative or empty values are ignored.
        {{{"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", ""}, {"HOME", "/home/ada"}, {"TMPDIR", "tmp"}},
         fs::path("/home/ada/.local/share"), fs::path("/home/ada/.cache"), "/tmp"},
        {{{"XDG_DATA_HOME", "data"}, {"HOME", "ada"}}, std::nullopt, std::nullopt, "/tmp"},
        {{}, std::nullopt, std::nullopt, "/tmp"},
    };
    for (const Case& c : cases) {
        const XDGUserDirectories directories(environmentLookup(c.environment));
        EXPECT_EQ(directories.applicationSupportDirectory(), c.applicationSupport);
        EXPECT_EQ(directories.cachesDirectory(), c.caches);
        EXPECT_EQ(directories.temporaryDirectory(), c.temporary);
    }

    // Without a data home, the downloads fall back to the temporary folder; without a cache
    // home there is no snapshot folder.
    const XDGUserDirectories bare(environmentLookup({{"TMPDIR", "/scratch"}}));
    EXPECT_EQ(DownloadStorageLocation(APIConfiguration::production(), bare).downloadsDirectoryURL,
              fs::path("/scratch/Vantrel/OfflineDownloads"));
    EXPECT_EQ(ServerStorageNames::homeSnapshotDirectory(APIConfiguration::production(), bare), std::nullopt);
}
