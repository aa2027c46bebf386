/*
 * Judges one segment request in two stages. `make` first decides whether there is an observation
 * at all, then adds the network figures if the last transaction qualifies. A miss in the first
 * stage gives none; a miss in the second returns the observation with those figures absent.
 * Nothing is kept between calls.
 */
#include "client/playback/statistics/StreamPlayerSegmentObservation.h"

#include "client/text/TextPatterns.h"

#include <cmath>

namespace Vantrel {

namespace {

using Observation = StreamPlayerSegmentObservation;

double seconds(Observation::Date::duration span) { return std::chrono::duration<double>(span).count(); }

std::optional<Observation::MediaKind> kindOf(Observation::MediaType type)
{
    switch (type) {
    case Observation::MediaType::video:
        return Observation::MediaKind::video;
    case Observation::MediaType::muxed:
        return Observation::MediaKind::muxed;
    default:
        return std::nullopt;
    }
}

/// Seconds from start to end when both are known and the span is 0 to 3600 s.
std::optional<double> duration(const std::optional<Observation::Date>& start, const std::optional<Observation::Date>& end)
{
    if (!start || !end) {
        return std::nullopt;
    }
    const double span = seconds(*end - *start);
    if (!std::isfinite(span) || span < 0 || span > 3600) {
        return std::nullopt;
    }
    return span;
}

bool isSuccess(std::int64_t status) { return status >= 200 && status <= 299; }

} // namespace

std::optional<Observation::NetworkProtocol> Observation::protocolCategory(const std::optional<std::string>& name)
{
    // Trimming serves only the blank test. The comparisons below use the name as given, so " h2"
    // with a leading space is `other`.
    if (!name || TextPatterns::trimmingWhitespace(*name).empty()) {
        return std::nullopt;
    }
    if (*name == "http/1.1") {
        return NetworkProtocol::http1_1;
    }
    if (*name == "h2") {
        return NetworkProtocol::http2;
    }
    if (*name == "h3") {
        return NetworkProtocol::http3;
    }
    return NetworkProtocol::other;
}

std::optional<Observation> Observation::make(MediaType mediaType, bool isMapSegment, double segmentDuration,
                                             const std::optional<ResourceInput>& resource, Date now)
{
    const auto kind = kindOf(mediaType);
    // Requiring a duration above zero also keeps the later ratio from dividing by zero.
    if (isMapSegment || !kind || !std::isfinite(segmentDuration) || segmentDuration <= 0 || segmentDuration > 3600) {
        return std::nullopt;
    }
    if (!resource || resource->failed || !resource->responseEnd) {
        return std::nullopt;
    }
    const Date completedAt = *resource->responseEnd;
    const double age = seconds(now - completedAt);
    if (!std::isfinite(age) || age < 0 || age > 120) {
        return std::nullopt;
    }
    const TransactionInput* final =
        resource->transactions && !resource->transactions->empty() ? &resource->transactions->back() : nullptr;
    // A missing transaction or status code does not reject the request. With a code, 206 passes,
    // 404 gives none, and 304 passes only when the resource came from a cache.
    if (final && final->statusCode && !isSuccess(*final->statusCode) &&
        !(*final->statusCode == 304 && resource->isFromCache)) {
        return std::nullopt;
    }

    Observation observation;
    observation.completedAt = completedAt;
    observation.mediaKind = *kind;
    observation.segmentDuration = segmentDuration;
    observation.isFromCache = resource->isFromCache;

    // Cached resources, including an accepted 304, end here: their timing says nothing about the
    // network.
    if (!final || resource->isFromCache || final->fetchType != TransactionInput::FetchType::network ||
        !final->statusCode || !isSuccess(*final->statusCode)) {
        return observation;
    }
    const auto requestDuration = duration(final->requestStart, final->responseEnd);
    if (!requestDuration) {
        return observation;
    }
    // `duration` has already confirmed that the transaction's `responseEnd` is set. An end at 10.0
    // s against a resource end at 10.4 s leaves 0.4 and passes; 11.5 s leaves 1.5 and fails, as
    // does a transaction that ends after its resource.
    const double lead = seconds(completedAt - *final->responseEnd);
    if (lead < 0 || lead > 1) {
        return observation;
    }
    observation.requestDuration = requestDuration;
    // A 6 s segment fetched in 1.5 s gives 0.25. A ratio above 1000 drops only the ratio; the
    // request duration stays.
    if (const double ratio = *requestDuration / segmentDuration; std::isfinite(ratio) && ratio >= 0 && ratio <= 1000) {
        observation.downloadDurationRatio = ratio;
    }
    observation.isCellular = final->isCellular;
    observation.isExpensive = final->isExpensive;
    observation.isConstrained = final->isConstrained;
    observation.networkProtocol = protocolCategory(final->protocolName);
    return observation;
}

} // namespace Vantrel
