/*
 * Computes the window's whole content as one plain value, read afresh from the source on each call
 * and with nothing kept between calls. make() goes from title and covering layer through the menus
 * to the position, and its last steps build on fields set earlier, so their order matters. Speed
 * rows get their ids from rateID, and rateFromID finds a rate by writing the ids again the same
 * way, so a row's id leads back to its rate whatever the locale.
 */
#include "desktop/playback/MacPlaybackWindowPresentation.h"

#include "client/config/DeviceLocale.h"
#include "client/text/LocalizedText.h"
#include "client/text/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Vantrel::Desktop {

namespace {

using Kind = MacPlaybackWindowSource::State::Kind;
using Presentation = MacPlaybackWindowPresentation;

/// The rate as a speed row's id, in C digits: "0.5", "0.75", "1", "2".
std::string rateID(float rate) { return NumberText::decimalWithoutGrouping(rate, 2, "en"); }

// Compares a lowercased copy, so "HTTPS" passes too; another scheme, such as "file", leaves the
// failure panel without a page to open.
bool isWebAddress(const std::string& scheme)
{
    std::string lower = scheme;
    // The parameter is unsigned because std::tolower is undefined for a negative char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "http" || lower == "https";
}

// Rows keep the order of `tracks`. The mark goes by id, so a selection that is not in the list
// marks no row; with `marks` false no row is marked, whatever `selected` holds.
std::vector<MacPlaybackMenuRow> trackRows(const std::vector<MacPlaybackTrack>& tracks,
                                          const std::optional<MacPlaybackTrack>& selected, bool marks)
{
    std::vector<MacPlaybackMenuRow> rows;
    rows.reserve(tracks.size());
    for (const auto& track : tracks) {
        rows.push_back({track.id, track.title, marks && selected && selected->id == track.id});
    }
    return rows;
}

} // namespace

std::string Presentation::rateTitle(float rate, std::string_view locale)
{
    const std::string resolved = locale.empty() ? deviceLocaleIdentifier() : std::string(locale);
    return NumberText::decimalWithoutGrouping(rate, 2, resolved) + "\u00D7";
}

std::string Presentation::clockText(double seconds)
{
    // The finite and range checks come before the cast, because converting NaN or a value too
    // large for the integer is undefined. Fractions are cut, not rounded: 59.9 reads "0:59".
    const auto whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::min(seconds, 1e9)) : 0LL;
    char text[32];
    // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds, "1:02:05". The largest value
    // let through, 1e9, gives "277777:46:40", well within the buffer.
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

// Compares texts instead of parsing a number, so the result is one of the offered rates or
// nothing: "0.75" is found, "0.750" and "3" are not.
std::optional<float> Presentation::rateFromID(std::string_view id)
{
    for (const float rate : rates) {
        if (rateID(rate) == id) {
            return rate;
        }
    }
    return std::nullopt;
}

Presentation Presentation::make(const MacPlaybackWindowSource& source, std::string_view locale)
{
    Presentation shown;
    const auto& request = source.request().get();
    const auto& state = source.state().get();
    // False without a request as well, so the checks below test the request on its own too.
    const bool isLive = request && request->media.isLive();

    shown.title = request ? request->title : LocalizedText::resolved("Vantrel");
    shown.showsPlayer = source.player().get() != nullptr;
    if (state.kind == Kind::preparing) {
        shown.overlay = Overlay::preparing;
    } else if (state.kind == Kind::failed) {
        // The panel's fields are filled in this branch alone. In the other states they keep their
        // defaults, so an old message or button cannot outlast the failure.
        shown.overlay = Overlay::failure;
        shown.failureMessage = state.issue ? state.issue->message() : std::string();
        shown.showsTryAgain = source.canRetry();
        shown.showsStartFromBeginning = state.issue && state.issue->kind() == MacPlaybackIssue::Kind::resumeFailed;
        if (request) {
            if (const auto url = request->providerURL(); url && isWebAddress(url->scheme())) {
                shown.providerURL = url->absoluteString();
            }
        }
    }

    shown.showsTransport = request && !isLive;
    shown.canSeek = source.canSeek();

    const auto& selection = source.selection().get();
    shown.audio = trackRows(source.audioTracks().get(), selection.audio, true);
    if (const auto& subtitles = source.subtitleTracks().get(); !subtitles.empty()) {
        // The empty id is what chooseSubtitle turns into "no track". While subtitles are off, the
        // rows below get no mark even if the selection still holds a track, so "Off" is not marked
        // together with a track.
        shown.subtitles.push_back({std::string(), LocalizedText::resolved("Off"), selection.subtitlesAreOff});
        for (auto& row : trackRows(subtitles, selection.subtitle, !selection.subtitlesAreOff)) {
            shown.subtitles.push_back(std::move(row));
        }
    }
    if (request && !isLive) {
        const std::string resolvedLocale = locale.empty() ? deviceLocaleIdentifier() : std::string(locale);
        const float current = source.playbackRate().get();
        for (const float rate : rates) {
            // An exact comparison: a current rate that is not in the table, such as 1.1, leaves
            // the menu without a mark.
            shown.speeds.push_back({rateID(rate), rateTitle(rate, resolvedLocale), current == rate});
        }
    }
    // The lines of the picture that plays: the player's own picture once it shows, else what
    // the choice plays (the option's "1080p"; under a cap the largest variant within it, with
    // none the largest of all: the player never goes below by itself).
    std::int64_t playingLines = 0;
    // Provider options win: the caps are looked at only when the source has none.
    if (const auto& options = source.providerQualities().get(); !options.empty()) {
        shown.qualityMenu = QualityMenu::provider;
        const auto& selected = source.selectedProviderQualityID().get();
        for (const auto& option : options) {
            const bool chosen = selected && *selected == option.id;
            shown.qualities.push_back({option.id, option.label, chosen});
            if (chosen) {
                // Reads the digits at the start of the label: "1080p" gives 1080, while a label
                // that starts with a letter gives 0 and so the plain symbol.
                playingLines = std::atoll(option.label.c_str());
            }
        }
    } else if (const auto& caps = source.videoQualities().get(); !caps.empty()) {
        shown.qualityMenu = QualityMenu::cap;
        const auto& selected = source.selectedVideoQuality().get();
        shown.qualities.push_back({std::string(), LocalizedText::resolved("Automatic"), !selected});
        const std::string resolvedLocale = locale.empty() ? deviceLocaleIdentifier() : std::string(locale);
        for (const auto& cap : caps) {
            shown.qualities.push_back({cap.id(), cap.title(resolvedLocale), selected && *selected == cap});
            // With caps of 2160, 1080 and 720 lines and 1080 selected, the first is passed over
            // and the result is 1080; with nothing selected it is 2160.
            if (!selected || cap.height <= selected->height) {
                playingLines = std::max(playingLines, cap.height);
            }
        }
    }
    // A height of 0 means no measured picture to go by, so the estimate from the menu stays.
    if (const auto& details = source.statistics().get().details; details && details->presentationSize.height > 0) {
        playingLines = static_cast<std::int64_t>(details->presentationSize.height);
    }
    shown.qualitySymbol = playingLines >= 2160 ? "4k.tv" : "tv";
    shown.showsNextEpisode = source.hasNextEpisode();

    shown.isPlaying = state.kind == Kind::playing;
    const auto& statistics = source.statistics().get();
    // NaN must not reach the snapshot: it is unequal to itself, so the screen would see a changed
    // position at each refresh.
    shown.elapsed = std::isfinite(statistics.elapsed) ? std::max(0.0, statistics.elapsed) : 0;
    shown.duration = std::isfinite(statistics.duration) ? std::max(0.0, statistics.duration) : 0;
    // Uses the transport, seek and duration fields set above. An unknown duration has become 0 by
    // now and gives the slider no range, so it turns scrubbing off.
    shown.canScrub = shown.showsTransport && shown.canSeek && shown.duration > 0;
    shown.elapsedText = clockText(shown.elapsed);
    shown.durationText = clockText(shown.duration);
    return shown;
}

} // namespace Vantrel::Desktop
