#pragma once

// One acquisition job of the server: fetching a movie or some episodes of a show (a torrent or
// a video-on-demand transfer), then packaging it for streaming.

#include "client/domain/entities/requests/MediaRequestAcquisitionProgress.h"
#include "client/domain/entities/requests/MediaRequestStates.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The server's picture of one acquisition job, read-only on the client.
///
/// Decoding is strict: "id" (a UUID text) and "status" are required; every other member is
/// absent when missing or null and fails the whole job when present with the wrong kind. The
/// server's vocabularies read any text they do not know (exact, case-sensitive) as `unknown`;
/// `requestState<E>(text)` gives none for such a text. Keys are the field names: under the
/// snake-case key rule a member such as "transfer_progress" reaches its field, while the fields
/// with a run of capitals (`rorAravFeedItemID`, `torrentURL`, `tmdbID`, `showTMDBID`) are
/// filled only by a key written exactly so. Encoding writes the field names and leaves absent
/// members out. Equal when all fields are equal.
struct TorrentDownload {
    using Date = VantrelNetwork::Date;

    enum class Status { queued, downloading, processing, completed, failed, cancelled, unknown };
    enum class StatusSeverity { normal, warning, error, unknown };
    enum class MediaType { movie, show, unknown };
    enum class HLSStatus { pending, preparing, packaging, finalizing, completed, failed, unknown };
    /// "torrent", "xtream_vod", "unknown".
    enum class TransportKind { torrent, xtreamVOD, unknown };
    enum class ItemType { episode, movie, unknown };

    /// The detailed packaging progress; "stage" is required.
    struct Progress {
        enum class Stage { pending, preparing, packaging, finalizing, completed, failed, unknown };

        /// Renditions or tracks done and in all (the same record as an acquisition's).
        using Track = MediaRequestAcquisitionProgress::Track;

        /// The item being packaged now; "type" is required.
        struct CurrentItem {
            ItemType type = ItemType::unknown;
            std::optional<std::string> title{};
            std::optional<std::int64_t> seasonNumber{};
            std::optional<std::vector<std::int64_t>> episodeNumbers{};

            static CurrentItem decode(const VantrelNetwork::JsonReader& reader);
            void encode(VantrelNetwork::JsonWriter& writer) const;
            friend bool operator==(const CurrentItem&, const CurrentItem&) = default;
        };

        Stage stage = Stage::unknown;
        std::optional<std::int64_t> processedItems{};
        std::optional<std::int64_t> totalItems{};
        std::optional<Track> video{};
        std::optional<Track> audio{};
        std::optional<Track> subtitles{};
        std::optional<CurrentItem> currentItem{};
        std::optional<std::string> message{};

        static Progress decode(const VantrelNetwork::JsonReader& reader);
        void encode(VantrelNetwork::JsonWriter& writer) const;
        friend bool operator==(const Progress&, const Progress&) = default;
    };

    /// The text of a failed job that has only no seeders yet: a warning, not an error.
    static constexpr std::string_view noSeedersText = "This torrent currently has no seeders.";

    boost::uuids::uuid id{};
    std::optional<boost::uuids::uuid> rorAravFeedItemID{};
    std::optional<TransportKind> transportKind{};
    std::optional<std::string> title{};
    /// A URL, or for a local import a file path or file URL.
    std::optional<std::string> torrentURL{};
    std::optional<std::string> torrentFilename{};
    std::optional<std::string> torrentPath{};
    std::optional<std::string> torrentName{};
    Status status = Status::unknown;
    std::optional<StatusSeverity> statusSeverity{};
    std::optional<MediaType> mediaType{};
    std::optional<std::int64_t> tmdbID{};
    /// The show's movie-database id for a show job (readers fall back to `tmdbID`).
    std::optional<std::int64_t> showTMDBID{};
    std::optional<std::int64_t> seasonNumber{};
    std::optional<std::vector<std::int64_t>> episodeNumbers{};
    std::optional<std::string> downloadDirectory{};
    std::optional<std::string> infoHash{};
    /// Share of a direct transfer done, 0 to 1.
    std::optional<double> transferProgress{};
    std::optional<std::int64_t> transferDownloadedBytes{};
    std::optional<std::int64_t> transferTotalBytes{};
    std::optional<Date> transferLastSeenAt{};
    std::optional<std::string> hlsOutputDirectory{};
    std::optional<std::string> lastError{};
    std::optional<HLSStatus> hlsStatus{};
    std::optional<Progress> hlsProgress{};
    std::optional<Date> progressUpdatedAt{};
    std::optional<Date> startedAt{};
    std::optional<Date> completedAt{};
    std::optional<Date> createdAt{};
    std::optional<Date> updatedAt{};

    /// The severity the job pages show: the server's own when it is normal, warning or error;
    /// else, for a failed job, warning when `lastError` is exactly `noSeedersText` and error
    /// otherwise; else normal.
    StatusSeverity effectiveStatusSeverity() const noexcept;

    static constexpr std::string_view typeName = "TorrentDownload";
    static TorrentDownload decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const TorrentDownload&, const TorrentDownload&) = default;
};

/// Completed, failed, cancelled and unknown jobs are settled; queued, downloading and
/// processing ones are in progress.
bool isTerminal(TorrentDownload::Status status) noexcept;
/// Completed, failed and unknown packaging is settled.
bool isTerminal(TorrentDownload::HLSStatus status) noexcept;
bool isTerminal(TorrentDownload::Progress::Stage stage) noexcept;

template <>
struct RequestStateCases<TorrentDownload::Status> {
    using enum TorrentDownload::Status;
    static constexpr std::pair<TorrentDownload::Status, std::string_view> values[] = {
        {queued, "queued"},     {downloading, "downloading"}, {processing, "processing"}, {completed, "completed"},
        {failed, "failed"},     {cancelled, "cancelled"},     {unknown, "unknown"}};
};
template <>
struct RequestStateCases<TorrentDownload::StatusSeverity> {
    using enum TorrentDownload::StatusSeverity;
    static constexpr std::pair<TorrentDownload::StatusSeverity, std::string_view> values[] = {
        {normal, "normal"}, {warning, "warning"}, {error, "error"}, {unknown, "unknown"}};
};
template <>
struct RequestStateCases<TorrentDownload::MediaType> {
    using enum TorrentDownload::MediaType;
    static constexpr std::pair<TorrentDownload::MediaType, std::string_view> values[] = {
        {movie, "movie"}, {show, "show"}, {unknown, "unknown"}};
};
template <>
struct RequestStateCases<TorrentDownload::HLSStatus> {
    using enum TorrentDownload::HLSStatus;
    static constexpr std::pair<TorrentDownload::HLSStatus, std::string_view> values[] = {
        {pending, "pending"},       {preparing, "preparing"}, {packaging, "packaging"}, {finalizing, "finalizing"},
        {completed, "completed"},   {failed, "failed"},       {unknown, "unknown"}};
};
template <>
struct RequestStateCases<TorrentDownload::TransportKind> {
    using enum TorrentDownload::TransportKind;
    static constexpr std::pair<TorrentDownload::TransportKind, std::string_view> values[] = {
        {torrent, "torrent"}, {xtreamVOD, "xtream_vod"}, {unknown, "unknown"}};
};
template <>
struct RequestStateCases<TorrentDownload::ItemType> {
    using enum TorrentDownload::ItemType;
    static constexpr std::pair<TorrentDownload::ItemType, std::string_view> values[] = {
        {episode, "episode"}, {movie, "movie"}, {unknown, "unknown"}};
};
template <>
struct RequestStateCases<TorrentDownload::Progress::Stage> {
    using enum TorrentDownload::Progress::Stage;
    static constexpr std::pair<TorrentDownload::Progress::Stage, std::string_view> values[] = {
        {pending, "pending"},       {preparing, "preparing"}, {packaging, "packaging"}, {finalizing, "finalizing"},
        {completed, "completed"},   {failed, "failed"},       {unknown, "unknown"}};
};

} // namespace Vantrel
