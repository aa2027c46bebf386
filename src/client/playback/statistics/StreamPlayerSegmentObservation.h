#pragma once

// How the download of one media segment went: when it completed, what it carried, how long the
// network request took against the segment's own duration, what carried it and whether it came
// from a cache. `make` is mostly a filter: only a recent, successful download of a video or
// muxed media segment gives an observation.

#include "client/domain/entities/telemetry/TelemetryRawValue.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

struct StreamPlayerSegmentObservation {
    using Date = std::chrono::system_clock::time_point;

    enum class MediaKind { video, muxed };
    enum class NetworkProtocol { http1_1, http2, http3, other };
    /// What the segment request carries.
    enum class MediaType { video, muxed, audio, subtitle, closedCaption, metadata, other };

    /// One network transaction of the request, the last one being the one that answered.
    struct TransactionInput {
        enum class FetchType { network, cache, unknown };

        FetchType fetchType = FetchType::unknown;
        std::optional<Date> requestStart;
        std::optional<Date> responseEnd;
        std::optional<std::int64_t> statusCode;
        bool isCellular = false;
        bool isExpensive = false;
        bool isConstrained = false;
        std::optional<std::string> protocolName;

        friend bool operator==(const TransactionInput&, const TransactionInput&) = default;
    };

    /// The media resource request as a whole.
    struct ResourceInput {
        std::optional<Date> requestStart;
        std::optional<Date> responseEnd;
        bool failed = false;
        bool isFromCache = false;
        std::optional<std::vector<TransactionInput>> transactions;

        friend bool operator==(const ResourceInput&, const ResourceInput&) = default;
    };

    Date completedAt;
    MediaKind mediaKind = MediaKind::video;
    std::optional<double> requestDuration;
    double segmentDuration = 0;
    std::optional<double> downloadDurationRatio;
    std::optional<bool> isCellular;
    std::optional<bool> isExpensive;
    std::optional<bool> isConstrained;
    std::optional<NetworkProtocol> networkProtocol;
    bool isFromCache = false;

    friend bool operator==(const StreamPlayerSegmentObservation&, const StreamPlayerSegmentObservation&) = default;

    /// The observation of a finished segment request, or none: an initialization segment, a kind
    /// other than video or muxed, a duration outside (0, 3600], a failed or unfinished request,
    /// one that ended more than 120 s before `now` or after it, or a final answer outside 2xx
    /// (304 counts for a cached resource). The network figures come from the final transaction
    /// when it is a network load that answered 2xx in 0-3600 s and ended at most 1 s before the
    /// resource did.
    static std::optional<StreamPlayerSegmentObservation> make(MediaType mediaType, bool isMapSegment,
                                                              double segmentDuration,
                                                              const std::optional<ResourceInput>& resource, Date now);

    /// "http/1.1", "h2", "h3" exactly; any other non-blank name is `other`; blank or none: none.
    static std::optional<NetworkProtocol> protocolCategory(const std::optional<std::string>& name);
};

template <>
struct TelemetryRawValues<StreamPlayerSegmentObservation::MediaKind> {
    static constexpr std::array<std::string_view, 2> texts = {"video", "muxed"};
};
template <>
struct TelemetryRawValues<StreamPlayerSegmentObservation::NetworkProtocol> {
    static constexpr std::array<std::string_view, 4> texts = {"http_1_1", "http_2", "http_3", "other"};
};

} // namespace Vantrel
