/*
 * Chooses the audio and subtitle tracks preselected for a download. The constructor reduces the
 * user's languages to a short ordered list of codes, and both selection methods walk that list,
 * stopping at the first language that has a match. Audio matches are then ranked by sound quality
 * and fall back to all options when no language fits, while subtitles take the first match or
 * nothing. The static parsing helpers treat missing or unreadable text as no language or as zero.
 */
#include "client/presentation/downloads/DownloadDefaultTrackSelector.h"

#include "client/text/TextPatterns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace Vantrel {

namespace {

/// Whether `candidate` sounds strictly better than `best`.
bool soundsBetter(const DownloadAudioOption& candidate, const DownloadAudioOption& best)
{
    // The criteria are strictly ordered: Atmos outweighs channel count, which outweighs codec. A
    // missing Atmos flag counts as false, so a stereo Atmos track beats a 7.1 track without the
    // flag.
    const bool candidateAtmos = candidate.isAtmos.value_or(false);
    if (candidateAtmos != best.isAtmos.value_or(false)) {
        return candidateAtmos;
    }
    const double candidateChannels = DownloadDefaultTrackSelector::parsedChannelCount(candidate.channels);
    const double bestChannels = DownloadDefaultTrackSelector::parsedChannelCount(best.channels);
    if (candidateChannels != bestChannels) {
        return candidateChannels > bestChannels;
    }
    return DownloadDefaultTrackSelector::codecRank(candidate.codec) > DownloadDefaultTrackSelector::codecRank(best.codec);
}

// Keeps the options' order. The pointers refer into the caller's span, so the result must not
// outlive it. An option without a usable language normalizes to none and matches no code.
template <class Option>
std::vector<const Option*> optionsInLanguage(std::span<const Option> options, const std::string& code)
{
    std::vector<const Option*> matching;
    for (const Option& option : options) {
        if (DownloadDefaultTrackSelector::normalizedLanguageCode(option.languageCode) == code) {
            matching.push_back(&option);
        }
    }
    return matching;
}

std::optional<DownloadAudioOption> highestQualityAudioOption(const std::vector<const DownloadAudioOption*>& options)
{
    if (options.empty()) {
        return std::nullopt;
    }
    const DownloadAudioOption* best = options.front();
    // Since `soundsBetter` is strict, a tie keeps the option that came earlier.
    for (const DownloadAudioOption* option : options) {
        if (soundsBetter(*option, *best)) {
            best = option;
        }
    }
    return *best;
}

} // namespace

// Only the first preferred language is considered, followed by English. "fr-CA" gives "fr", "en",
// while "en-GB" gives a single "en" because duplicates are dropped. The list therefore holds at
// least "en".
DownloadDefaultTrackSelector::DownloadDefaultTrackSelector(const std::vector<std::string>& preferredLanguages)
{
    std::vector<std::optional<std::string>> candidates;
    if (!preferredLanguages.empty()) {
        candidates.push_back(normalizedLanguageCode(preferredLanguages.front()));
    }
    candidates.push_back(std::string("en"));
    for (const std::optional<std::string>& code : candidates) {
        if (code && std::find(languageCodes_.begin(), languageCodes_.end(), *code) == languageCodes_.end()) {
            languageCodes_.push_back(*code);
        }
    }
}

// Returns the first non-empty piece between hyphens and underscores, in lower case: " pt-BR "
// becomes "pt" and "_en" becomes "en". Text made only of separators or whitespace gives none.
std::optional<std::string> DownloadDefaultTrackSelector::normalizedLanguageCode(const std::optional<std::string>& code)
{
    if (!code) {
        return std::nullopt;
    }
    const std::string lowered = TextPatterns::lowercased(TextPatterns::trimmingWhitespace(*code));
    std::size_t start = 0;
    while (start < lowered.size()) {
        // When no separator is left, the search returns `npos`; the clamp turns that into the end
        // of the text.
        const std::size_t end = std::min(lowered.find_first_of("-_", start), lowered.size());
        if (end > start) {
            return lowered.substr(start, end - start);
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Adds up the dot-separated parts, so "5.1" gives 6 and "5.1.2" gives 8. A part that is not
// entirely a number adds nothing: "stereo" gives 0.
double DownloadDefaultTrackSelector::parsedChannelCount(const std::optional<std::string>& channels)
{
    if (!channels) {
        return 0;
    }
    double total = 0;
    const std::string_view text = *channels;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        const std::string_view part = TextPatterns::trimmingWhitespace(text.substr(start, end - start));
        double value = 0;
        const auto [last, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // "nan" and "inf" read as numbers too, and would outrank every real layout.
        if (!part.empty() && error == std::errc() && last == part.data() + part.size() && std::isfinite(value)) {
            total += value;
        }
        start = end + 1;
    }
    // Finite parts can still add up to infinity, which would beat every real layout, so that also
    // counts as 0.
    return std::isfinite(total) ? total : 0;
}

// Compares letters and digits only, so "E-AC-3" becomes "eac3" and ranks 5. A higher rank wins; an
// unknown or missing codec ranks 0.
int DownloadDefaultTrackSelector::codecRank(const std::optional<std::string>& codec)
{
    if (!codec) {
        return 0;
    }
    std::string cleaned;
    for (const char c : TextPatterns::lowercased(*codec)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            cleaned += c;
        }
    }
    struct Rank {
        std::array<std::string_view, 5> names;
        int rank;
    };
    // The order of the rows matters because names are matched as substrings: "dtshd" contains
    // "dts" and "eac3" contains "ac3", so the more specific names must come first.
    static constexpr std::array<Rank, 7> ranks{{
        {{"truehd", "mlp", "flac", "alac", "pcm"}, 7},
        {{"dtshd", "dtsma"}, 6},
        {{"eac3", "ec3", "ddp"}, 5},
        {{"dts"}, 4},
        {{"ac3"}, 3},
        {{"opus"}, 2},
        {{"aac"}, 1},
    }};
    for (const Rank& row : ranks) {
        for (const std::string_view name : row.names) {
            // Rows with fewer than five names are padded with empty views. An empty name is found
            // in any string, so without this check every codec that misses the first row would
            // rank 6.
            if (!name.empty() && cleaned.find(name) != std::string::npos) {
                return row.rank;
            }
        }
    }
    return 0;
}

std::optional<DownloadAudioOption> DownloadDefaultTrackSelector::preferredAudioOption(
    std::span<const DownloadAudioOption> options) const
{
    for (const std::string& code : languageCodes_) {
        if (std::vector<const DownloadAudioOption*> matching = optionsInLanguage(options, code); !matching.empty()) {
            return highestQualityAudioOption(matching);
        }
    }
    // No option is in a wanted language, so quality alone decides among all of them. The result is
    // empty only when there are no options.
    std::vector<const DownloadAudioOption*> all;
    for (const DownloadAudioOption& option : options) {
        all.push_back(&option);
    }
    return highestQualityAudioOption(all);
}

std::optional<DownloadSubtitleOption> DownloadDefaultTrackSelector::preferredSubtitleOption(
    std::span<const DownloadSubtitleOption> options) const
{
    for (const std::string& code : languageCodes_) {
        if (std::vector<const DownloadSubtitleOption*> matching = optionsInLanguage(options, code); !matching.empty()) {
            // Subtitles have no quality ranking; the earliest option in the language wins.
            return *matching.front();
        }
    }
    // Unlike audio, there is no fallback to another language, so no subtitle is preselected.
    return std::nullopt;
}

} // namespace Vantrel
