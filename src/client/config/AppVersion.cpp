/*
 * Reads version texts from an information dictionary and composes them for display and telemetry.
 * The lookups go through normalizedString, so a blank or non-text value counts as missing in the
 * composed forms too. telemetryValue chooses its wording by which of the three parts exist.
 */
#include "client/config/AppVersion.h"

#include "network/support/Text.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr std::size_t telemetryValueLimit = 64;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// The first `limit` characters, counted as Unicode scalars so a cut never splits one.
std::string prefixCharacters(std::string text, std::size_t limit)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes have the form 10xxxxxx, so the mask leaves 0x80 for them. The
        // cut falls on the first byte of the character after the limit: with limit 1, the bytes C3
        // A9 61 are cut at index 2 and the two-byte character stays whole.
        if ((byte & 0xC0) != 0x80) { // not a continuation byte: a new character starts here
            if (count == limit) {
                text.resize(i);
                break;
            }
            ++count;
        }
    }
    return text;
}

} // namespace

std::optional<std::string> AppVersion::normalizedString(const InfoDictionary& info, std::string_view key)
{
    const auto value = info.text(key);
    if (!value) {
        return std::nullopt;
    }
    const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*value);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

std::optional<std::string> AppVersion::resolve(const InfoDictionary& info)
{
    return normalizedString(info, "CFBundleShortVersionString");
}

std::optional<std::string> AppVersion::resolveBuildNumber(const InfoDictionary& info)
{
    return normalizedString(info, "CFBundleVersion");
}

std::optional<std::string> AppVersion::resolveSourceRevision(const InfoDictionary& info)
{
    auto revision = normalizedString(info, "VantrelSourceRevision");
    // The whole value is checked before it is shortened, so 40 hexadecimal digits followed by
    // "-dirty" give none, although the first 12 characters would pass.
    if (!revision || revision->size() < 12 || !std::all_of(revision->begin(), revision->end(), isHexDigit)) {
        return std::nullopt;
    }
    revision->resize(12);
    return revision;
}

std::optional<std::string> AppVersion::telemetryValue(const InfoDictionary& info)
{
    const auto version = resolve(info);
    const auto build = resolveBuildNumber(info);
    const auto revision = resolveSourceRevision(info);

    std::string text;
    if (version) {
        text = *version;
        if (build && revision) {
            text += " (" + *build + "; " + *revision + ")";
        } else if (build) {
            text += " (" + *build + ")";
        } else if (revision) {
            text += " (" + *revision + ")";
        }
    } else if (build) {
        text = "build " + *build;
        if (revision) {
            text += " (" + *revision + ")";
        }
    } else if (revision) {
        text = "revision " + *revision;
    } else {
        return std::nullopt;
    }
    // The limit applies to the finished text, so a long version can push out the build number, the
    // revision or the closing bracket.
    return prefixCharacters(std::move(text), telemetryValueLimit);
}

std::string AppVersion::current(const Bundle& bundle)
{
    return resolve(bundle).value_or("\u2014");
}

std::string AppVersion::displayText(std::string_view version, std::string_view format)
{
    std::string text(format);
    // Replaces the first "%@" only; a format without one comes back unchanged.
    if (const auto at = text.find("%@"); at != std::string::npos) {
        text.replace(at, 2, version);
    }
    return text;
}

std::string AppVersion::localizedDisplayText(std::string_view version)
{
    return displayText(version, "Version %@");
}

} // namespace Vantrel
