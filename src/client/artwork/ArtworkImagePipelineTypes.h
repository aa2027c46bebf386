#pragma once

// The artwork pipeline's limits, counters and failures, and the image codec it decodes with.

#include "architecture/runtime/Error.h"
#include "client/artwork/ArtworkImageRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The pipeline's limits; built without arguments it holds the defaults the application uses.
struct ArtworkImagePipelineConfiguration {
    /// The memory cache evicts while the summed byte cost of its values is above this.
    std::int64_t memoryByteLimit = 67'108'864;
    /// Seconds without a new memory value after which the memory cache lets go of every value
    /// nobody else holds (no caller keeps it, no shown picture shares its bitmap); the disk cache
    /// keeps their files. Negative or NaN, or without a disk cache: values stay until the byte
    /// limit evicts them.
    double memoryIdleTrimDelay = 1.5;
    /// Disk entries are evicted while their summed file sizes are above this. Below 1: no cache
    /// file is written and the folder is not created; below 0: disk maintenance is off as well.
    std::int64_t diskByteLimit = 268'435'456;
    /// Disk entries are evicted while there are more than this.
    std::int64_t diskEntryLimit = 4'096;
    /// The most bytes a load reads from the network, a local file or a cache file; also the
    /// largest cache file written.
    std::int64_t maximumSourceBytes = 20'971'520;
    /// A source image of more pixels (width × height) is refused from its header.
    std::int64_t maximumSourcePixelCount = 50'000'000;
    /// Loads running at once; below 1 acts as 1.
    std::int64_t maximumConcurrentLoads = 8;
    /// Seconds: disk maintenance deletes cache files last used longer ago than this.
    double diskMaximumAge = 1'209'600;
    /// Seconds: disk maintenance is skipped when the last scan was less than this long ago.
    double diskMaintenanceInterval = 60;
    /// Seconds a URL that answered 404 fails without a new load.
    double negativeCacheTTL = 60;
    /// The most URLs the negative cache keeps; negative values act as 0.
    std::int64_t negativeCacheEntryLimit = 1'024;

    friend bool operator==(const ArtworkImagePipelineConfiguration&, const ArtworkImagePipelineConfiguration&) = default;
};

/// The pipeline's counters. The three gauges are filled when a snapshot is taken.
struct ArtworkImagePipelineStatistics {
    std::int64_t requestCount = 0;
    std::int64_t memoryHitCount = 0;
    std::int64_t diskHitCount = 0;
    std::int64_t localFileLoadCount = 0;
    std::int64_t networkLoadCount = 0;
    std::int64_t coalescedRequestCount = 0;
    std::int64_t negativeCacheHitCount = 0;
    std::int64_t memoryEvictionCount = 0;
    std::int64_t diskEvictionCount = 0;
    std::int64_t diskMaintenanceScanCount = 0;
    std::int64_t diskCacheByteCost = 0;
    std::int64_t diskCacheEntryCount = 0;
    std::int64_t negativeCacheEntryCount = 0;

    friend bool operator==(const ArtworkImagePipelineStatistics&, const ArtworkImagePipelineStatistics&) = default;
};

/// A failure of the pipeline's own. Only `notFound` enters the negative cache; errors of the
/// transport, the file system and cancellation pass through as they are.
class ArtworkImagePipelineError final : public Architecture::Error {
public:
    enum class Code : std::int64_t {
        /// Not an HTTP answer, or a status outside 200–299 other than 404; also a URL the
        /// pipeline does not read (see `ArtworkImagePipeline`).
        invalidResponse = 0,
        /// The server answered 404, or the URL is in the negative cache.
        notFound = 1,
        /// Too many bytes or pixels, or a file that is not a regular file of known size.
        sourceTooLarge = 2,
        /// The bytes are not an image, or no downsampled image could be made.
        decodingFailed = 3,
    };

    explicit ArtworkImagePipelineError(Code code) noexcept : code_(code) {}

    Code errorCode() const noexcept { return code_; }
    std::string domain() const override { return "ArtworkImagePipelineError"; }
    std::int64_t code() const override { return static_cast<std::int64_t>(code_); }
    std::string description() const override;

    friend bool operator==(const ArtworkImagePipelineError& a, const ArtworkImagePipelineError& b) noexcept
    {
        return a.code_ == b.code_;
    }

private:
    Code code_;
};

/// The shape of a picture's blurred silhouette (see `ArtworkImageCodec::blurredSilhouette`).
struct ArtworkSilhouetteGeometry {
    /// The box the picture is scaled to fit, its aspect ratio kept (enlarged or reduced).
    std::int64_t fitPixelWidth = 1;
    std::int64_t fitPixelHeight = 1;
    /// The transparent margin on every side that the blur spreads into.
    std::int64_t paddingPixels = 0;
    /// The blur's standard deviation.
    double sigmaPixels = 0;
};

/// The imaging library behind the pipeline. Every operation may run on any thread at once.
class ArtworkImageCodec {
public:
    virtual ~ArtworkImageCodec() = default;

    /// Decodes `bytes` straight to the size `box` gives the picture as it is shown
    /// (`ArtworkDecodeBox::decodedSize`; the aspect ratio kept, never enlarged), with the
    /// picture's own orientation applied. Throws `sourceTooLarge` when the header announces more
    /// than `maximumSourcePixelCount` pixels (or a count that overflows), `decodingFailed` when
    /// the bytes are no image.
    virtual std::shared_ptr<const ArtworkPicture> downsampledImage(std::string_view bytes, const ArtworkDecodeBox& box,
                                                                   std::int64_t maximumSourcePixelCount) const = 0;
    /// The picture as PNG bytes; none when it cannot be encoded.
    virtual std::optional<std::string> pngData(const ArtworkPicture& picture) const = 0;
    /// The picture cut to the smallest rectangle holding every pixel whose alpha is above
    /// `alphaThreshold`: the same object when nothing is cut off, null when no pixel is visible
    /// or the picture cannot be read.
    virtual std::shared_ptr<const ArtworkPicture>
    trimmingTransparentPadding(const std::shared_ptr<const ArtworkPicture>& picture, std::uint8_t alphaThreshold) const = 0;
    /// The picture's alpha as a black silhouette, scaled to fit the geometry's box, on a canvas
    /// larger by the padding on every side, blurred: a shadow to draw under the picture. Null
    /// when no pixel is visible, the picture cannot be read or the geometry is unusable (a side
    /// below 1, a negative padding or sigma, a canvas side above 4,096).
    virtual std::shared_ptr<const ArtworkPicture> blurredSilhouette(const ArtworkPicture& picture,
                                                                    const ArtworkSilhouetteGeometry& geometry) const = 0;
};

} // namespace Vantrel
