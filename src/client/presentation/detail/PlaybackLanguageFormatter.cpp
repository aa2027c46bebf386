/*
 * Turns free-form language text into a language code and then into a name for the page's locale.
 * The text is trimmed and split into folded keys, and the first key found in one shared lookup
 * table gives the code. That table joins hand-written spellings with ICU's language names, and
 * both sides of the lookup go through the same folding. Text that names no language is shown as
 * written or dropped, and lists are reduced to one name per language.
 */
#include "client/presentation/detail/PlaybackLanguageFormatter.h"

#include "client/presentation/detail/DetailLocaleText.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"

#include <unicode/locdspnm.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Vantrel::PlaybackLanguageFormatter {

namespace {

/// Keys that never name a language: placeholders and subtitle kinds.
const std::unordered_set<std::string>& ignoredLanguageKeys()
{
    // Entries are compared with folded text, so each must be written in lower case with letters
    // and digits only. The set is consulted only after the language lookup has given no name, so
    // "English (SDH)" still resolves through "english".
    static const std::unordered_set<std::string> keys{"audio", "cc",  "dub", "dubbed", "forced", "mul",       "und",
                                                      "xx",    "sdh", "sub", "subs",   "subtitle", "subtitles", "zxx"};
    return keys;
}

// The list only points at its strings' array, which lives as long as the object it was
// brace-initialised in. Filling a row later by assignment would leave `keys` dangling.
struct FixedLanguage {
    const char* code;
    std::initializer_list<const char*> keys;
};

/// The spellings the servers use beside the names the locale data gives.
const std::array<FixedLanguage, 30>& fixedLanguages()
{
    // Keys enter the table unfolded, so they must already have the form `normalizedKey` gives:
    // "ptbr" for "pt-BR", "espanol" for "Español". A key with a hyphen, accent or capital would
    // never be found.
    static const std::array<FixedLanguage, 30> table{{
        {"en", {"en", "eng", "english", "enus", "engb", "enau", "enca", "ukenglish", "americanenglish", "britishenglish"}},
        {"es", {"es", "spa", "spanish", "espanol", "castellano", "latinamericanspanish", "eslatam"}},
        {"fr", {"fr", "fra", "fre", "french", "francais"}},
        {"de", {"de", "deu", "ger", "german", "deutsch"}},
        {"it", {"it", "ita", "italian", "italiano"}},
        {"pt", {"pt", "por", "portuguese", "portugues", "portuguesbrasileiro", "brazilianportuguese", "ptbr", "ptpt"}},
        {"ja", {"ja", "jpn", "japanese", "nihongo"}},
        {"ko", {"ko", "kor", "korean", "hangul"}},
        {"zh", {"zh", "zho", "chi", "chinese", "mandarin", "simplifiedchinese", "traditionalchinese"}},
        {"ru", {"ru", "rus", "russian"}},
        {"ar", {"ar", "ara", "arabic"}},
        {"hi", {"hi", "hin", "hindi"}},
        {"nl", {"nl", "nld", "dut", "dutch"}},
        {"sv", {"sv", "swe", "swedish"}},
        {"no", {"no", "nor", "norwegian"}},
        {"da", {"da", "dan", "danish"}},
        {"fi", {"fi", "fin", "finnish"}},
        {"pl", {"pl", "pol", "polish"}},
        {"cs", {"cs", "ces", "cze", "czech"}},
        {"uk", {"uk", "ukr", "ukrainian"}},
        {"el", {"el", "ell", "gre", "greek"}},
        {"he", {"he", "heb", "hebrew"}},
        {"tr", {"tr", "tur", "turkish"}},
        {"vi", {"vi", "vie", "vietnamese"}},
        {"th", {"th", "tha", "thai"}},
        {"hu", {"hu", "hun", "hungarian"}},
        {"ro", {"ro", "ron", "rum", "romanian"}},
        {"id", {"id", "ind", "indonesian"}},
        {"ms", {"ms", "msa", "may", "malay"}},
        {"fil", {"fil", "tl", "tagalog"}},
    }};
    return table;
}

/// The languages whose names of every language feed the table, in this order (a later name
/// replaces an earlier one with the same key).
constexpr std::array<const char*, 29> nameLanguages{"en", "es", "fr", "de", "it", "pt", "ja", "ko", "zh", "ru",
                                                   "ar", "tr", "nl", "sv", "no", "da", "fi", "pl", "cs", "uk",
                                                   "el", "he", "hi", "vi", "th", "hu", "ro", "id", "ms"};

// Writes the fixed spellings first and ICU's names over them, so on an equal key ICU's code wins.
// Codes form the outer loop: if two codes share a folded name, the one later in ICU's list stays,
// whichever language supplied the name.
std::unordered_map<std::string, std::string> buildLanguageTable()
{
    std::unordered_map<std::string, std::string> table;
    for (const FixedLanguage& language : fixedLanguages()) {
        for (const char* key : language.keys) {
            table[key] = language.code;
        }
    }
    // Without this setting ICU answers a missing name with the code itself, which would then be
    // stored as if it were a name. With it the result is bogus and is skipped below.
    UDisplayContext contexts[] = {UDISPCTX_NO_SUBSTITUTE};
    std::vector<std::unique_ptr<icu::LocaleDisplayNames>> namers;
    for (const char* language : nameLanguages) {
        namers.emplace_back(icu::LocaleDisplayNames::createInstance(icu::Locale(language), contexts, 1));
    }
    // ICU's list ends with a null pointer, which is the loop's only stop.
    for (const char* const* code = icu::Locale::getISOLanguages(); *code != nullptr; ++code) {
        for (const auto& namer : namers) {
            if (!namer) {
                continue;
            }
            icu::UnicodeString name;
            namer->languageDisplayName(*code, name);
            if (name.isBogus() || name.isEmpty()) {
                continue;
            }
            std::string utf8;
            name.toUTF8String(utf8);
            std::string key = normalizedKey(utf8);
            // A name that folds to nothing must not create an empty key.
            if (!key.empty()) {
                table[std::move(key)] = *code;
            }
        }
    }
    return table;
}

/// Built on first use; the initialisation of a function-local static is thread-safe.
const std::unordered_map<std::string, std::string>& languageKeyToCode()
{
    static const std::unordered_map<std::string, std::string> table = buildLanguageTable();
    return table;
}

/// The key of the whole text, then of each of its words.
std::vector<std::string> candidateKeys(std::string_view text)
{
    std::vector<std::string> keys;
    // The whole text goes first so that a name of several words wins over its parts: "English
    // (SDH)" gives "englishsdh", "english", "sdh" in that order.
    if (std::string whole = normalizedKey(text); !whole.empty()) {
        keys.push_back(std::move(whole));
    }
    // Words are split where the folded text has anything but a letter or digit; folding the
    // text as a whole, then word by word, gives the same words as splitting it first.
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString word;
    auto flush = [&] {
        if (!word.isEmpty()) {
            std::string utf8;
            word.toUTF8String(utf8);
            if (std::string key = normalizedKey(utf8); !key.empty()) {
                keys.push_back(std::move(key));
            }
            word.remove();
        }
    };
    // Steps by code point, since a character outside the basic plane takes two UTF-16 units.
    for (int32_t i = 0; i < unicode.length();) {
        const UChar32 c = unicode.char32At(i);
        // Combining marks stay inside the word. Otherwise a decomposed "Español" would break at
        // the tilde into "Espan" and "ol".
        if (u_isalpha(c) || u_isdigit(c) || u_getCombiningClass(c) != 0 || u_charType(c) == U_NON_SPACING_MARK) {
            word.append(c);
        } else {
            flush();
        }
        i += U16_LENGTH(c);
    }
    // The last word has no separator after it, so it is flushed here.
    flush();
    // A one-word text yields the same key twice, as the whole and as its word.
    return DetailPresentationFormatter::orderedUnique(keys);
}

// The first key with an entry decides. For "Deutsch / English" the whole key "deutschenglish"
// misses and "deutsch" gives "de", so the second language is not looked at.
std::optional<std::string> canonicalKey(std::string_view trimmed)
{
    const auto& table = languageKeyToCode();
    for (const std::string& key : candidateKeys(trimmed)) {
        if (const auto found = table.find(key); found != table.end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

} // namespace

// Both the table's names and the looked-up text are folded here; changing the folding also means
// checking the hand-written keys.
std::string normalizedKey(std::string_view text)
{
    return DetailLocaleText::foldedKey(text);
}

std::optional<std::string> canonicalLanguageCode(const std::optional<std::string>& text)
{
    const std::optional<std::string> trimmed = DetailPresentationFormatter::trimmedNonEmpty(text);
    return trimmed ? canonicalKey(*trimmed) : std::nullopt;
}

std::optional<std::string> displayName(const std::optional<std::string>& text, std::string_view locale)
{
    const std::optional<std::string> trimmed = DetailPresentationFormatter::trimmedNonEmpty(text);
    if (!trimmed) {
        return std::nullopt;
    }
    // A known code without a name in this locale falls through to the text as written.
    if (const std::optional<std::string> code = canonicalKey(*trimmed)) {
        if (const std::optional<std::string> name = DetailLocaleText::languageName(*code, locale)) {
            return DetailLocaleText::titleCased(*name, locale);
        }
    }
    const std::string key = normalizedKey(*trimmed);
    // Only the key of the whole text is checked. Text made of punctuation alone has an empty key
    // and gives no name.
    if (!key.empty() && !ignoredLanguageKeys().contains(key)) {
        return trimmed;
    }
    return std::nullopt;
}

std::vector<std::string> compactDisplayNames(const std::vector<std::optional<std::string>>& texts,
                                             std::string_view locale)
{
    std::vector<std::string> names;
    std::unordered_set<std::string> identities;
    std::unordered_set<std::string> seenTexts;
    for (const auto& text : texts) {
        // A text seen before gives the same name and identity: its first occurrence decided.
        if (!text || !seenTexts.insert(*text).second) {
            continue;
        }
        std::optional<std::string> name = displayName(text, locale);
        if (!name) {
            continue;
        }
        // The code is the identity, so "eng" and "English (SDH)" count as one language. Without a
        // code the folded name serves, so "Commentary" and "COMMENTARY" merge and the first
        // spelling is kept.
        std::string identity = canonicalLanguageCode(text).value_or(normalizedKey(*name));
        if (identities.insert(std::move(identity)).second) {
            names.push_back(std::move(*name));
        }
    }
    return names;
}

std::size_t languageTableSize()
{
    return languageKeyToCode().size();
}

} // namespace Vantrel::PlaybackLanguageFormatter
