/*
 * Reads and writes the server's acquisition jobs and answers two questions about them: how severe
 * their state is, and whether they are settled. Decoding nests three levels deep: a job reads its
 * packaging progress, which reads the item being packaged, and a failure at the innermost level
 * fails the job. The severity and isTerminal functions work on the decoded enums alone, apart from
 * the error text used to soften one kind of failure.
 */
#include "client/domain/entities/admin/TorrentDownload.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

TorrentDownload::Progress::CurrentItem TorrentDownload::Progress::CurrentItem::decode(const JsonReader& reader)
{
    CurrentItem item;
    // A missing type fails the item, but a text outside the vocabulary does not: "trailer" gives
    // ItemType::unknown.
    item.type = reader.decode<ItemType>("type");
    item.title = reader.decodeIfPresent<std::string>("title");
    item.seasonNumber = reader.decodeIfPresent<std::int64_t>("seasonNumber");
    // Absent and empty are kept apart: a missing list leaves the optional without a value, while
    // [] gives a list with no episodes.
    item.episodeNumbers = reader.decodeIfPresent<std::vector<std::int64_t>>("episodeNumbers");
    return item;
}

void TorrentDownload::Progress::CurrentItem::encode(JsonWriter& writer) const
{
    writer.encode("type", type);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("seasonNumber", seasonNumber);
    writer.encodeIfPresent("episodeNumbers", episodeNumbers);
}

TorrentDownload::Progress TorrentDownload::Progress::decode(const JsonReader& reader)
{
    Progress progress;
    progress.stage = reader.decode<Stage>("stage");
    progress.processedItems = reader.decodeIfPresent<std::int64_t>("processedItems");
    progress.totalItems = reader.decodeIfPresent<std::int64_t>("totalItems");
    progress.video = reader.decodeIfPresent<Track>("video");
    progress.audio = reader.decodeIfPresent<Track>("audio");
    progress.subtitles = reader.decodeIfPresent<Track>("subtitles");
    // Optional as a whole, yet strict once present: an object here without "type" fails this
    // progress record, and through "hlsProgress" the whole job.
    progress.currentItem = reader.decodeIfPresent<CurrentItem>("currentItem");
    progress.message = reader.decodeIfPresent<std::string>("message");
    return progress;
}

void TorrentDownload::Progress::encode(JsonWriter& writer) const
{
    writer.encode("stage", stage);
    writer.encodeIfPresent("processedItems", processedItems);
    writer.encodeIfPresent("totalItems", totalItems);
    writer.encodeIfPresent("video", video);
    writer.encodeIfPresent("audio", audio);
    writer.encodeIfPresent("subtitles", subtitles);
    writer.encodeIfPresent("currentItem", currentItem);
    writer.encodeIfPresent("message", message);
}

TorrentDownload::StatusSeverity TorrentDownload::effectiveStatusSeverity() const noexcept
{
    // Testing for presence alone would not do. A severity text this client does not know decodes
    // to a present `unknown`, which must fall through to the status. For example, a failed job
    // sent with "critical" and the last error "disk full" ends as error.
    if (statusSeverity && *statusSeverity != StatusSeverity::unknown) {
        return *statusSeverity;
    }
    if (status == Status::failed) {
        // An absent lastError never equals the text, so a failed job without a message is an
        // error. The comparison is exact: the same sentence without its final full stop also gives
        // error.
        return lastError == noSeedersText ? StatusSeverity::warning : StatusSeverity::error;
    }
    // Reached by every status except failed, so a cancelled job or one with an unknown status
    // shows as normal unless the server sent a severity of its own.
    return StatusSeverity::normal;
}

TorrentDownload TorrentDownload::decode(const JsonReader& reader)
{
    // Members are read in field order, so the first bad one is the one reported.
    TorrentDownload job;
    job.id = CatalogCoding::decodeUUID(reader, "id");
    job.rorAravFeedItemID = CatalogCoding::decodeOptionalUUID(reader, "rorAravFeedItemID");
    job.transportKind = reader.decodeIfPresent<TransportKind>("transportKind");
    job.title = reader.decodeIfPresent<std::string>("title");
    job.torrentURL = reader.decodeIfPresent<std::string>("torrentURL");
    job.torrentFilename = reader.decodeIfPresent<std::string>("torrentFilename");
    job.torrentPath = reader.decodeIfPresent<std::string>("torrentPath");
    job.torrentName = reader.decodeIfPresent<std::string>("torrentName");
    // Required, but read after the transport and torrent members, so a job with a malformed title
    // and no status is reported for the title.
    job.status = reader.decode<Status>("status");
    job.statusSeverity = reader.decodeIfPresent<StatusSeverity>("statusSeverity");
    job.mediaType = reader.decodeIfPresent<MediaType>("mediaType");
    job.tmdbID = reader.decodeIfPresent<std::int64_t>("tmdbID");
    job.showTMDBID = reader.decodeIfPresent<std::int64_t>("showTMDBID");
    job.seasonNumber = reader.decodeIfPresent<std::int64_t>("seasonNumber");
    job.episodeNumbers = reader.decodeIfPresent<std::vector<std::int64_t>>("episodeNumbers");
    job.downloadDirectory = reader.decodeIfPresent<std::string>("downloadDirectory");
    job.infoHash = reader.decodeIfPresent<std::string>("infoHash");
    // Taken as sent: it is neither limited to the range 0 to 1 nor compared with the byte counts
    // that follow.
    job.transferProgress = reader.decodeIfPresent<double>("transferProgress");
    job.transferDownloadedBytes = reader.decodeIfPresent<std::int64_t>("transferDownloadedBytes");
    job.transferTotalBytes = reader.decodeIfPresent<std::int64_t>("transferTotalBytes");
    job.transferLastSeenAt = reader.decodeIfPresent<Date>("transferLastSeenAt");
    job.hlsOutputDirectory = reader.decodeIfPresent<std::string>("hlsOutputDirectory");
    // Keep this text unaltered, as effectiveStatusSeverity compares it whole with noSeedersText.
    job.lastError = reader.decodeIfPresent<std::string>("lastError");
    job.hlsStatus = reader.decodeIfPresent<HLSStatus>("hlsStatus");
    // Carries its own stage, separate from "hlsStatus". Nothing here makes the two agree.
    job.hlsProgress = reader.decodeIfPresent<Progress>("hlsProgress");
    job.progressUpdatedAt = reader.decodeIfPresent<Date>("progressUpdatedAt");
    job.startedAt = reader.decodeIfPresent<Date>("startedAt");
    job.completedAt = reader.decodeIfPresent<Date>("completedAt");
    job.createdAt = reader.decodeIfPresent<Date>("createdAt");
    job.updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    return job;
}

void TorrentDownload::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    CatalogCoding::encodeOptionalUUID(writer, "rorAravFeedItemID", rorAravFeedItemID);
    writer.encodeIfPresent("transportKind", transportKind);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("torrentURL", torrentURL);
    writer.encodeIfPresent("torrentFilename", torrentFilename);
    writer.encodeIfPresent("torrentPath", torrentPath);
    writer.encodeIfPresent("torrentName", torrentName);
    // An unrecognised status is not preserved: only the enum value is stored, so the server's
    // original wording cannot be written back.
    writer.encode("status", status);
    // This is the server's own severity, not the effective one. A severity worked out from the
    // status stays out of the output.
    writer.encodeIfPresent("statusSeverity", statusSeverity);
    writer.encodeIfPresent("mediaType", mediaType);
    writer.encodeIfPresent("tmdbID", tmdbID);
    writer.encodeIfPresent("showTMDBID", showTMDBID);
    writer.encodeIfPresent("seasonNumber", seasonNumber);
    writer.encodeIfPresent("episodeNumbers", episodeNumbers);
    writer.encodeIfPresent("downloadDirectory", downloadDirectory);
    writer.encodeIfPresent("infoHash", infoHash);
    writer.encodeIfPresent("transferProgress", transferProgress);
    writer.encodeIfPresent("transferDownloadedBytes", transferDownloadedBytes);
    writer.encodeIfPresent("transferTotalBytes", transferTotalBytes);
    writer.encodeIfPresent("transferLastSeenAt", transferLastSeenAt);
    writer.encodeIfPresent("hlsOutputDirectory", hlsOutputDirectory);
    writer.encodeIfPresent("lastError", lastError);
    writer.encodeIfPresent("hlsStatus", hlsStatus);
    writer.encodeIfPresent("hlsProgress", hlsProgress);
    writer.encodeIfPresent("progressUpdatedAt", progressUpdatedAt);
    writer.encodeIfPresent("startedAt", startedAt);
    writer.encodeIfPresent("completedAt", completedAt);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

// Counting `unknown` as settled means a status this client does not recognise is not taken for
// running work. A default-constructed job is settled as well, because its status starts as
// `unknown`.
bool isTerminal(TorrentDownload::Status status) noexcept
{
    using enum TorrentDownload::Status;
    return status == completed || status == failed || status == cancelled || status == unknown;
}

// Packaging has no cancelled state, so the list is shorter than the one for jobs. An enumerator
// added later counts as in progress until it is named here.
bool isTerminal(TorrentDownload::HLSStatus status) noexcept
{
    using enum TorrentDownload::HLSStatus;
    return status == completed || status == failed || status == unknown;
}

// Stage repeats the names of HLSStatus but is a distinct type, so it needs its own overload. A
// change to one list usually belongs in the other.
bool isTerminal(TorrentDownload::Progress::Stage stage) noexcept
{
    using enum TorrentDownload::Progress::Stage;
    return stage == completed || stage == failed || stage == unknown;
}

} // namespace Vantrel
