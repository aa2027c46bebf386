/*
 * Stores home snapshots as JSON files, one per account and locale, and reads them back only after
 * checking size, age, content and scope. `persist` validates, encodes, swaps the file in by rename
 * and then prunes the folder. `load` runs its checks in order of cost, from file status to
 * decoding, and deletes the file when one fails. File names are built from digests, so an
 * account's files can be found by prefix without opening them.
 */
#include "client/data/remote/HomeSnapshotFiles.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/support/SHA256.h"
#include "network/coding/JSONCoder.h"
#include "network/support/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

namespace Vantrel {

namespace fs = std::filesystem;
using Date = HomeSnapshotFiles::Date;

// A missing or mistyped key throws, which `load` turns into a rejected file.
HomeSnapshotEnvelope HomeSnapshotEnvelope::decode(const VantrelNetwork::JsonReader& reader)
{
    auto schemaVersion = reader.decode<std::int64_t>("schemaVersion");
    auto accountDigest = reader.decode<std::string>("accountDigest");
    auto locale = reader.decode<std::string>("locale");
    auto response = reader.decode<HomeBootstrapResponse>("response");
    return HomeSnapshotEnvelope(schemaVersion, std::move(accountDigest), std::move(locale), std::move(response));
}

void HomeSnapshotEnvelope::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("schemaVersion", schemaVersion);
    writer.encode("accountDigest", accountDigest);
    writer.encode("locale", locale);
    writer.encode("response", response);
}

namespace {

const VantrelNetwork::JSONEncoder& snapshotEncoder()
{
    // Allocated once and deliberately not destroyed, so the reference stays valid even while other
    // statics are being torn down.
    static const auto* encoder = new VantrelNetwork::JSONEncoder(VantrelNetwork::JSONCoder::encoder(
        VantrelNetwork::DateEncodingStrategy::secondsSince1970(), VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase));
    return *encoder;
}

const VantrelNetwork::JSONDecoder& snapshotDecoder()
{
    static const auto* decoder = new VantrelNetwork::JSONDecoder(
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::matchSnakeCaseFieldNames));
    return *decoder;
}

struct EntryStatus {
    std::uintmax_t size;
    Date modifiedAt;
};

/// Size and modification time of the entry at `path` (of its target for a link; none for a
/// link that leads nowhere).
std::optional<EntryStatus> statusOf(const fs::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    const auto since1970 = std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    return EntryStatus{static_cast<std::uintmax_t>(status.st_size),
                       Date(std::chrono::duration_cast<Date::duration>(since1970))};
}

// Removes a folder with its contents too, but a link only itself and not its target. Errors are
// dropped, so an entry may remain afterwards.
void removeQuietly(const fs::path& path)
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

/// The file's bytes, none when it holds more than `limit`; `measured` is the size it had when
/// checked: the text is allocated once at that size (and one byte more, to see whether the file
/// grew) and read into in place.
std::optional<std::string> readWhole(const fs::path& path, std::uintmax_t limit, std::uintmax_t measured)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // A file measured at 100 bytes gets a 101-byte buffer: the first read can take all 100, and
    // the next still has one free byte in which to see the end of the file. Without the spare byte
    // a full buffer would force a needless enlargement.
    std::string bytes(static_cast<std::size_t>(std::min(measured, limit)) + 1, '\0');
    std::size_t size = 0;
    bool failed = false;
    while (true) {
        if (size == bytes.size()) {
            if (bytes.size() > limit) {
                failed = true; // grew after it was measured, past the limit
                break;
            }
            // Doubling stops at one byte past the limit, enough to prove a file too large. With a
            // limit of 2,000,000, a full buffer of 1,500,001 bytes grows to 2,000,001 rather than
            // 3,000,002.
            bytes.resize(std::min<std::uintmax_t>(limit + 1, bytes.size() * 2));
        }
        const ssize_t count = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            failed = count < 0;
            break;
        }
        size += static_cast<std::size_t>(count);
    }
    ::close(fd);
    if (failed || size > limit) {
        return std::nullopt;
    }
    // Cuts off the unused zero bytes, which would otherwise reach the decoder as content.
    bytes.resize(size);
    return bytes;
}

/// Makes the folder and every missing parent, each new one readable by its owner only.
bool makeFolders(const fs::path& folder)
{
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return true;
    }
    // Parents come first because `mkdir` makes a single level. The comparison ends the recursion
    // at the root, whose parent path is itself.
    if (folder.has_parent_path() && folder.parent_path() != folder && !makeFolders(folder.parent_path())) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) == 0) {
        return true;
    }
    // Another process or thread may have made the folder since the check above; that counts as
    // success, but a plain file of that name does not.
    return errno == EEXIST && fs::is_directory(folder, error);
}

/// Writes `bytes` to a new file in the same folder (0600) and renames it over `path`: under
/// the name there is always either the whole old file or the whole new one.
bool replaceAtomically(const fs::path& path, std::string_view bytes)
{
    // The temporary file shares the folder because `rename` cannot cross file systems. `mkstemp`
    // writes the chosen name into `pattern`, which the later rename and unlink rely on.
    std::string pattern = (path.parent_path() / ".home-snapshot-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return false;
    }
    bool written = ::fchmod(fd, 0600) == 0;
    for (std::size_t offset = 0; written && offset < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.data() + offset, bytes.size() - offset);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A write may take only part of the bytes, so the loop continues from the new offset; a
        // count of zero counts as failure and avoids looping forever.
        written = count > 0;
        offset += written ? static_cast<std::size_t>(count) : 0;
    }
    // `close` stands first in the condition so that the descriptor is released even after a failed
    // write.
    written = (::close(fd) == 0) && written;
    if (!written || ::rename(pattern.c_str(), path.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

} // namespace

HomeSnapshotFiles::HomeSnapshotFiles(std::optional<fs::path> directory, double maximumAge)
    : directory_(std::move(directory)), maximumAge_(maximumAge)
{
}

std::string HomeSnapshotFiles::digest(std::string_view text) { return sha256Hex(text); }

std::string HomeSnapshotFiles::accountDigest(const std::optional<UUID>& accountID)
{
    // Lower-casing keeps the digest, and so the file name, independent of the letter case
    // `uuidText` returns.
    return digest(accountID ? VantrelNetwork::Text::asciiLowercased(AccountCoding::uuidText(*accountID))
                            : std::string("anonymous"));
}

std::optional<fs::path> HomeSnapshotFiles::fileURL(const PersonalStateScope& scope) const
{
    if (!directory_) {
        return std::nullopt;
    }
    // Hashing the locale gives a name of fixed length and keeps path separators in its text out of
    // the file name.
    return *directory_ / ("home-v" + std::to_string(schemaVersion) + "-" + accountDigest(scope.accountID) + "-" +
                          digest(scope.locale) + ".json");
}

std::optional<HomeSnapshotFiles::Loaded> HomeSnapshotFiles::load(const PersonalStateScope& scope, Date now) const
{
    const std::optional<fs::path> file = fileURL(scope);
    if (!file) {
        return std::nullopt;
    }
    // The checks sit in a lambda so that every rejection, thrown or returned, reaches the single
    // deletion below.
    const auto loaded = [&]() -> std::optional<Loaded> {
        const std::optional<EntryStatus> status = statusOf(*file);
        if (!status || status->size > maximumFileSize) {
            return std::nullopt;
        }
        const double age = std::chrono::duration<double>(now - status->modifiedAt).count();
        // The limit itself is still accepted: with a maximum of 3600 seconds, a file aged 3600 is
        // read and one aged 3601 is deleted. Written as a negation, the test also rejects
        // everything when the maximum is NaN.
        if (!(age <= maximumAge_)) {
            return std::nullopt;
        }
        const std::optional<std::string> bytes = readWhole(*file, maximumFileSize, status->size);
        if (!bytes) {
            return std::nullopt;
        }
        try {
            HomeSnapshotEnvelope envelope = snapshotDecoder().decode<HomeSnapshotEnvelope>(*bytes);
            // The envelope must repeat what the file name implies, so a file copied or renamed to
            // another scope's name is not served there.
            if (envelope.schemaVersion != schemaVersion || envelope.accountDigest != accountDigest(scope.accountID) ||
                envelope.locale != scope.locale || !isValidHomeSnapshot(envelope.response, scope)) {
                return std::nullopt;
            }
            return Loaded{std::move(envelope.response), status->modifiedAt};
        } catch (...) {
            // Whatever the bytes hold, they are not a snapshot to trust.
            return std::nullopt;
        }
    }();
    if (!loaded) {
        removeQuietly(*file);
    }
    return loaded;
}

void HomeSnapshotFiles::persist(const HomeBootstrapResponse& response, const PersonalStateScope& scope) const
{
    if (!isValidHomeSnapshot(response, scope)) {
        return;
    }
    const std::optional<fs::path> file = fileURL(scope);
    if (!file || !makeFolders(file->parent_path())) {
        return;
    }
    std::string bytes;
    try {
        bytes = std::string(
            snapshotEncoder().encode(HomeSnapshotEnvelope(schemaVersion, accountDigest(scope.accountID), scope.locale, response)).view());
    } catch (const std::exception&) {
        return;
    }
    // Pruning waits for a successful replacement, so a failed write does not cost other scopes
    // their files.
    if (bytes.size() > maximumFileSize || !replaceAtomically(*file, bytes)) {
        return;
    }
    prune(*file);
}

void HomeSnapshotFiles::prune(const fs::path& written) const
{
    if (!directory_) {
        return;
    }
    struct Entry {
        fs::path path;
        Date modifiedAt;
    };
    std::vector<Entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(*directory_, error), end; !error && it != end; it.increment(error)) {
        const std::optional<EntryStatus> status = statusOf(it->path());
        // An entry whose status cannot be read, such as a dangling link, sorts as the oldest and
        // is among the first to go.
        entries.push_back({it->path(), status ? status->modifiedAt : Date::min()});
    }
    // After a listing error the entries are incomplete, so nothing is pruned on that basis.
    if (error || entries.size() <= maximumEntries) {
        return;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.modifiedAt < b.modifiedAt; });
    // With ten entries, indexes 0 and 1 are the surplus, since 2 + 8 is no longer below 10.
    // `written` is spared even when its time places it there; its path compares equal because both
    // paths join the same directory and file name.
    for (std::size_t index = 0; index + maximumEntries < entries.size(); ++index) {
        if (entries[index].path != written) {
            removeQuietly(entries[index].path);
        }
    }
}

void HomeSnapshotFiles::removeEntriesStartingWith(std::string_view prefix) const
{
    if (!directory_) {
        return;
    }
    // Names are gathered first so that the folder does not change under the iterator. Unlike in
    // `prune`, a listing error still lets the entries found so far be deleted.
    std::vector<fs::path> doomed;
    std::error_code error;
    for (fs::directory_iterator it(*directory_, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with(prefix)) {
            doomed.push_back(it->path());
        }
    }
    for (const fs::path& path : doomed) {
        removeQuietly(path);
    }
}

void HomeSnapshotFiles::removeAccount(const std::optional<UUID>& accountID) const
{
    // The prefix stops before the locale digest, so it matches each locale of this account, but
    // only in the current schema version.
    removeEntriesStartingWith("home-v" + std::to_string(schemaVersion) + "-" + accountDigest(accountID) + "-");
}

// The version is a literal here, so raising `schemaVersion` does not make this call delete the
// "home-v2-" files.
void HomeSnapshotFiles::removeLegacy() const { removeEntriesStartingWith("home-v1-"); }

} // namespace Vantrel
