/*
 * Holds the console's layout, poster, progress and chart decisions as functions free of Qt types.
 * Each result depends only on the arguments, and nothing is stored between calls. Poster loading
 * runs through several of them: a source and the configuration form a request, and a loaded path
 * is shown only while its request is still the current one. The numeric rules settle NaN, infinity
 * and negative input themselves.
 */
#include "desktop/admin/AdminConsoleRules.h"

#include "client/config/APIConfiguration.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Desktop::AdminConsoleRules {

namespace {

// Treats text of nothing but whitespace as absent, so callers need only one test.
std::optional<std::string> consoleTrimmed(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(*text);
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(std::string(trimmed));
}

} // namespace

PageInsets pageInsets(double availableWidth) noexcept
{
    // Written as a negated comparison so that NaN, which fails every comparison, is caught along
    // with negative widths.
    if (!(availableWidth >= 0)) {
        return {};
    }
    // Padding gives way before the column turns negative: a width of 30 gives 15 and 0, 600 gives
    // 24 and 552, and 1200 gives 24 and 1000.
    const double padding = std::min(availableWidth / 2, 24.0);
    return {padding, std::max(0.0, std::min(availableWidth - 2 * padding, 1000.0))};
}

StatusParts statusParts(bool loading, bool hasError, bool isEmpty) noexcept
{
    return {loading, hasError, !hasError && isEmpty && !loading};
}

LeadingElement leadingElement(bool hasPosterSource, bool hasPosterPath, std::string_view symbol) noexcept
{
    if (hasPosterSource || hasPosterPath) {
        return LeadingElement::poster;
    }
    // A row whose symbol is "chevron.right" gets no leading element, but a poster source or path
    // has already won above.
    return symbol == "chevron.right" ? LeadingElement::none : LeadingElement::symbol;
}

std::optional<AdminPosterRequest> posterRequest(const std::optional<AdminPosterSource>& source,
                                                const APIConfiguration& configuration)
{
    if (!source || !source->isValid()) {
        return std::nullopt;
    }
    // Joins both server addresses with a bar, which stays in place even when there is no fallback.
    // Address and locale belong to the request, so it describes where and in which language the
    // poster was asked for.
    std::string environment = configuration.baseURL().absoluteString() + "|";
    if (configuration.fallbackBaseURL()) {
        environment += configuration.fallbackBaseURL()->absoluteString();
    }
    std::string locale = configuration.defaultLocale();
    // Turns "en_US" into "en-US".
    std::replace(locale.begin(), locale.end(), '_', '-');
    return AdminPosterRequest{*source, std::move(environment), std::move(locale)};
}

std::optional<std::string> displayedPath(const std::optional<std::string>& supplied,
                                         const std::optional<AdminPosterRequest>& request,
                                         const std::optional<AdminPosterRequest>& loadedRequest,
                                         const std::optional<std::string>& loadedPath)
{
    // A supplied path wins over a loaded one unless it is blank.
    if (auto path = consoleTrimmed(supplied)) {
        return path;
    }
    // A path loaded for another request is ignored, so a row reused for a new title does not show
    // the previous poster while the new one loads.
    if (!request || loadedRequest != request) {
        return std::nullopt;
    }
    return consoleTrimmed(loadedPath);
}

std::optional<std::string> snapshotPath(const std::optional<std::string>& supplied,
                                        const std::optional<AdminPosterSource>& source,
                                        const std::map<std::string, std::string>& fixtures)
{
    // A supplied path is returned as it is, without the trimming that displayedPath does.
    if (supplied) {
        return supplied;
    }
    if (source) {
        if (auto fixture = fixtures.find(fixtureKey(*source)); fixture != fixtures.end()) {
            return fixture->second;
        }
    }
    return std::nullopt;
}

std::string fixtureKey(const AdminPosterSource& source) { return source.description(); }

// NaN fails the comparison too and becomes 1.
double posterWidth(double width) noexcept { return width > 1 ? width : 1; }

PosterPixels posterPixels(double width, double devicePixelRatio) noexcept
{
    constexpr double widest = 360;
    const double ratio = devicePixelRatio > 1 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1;
    // The cap applies after scaling: 300 at a ratio of 2 would be 600 but becomes 360 by 540. It
    // also bounds an infinite width, which keeps the casts to int in range.
    const double pixels = std::min(std::ceil(posterWidth(width) * ratio), widest);
    return {static_cast<int>(pixels), static_cast<int>(std::ceil(pixels * 1.5))};
}

Progress progress(std::optional<double> fraction, bool indeterminate) noexcept
{
    if (fraction && std::isfinite(*fraction)) {
        return {Progress::Kind::bar, std::clamp(*fraction, 0.0, 1.0)};
    }
    return {indeterminate ? Progress::Kind::indeterminate : Progress::Kind::none, 0};
}

double AdminChartScale::maximum(std::span<const double> values) noexcept
{
    // Starting at 0 means an empty list, or one with only negative or non-finite values, gives 0,
    // for which barLength returns 0 instead of dividing by it.
    double largest = 0;
    for (const double value : values) {
        if (std::isfinite(value)) {
            largest = std::max(largest, value);
        }
    }
    return largest;
}

std::optional<double> AdminChartScale::barLength(double value, double maximum, double full) noexcept
{
    if (std::isnan(value)) {
        return std::nullopt;
    }
    // The negated comparisons also catch NaN in the maximum or the full length.
    if (!(full > 0) || !std::isfinite(full) || !(maximum > 0) || !std::isfinite(maximum) || value <= 0) {
        return 0.0;
    }
    // With a full length of 200 and a maximum of 50, a value of 10 gives 40. A value above the
    // maximum, infinity included, fills the whole length.
    const double length = full * std::min(value, maximum) / maximum;
    // Small positive values are raised to the visible minimum, and the outer min keeps that
    // minimum from passing a very short full length.
    return std::min(full, std::max(length, minimumVisibleLength));
}

} // namespace Vantrel::Desktop::AdminConsoleRules
