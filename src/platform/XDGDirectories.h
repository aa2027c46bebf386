#pragma once

// The user folders of the XDG base-directory rules. Only absolute paths from the environment
// count: a relative $XDG_DATA_HOME (or $HOME) is ignored, as the rules require.

#include "client/config/ProcessEnvironment.h"
#include "client/config/ServerStorageNames.h"

#include <filesystem>
#include <optional>

namespace Vantrel {

struct XDGBaseDirectories {
    /// $XDG_DATA_HOME, else $HOME/.local/share.
    static std::optional<std::filesystem::path> dataHome(const EnvironmentLookup& environment);
    /// $XDG_CACHE_HOME, else $HOME/.cache.
    static std::optional<std::filesystem::path> cacheHome(const EnvironmentLookup& environment);
    /// $XDG_CONFIG_HOME, else $HOME/.config.
    static std::optional<std::filesystem::path> configHome(const EnvironmentLookup& environment);
    /// $TMPDIR, else /tmp.
    static std::filesystem::path temporaryDirectory(const EnvironmentLookup& environment);
    /// The current user's home folder in the password database, when it names an absolute one:
    /// where a store that must stay private goes when the environment names no home.
    static std::optional<std::filesystem::path> accountHome();
};

/// Application Support is the data home, Caches the cache home. Computed from the environment
/// at each call; never touches the disk.
class XDGUserDirectories final : public UserDirectoryProviding {
public:
    explicit XDGUserDirectories(EnvironmentLookup environment = processEnvironment())
        : environment_(std::move(environment))
    {
    }
    std::optional<std::filesystem::path> applicationSupportDirectory() const override;
    std::optional<std::filesystem::path> cachesDirectory() const override;
    std::filesystem::path temporaryDirectory() const override;

private:
    EnvironmentLookup environment_;
};

} // namespace Vantrel
