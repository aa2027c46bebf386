#pragma once

// The state value sets of media requests and their acquisition: each has text raw values and
// a case `unknown` that any text this client does not know decodes to.

#include "network/coding/JsonCoding.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Vantrel {

/// Where a request stands.
enum class MediaRequestStatus { pending, downloading, partiallyAvailable, available, failed, unknown };

/// The state of the server download job linked to a request.
enum class MediaRequestTorrentStatus { queued, downloading, processing, completed, failed, cancelled, unknown };

/// The kind of notice the server attaches to an available title.
enum class MediaRequestAvailabilityNoticeKind { englishOnlyFallback, unknown };

/// The outside source that supplied the available copy.
enum class MediaRequestAvailabilityProvider { rorArav, hdTorrents, unknown };

/// The overall stage of an acquisition (and of one of its downloads).
enum class AcquisitionStage {
    searching,
    waitingForRelease,
    releaseFound,
    queued,
    downloading,
    waitingForPackaging,
    preparing,
    packaging,
    finalizing,
    importing,
    failed,
    unknown
};

/// The stage of packaging the downloaded files for streaming.
enum class AcquisitionHLSStage { pending, preparing, packaging, finalizing, completed, failed, unknown };

/// What an acquisition is processing at the moment.
enum class AcquisitionItemType { movie, episode, unknown };

/// Every case of a state value set with its raw value, in declaration order, `unknown` last.
template <class State>
struct RequestStateCases;

template <class State>
concept RequestState = requires { RequestStateCases<State>::values; };

#define VANTREL_REQUEST_STATE_CASES(State, ...)                                                                        \
    template <>                                                                                                        \
    struct RequestStateCases<State> {                                                                                  \
        using enum State;                                                                                              \
        static constexpr std::pair<State, std::string_view> values[] = {__VA_ARGS__};                                  \
    }

VANTREL_REQUEST_STATE_CASES(MediaRequestStatus, {pending, "pending"}, {downloading, "downloading"},
                            {partiallyAvailable, "partiallyAvailable"}, {available, "available"}, {failed, "failed"},
                            {unknown, "unknown"});
VANTREL_REQUEST_STATE_CASES(MediaRequestTorrentStatus, {queued, "queued"}, {downloading, "downloading"},
                            {processing, "processing"}, {completed, "completed"}, {failed, "failed"},
                            {cancelled, "cancelled"}, {unknown, "unknown"});
VANTREL_REQUEST_STATE_CASES(MediaRequestAvailabilityNoticeKind, {englishOnlyFallback, "englishOnlyFallback"},
                            {unknown, "unknown"});
VANTREL_REQUEST_STATE_CASES(MediaRequestAvailabilityProvider, {rorArav, "rorArav"}, {hdTorrents, "hdTorrents"},
                            {unknown, "unknown"});
VANTREL_REQUEST_STATE_CASES(AcquisitionStage, {searching, "searching"}, {waitingForRelease, "waitingForRelease"},
                            {releaseFound, "releaseFound"}, {queued, "queued"}, {downloading, "downloading"},
                            {waitingForPackaging, "waitingForPackaging"}, {preparing, "preparing"},
                            {packaging, "packaging"}, {finalizing, "finalizing"}, {importing, "importing"},
                            {failed, "failed"}, {unknown, "unknown"});
VANTREL_REQUEST_STATE_CASES(AcquisitionHLSStage, {pending, "pending"}, {preparing, "preparing"},
                            {packaging, "packaging"}, {finalizing, "finalizing"}, {completed, "completed"},
                            {failed, "failed"}, {unknown, "unknown"});
VANTREL_REQUEST_STATE_CASES(AcquisitionItemType, {movie, "movie"}, {episode, "episode"}, {unknown, "unknown"});

#undef VANTREL_REQUEST_STATE_CASES

template <RequestState State>
constexpr std::string_view rawValue(State state) noexcept
{
    for (const auto& [value, text] : RequestStateCases<State>::values) {
        if (value == state) {
            return text;
        }
    }
    return "unknown";
}

/// Exact, case-sensitive match of a raw value ("unknown" included); absent for any other text.
template <RequestState State>
constexpr std::optional<State> requestState(std::string_view rawValue) noexcept
{
    for (const auto& [value, text] : RequestStateCases<State>::values) {
        if (text == rawValue) {
            return value;
        }
    }
    return std::nullopt;
}

/// Every case in declaration order, `unknown` included.
template <RequestState State>
constexpr auto allCases() noexcept
{
    constexpr std::size_t count = std::size(RequestStateCases<State>::values);
    std::array<State, count> cases{};
    for (std::size_t i = 0; i < count; ++i) {
        cases[i] = RequestStateCases<State>::values[i].first;
    }
    return cases;
}

} // namespace Vantrel

/// One JSON text; a text no case has decodes to `unknown`, a value that is not text fails.
template <Vantrel::RequestState State>
struct VantrelNetwork::JsonCoding<State> {
    static State decode(const JsonReader& reader)
    {
        return Vantrel::requestState<State>(reader.readStringView()).value_or(State::unknown);
    }
    static void encode(JsonWriter& writer, State value) { writer.writeString(Vantrel::rawValue(value)); }
};
