/*
 * Turns the view's measurements into a request of whole pixels, works out the size a source
 * picture decodes to, and weighs the finished picture for the memory cache. Sides are normalised
 * once, when a request is made, so equal boxes compare and hash alike. The hash covers the same
 * fields as the request's equality, and the two must change together.
 */
#include "client/artwork/ArtworkImageRequest.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace Vantrel {

namespace {

std::int64_t pixelSide(double value) noexcept
{
    // 2^63 as a double: the first value a signed 64-bit integer cannot hold.
    constexpr double beyond = 9223372036854775808.0;
    // NaN fails every ordered comparison, so it would slip past the range checks below and reach
    // the integer cast.
    if (!std::isfinite(value)) {
        return 1;
    }
    const double rounded = std::ceil(value);
    if (rounded < 1) {
        return 1;
    }
    // Casting a double outside the integer's range is undefined behaviour, so this check has to
    // come before the cast.
    if (rounded >= beyond) {
        return 1;
    }
    return static_cast<std::int64_t>(rounded);
}

} // namespace

std::string_view rawValue(ArtworkImageVariant variant) noexcept
{
    switch (variant) {
    case ArtworkImageVariant::trimmedLogo:
        return "trimmed-logo-v3";
    case ArtworkImageVariant::logoShadow:
        return "logo-shadow-v1";
    case ArtworkImageVariant::standard:
        break;
    }
    return "standard-v1";
}

std::optional<ArtworkImageVariant> artworkImageVariant(std::string_view raw) noexcept
{
    // Going through `rawValue` keeps both directions in step; a new variant must join this list or
    // its text is not recognised.
    for (const auto variant : {ArtworkImageVariant::standard, ArtworkImageVariant::trimmedLogo,
                               ArtworkImageVariant::logoShadow}) {
        if (rawValue(variant) == raw) {
            return variant;
        }
    }
    return std::nullopt;
}

ArtworkImageRequest ArtworkImageRequest::make(VantrelNetwork::URL url, double pixelWidth, double pixelHeight,
                                              ArtworkImageVariant variant, ArtworkImageScaling scaling)
{
    return ArtworkImageRequest{std::move(url), pixelSide(pixelWidth), pixelSide(pixelHeight), variant, scaling};
}

ArtworkPixelSize ArtworkDecodeBox::decodedSize(std::int64_t sourceWidth, std::int64_t sourceHeight) const noexcept
{
    const ArtworkPixelSize source{sourceWidth, sourceHeight};
    if (sourceWidth < 1 || sourceHeight < 1 || width < 1 || height < 1) {
        return source;
    }
    const double across = static_cast<double>(width) / static_cast<double>(sourceWidth);
    const double down = static_cast<double>(height) / static_cast<double>(sourceHeight);
    double scale = 1;
    // A 4000 × 3000 source against a 300 × 300 box: `longestSide` and `fit` give scale 0.075 and
    // 300 × 225, `cover` gives 0.1 and 400 × 300.
    switch (scaling) {
    case ArtworkImageScaling::longestSide:
        scale = static_cast<double>(std::max(width, height)) / static_cast<double>(std::max(sourceWidth, sourceHeight));
        break;
    case ArtworkImageScaling::fit:
        scale = std::min(across, down);
        break;
    case ArtworkImageScaling::cover:
        scale = std::max(across, down);
        break;
    }
    if (!(scale < 1)) {
        return source;
    }
    // Rounding could take the short side of a very narrow picture to 0: 2000 × 2 at scale 0.1
    // gives 200 × 0.2, which becomes 200 × 1.
    const auto side = [scale](std::int64_t length) {
        return std::max<std::int64_t>(1, std::llround(static_cast<double>(length) * scale));
    };
    return {side(sourceWidth), side(sourceHeight)};
}

ArtworkImageValue::ArtworkImageValue(std::shared_ptr<const ArtworkPicture> picture) : picture_(std::move(picture))
{
    std::int64_t cost = 0;
    if (picture_) {
        cost = picture_->bitmapByteCount();
        if (cost <= 0) {
            cost = picture_->pixelWidth() * picture_->pixelHeight() * 4;
        }
    }
    // Even a null picture costs 1, so each value adds to the summed cost.
    byteCost_ = cost < 1 ? 1 : cost;
}

} // namespace Vantrel

std::size_t std::hash<Vantrel::ArtworkImageRequest>::operator()(const Vantrel::ArtworkImageRequest& request) const noexcept
{
    std::size_t seed = std::hash<VantrelNetwork::URL>{}(request.url);
    // Each step folds in the seed so far, so the order of the fields matters and 300 × 200 does
    // not simply cancel against 200 × 300.
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::int64_t>{}(request.targetPixelWidth));
    mix(std::hash<std::int64_t>{}(request.targetPixelHeight));
    mix(std::hash<std::string_view>{}(Vantrel::rawValue(request.variant)));
    mix(static_cast<std::size_t>(request.scaling));
    return seed;
}
