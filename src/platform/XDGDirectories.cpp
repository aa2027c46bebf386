/*
 * Works out the user's base folders from environment variables, with a separate lookup in the
 * password database. The three `...Home` functions share `baseDirectory`, and `XDGUserDirectories`
 * forwards to them with its stored environment. `accountHome` is not part of that chain: a caller
 * that gets no folder must ask for it itself.
 */
#include "platform/XDGDirectories.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace Vantrel {

namespace {

// Unset, empty and relative values all count as absent, so callers need only one test.
std::optional<std::filesystem::path> absoluteVariable(const EnvironmentLookup& environment, std::string_view name)
{
    const auto value = environment(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    std::filesystem::path path(*value);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

// The variable's own path is used as it stands; `underHome` is added only to `$HOME`. With
// XDG_DATA_HOME="share" and HOME="/home/u", the relative value is skipped and the result is
// /home/u/.local/share.
std::optional<std::filesystem::path> baseDirectory(const EnvironmentLookup& environment, std::string_view variable,
                                                   const char* underHome)
{
    if (auto path = absoluteVariable(environment, variable)) {
        return path;
    }
    if (auto home = absoluteVariable(environment, "HOME")) {
        return *home / underHome;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> XDGBaseDirectories::dataHome(const EnvironmentLookup& environment)
{
    return baseDirectory(environment, "XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> XDGBaseDirectories::cacheHome(const EnvironmentLookup& environment)
{
    return baseDirectory(environment, "XDG_CACHE_HOME", ".cache");
}

std::optional<std::filesystem::path> XDGBaseDirectories::configHome(const EnvironmentLookup& environment)
{
    return baseDirectory(environment, "XDG_CONFIG_HOME", ".config");
}

std::filesystem::path XDGBaseDirectories::temporaryDirectory(const EnvironmentLookup& environment)
{
    return absoluteVariable(environment, "TMPDIR").value_or("/tmp");
}

std::optional<std::filesystem::path> XDGBaseDirectories::accountHome()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // `sysconf` gives -1 when the system states no size. The size is only a first guess anyway.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    int status;
    // ERANGE means the entry did not fit, so the buffer doubles and the lookup repeats. From 4096
    // bytes that is at most eight doublings, to 1 MiB; a failure there ends as absent.
    while ((status = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (std::size_t{1} << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    // A status of 0 with a null `found` means that the user has no entry.
    if (status != 0 || !found || !found->pw_dir || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    // `pw_dir` points into `buffer`, so the path must be copied before returning.
    return std::filesystem::path(found->pw_dir);
}

std::optional<std::filesystem::path> XDGUserDirectories::applicationSupportDirectory() const
{
    return XDGBaseDirectories::dataHome(environment_);
}

std::optional<std::filesystem::path> XDGUserDirectories::cachesDirectory() const
{
    return XDGBaseDirectories::cacheHome(environment_);
}

std::filesystem::path XDGUserDirectories::temporaryDirectory() const
{
    return XDGBaseDirectories::temporaryDirectory(environment_);
}

} // namespace Vantrel
