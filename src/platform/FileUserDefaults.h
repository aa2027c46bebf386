#pragma once

#include "client/config/ProcessEnvironment.h"
#include "client/defaults/UserDefaults.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>

namespace Vantrel {

/// Defaults kept as files: one folder per suite under a root folder, one file per key, so a
/// write touches only its own key. Every write goes to a new temporary file in the suite's
/// folder, is flushed to disk, renamed over the key's file and followed by a flush of the
/// folder; it returns true only after all of that succeeded. A reader therefore always sees a
/// whole value, the previous or the new one, also after a crash at any moment. A write that
/// returns false (full disk, read-only or missing folder) left the previous value in place,
/// except in the rare case where only the final folder flush failed.
///
/// Opening a suite removes the temporary files that interrupted writes left in its folder (a
/// crash between creating one and renaming it), but never one of a write of this process still
/// under way.
///
/// Folders are created with mode 0700, files with 0600. Key and suite names are stored
/// escaped (anything but letters, digits, '.', '-' and '_' as "%XX", and a leading '.'), so no
/// name can leave the root or clash with a temporary file. An escaped name longer than 200
/// bytes is cut and ends in "%%" and the SHA-256 of the name, so names of any length (a server
/// namespace within a key, say) fit a file name.
class FileUserDefaults final : public UserDefaults {
public:
    FileUserDefaults(std::filesystem::path root, std::string suite);

    /// Finds the user's home folder when the environment names none.
    using AccountHomeLookup = std::function<std::optional<std::filesystem::path>()>;
    /// `$XDG_CONFIG_HOME/Vantrel/defaults`, else `$HOME/.config/Vantrel/defaults` (absolute
    /// paths only), else the same under the home folder that `accountHome` gives (the password
    /// database's by default). Never a shared folder such as the temporary one: without any
    /// home it throws `std::runtime_error`.
    static std::filesystem::path defaultRoot(const EnvironmentLookup& environment = processEnvironment(),
                                             const AccountHomeLookup& accountHome = {});
    /// The application's own suite ("standard") under `defaultRoot()`; created once, never
    /// destroyed.
    static FileUserDefaults& standard();

    std::optional<DefaultsValue> value(std::string_view key) const override;
    /// Fails when the key's file is there (or cannot be looked up) but cannot be read; a missing
    /// file or suite folder reads as absent.
    DefaultsRead read(std::string_view key) const override;
    bool setValue(std::string_view key, std::optional<DefaultsValue> value) override;

    const std::filesystem::path& directory() const noexcept { return directory_; }

    /// The file name a key or suite name is stored under.
    static std::string escapedName(std::string_view name);

private:
    std::filesystem::path directory_;
};

} // namespace Vantrel
