#include "network/coding/KeyConversion.h"

#include <vector>

namespace VantrelNetwork {

namespace {
bool isUpper(char c) noexcept { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) noexcept { return c >= 'a' && c <= 'z'; }
char toLower(char c) noexcept { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char toUpper(char c) noexcept { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
} // namespace

std::string convertFromSnakeCase(std::string_view key)
{
    const std::size_t first = key.find_first_not_of('_');
    if (first == std::string_view::npos) {
        return std::string(key); // empty, or only underscores
    }
    std::size_t last = key.size() - 1;
    while (last > first && key[last] == '_') {
        --last;
    }
    const std::string_view inner = key.substr(first, last - first + 1);
    std::string result(key.substr(0, first));
    if (inner.find('_') == std::string_view::npos) {
        result += inner; // one word: maybe already camel case, so left alone
    } else {
        // The first word in lower case, every later word capitalised; runs of "_" split once.
        result.reserve(key.size());
        bool firstWord = true;
        bool wordStart = true;
        for (const char c : inner) {
            if (c == '_') {
                if (!wordStart) {
                    firstWord = false;
                }
                wordStart = true;
                continue;
            }
            result += (wordStart && !firstWord) ? toUpper(c) : toLower(c);
            wordStart = false;
        }
    }
    result += key.substr(last + 1);
    return result;
}

bool convertedFromSnakeCaseEquals(std::string_view documentKey, std::string_view key) noexcept
{
    // Quick rejections: the conversion never lengthens a key, and its first character is the
    // document's first character, possibly lowered.
    if (key.size() > documentKey.size() || key.empty() != documentKey.empty()) {
        return false;
    }
    if (!key.empty() && key[0] != documentKey[0] && key[0] != toLower(documentKey[0])) {
        return false;
    }
    const std::size_t first = documentKey.find_first_not_of('_');
    if (first == std::string_view::npos || documentKey.find('_', first) == std::string_view::npos) {
        return documentKey == key; // unchanged by the conversion
    }
    std::size_t last = documentKey.size() - 1;
    while (last > first && documentKey[last] == '_') {
        --last;
    }
    const std::string_view inner = documentKey.substr(first, last - first + 1);
    const std::string_view suffix = documentKey.substr(last + 1);
    if (key.size() < first + suffix.size() || key.substr(0, first) != documentKey.substr(0, first) ||
        key.substr(key.size() - suffix.size()) != suffix) {
        return false;
    }
    const std::string_view middle = key.substr(first, key.size() - first - suffix.size());
    if (inner.find('_') == std::string_view::npos) {
        return middle == inner;
    }
    std::size_t at = 0;
    bool firstWord = true;
    bool wordStart = true;
    for (const char c : inner) {
        if (c == '_') {
            if (!wordStart) {
                firstWord = false;
            }
            wordStart = true;
            continue;
        }
        if (at >= middle.size() || middle[at] != ((wordStart && !firstWord) ? toUpper(c) : toLower(c))) {
            return false;
        }
        ++at;
        wordStart = false;
    }
    return at == middle.size();
}

std::string convertToSnakeCase(std::string_view key)
{
    if (key.empty()) {
        return {};
    }
    // Words split on a lower-to-upper transition, and a run of capitals before a lower-case
    // letter is a word of its own ("URL" in "myURLValue").
    struct Range {
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Range> words;
    std::size_t wordStart = 0;
    std::size_t searchFrom = 1;
    const std::size_t n = key.size();
    while (true) {
        std::size_t upper = searchFrom;
        while (upper < n && !isUpper(key[upper])) {
            ++upper;
        }
        if (upper >= n) {
            break;
        }
        words.push_back({wordStart, upper});
        std::size_t lower = upper;
        while (lower < n && !isLower(key[lower])) {
            ++lower;
        }
        if (lower >= n) {
            wordStart = upper;
            searchFrom = n;
            break;
        }
        if (lower == upper + 1) {
            wordStart = upper;
        } else {
            words.push_back({upper, lower - 1});
            wordStart = lower - 1;
        }
        searchFrom = lower + 1;
    }
    words.push_back({wordStart, n});

    std::string result;
    result.reserve(n + words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            result += '_';
        }
        for (std::size_t k = words[i].begin; k < words[i].end; ++k) {
            result += toLower(key[k]);
        }
    }
    return result;
}

} // namespace VantrelNetwork
