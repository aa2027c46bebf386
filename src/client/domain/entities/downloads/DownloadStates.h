#pragma once

// The enumerations of downloads: what is downloaded, where a download stands on this computer,
// and the status and stage of the server's preparation job. Each is coded as its raw text and
// read by exact, case-sensitive match, with no fallback case.

#include "client/domain/entities/RawValueCoding.h"
#include "network/coding/JsonCoding.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace Vantrel {

/// What kind of thing is downloaded.
enum class MediaDownloadAssetType { movie, episode, season };

/// Where one download stands on this computer.
enum class MediaDownloadState {
    notDownloaded,
    selecting,
    queued,
    preparing,
    readyToDownload,
    downloading,
    downloaded,
    failed,
    cancelled,
    expired,
    deleting,
};

/// Where the server's preparation job stands.
enum class DownloadJobStatus { queued, preparing, ready, failed, cancelled, expired };

/// The step of the server's preparation pipeline.
enum class DownloadJobStage { probing, selectingStreams, remuxing, tagging, uploading, ready };

/// The raw texts of a downloads enumeration, in case order.
template <class E>
struct DownloadRawValues;

template <>
struct DownloadRawValues<MediaDownloadAssetType> {
    static constexpr std::string_view typeName = "MediaDownloadAssetType";
    static constexpr std::array<std::string_view, 3> texts{"movie", "episode", "season"};
};
template <>
struct DownloadRawValues<MediaDownloadState> {
    static constexpr std::string_view typeName = "MediaDownloadState";
    static constexpr std::array<std::string_view, 11> texts{
        "notDownloaded", "selecting", "queued", "preparing", "readyToDownload", "downloading",
        "downloaded",    "failed",    "cancelled", "expired", "deleting"};
};
template <>
struct DownloadRawValues<DownloadJobStatus> {
    static constexpr std::string_view typeName = "DownloadJobStatus";
    static constexpr std::array<std::string_view, 6> texts{"queued", "preparing", "ready",
                                                           "failed", "cancelled", "expired"};
};
template <>
struct DownloadRawValues<DownloadJobStage> {
    static constexpr std::string_view typeName = "DownloadJobStage";
    static constexpr std::array<std::string_view, 6> texts{"probing", "selectingStreams", "remuxing",
                                                           "tagging", "uploading", "ready"};
};

template <class E>
concept DownloadRawValued = requires { DownloadRawValues<E>::texts; };

template <DownloadRawValued E>
constexpr std::string_view rawValue(E value) noexcept
{
    return DownloadRawValues<E>::texts[static_cast<std::size_t>(value)];
}

/// The case whose raw value is exactly `text` (letter case included), or none.
template <DownloadRawValued E>
std::optional<E> downloadCase(std::string_view text) noexcept
{
    return RawValueCoding::caseNamed<E>(DownloadRawValues<E>::texts, text);
}

// The predicates the downloads engine and the screens consult.

/// The server job is still being prepared: only fetching it again brings the record up to date.
bool requiresRemoteRefresh(MediaDownloadState state) noexcept;
/// A record in this state already stands for its asset: asking again reuses it.
bool preventsNewDownloadJob(MediaDownloadState state) noexcept;
/// The server's file is ready and the local transfer is due or under way.
bool requiresLocalTransferResume(MediaDownloadState state) noexcept;
/// Either of the two above: the transfer coordinator still has work for the record.
bool requiresTransferCoordinator(MediaDownloadState state) noexcept;
/// Lowest first: downloading 0, ready to download 1, preparing 2, queued 3, anything else 4.
int transferCoordinatorPriority(MediaDownloadState state) noexcept;

/// Queued and preparing.
bool requiresRemoteRefresh(DownloadJobStatus status) noexcept;

} // namespace Vantrel

/// The raw text; any other text fails as corrupted data, a value that is not text as a type
/// mismatch.
template <Vantrel::DownloadRawValued E>
struct VantrelNetwork::JsonCoding<E> {
    static std::string_view typeName() { return Vantrel::DownloadRawValues<E>::typeName; }
    static E decode(const JsonReader& reader)
    {
        return Vantrel::RawValueCoding::decodeCase<E>(reader, Vantrel::DownloadRawValues<E>::texts, typeName());
    }
    static void encode(JsonWriter& writer, E value) { writer.writeString(Vantrel::rawValue(value)); }
};
