/*
 * Holds the page's decisions as free functions over channel, slot and favourite values, with no
 * state of their own, so the screen can call them while building rows and again when the user
 * acts. Titles and logos are worked out by trying candidates in order and taking the first usable
 * one. Country prefixes are compared as normalized tokens, which is why both the title and the
 * country pass through the same folding. Play rules build on canControl, and the reorder function
 * serves both to enable the move buttons and to carry out the move.
 */
#include "desktop/screens/LiveTVPageRules.h"

#include "client/presentation/detail/DetailLocaleText.h"
#include "client/text/TextPatterns.h"
#include "network/core/URL.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vantrel::Desktop::LiveTVPage {

namespace {

// Strips ASCII blanks from both ends. Text made up of blanks gives an empty string, and once a
// first non-blank is found the search for the last one cannot fail, so the length is at least 1.
std::string liveTVTrimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// Writes the four-byte UTF-8 form without looking at the size of the scalar, so it is right only
// from U+10000 to U+10FFFF. Its caller, emojiFlag, passes regional indicators: U+1F1FA becomes F0
// 9F 87 BA.
void appendUTF8(std::string& out, char32_t scalar)
{
    out += static_cast<char>(0xF0 | (scalar >> 18));
    out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
}

std::string liveTVLowercasedASCII(std::string_view text)
{
    std::string lower(text);
    // Only A to Z change. The bytes of multi-byte UTF-8 characters pass through as they are, and
    // the process locale has no influence.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

/// Folded without case and diacritics, only its letters, marks and digits kept, upper-cased:
/// "U.S." gives "US", "United States" "UNITEDSTATES".
std::string liveTVNormalizedToken(std::string_view text)
{
    const icu::UnicodeString folded = icu::UnicodeString::fromUTF8(TextPatterns::caseAndDiacriticFolded(text));
    icu::UnicodeString kept;
    // moveIndex32 steps by code point, so a character stored as a surrogate pair is tested and
    // kept whole instead of as two halves.
    for (std::int32_t at = 0; at < folded.length(); at = folded.moveIndex32(at, 1)) {
        const UChar32 c = folded.char32At(at);
        if ((U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0) {
            kept.append(c);
        }
    }
    // The root locale keeps the result the same on every device. Under Turkish rules "i" would
    // become a dotted capital, and a name such as "Argentina" would no longer match its plain
    // ASCII token.
    kept.toUpper(icu::Locale::getRoot());
    std::string result;
    kept.toUTF8String(result);
    return result;
}

/// The folded tokens a channel's title may start with to name its country.
std::vector<std::string> liveTVCountryPrefixCandidates(const LiveTVChannel& channel)
{
    // A channel without a country, or a country without a code, gives empty strings here. They
    // travel through the steps below as empty tokens and are erased at the end.
    const std::string name = channel.country ? channel.country->name : std::string();
    const std::string code = channel.country ? channel.country->code.value_or(std::string()) : std::string();
    const std::string normalizedName = liveTVNormalizedToken(name);
    const std::string normalizedCode = liveTVNormalizedToken(code);
    std::vector<std::string> candidates{normalizedName, normalizedCode};

    // The name's words are its runs of letters and marks; their first characters are the
    // initials ("United Kingdom" gives "UK").
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    icu::UnicodeString initials;
    int words = 0;
    bool inWord = false;
    for (std::int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1)) {
        const UChar32 c = text.char32At(at);
        const bool letter = (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
        if (letter && !inWord) {
            initials.append(c);
            ++words;
        }
        // Remembering whether the last character was a letter or mark makes only the first one of
        // a run count. A space, hyphen or digit ends the run, so the next letter starts a new
        // word.
        inWord = letter;
    }
    if (!initials.isEmpty()) {
        std::string initialsText;
        initials.toUTF8String(initialsText);
        candidates.push_back(liveTVNormalizedToken(initialsText));
    }
    // Only a one-word name gets a three-letter short form: "Germany" adds "GER". The cut is made
    // by code points on the normalized name, and names of one or two characters are left out
    // because the full name is already a candidate.
    if (words == 1) {
        const icu::UnicodeString normalized = icu::UnicodeString::fromUTF8(normalizedName);
        if (normalized.countChar32() > 2) {
            std::string first;
            normalized.tempSubString(0, normalized.moveIndex32(0, 3)).toUTF8String(first);
            candidates.push_back(first);
        }
    }
    // Either the code or the name is enough, so a country that arrives with just one of them still
    // gets its three-letter form. Neither rule above would produce it: "United States" has two
    // words and gives the initials "US".
    if (normalizedCode == "US" || normalizedName == "UNITEDSTATES") {
        candidates.emplace_back("USA");
    }
    if (normalizedCode == "AR" || normalizedName == "ARGENTINA") {
        candidates.emplace_back("ARG");
    }
    std::erase(candidates, std::string());
    return candidates;
}

} // namespace

std::optional<std::array<int, 4>> ipv4Octets(std::string_view host)
{
    // The last part runs to the end, so a fifth part makes it no number.
    std::array<int, 4> octets{};
    std::size_t start = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        const std::size_t end = part < 3 ? host.find('.', start) : host.size();
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view text = host.substr(start, end - start);
        int value = 0;
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Each test catches a different input: empty text between two dots, a number too large for
        // int, trailing characters that stop the parse early, and a minus sign, which from_chars
        // accepts. Leading zeros are allowed and read as decimal, so "010" is 10.
        if (text.empty() || error != std::errc() || stop != text.data() + text.size() || value < 0 || value > 255) {
            return std::nullopt;
        }
        octets[part] = value;
        start = end + 1;
    }
    return octets;
}

bool isPrivateLANHost(std::string_view host)
{
    // Brackets are stripped from both ends because an IPv6 host may come in its bracketed URL
    // form, while the comparison below expects the bare text.
    while (!host.empty() && (host.front() == '[' || host.front() == ']')) {
        host.remove_prefix(1);
    }
    while (!host.empty() && (host.back() == '[' || host.back() == ']')) {
        host.remove_suffix(1);
    }
    const std::string lower = liveTVLowercasedASCII(host);
    if (lower == "localhost" || lower == "127.0.0.1" || lower == "::1" || lower.ends_with(".local")) {
        return true;
    }
    // A name that is not four dotted numbers ends here as not private, so other host names and
    // other IPv6 addresses are left alone by preferredLogoURL.
    const auto octets = ipv4Octets(lower);
    if (!octets) {
        return false;
    }
    const int a = (*octets)[0];
    const int b = (*octets)[1];
    // The 172 block is the only one with a range in its second part: 172 followed by 20 lies
    // within 16 to 31 and matches, 172 followed by 32 does not.
    return a == 10 || a == 127 || (a == 169 && b == 254) || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

std::optional<std::string> preferredLogoURL(const LiveTVChannel& channel)
{
    // The order of this list is the order of preference. Pointers are used so that the optional
    // strings are not copied, and a text that is missing or unusable moves on to the next instead
    // of ending the search.
    for (const std::optional<std::string>* text :
         {&channel.resolvedLogoURL, &channel.logoOverrideURL, &channel.xmltvChannelIconURL, &channel.streamIconURL}) {
        if (!*text) {
            continue;
        }
        const std::optional<VantrelNetwork::URL> url = VantrelNetwork::URL::make(TextPatterns::trimmingWhitespace(**text));
        if (!url) {
            continue;
        }
        // The scheme is compared in lower case, so "HTTPS" counts as well, while the address that
        // is returned keeps its own spelling.
        const std::string scheme = liveTVLowercasedASCII(url->scheme());
        const std::optional<std::string> host = url->host();
        if ((scheme != "http" && scheme != "https") || !host || host->empty()) {
            continue;
        }
        if (scheme == "https" && isPrivateLANHost(*host)) {
            // Only the scheme is exchanged; host, port, path and query stay as they were. Cutting
            // by the scheme's length leaves the text from the colon onwards, which is joined to
            // "http".
            return "http" + url->absoluteString().substr(url->scheme().size());
        }
        return url->absoluteString();
    }
    return std::nullopt;
}

std::string displayTitle(const LiveTVChannel& channel)
{
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(channel.displayName);
    if (trimmed.empty()) {
        return channel.name;
    }
    // Only the first separator is looked at, so later ones stay part of the title: "USA | News -
    // 24" gives "News - 24".
    const std::size_t separator = trimmed.find_first_of(":-|");
    if (separator == std::string_view::npos) {
        return std::string(trimmed);
    }
    const std::string prefix = liveTVNormalizedToken(TextPatterns::trimmingWhitespace(trimmed.substr(0, separator)));
    if (prefix.empty()) {
        return std::string(trimmed);
    }
    const std::vector<std::string> candidates = liveTVCountryPrefixCandidates(channel);
    // The prefix must equal a candidate in full, which protects titles that merely contain a
    // separator. "Sci-Fi Channel" gives the prefix "SCI", matches no country such as the United
    // States, and is kept whole.
    if (std::find(candidates.begin(), candidates.end(), prefix) == candidates.end()) {
        return std::string(trimmed);
    }
    // A title that consists of the prefix alone, such as "US:", would end up blank, so the trimmed
    // text is shown unchanged in that case.
    const std::string_view rest = TextPatterns::trimmingWhitespace(trimmed.substr(separator + 1));
    return std::string(rest.empty() ? trimmed : rest);
}

std::optional<std::string> slotBrandingTitle(const LiveTVSlot& slot)
{
    if (!slot.currentChannel) {
        return std::nullopt;
    }
    // A programme whose title is blank counts as having none, so the card falls through to the
    // channel's title and does not show an empty line.
    if (const auto& program = slot.currentChannel->currentProgram) {
        const std::string_view title = TextPatterns::trimmingWhitespace(program->title);
        if (!title.empty()) {
            return std::string(title);
        }
    }
    return displayTitle(*slot.currentChannel);
}

std::string_view slotStateTitle(LiveTVSlotState state) noexcept
{
    // The switch has no default, which lets a compiler warn when a new state is added and not
    // handled here. The return below it covers a value outside the enumeration and answers as for
    // idle; slotStateColor does the same, so text and colour stay in step.
    switch (state) {
    case LiveTVSlotState::idle: return "Idle";
    case LiveTVSlotState::starting: return "Starting";
    case LiveTVSlotState::playing: return "Playing";
    case LiveTVSlotState::switching: return "Switching";
    case LiveTVSlotState::failed: return "Failed";
    }
    return "Idle";
}

std::string_view slotStateColor(LiveTVSlotState state) noexcept
{
    switch (state) {
    case LiveTVSlotState::idle: return "gray";
    case LiveTVSlotState::starting: return "orange";
    case LiveTVSlotState::playing: return "green";
    case LiveTVSlotState::switching: return "yellow";
    case LiveTVSlotState::failed: return "red";
    }
    return "gray";
}

std::string_view availabilityTitle(LiveTVAvailabilityState state) noexcept
{
    // Same pattern as for the slot states: no default label, and a fallback equal to the unknown
    // case. availabilityColor falls back to the colour of unknown too, so a new state has to be
    // added in both.
    switch (state) {
    case LiveTVAvailabilityState::available: return "Available";
    case LiveTVAvailabilityState::startingSoon: return "Starting soon";
    case LiveTVAvailabilityState::temporarilyUnavailable: return "Currently unavailable";
    case LiveTVAvailabilityState::offline: return "Offline";
    case LiveTVAvailabilityState::ended: return "Ended";
    case LiveTVAvailabilityState::unknown: return "Unknown";
    }
    return "Unknown";
}

std::string_view availabilityColor(LiveTVAvailabilityState state) noexcept
{
    switch (state) {
    case LiveTVAvailabilityState::available: return "green";
    case LiveTVAvailabilityState::startingSoon: return "orange";
    case LiveTVAvailabilityState::temporarilyUnavailable: return "yellow";
    case LiveTVAvailabilityState::offline: return "gray";
    case LiveTVAvailabilityState::ended: return "red";
    case LiveTVAvailabilityState::unknown: return "blue";
    }
    return "blue";
}

std::optional<std::string> emojiFlag(const std::optional<std::string>& code)
{
    if (!code) {
        return std::nullopt;
    }
    const std::string trimmed = liveTVTrimmed(*code);
    // The size is counted in bytes. A single two-byte character gets past this test but fails the
    // A to Z test in the loop, so it gives no flag either.
    if (trimmed.size() != 2) {
        return std::nullopt;
    }
    std::string flag;
    for (const char c : trimmed) {
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper < 'A' || upper > 'Z') {
            return std::nullopt;
        }
        // The offset maps A to Z onto the regional indicator symbols: "A" is 65, and 65 + 127397
        // is 127462, or U+1F1E6. Two of them in a row are drawn as one flag.
        appendUTF8(flag, static_cast<char32_t>(upper) + 127397);
    }
    return flag;
}

std::optional<std::string> programTitle(const LiveTVChannel& channel)
{
    if (channel.currentProgram) {
        const std::string_view title = TextPatterns::trimmingWhitespace(channel.currentProgram->title);
        if (!title.empty()) {
            return std::string(title);
        }
    }
    // The event title is reached both when there is no current programme and when its title is
    // blank.
    if (channel.eventTitle) {
        const std::string_view title = TextPatterns::trimmingWhitespace(*channel.eventTitle);
        if (!title.empty()) {
            return std::string(title);
        }
    }
    return std::nullopt;
}

std::string formattedEventDate(const LiveTVDate& date, const std::string& locale, const std::string& timeZone)
{
    // An empty zone text is turned into no zone at all, so the formatter sees a missing value and
    // not an id with no characters.
    const std::optional<std::string> zone = timeZone.empty() ? std::nullopt : std::optional(timeZone);
    return DetailLocaleText::templatedDate(date, "yMdjmm", locale, zone);
}

std::string formattedProgramRange(const LiveTVProgram& program, const std::string& locale, const std::string& timeZone)
{
    const std::optional<std::string> zone = timeZone.empty() ? std::nullopt : std::optional(timeZone);
    // Each end is formatted by itself with the time alone, so a programme that runs past midnight
    // shows two times and no date. In an ICU skeleton "j" stands for the hour in the locale's own
    // 12- or 24-hour style.
    return DetailLocaleText::templatedDate(program.startsAt, "jmm", locale, zone) + " - " +
           DetailLocaleText::templatedDate(program.endsAt, "jmm", locale, zone);
}

bool canControl(const LiveTVSlot& slot) noexcept { return slot.currentUserIsController || !slot.hasController; }

bool canPlay(const LiveTVSlot* selected, const LiveTVChannel& channel) noexcept
{
    if (!selected) {
        return false;
    }
    if (canControl(*selected)) {
        return true;
    }
    // Someone without control may still join what the slot already shows, as that changes nothing
    // for the others.
    return selected->currentChannel && selected->currentChannel->id == channel.id;
}

std::optional<boost::uuids::uuid> channelToSwitch(const LiveTVSlot& selected, const LiveTVChannel& channel) noexcept
{
    // Returning none keeps a viewer who just joins the running channel from asking for a switch;
    // playChannel passes the result on as it is.
    if (selected.currentChannel && selected.currentChannel->id == channel.id) {
        return std::nullopt;
    }
    return channel.id;
}

std::string_view playDisabledReason(const LiveTVSlot* selected, const LiveTVChannel& channel) noexcept
{
    if (canPlay(selected, channel)) {
        return {};
    }
    // After canPlay has refused, a selected slot can only mean that somebody else controls it and
    // it shows another channel, so one test is enough to tell the two reasons apart. The view
    // points at a string literal and stays valid.
    return selected ? "Only the slot controller can switch channels." : "Choose a slot to watch this channel.";
}

std::optional<std::vector<boost::uuids::uuid>> reorderedFavorites(const std::vector<boost::uuids::uuid>& ids,
                                                                   std::int64_t index, std::int64_t delta)
{
    const auto count = static_cast<std::int64_t>(ids.size());
    // The index is checked before the delta is added, and the delta can only be 1 or -1 by then,
    // so the sum cannot overflow. With three ids, index 0 and delta -1 gives none, while index 0
    // and delta 1 swaps the first two.
    if ((delta != -1 && delta != 1) || index < 0 || index >= count || index + delta < 0 || index + delta >= count) {
        return std::nullopt;
    }
    std::vector<boost::uuids::uuid> moved = ids;
    std::swap(moved[static_cast<std::size_t>(index)], moved[static_cast<std::size_t>(index + delta)]);
    return moved;
}

std::optional<std::size_t> favoritePosition(const std::vector<LiveTVFavoriteChannel>& favorites,
                                            const boost::uuids::uuid& channelID) noexcept
{
    const auto found = std::find_if(favorites.begin(), favorites.end(), [&](const LiveTVFavoriteChannel& favorite) {
        return favorite.channelID == channelID || favorite.channel.id == channelID;
    });
    if (found == favorites.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - favorites.begin());
}

const LiveTVSlot* selectedSlot(const std::vector<LiveTVSlot>& shownSlots, std::optional<std::int64_t> selected) noexcept
{
    if (!selected) {
        return nullptr;
    }
    const auto found = std::find_if(shownSlots.begin(), shownSlots.end(), [&](const LiveTVSlot& slot) { return slot.slotNumber == *selected; });
    // The result points into the caller's vector and is valid only until that vector changes.
    return found == shownSlots.end() ? nullptr : &*found;
}

int slotColumns(double width, int count) noexcept
{
    // A row of n cards takes 212n - 12, as the last card needs no gap, so n is (width + 12) / 212
    // rounded down. A width of 1000 gives 4. Negative widths count as 0, and the result is at
    // least 1.
    const int fitting = std::max(1, static_cast<int>(std::floor((std::max(0.0, width) + 12) / 212)));
    if (count < 1) {
        return fitting;
    }
    // Both divisions round up. Five cards where four fit need (5 + 3) / 4 = 2 rows, and then (5 +
    // 1) / 2 = 3 columns, so the strip shows 3 and 2 cards and not 4 and 1.
    const int rows = (count + fitting - 1) / fitting;
    return std::max(1, (count + rows - 1) / rows);
}

double slotCardWidth(double width, int columns) noexcept
{
    const int shown = std::max(1, columns);
    // The gaps are taken off before sharing: 1000 over 3 columns gives (1000 - 24) / 3, about 325,
    // while 2 columns would give 494 and are capped at 360. A width smaller than the gaps gives 0,
    // not a negative size.
    return std::max(0.0, std::min(360.0, (width - 12.0 * (shown - 1)) / shown));
}

} // namespace Vantrel::Desktop::LiveTVPage
