/*
 * Pins the exact text of the names and identifiers that transfers are known by: folder names,
 * cancellation and transfer identifiers, URL descriptions, header fingerprints and background task
 * descriptions. The tests pass literal input to static functions and compare whole strings, since
 * a changed separator or order would give the same transfer a different identity. The last test
 * reads a task description back by its prefixes and its final field.
 */
#include "client/downloads/DownloadTransferIdentities.h"
#include "client/networking/OfflineDownloadSession.h"

#include <gtest/gtest.h>

#include <regex>

namespace Vantrel {
namespace TransferIdentitiesTests {

using VantrelNetwork::URL;

// Lower case only, with the version digit 4 and a variant digit from 8 to b. `regex_match` must
// cover the whole string, so a UUID with anything added to it fails.
const std::regex uuidForm("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

TEST(DownloadTransferIdentitiesTest, SafeComponentsAndPaths)
{
    struct Case {
        const char* input;
        const char* component; // nullptr: a new random UUID on every call
        const char* subdirectory;
    };
    // The two forms treat a slash differently. " /Accounts/ x /" as a component loses its outer
    // space and turns slashes into dashes, "-Accounts- x -"; as a path it is split, its parts are
    // trimmed and the empty ones dropped, "Accounts/x". "///" leaves no parts, so its path falls
    // back to the component's "---".
    const Case cases[] = {
        {"", nullptr, nullptr},
        {"   ", nullptr, nullptr},
        {".", nullptr, nullptr},
        {"..", nullptr, nullptr},
        {"a/b:c", "a-b-c", "a/b-c"},
        {" /Accounts/ x /", "-Accounts- x -", "Accounts/x"},
        {"///", "---", "---"},
        {"tab\there\x7f", "tab-here-", "tab-here-"},
        {"Show/Season 1", "Show-Season 1", "Show/Season 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string first = DownloadTransferIdentities::safePathComponent(c.input);
        if (c.component) {
            EXPECT_EQ(first, c.component);
            EXPECT_EQ(DownloadTransferIdentities::safeSubdirectoryPath(c.input), c.subdirectory);
        } else {
            EXPECT_TRUE(std::regex_match(first, uuidForm)) << first;
            // A second call with the same input must differ, so unusable names cannot meet in one
            // folder.
            EXPECT_NE(first, DownloadTransferIdentities::safePathComponent(c.input));
            EXPECT_TRUE(std::regex_match(DownloadTransferIdentities::safeSubdirectoryPath(c.input), uuidForm));
        }
    }
    // A NUL inside a name becomes "-", as every other control character.
    EXPECT_EQ(DownloadTransferIdentities::safePathComponent(std::string_view("a\0b", 3)), "a-b");
}

TEST(DownloadTransferIdentitiesTest, IdentifiersAreStableTextsOfTheirParts)
{
    // The trailing "/./" is normalised away and the colon of "job:1" becomes a dash, while the
    // subdirectory keeps its slash.
    const std::string cancellation =
        DownloadTransferIdentities::cancellationIdentifier("/data/Vantrel/OfflineDownloads/./", "Accounts/x", "job:1");
    EXPECT_EQ(cancellation, "destination=/data/Vantrel/OfflineDownloads|subdirectory=Accounts/x|resume=job-1");

    struct Case {
        const char* url;
        const char* environment;
    };
    // An absent port is written "-" and not as the scheme's default. Scheme and host are
    // lower-cased; path and query do not count, so a new token leaves the identifier as it was.
    const Case cases[] = {
        {"https://host/file", "https://host:-"},
        {"HTTPS://Media.Example:8443/file?token=x", "https://media.example:8443"},
        {"http://10.0.0.2:3005/a", "http://10.0.0.2:3005"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DownloadTransferIdentities::transferIdentifier(URL(c.url), cancellation),
                  std::string("environment=") + c.environment + "|" + cancellation);
    }
    EXPECT_EQ(DownloadTransferIdentities::transferIdentifier(std::nullopt, "c"), "environment=-://-:-|c");
}

TEST(DownloadTransferIdentitiesTest, SanitizedURLsAndRequestFingerprints)
{
    EXPECT_EQ(DownloadTransferIdentities::sanitizedURLDescription(URL("https://user:pw@host:8443/a/b?token=t#frag")),
              "https://host:8443/a/b");
    EXPECT_EQ(DownloadTransferIdentities::sanitizedURLDescription(URL("file:///tmp/x")), "file://-/tmp/x");
    EXPECT_EQ(DownloadTransferIdentities::sanitizedURLDescription(std::nullopt), "-");

    VantrelNetwork::URLRequest request(URL("https://host/file"));
    // A missing header and an empty one both give no fingerprint.
    EXPECT_FALSE(DownloadTransferIdentities::requestAuthorizationFingerprint(request));
    request.setHeaderValue("Authorization", "");
    EXPECT_FALSE(DownloadTransferIdentities::requestAuthorizationFingerprint(request));
    request.setHeaderValue("Authorization", "Bearer abc");
    EXPECT_EQ(DownloadTransferIdentities::requestAuthorizationFingerprint(request),
              DownloadTransferIdentities::hexDigest("Bearer abc"));
    EXPECT_EQ(DownloadTransferIdentities::hexDigest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(DownloadTransferIdentitiesTest, TaskDescriptionsCarryTheirFingerprint)
{
    const std::string fingerprint(64, 'a');
    const std::string withFingerprint = OfflineDownloadSession::backgroundTaskDescription("t", "c", fingerprint);
    const std::string without = OfflineDownloadSession::backgroundTaskDescription("t", "c", std::nullopt);
    // Both descriptions share 133 characters before the last field: 133 + 64 digits = 197, and 133
    // + 4 for "none" = 137.
    EXPECT_EQ(withFingerprint.size(), 197u);
    EXPECT_EQ(without.size(), 137u);
    EXPECT_TRUE(without.ends_with(".none"));
    // Both prefixes fit the same text, so the cancellation part stands first and its prefix alone
    // finds the transfers under it.
    EXPECT_TRUE(withFingerprint.starts_with(OfflineDownloadSession::transferTaskDescriptionPrefix("t", "c")));
    EXPECT_TRUE(withFingerprint.starts_with(OfflineDownloadSession::cancellationTaskDescriptionPrefix("c")));
    EXPECT_EQ(OfflineDownloadSession::cancellationTaskDescriptionPrefix("c").size(), 68u);
    EXPECT_EQ(OfflineDownloadSession::authorizationFingerprint(withFingerprint), fingerprint);
    EXPECT_EQ(OfflineDownloadSession::authorizationFingerprint(without), std::nullopt);
    EXPECT_EQ(OfflineDownloadSession::authorizationFingerprint(""), std::nullopt);
}

} // namespace TransferIdentitiesTests
} // namespace Vantrel
