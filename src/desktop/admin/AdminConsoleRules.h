#pragma once

// The admin console components' decisions as plain values, without Qt: the page frame's insets,
// the status view's parts, the navigation row's leading element, the poster view's request and
// shown path, the acquisition panel's progress and the bar chart's scale.

#include "client/presentation/admin/posters/AdminPosterSource.h"

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace Vantrel {
class APIConfiguration;
} // namespace Vantrel

namespace Vantrel::Desktop::AdminConsoleRules {

/// The page frame: horizontal padding min(W / 2, 24) (0 for a negative or unknown width) and a
/// column of min(W − 2 × padding, 1000), never negative, centred.
struct PageInsets {
    double padding = 0;
    double column = 0;
    friend bool operator==(const PageInsets&, const PageInsets&) = default;
};
PageInsets pageInsets(double availableWidth) noexcept;

/// What the status view shows, top to bottom: the loading indicator, then the error row or the
/// empty state (an error always hides the empty state; a load hides it but not the error).
struct StatusParts {
    bool loading = false;
    bool error = false;
    bool empty = false;
    friend bool operator==(const StatusParts&, const StatusParts&) = default;
};
StatusParts statusParts(bool loading, bool hasError, bool isEmpty) noexcept;

/// A navigation row's leading element: the poster when it has a source or a path, else the
/// symbol badge unless the symbol is "chevron.right", else nothing.
enum class LeadingElement { poster, symbol, none };
LeadingElement leadingElement(bool hasPosterSource, bool hasPosterPath, std::string_view symbol) noexcept;

/// The poster request of a valid source on a server: "<base URL>|<fallback base URL>" and the
/// default locale with "-" for "_". None without a source or for an invalid one.
std::optional<AdminPosterRequest> posterRequest(const std::optional<AdminPosterSource>& source,
                                                const APIConfiguration& configuration);

/// The path a poster shows outside snapshot runs: a supplied path that is not blank (trimmed),
/// else the held answer when it is for this very request (trimmed, when not blank), else none.
std::optional<std::string> displayedPath(const std::optional<std::string>& supplied,
                                         const std::optional<AdminPosterRequest>& request,
                                         const std::optional<AdminPosterRequest>& loadedRequest,
                                         const std::optional<std::string>& loadedPath);
/// The same in snapshot runs: the supplied path as it is (even blank), else the fixture of the
/// source, else none.
std::optional<std::string> snapshotPath(const std::optional<std::string>& supplied,
                                        const std::optional<AdminPosterSource>& source,
                                        const std::map<std::string, std::string>& fixtures);
/// The fixture key of a source: its description ("tmdbMovie:603", "libraryShow:<uuid>").
std::string fixtureKey(const AdminPosterSource& source);

/// The width of a poster: the given width, at least 1 (also for NaN); the height is 1.5 times it.
double posterWidth(double width) noexcept;
/// The pixels a poster of that width is decoded at on a screen of `devicePixelRatio` (1 when
/// below 1 or unknown): the drawn size in pixels, rounded up, at most the standard portrait
/// decode of 360 × 540 (the picture the server sends has no more detail).
struct PosterPixels {
    int width = 0;
    int height = 0;
    friend bool operator==(const PosterPixels&, const PosterPixels&) = default;
};
PosterPixels posterPixels(double width, double devicePixelRatio) noexcept;

/// A progress element of the acquisition panel: a bar of a known fraction (clamped to 0…1; a NaN
/// or infinite fraction is no fraction), else a spinner when the work is marked indeterminate,
/// else nothing.
struct Progress {
    enum class Kind { bar, indeterminate, none } kind = Kind::none;
    double fraction = 0;
    friend bool operator==(const Progress&, const Progress&) = default;
};
Progress progress(std::optional<double> fraction, bool indeterminate) noexcept;

/// The drawn bar chart's scale. The maximum is the largest finite value, negatives counted as 0.
/// A bar is `full` × value / maximum long, at least 2 px for a value above 0; 0 for negatives and
/// when the maximum is 0 (all bars empty); none for NaN (no bar at all).
struct AdminChartScale {
    static double maximum(std::span<const double> values) noexcept;
    static std::optional<double> barLength(double value, double maximum, double full) noexcept;
    static constexpr double minimumVisibleLength = 2;
};

} // namespace Vantrel::Desktop::AdminConsoleRules
