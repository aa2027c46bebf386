/*
 * Turns the loosely written texts of a download reply into clean values, with absence as the one
 * answer for anything unusable. The extension and word readings both start with `trimmedNonEmpty`,
 * so a blank text counts as missing in each of them.
 */
#include "client/downloads/DownloadReplyDecoding.h"

#include "network/support/Text.h"

#include <algorithm>
#include <cctype>

namespace Vantrel::DownloadReplyDecoding {

std::optional<std::string> trimmedNonEmpty(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // The view points into `text`; the copy lets the result outlive it.
    return std::string(trimmed);
}

std::optional<std::string> fileExtension(const std::optional<std::string>& path)
{
    const std::optional<std::string> trimmed = trimmedNonEmpty(path);
    if (!trimmed) {
        return std::nullopt;
    }
    // Only the last path component is searched, so "v1.2/film" has no extension.
    const std::size_t slash = trimmed->find_last_of('/');
    const std::string name = slash == std::string::npos ? *trimmed : trimmed->substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // ".hidden" and "film." have none; "a.tar.GZ" goes on and gives "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
        return std::nullopt;
    }
    std::string extension = name.substr(dot + 1);
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::optional<std::string> normalizedWord(const std::optional<std::string>& word, bool hyphensAsUnderscores)
{
    std::optional<std::string> normal = trimmedNonEmpty(word);
    if (!normal) {
        return std::nullopt;
    }
    for (char& c : *normal) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (hyphensAsUnderscores && c == '-') {
            c = '_';
        }
    }
    return normal;
}

} // namespace Vantrel::DownloadReplyDecoding
