/*
 * Exercises the on-disk store of home snapshots against real files in a scratch folder: how files
 * are named, what is written and with which modes, what is refused on reading, and what gets
 * deleted. Most tests go through persist and load. Where a file must be one that persist would not
 * produce, the fixture writes the envelope itself and the test then watches how load treats it.
 * Refusals are checked twice, by the missing result and by the state of the folder afterwards.
 */
#include "client/personal/home_fixtures.h"
#include "support/ScratchFolder.h"

#include "client/data/remote/HomeSnapshotFiles.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/support/SHA256.h"
#include "network/coding/JSONCoder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace PersonalTesting;
using namespace std::chrono_literals;
using Date = VantrelNetwork::Date;
namespace fs = std::filesystem;

// Given in capitals on purpose, so the naming test can show that the digest is taken over the
// lower-case form.
const auto account = *AccountCoding::parseUUID("ABCDEF01-2345-4678-9ABC-DEF012345678");
const PersonalStateScope scope(account, "en-us");

// A file that cannot be opened gives an empty string and no error, so a later search in the text
// is what fails.
std::string readAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Dates the entry itself, even if it is a symbolic link, and leaves its access time alone. The
// ASSERT only returns from this helper, so a calling test runs on after a failure.
void setModified(const fs::path& path, Date when)
{
    const auto since1970 = when.time_since_epoch();
    // Rounding down keeps the nanosecond part from 0 to 999,999,999, as timespec needs, even
    // before 1970: -0.5 s becomes -1 s plus 500,000,000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since1970);
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(seconds.count()),
                                static_cast<long>(std::chrono::nanoseconds(since1970 - seconds).count())}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The members are initialised in the order declared, and each initialiser uses the one before it,
// so caches, folder and files must keep this order. The snapshot folder is only named here, not
// created; tests that put files there without persist create it first.
struct Folder {
    Testing::ScratchFolder caches;
    fs::path folder = caches.path() / "Vantrel2" / "HomeSnapshots-production";
    HomeSnapshotFiles files{folder, 86'400};

    fs::path file() const { return *files.fileURL(scope); }
    /// Writes an envelope as the snapshot writer would, with chosen fields.
    fs::path writeEnvelope(const HomeSnapshotEnvelope& envelope, std::string padding = "") const
    {
        // The encoder must match the snapshot reader: snake-case keys and dates in seconds.
        // Padding goes after the JSON, so spaces leave the file readable while "}" spoils it.
        const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                                               VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase);
        fs::create_directories(folder);
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the caller reads or dates it.
        std::ofstream(file(), std::ios::binary) << std::string(encoder.encode(envelope).view()) << padding;
        return file();
    }
    HomeSnapshotEnvelope envelope(HomeBootstrapResponse response = home("{}")) const
    {
        // By default every field fits the fixture's scope, so load accepts the envelope until a
        // test changes something.
        return HomeSnapshotEnvelope(2, HomeSnapshotFiles::accountDigest(account), "en-us", std::move(response));
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no defined order, so comparisons with a fixed list need the
        // sort.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(HomeSnapshotFiles, NamesAreDigestsOfTheLowerCaseAccountAndTheLocale)
{
    const HomeSnapshotFiles files(fs::path("/caches/Vantrel2/HomeSnapshots-ns"), 86'400);
    const fs::path anonymous = *files.fileURL(PersonalStateScope(std::nullopt, "EN-US "));
    EXPECT_EQ(anonymous.filename().string(), "home-v2-" + sha256Hex("anonymous") + "-" + sha256Hex("en-us") + ".json");
    // 8 characters for "home-v2-", two digests of 64, one hyphen and 5 for ".json" make 142.
    EXPECT_EQ(anonymous.filename().string().size(), 142u);
    EXPECT_EQ(anonymous.parent_path(), fs::path("/caches/Vantrel2/HomeSnapshots-ns"));
    EXPECT_EQ(files.fileURL(scope)->filename().string(),
              "home-v2-" + sha256Hex("abcdef01-2345-4678-9abc-def012345678") + "-" + sha256Hex("en-us") + ".json");
    // Without a folder there is no path at all, which is why the fixture may dereference fileURL
    // only because it sets one.
    EXPECT_FALSE(HomeSnapshotFiles(std::nullopt, 1).fileURL(scope));
}

TEST(HomeSnapshotFiles, ASnapshotWithEverySectionReadsBackEqual)
{
    Folder f;
    const HomeBootstrapResponse full = home(allHomeSectionsJSON());
    // Guards the comparison below: two responses that both lack these sections would be equal too.
    ASSERT_TRUE(full.sections.continueWatching && full.sections.movieWatchlist);
    f.files.persist(full, scope);
    const std::string written = readAll(f.file());
    // Written with snake-case keys: "movieID" becomes "movie_id".
    EXPECT_NE(written.find(R"("movie_id")"), std::string::npos);
    EXPECT_NE(written.find(R"("schema_version":2)"), std::string::npos);

    const auto loaded = f.files.load(scope, std::chrono::system_clock::now());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->response, full);
    // The server's reader would look for "movieId" there and fail; the snapshot reader matches
    // each field's snake-case form instead.
    const auto serverDecoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    EXPECT_ANY_THROW(serverDecoder.decode<HomeSnapshotEnvelope>(written));
}

TEST(HomeSnapshotFiles, FilesOverTheSizeOrAgeLimitOrOfAnotherScopeAreDeleted)
{
    // One instant serves for dating the files and for loading, so time passing during the test
    // cannot push the 86,400 s case over the limit.
    const Date now = std::chrono::system_clock::now();
    struct Case {
        const char* label;
        std::function<void(Folder&)> prepare;
        bool read;
    };
    // Writes the envelope once to measure it, then again with enough spaces to reach the exact
    // size. The size must not be below the plain envelope's, or the unsigned subtraction wraps.
    const auto sized = [](std::size_t size) {
        return [size](Folder& f) {
            const std::string bytes = readAll(f.writeEnvelope(f.envelope()));
            f.writeEnvelope(f.envelope(), std::string(size - bytes.size(), ' '));
        };
    };
    const auto aged = [now](Date::duration age) {
        return [now, age](Folder& f) { setModified(f.writeEnvelope(f.envelope()), now - age); };
    };
    // Starts from an acceptable envelope, so the one changed field is what causes a refusal.
    const auto changed = [](std::function<void(HomeSnapshotEnvelope&)> change) {
        return [change](Folder& f) {
            HomeSnapshotEnvelope envelope = f.envelope();
            change(envelope);
            f.writeEnvelope(envelope);
        };
    };
    // Both limits are inclusive. The response's locale is compared without regard to case, so
    // "EN-US" still fits "en-us".
    const std::vector<Case> cases{
        {"2,000,000 bytes", sized(2'000'000), true},
        {"2,000,001 bytes", sized(2'000'001), false},
        {"86,400 s old", aged(86'400s), true},
        {"86,401 s old", aged(86'401s), false},
        {"schema 1", changed([](auto& e) { e.schemaVersion = 1; }), false},
        {"another account", changed([](auto& e) { e.accountDigest = HomeSnapshotFiles::accountDigest(std::nullopt); }), false},
        {"another locale", changed([](auto& e) { e.locale = "de-de"; }), false},
        {"response version 2", changed([](auto& e) { e.response.version = 2; }), false},
        {"anonymous response", changed([](auto& e) { e.response.accountScope = HomeBootstrapResponse::AccountScope::anonymous; }), false},
        {"response locale in capitals", changed([](auto& e) { e.response.locale = "EN-US"; }), true},
        {"not JSON", [](Folder& f) { f.writeEnvelope(f.envelope(), "}"); }, false},
        {"a key missing", [](Folder& f) { fs::create_directories(f.folder); std::ofstream(f.file()) << R"({"schema_version":2})"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Folder f;
        c.prepare(f);
        EXPECT_EQ(f.files.load(scope, now).has_value(), c.read);
        EXPECT_EQ(fs::exists(f.file()), c.read);
    }
    Folder none;
    EXPECT_FALSE(none.files.load(scope, now));
}

TEST(HomeSnapshotFiles, WritesReplaceAtomicallyWithPrivateModesAndNeverOverTheLimit)
{
    Folder f;
    f.files.persist(home("{}", "authenticated", "en-us", 1, "old"), scope);
    const std::string old = readAll(f.file());
    // A second name for the old file: a write in place would change it too.
    fs::create_hard_link(f.file(), f.caches.path() / "old-link");
    f.files.persist(home("{}", "authenticated", "en-us", 1, "new"), scope);
    EXPECT_EQ(readAll(f.caches.path() / "old-link"), old);
    EXPECT_NE(readAll(f.file()).find(R"("revision":"new")"), std::string::npos);
    EXPECT_EQ(f.names().size(), 1u); // no temporary file left behind
    // The mask keeps the nine permission bits, so a set-group-ID or sticky bit does not matter.
    // Files must be 0600, and both created folder levels 0700.
    EXPECT_EQ(fs::status(f.file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(f.folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(f.folder.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    // An encoded snapshot over 2,000,000 bytes is not written; the older file stays.
    HomeBootstrapResponse huge = home("{}", "authenticated", "en-us", 1, std::string(2'000'000, 'r'));
    f.files.persist(huge, scope);
    EXPECT_NE(readAll(f.file()).find(R"("revision":"new")"), std::string::npos);
    // Nor is one that does not fit its scope.
    f.files.persist(home("{}", "anonymous", "en-us", 1, "wrong"), scope);
    EXPECT_NE(readAll(f.file()).find(R"("revision":"new")"), std::string::npos);
}

// With eight other entries the write makes nine, one over the limit. Offsets from -10 give e0 to
// e7 ages of 10 down to 3 hours, so e0 goes; the dangling link makes ten entries and two must go.
// When the written file is itself the oldest, nothing is deleted in its place and nine remain.
TEST(HomeSnapshotFiles, AWriteLeavesAtMostEightEntriesOldestAndUndatedFirst)
{
    const Date now = std::chrono::system_clock::now();
    struct Case {
        const char* label;
        // Eight other entries, "e0" … "e7", dated this far from now, in hours.
        int firstOffset;
        bool dangling;
        std::size_t left;
        std::vector<std::string> removed;
    };
    const std::vector<Case> cases{
        {"the oldest goes", -10, false, 8, {"e0"}},
        // Every other entry is dated after the write: the written file is the oldest and stays.
        {"the written file is spared", 1, false, 9, {}},
        {"an undated entry goes first", -10, true, 8, {"dangling", "e0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Folder f;
        fs::create_directories(f.folder);
        for (int n = 0; n < 8; ++n) {
            const fs::path entry = f.folder / ("e" + std::to_string(n));
            std::ofstream(entry) << n;
            setModified(entry, now + std::chrono::hours(c.firstOffset + n));
        }
        if (c.dangling) {
            // Its target does not exist, so a lookup that follows the link finds no modification
            // date.
            fs::create_symlink(f.folder / "missing", f.folder / "dangling");
        }
        f.files.persist(home("{}"), scope);
        EXPECT_TRUE(fs::exists(f.file()));
        EXPECT_EQ(f.names().size(), c.left);
        for (const auto& name : c.removed) {
            // Looks at the link itself. Plain exists follows links and would report a dangling one
            // as gone even while it is still there.
            EXPECT_FALSE(fs::exists(fs::symlink_status(f.folder / name))) << name;
        }
    }
}

TEST(HomeSnapshotFiles, LegacyAndAccountRemovalTakeOnlyTheirOwnNames)
{
    Folder f;
    fs::create_directories(f.folder);
    // The hyphen belongs to the legacy prefix: a bare "home-v1-" is taken, "home-v10-x.json" is
    // not.
    for (const char* name : {"home-v1-a.json", "home-v1-", "home-v10-x.json", "other.json"}) {
        std::ofstream(f.folder / name) << 1;
    }
    f.files.removeLegacy();
    EXPECT_EQ(f.names(), (std::vector<std::string>{"home-v10-x.json", "other.json"}));

    for (const char* locale : {"en", "de", "fr"}) {
        // The response and the scope get the same locale, since persist skips a response that does
        // not fit its scope.
        f.files.persist(home("{}", "authenticated", locale), PersonalStateScope(account, locale));
    }
    f.files.persist(home("{}", "anonymous"), PersonalStateScope(std::nullopt, "en-us"));
    f.files.persist(home("{}", "authenticated"), PersonalStateScope(uuidOf(2), "en-us"));
    // Two files left from above, three locales of one account, one anonymous and one of user 2
    // make seven. Removing the account takes its three in all locales, and removing the anonymous
    // scope takes one more.
    EXPECT_EQ(f.names().size(), 7u);
    f.files.removeAccount(account);
    EXPECT_EQ(f.names().size(), 4u);
    f.files.removeAccount(std::nullopt);
    EXPECT_EQ(f.names().size(), 3u);
    HomeSnapshotFiles(std::nullopt, 1).removeLegacy(); // no folder: nothing happens
}

} // namespace
} // namespace Vantrel
