/*
 * Recovers what it can from a stored JSON array that does not decode as a whole.
 * `scanJSONArrayElements` steps from value to value, using `valueEnd` to find each end from
 * strings and bracket depth alone, and stops at the first damage with the elements so far.
 * `freeAsideKey` finds the key where `DefaultsBackedList` copies the damaged value before
 * replacing it.
 */
#include "client/data/local/DefaultsBackedList.h"

namespace Vantrel {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipSpace(std::string_view text, std::size_t at)
{
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    return at;
}

/// The end of the value starting at `at` (one past its last byte), or none when the text ends
/// (or stops being JSON's shape) first. A scalar ends before a comma, a closing bracket or space.
std::optional<std::size_t> valueEnd(std::string_view text, std::size_t at)
{
    // Both bracket kinds share one count, so a mismatched pair such as "[}" passes here and is
    // left to the decoder.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped byte, so the quote in \" does not close the string.
                ++i;
            } else if (c == '"') {
                inString = false;
                if (depth == 0) {
                    return i + 1;
                }
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            if (depth == 0) {
                // Nothing before the bracket means there is no value, as in "[1,]"; otherwise the
                // bracket belongs to the enclosing array and is not consumed.
                return i == at ? std::nullopt : std::optional(i);
            }
            if (--depth == 0) {
                return i + 1;
            }
            break;
        case ',':
            if (depth == 0) {
                return i == at ? std::nullopt : std::optional(i);
            }
            break;
        default:
            if (depth == 0 && isSpace(c)) {
                return i;
            }
        }
    }
    // A number that runs to the end of the text may be cut, so it is dropped: "[1, 23" yields only
    // "1".
    return std::nullopt;
}

} // namespace

JSONArrayElements scanJSONArrayElements(std::string_view text)
{
    // The elements are views into `text`, which must outlive the result.
    JSONArrayElements result;
    std::size_t at = skipSpace(text, 0);
    if (at == text.size() || text[at] != '[') {
        return result;
    }
    at = skipSpace(text, at + 1);
    if (at < text.size() && text[at] == ']') {
        result.whole = skipSpace(text, at + 1) == text.size();
        return result;
    }
    while (at < text.size()) {
        const std::optional<std::size_t> end = valueEnd(text, at);
        if (!end) {
            return result;
        }
        result.elements.push_back(text.substr(at, *end - at));
        at = skipSpace(text, *end);
        // The last element was complete but the closing bracket is gone, so it is kept and `whole`
        // stays false.
        if (at == text.size()) {
            return result;
        }
        if (text[at] == ']') {
            result.whole = skipSpace(text, at + 1) == text.size();
            return result;
        }
        if (text[at] != ',') {
            return result;
        }
        at = skipSpace(text, at + 1);
    }
    return result;
}

std::optional<std::string> freeAsideKey(const UserDefaults& defaults, const std::string& key)
{
    for (int index = 1; index <= 100; ++index) {
        std::string candidate = key + ".unreadable";
        if (index > 1) {
            candidate += "." + std::to_string(index);
        }
        const DefaultsRead read = defaults.read(candidate);
        // An unreadable key may hold an earlier copy, so the search gives up instead of risking an
        // overwrite.
        if (read.failed) {
            return std::nullopt;
        }
        if (!read.value) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace Vantrel
