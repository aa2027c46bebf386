#include "network/coding/KeyConversion.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace VantrelNetwork {

namespace {
bool isUpper(char c) noexcept { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) noexcept { return c >= 'a' && c <= 'z'; }
char toLower(char c) noexcept { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char toUpper(char c) noexcept { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
} // namespace

namespace {

/// A snake-case key around its words: the underscores it starts and ends with, and the words
/// between them.
struct SnakeCaseParts {
    std::string_view leading;
    std::string_view inner;
    std::string_view trailing;
};

/// The parts of a key that the conversion changes; absent when it leaves the key as it is
/// (empty, only underscores, or one word: maybe already camel case).
std::optional<SnakeCaseParts> snakeCaseParts(std::string_view key) noexcept
{
    const std::size_t first = key.find_first_not_of('_');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t last = key.find_last_not_of('_');
    const std::string_view inner = key.substr(first, last - first + 1);
    if (inner.find('_') == std::string_view::npos) {
        return std::nullopt;
    }
    return SnakeCaseParts{key.substr(0, first), inner, key.substr(last + 1)};
}

/// Hands each character of the converted words to `emit` in order: the first word in lower
/// case, every later word capitalised, runs of "_" splitting once. Stops as soon as `emit`
/// returns false, and then returns false.
template <class Emit>
bool forEachConvertedCharacter(std::string_view inner, Emit emit)
{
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
        if (!emit((wordStart && !firstWord) ? toUpper(c) : toLower(c))) {
            return false;
        }
        wordStart = false;
    }
    return true;
}

} // namespace

std::string convertFromSnakeCase(std::string_view key)
{
    const std::optional<SnakeCaseParts> parts = snakeCaseParts(key);
    if (!parts) {
        return std::string(key);
    }
    std::string result;
    result.reserve(key.size());
    result += parts->leading;
    forEachConvertedCharacter(parts->inner, [&result](char c) {
        result += c;
        return true;
    });
    result += parts->trailing;
    return result;
}

std::size_t writeConvertedFromSnakeCase(std::string_view key, char* out) noexcept
{
    const std::optional<SnakeCaseParts> parts = snakeCaseParts(key);
    if (!parts) {
        return std::string_view::npos;
    }
    char* at = std::copy(parts->leading.begin(), parts->leading.end(), out);
    forEachConvertedCharacter(parts->inner, [&at](char c) {
        *at++ = c;
        return true;
    });
    at = std::copy(parts->trailing.begin(), parts->trailing.end(), at);
    return static_cast<std::size_t>(at - out);
}

namespace {

/// Hands each character of the snake-case form of `key` (not empty) to `emit`, in order.
template <class Emit>
void forEachSnakeCaseCharacter(std::string_view key, Emit emit)
{
    // Words split on a lower-to-upper transition, and a run of capitals before a lower-case
    // letter is a word of its own ("URL" in "myURLValue").
    bool firstWord = true;
    const auto word = [&](std::size_t begin, std::size_t end) {
        if (!firstWord) {
            emit('_');
        }
        firstWord = false;
        for (std::size_t k = begin; k < end; ++k) {
            emit(toLower(key[k]));
        }
    };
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
        word(wordStart, upper);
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
            word(upper, lower - 1);
            wordStart = lower - 1;
        }
        searchFrom = lower + 1;
    }
    word(wordStart, n);
}

} // namespace

std::string convertToSnakeCase(std::string_view key)
{
    std::string result;
    if (key.empty()) {
        return result;
    }
    result.reserve(key.size() + 4);
    forEachSnakeCaseCharacter(key, [&result](char c) { result.push_back(c); });
    return result;
}

std::size_t writeConvertedToSnakeCase(std::string_view key, char* out) noexcept
{
    char* at = out;
    if (!key.empty()) {
        forEachSnakeCaseCharacter(key, [&at](char c) { *at++ = c; });
    }
    return static_cast<std::size_t>(at - out);
}

} // namespace VantrelNetwork
