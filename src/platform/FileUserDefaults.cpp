#include "platform/FileUserDefaults.h"

#include "client/support/DurableFileWrite.h"
#include "client/support/SHA256.h"
#include "platform/XDGDirectories.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <mutex>
#include <set>
#include <stdexcept>

namespace Vantrel {

namespace {

// Stored form: one tag byte, then the value.
constexpr char dataTag = 'D';
constexpr char booleanTag = 'B';
constexpr char integerTag = 'I';
constexpr char stringTag = 'S';

// Longest stored name; leaves room for the temporary file's prefix and suffix within the usual
// 255-byte file-name limit.
constexpr std::size_t maximumNameLength = 200;
constexpr std::size_t digestLength = 64;

std::string encodeValue(const DefaultsValue& value)
{
    struct Encoder {
        std::string operator()(const VantrelNetwork::Data& data) const { return dataTag + data.bytes(); }
        std::string operator()(bool flag) const { return std::string{booleanTag, flag ? '1' : '0'}; }
        std::string operator()(std::int64_t number) const { return integerTag + std::to_string(number); }
        std::string operator()(const std::string& text) const { return stringTag + text; }
    };
    return std::visit(Encoder{}, value);
}

std::optional<DefaultsValue> decodeValue(std::string stored)
{
    if (stored.empty()) {
        return std::nullopt;
    }
    const char tag = stored.front();
    std::string body = stored.substr(1);
    switch (tag) {
    case dataTag:
        return DefaultsValue(VantrelNetwork::Data(std::move(body)));
    case stringTag:
        return DefaultsValue(std::move(body));
    case booleanTag:
        if (body == "0" || body == "1") {
            return DefaultsValue(body == "1");
        }
        return std::nullopt;
    case integerTag: {
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), number);
        if (error != std::errc() || end != body.data() + body.size() || body.empty()) {
            return std::nullopt;
        }
        return DefaultsValue(number);
    }
    default:
        return std::nullopt;
    }
}

/// The temporary files of this process's writes that have not ended: opening a suite removes
/// only temporary files outside this set.
struct LiveTemporaries {
    std::mutex mutex;
    std::set<std::filesystem::path> paths;
};

LiveTemporaries& liveTemporaries()
{
    static LiveTemporaries* const instance = new LiveTemporaries;
    return *instance;
}

/// Marks a temporary file as live from before it is made until its write has ended.
class LiveTemporary {
public:
    explicit LiveTemporary(std::filesystem::path path) : path_(std::move(path))
    {
        std::lock_guard lock(liveTemporaries().mutex);
        liveTemporaries().paths.insert(path_);
    }
    ~LiveTemporary()
    {
        std::lock_guard lock(liveTemporaries().mutex);
        liveTemporaries().paths.erase(path_);
    }
    LiveTemporary(const LiveTemporary&) = delete;
    LiveTemporary& operator=(const LiveTemporary&) = delete;

private:
    std::filesystem::path path_;
};

/// Removes the temporary files (".<name>.tmp-<suffix>") that interrupted writes left in the
/// folder, except those of this process's writes still under way.
void removeLeftTemporaries(const std::filesystem::path& directory)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error) {
        return;
    }
    std::lock_guard lock(liveTemporaries().mutex);
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 1 && name[0] == '.' && name.find(".tmp-") != std::string::npos &&
            !liveTemporaries().paths.contains(entry.path())) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

} // namespace

FileUserDefaults::FileUserDefaults(std::filesystem::path root, std::string suite)
    : directory_(std::move(root) / escapedName(suite))
{
    removeLeftTemporaries(directory_);
}

std::filesystem::path FileUserDefaults::defaultRoot(const EnvironmentLookup& environment,
                                                    const AccountHomeLookup& accountHome)
{
    std::optional<std::filesystem::path> base = XDGBaseDirectories::configHome(environment);
    if (!base) {
        if (auto home = accountHome ? accountHome() : XDGBaseDirectories::accountHome()) {
            base = *home / ".config";
        }
    }
    if (!base) {
        throw std::runtime_error("no home folder for the settings: neither XDG_CONFIG_HOME nor HOME names an "
                                 "absolute folder, and the user has no home folder in the password database");
    }
    return *base / "Vantrel" / "defaults";
}

FileUserDefaults& FileUserDefaults::standard()
{
    static FileUserDefaults* const instance = new FileUserDefaults(defaultRoot(), "standard");
    return *instance;
}

std::string FileUserDefaults::escapedName(std::string_view name)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || (byte == '.' && i > 0);
        if (plain) {
            escaped.push_back(static_cast<char>(byte));
        } else {
            escaped.push_back('%');
            escaped.push_back(digits[byte >> 4]);
            escaped.push_back(digits[byte & 0xF]);
        }
    }
    // An empty name still needs a file of its own.
    if (escaped.empty()) {
        return "%";
    }
    // A longer name keeps its start and ends in "%%" and the SHA-256 of the whole name. No
    // shorter stored name contains "%%" (every other '%' is followed by two hex digits), so a
    // long name clashes neither with those nor, but for a digest collision, with another long one.
    if (escaped.size() > maximumNameLength) {
        escaped.resize(maximumNameLength - 2 - digestLength);
        escaped += "%%" + sha256Hex(name);
    }
    return escaped;
}

std::optional<DefaultsValue> FileUserDefaults::value(std::string_view key) const { return read(key).value; }

DefaultsRead FileUserDefaults::read(std::string_view key) const
{
    const std::filesystem::path path = directory_ / escapedName(key);
    std::optional<std::string> stored = DurableFiles::readFile(path);
    if (!stored) {
        struct stat info {};
        const bool missing = ::lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
        return {std::nullopt, !missing};
    }
    return {decodeValue(std::move(*stored)), false};
}

bool FileUserDefaults::setValue(std::string_view key, std::optional<DefaultsValue> value)
{
    const std::string name = escapedName(key);
    const std::filesystem::path target = directory_ / name;
    if (!value) {
        if (::unlink(target.c_str()) != 0) {
            if (errno != ENOENT) {
                return false;
            }
            // Nothing stored (or no folder at all): nothing to make durable.
            return true;
        }
        return DurableFiles::syncDirectory(directory_);
    }
    if (!DurableFiles::ensureDirectory(directory_)) {
        return false;
    }
    // Temporary names start with '.', which no escaped key does.
    const std::filesystem::path temporary =
        directory_ / ("." + name + ".tmp-" + DurableFiles::temporarySuffix());
    const LiveTemporary live(temporary);
    return DurableFiles::replaceFile(target, encodeValue(*value), temporary);
}

} // namespace Vantrel
