#pragma once

// What the playback window shows at one moment, derived from its source's values: the title,
// which layer covers the picture, the failure panel's actions, and the control bar's menus with
// their check marks. Rows only mirror the coordinator's published values; they never mark
// anything themselves. No Qt.

#include "desktop/playback/MacPlaybackWindowSource.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Desktop {

/// One row of a menu of the control bar: what choosing it hands back, its text and its mark.
struct MacPlaybackMenuRow {
    /// The track id, the rate ("0.75"), the provider option id or the quality id ("1920x1080");
    /// empty for "Off" and "Automatic".
    std::string id;
    std::string title;
    bool isSelected = false;

    friend bool operator==(const MacPlaybackMenuRow&, const MacPlaybackMenuRow&) = default;
};

struct MacPlaybackWindowPresentation {
    enum class Overlay { none, preparing, failure };
    enum class QualityMenu { none, provider, cap };

    /// The rates the speed menu offers, in order.
    static constexpr std::array<float, 6> rates = {0.5F, 0.75F, 1.0F, 1.25F, 1.5F, 2.0F};

    std::string title;
    bool showsPlayer = false;
    Overlay overlay = Overlay::none;

    // The failure panel.
    std::string failureMessage;
    bool showsTryAgain = false;
    bool showsStartFromBeginning = false;
    /// The video site's page of the request, when it has one (http or https only).
    std::string providerURL;

    // The control bar.
    bool showsTransport = false;
    bool canSeek = false;
    std::vector<MacPlaybackMenuRow> audio;
    /// "Off" first, then the tracks; empty when there are no subtitle tracks.
    std::vector<MacPlaybackMenuRow> subtitles;
    /// Empty without a request and for live media.
    std::vector<MacPlaybackMenuRow> speeds;
    QualityMenu qualityMenu = QualityMenu::none;
    std::vector<MacPlaybackMenuRow> qualities;
    /// The quality button's symbol, after what plays: "4k.tv" from 2160 lines, else "tv".
    std::string qualitySymbol = "tv";
    bool showsNextEpisode = false;

    // The picture's own controls.
    bool isPlaying = false;
    /// The position slider moves the picture: not live, and the coordinator can seek.
    bool canScrub = false;
    double elapsed = 0;
    double duration = 0;
    /// "1:05", "1:02:03".
    std::string elapsedText;
    std::string durationText;

    friend bool operator==(const MacPlaybackWindowPresentation&, const MacPlaybackWindowPresentation&) = default;

    /// The window over `source`, numbers in the locale `locale` (a language tag; empty: the
    /// device's).
    static MacPlaybackWindowPresentation make(const MacPlaybackWindowSource& source, std::string_view locale = {});

    /// "0.75×" in the locale's digits ("0,75×" in German).
    static std::string rateTitle(float rate, std::string_view locale = {});
    /// A position as a clock shows it: "0:00", "9:59", "1:00:00"; a value that is not finite or
    /// negative reads 0.
    static std::string clockText(double seconds);
    /// The rate of a speed row's id; none for any other text.
    static std::optional<float> rateFromID(std::string_view id);
};

} // namespace Vantrel::Desktop
