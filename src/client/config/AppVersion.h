#pragma once

#include "client/config/Bundle.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Version texts of the application's bundle information: the short version for display and
/// the compact telemetry value the client sends wherever it identifies its build.
struct AppVersion {
    /// The value of a key when it is text, trimmed of white space and line breaks; none when it
    /// is absent, not text or blank.
    static std::optional<std::string> normalizedString(const InfoDictionary& info, std::string_view key);

    /// The short version ("CFBundleShortVersionString"), normalized.
    static std::optional<std::string> resolve(const InfoDictionary& info);
    static std::optional<std::string> resolve(const Bundle& bundle) { return resolve(bundle.infoDictionary()); }
    /// The build number ("CFBundleVersion"), normalized.
    static std::optional<std::string> resolveBuildNumber(const InfoDictionary& info);
    /// The first 12 characters of the normalized "VantrelSourceRevision", letter case kept;
    /// none when it is shorter or holds anything but hexadecimal digits.
    static std::optional<std::string> resolveSourceRevision(const InfoDictionary& info);

    /// "2.1 (57; 0123456789ab)", "2.1 (57)", "2.1 (0123456789ab)", "2.1",
    /// "build 57 (0123456789ab)", "build 57", "revision 0123456789ab", cut to 64 characters;
    /// none when version, build number and revision are all missing.
    static std::optional<std::string> telemetryValue(const InfoDictionary& info);
    static std::optional<std::string> telemetryValue(const Bundle& bundle = Bundle::main())
    {
        return telemetryValue(bundle.infoDictionary());
    }

    /// The bundle's short version, or "—" (an em dash) when it has none.
    static std::string current(const Bundle& bundle = Bundle::main());
    /// `format` with its "%@" replaced by the version ("Version %@" → "Version 2.1").
    static std::string displayText(std::string_view version, std::string_view format);
    /// `displayText` with the format "Version %@".
    static std::string localizedDisplayText(std::string_view version);
};

} // namespace Vantrel
