#include "client/text/TextPatterns.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace Vantrel::TextPatterns {

namespace {

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

/// Patterns compiled once and shared by every thread. Compiling an ICU pattern costs far more
/// than matching it over a short text, and the error reporter runs seventeen patterns over every
/// report. A `RegexPattern` is immutable once made, and any thread may make matchers from it;
/// only the table is guarded. Entries are never removed (a matcher points at its pattern), so a
/// pattern handed out stays valid for the process. The table keeps at most `limit` patterns (one
/// that fails to compile is kept as null); past that, a pattern is compiled for its call alone,
/// so patterns built from data cannot grow it without bound.
class CompiledPatterns {
public:
    static constexpr std::size_t limit = 256;

    struct Found {
        const icu::RegexPattern* pattern = nullptr;
        /// False when the table is full and the pattern is not in it.
        bool kept = true;
    };

    Found find(std::string_view pattern)
    {
        {
            std::shared_lock lock(mutex_);
            if (const auto found = patterns_.find(pattern); found != patterns_.end()) {
                return {found->second.get()};
            }
            if (patterns_.size() >= limit) {
                return {nullptr, false};
            }
        }
        std::unique_ptr<icu::RegexPattern> made = compiled(pattern);
        std::unique_lock lock(mutex_);
        if (const auto found = patterns_.find(pattern); found != patterns_.end()) {
            return {found->second.get()}; // another thread kept it first
        }
        if (patterns_.size() >= limit) {
            return {nullptr, false};
        }
        return {patterns_.emplace(std::string(pattern), std::move(made)).first->second.get()};
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
    };

    static std::unique_ptr<icu::RegexPattern> compiled(std::string_view pattern)
    {
        UErrorCode status = U_ZERO_ERROR;
        UParseError error;
        std::unique_ptr<icu::RegexPattern> made(icu::RegexPattern::compile(unicode(pattern), 0, error, status));
        return U_FAILURE(status) ? nullptr : std::move(made);
    }

    std::shared_mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<icu::RegexPattern>, Hash, std::equal_to<>> patterns_;
};

/// Made at the first use and never destroyed: threads still reporting at exit may use it.
CompiledPatterns& compiledPatterns()
{
    static CompiledPatterns* const patterns = new CompiledPatterns();
    return *patterns;
}

/// A matcher of `pattern` over `input` (which must outlive it); null when the pattern does not
/// compile.
std::unique_ptr<icu::RegexMatcher> compile(std::string_view pattern, const icu::UnicodeString& input)
{
    const CompiledPatterns::Found found = compiledPatterns().find(pattern);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher;
    if (found.kept) {
        if (!found.pattern) {
            return nullptr;
        }
        matcher.reset(found.pattern->matcher(input, status));
    } else {
        // The matcher compiles and owns a pattern of its own.
        matcher = std::make_unique<icu::RegexMatcher>(unicode(pattern), input, 0, status);
    }
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return matcher;
}

/// The thread's character break iterator, made at its first use; null without break data.
/// Making one loads its rules, which costs far more than walking a short text (a search query
/// is counted on each keystroke). Each walk sets its text first, and no visit below walks
/// another text, so one iterator a thread is enough.
icu::BreakIterator* characterBreaks()
{
    thread_local const std::unique_ptr<icu::BreakIterator> kept = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_FAILURE(status) ? nullptr : std::move(made);
    }();
    return kept.get();
}

/// Calls `visit` with the UTF-16 offset after each user-perceived character, in order, until it
/// returns false.
template <class Visit>
void forEachCharacterEnd(const icu::UnicodeString& text, Visit visit)
{
    icu::BreakIterator* const breaks = characterBreaks();
    if (!breaks) {
        // No break data: fall back to code points.
        for (int32_t index = 0; index < text.length();) {
            index = text.moveIndex32(index, 1);
            if (!visit(index)) {
                return;
            }
        }
        return;
    }
    breaks->setText(text);
    breaks->first();
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
        if (!visit(end)) {
            return;
        }
    }
}

} // namespace

std::optional<std::vector<std::optional<std::string>>> firstMatch(std::string_view text, std::string_view pattern)
{
    const icu::UnicodeString input = unicode(text);
    const std::unique_ptr<icu::RegexMatcher> matcher = compile(pattern, input);
    if (!matcher) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher->find(0, status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    std::vector<std::optional<std::string>> groups;
    for (int32_t group = 0; group <= matcher->groupCount(); ++group) {
        status = U_ZERO_ERROR;
        if (matcher->start(group, status) < 0 || U_FAILURE(status)) {
            groups.emplace_back(std::nullopt);
            continue;
        }
        status = U_ZERO_ERROR;
        const icu::UnicodeString value = matcher->group(group, status);
        groups.emplace_back(U_FAILURE(status) ? std::nullopt : std::optional<std::string>(utf8(value)));
    }
    return groups;
}

std::string replacingMatches(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    const icu::UnicodeString input = unicode(text);
    const std::unique_ptr<icu::RegexMatcher> matcher = compile(pattern, input);
    if (!matcher) {
        return std::string(text);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString result = matcher->replaceAll(unicode(replacement), status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    return utf8(result);
}

std::string lowercased(std::string_view text)
{
    icu::UnicodeString value = unicode(text);
    value.toLower(icu::Locale::getRoot());
    return utf8(value);
}

std::string caseAndDiacriticFolded(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* composition = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return lowercased(text);
    }
    icu::UnicodeString value = unicode(text);
    value.foldCase();
    icu::UnicodeString decomposed = decomposition->normalize(value, status);
    if (U_FAILURE(status)) {
        return lowercased(text);
    }
    icu::UnicodeString folded;
    for (int32_t index = 0; index < decomposed.length();) {
        const UChar32 point = decomposed.char32At(index);
        if (u_charType(point) != U_NON_SPACING_MARK) {
            folded.append(point);
        }
        index += U16_LENGTH(point);
    }
    icu::UnicodeString composed = composition->normalize(folded, status);
    return utf8(U_FAILURE(status) ? folded : composed);
}

std::string lowercasedHashText(std::string_view text)
{
    return std::to_string(static_cast<std::int64_t>(std::hash<std::string>()(lowercased(text))));
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    forEachCharacterEnd(unicode(text), [&count](int32_t) {
        ++count;
        return true;
    });
    return count;
}

std::string characterPrefix(std::string_view text, std::size_t maximum)
{
    const icu::UnicodeString value = unicode(text);
    int32_t cut = value.length();
    std::size_t count = 0;
    if (maximum == 0) {
        return {};
    }
    forEachCharacterEnd(value, [&](int32_t end) {
        if (++count == maximum) {
            cut = end;
            return false;
        }
        return true;
    });
    if (cut >= value.length()) {
        return std::string(text);
    }
    return utf8(icu::UnicodeString(value, 0, cut));
}

std::string_view trimmingWhitespace(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

bool canonicallyEquivalent(std::string_view lhs, std::string_view rhs)
{
    if (lhs == rhs) {
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || nfc == nullptr) {
        return false;
    }
    const icu::UnicodeString left = nfc->normalize(unicode(lhs), status);
    const icu::UnicodeString right = nfc->normalize(unicode(rhs), status);
    return U_SUCCESS(status) && left == right;
}

} // namespace Vantrel::TextPatterns
