/*
 * Reads and writes an acquisition report as JSON, judges whether its downloads are still running,
 * and hashes the report and its nested parts. Decoding the outer record pulls in the tracks, the
 * current item and the download list through their own decode methods, so a failure in a nested
 * part fails the whole report. The request summary combines the two download checks with the outer
 * stage to decide whether a title is still being acquired. Keys, fields and hash inputs are listed
 * by hand in each place, so a new field has to be added to decode, encode and the hash alike.
 */
#include "client/domain/entities/requests/MediaRequestAcquisitionProgress.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/ValueHasher.h"
#include "client/domain/entities/requests/RequestCoding.h"

#include <algorithm>

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;
using Acquisition = MediaRequestAcquisitionProgress;

// Either count may come without the other, and nothing checks that completed stays within total;
// code that works out a ratio has to handle an absent or zero total itself.
Acquisition::Track Acquisition::Track::decode(const JsonReader& reader)
{
    Track track;
    track.total = reader.decodeIfPresent<std::int64_t>("total");
    track.completed = reader.decodeIfPresent<std::int64_t>("completed");
    return track;
}

void Acquisition::Track::encode(JsonWriter& writer) const
{
    writer.encodeIfPresent("total", total);
    writer.encodeIfPresent("completed", completed);
}

Acquisition::CurrentItem Acquisition::CurrentItem::decode(const JsonReader& reader)
{
    CurrentItem item;
    // Only a missing, null or non-text type fails. A text outside the known set, say "season",
    // gives ItemType::unknown, and the rest of the item is still read.
    item.type = reader.decode<ItemType>("type");
    item.title = reader.decodeIfPresent<std::string>("title");
    item.seasonNumber = reader.decodeIfPresent<std::int64_t>("seasonNumber");
    item.episodeNumbers = reader.decodeIfPresent<std::vector<std::int64_t>>("episodeNumbers");
    return item;
}

void Acquisition::CurrentItem::encode(JsonWriter& writer) const
{
    writer.encode("type", type);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("seasonNumber", seasonNumber);
    writer.encodeIfPresent("episodeNumbers", episodeNumbers);
}

bool Acquisition::DownloadProgress::isTerminal() const noexcept
{
    using enum MediaRequestTorrentStatus;
    // The stage is qualified because the bare names here are torrent statuses, and both enums have
    // a failed case. An absent downloadStatus equals none of the three, so an entry with stage
    // importing and no status counts as still running, as does one whose status is unknown.
    return stage == Stage::failed || downloadStatus == completed || downloadStatus == failed ||
           downloadStatus == cancelled;
}

// The type has no default constructor, so the values are gathered in locals in the order of the
// wire and handed over together at the end.
Acquisition::DownloadProgress Acquisition::DownloadProgress::decode(const JsonReader& reader)
{
    auto seasonNumber = reader.decodeIfPresent<std::int64_t>("seasonNumber");
    auto releaseTitle = reader.decodeIfPresent<std::string>("releaseTitle");
    auto downloadID = CatalogCoding::decodeOptionalUUID(reader, "downloadID");
    auto downloadStatus = reader.decodeIfPresent<MediaRequestTorrentStatus>("downloadStatus");
    const auto stage = reader.decode<Stage>("stage");
    auto message = reader.decodeIfPresent<std::string>("message");
    auto progress = reader.decodeIfPresent<double>("progress");
    auto hlsStage = reader.decodeIfPresent<HLSStage>("hlsStage");
    // The constructor takes stage first, unlike the order of the keys. releaseTitle and message
    // share one type, so swapping them would still compile.
    return DownloadProgress(stage, seasonNumber, std::move(releaseTitle), downloadID, downloadStatus,
                            std::move(message), progress, hlsStage);
}

void Acquisition::DownloadProgress::encode(JsonWriter& writer) const
{
    writer.encodeIfPresent("seasonNumber", seasonNumber);
    writer.encodeIfPresent("releaseTitle", releaseTitle);
    CatalogCoding::encodeOptionalUUID(writer, "downloadID", downloadID);
    writer.encodeIfPresent("downloadStatus", downloadStatus);
    writer.encode("stage", stage);
    writer.encodeIfPresent("message", message);
    writer.encodeIfPresent("progress", progress);
    writer.encodeIfPresent("hlsStage", hlsStage);
}

bool Acquisition::hasActiveDownloads() const noexcept
{
    // One running entry is enough: with statuses completed, failed and downloading the answer is
    // true. An empty list gives false, which is why the summary tests for emptiness first and then
    // goes by the stage alone.
    return std::any_of(downloads.begin(), downloads.end(), [](const auto& entry) { return !entry.isTerminal(); });
}

bool Acquisition::continuesAfterTerminalDownloads(Stage stage) noexcept
{
    // Used by the summary when the report lists downloads. If all of them have ended and the outer
    // stage is releaseFound, the title still counts as being acquired; with stage importing it
    // does not.
    return stage == Stage::searching || stage == Stage::waitingForRelease || stage == Stage::releaseFound;
}

Acquisition Acquisition::decode(const JsonReader& reader)
{
    Acquisition value;
    // A missing stage, a null one and a text this client does not know all end up as unknown and
    // can't be told apart afterwards.
    value.stage = reader.decodeIfPresent<Stage>("stage").value_or(Stage::unknown);
    value.message = reader.decodeIfPresent<std::string>("message");
    value.progress = reader.decodeIfPresent<double>("progress");
    value.attempt = reader.decodeIfPresent<std::int64_t>("attempt");
    // An unreadable retry time only leaves this field empty, whereas a malformed downloadID two
    // lines further on fails the record.
    value.nextRetryAt = RequestCoding::readLenientDate(reader, "nextRetryAt", RequestCoding::DateText::trimmed);
    value.releaseTitle = reader.decodeIfPresent<std::string>("releaseTitle");
    value.downloadID = CatalogCoding::decodeOptionalUUID(reader, "downloadID");
    value.downloadStatus = reader.decodeIfPresent<MediaRequestTorrentStatus>("downloadStatus");
    value.hlsStage = reader.decodeIfPresent<HLSStage>("hlsStage");
    value.currentItem = reader.decodeIfPresent<CurrentItem>("currentItem");
    value.processedItems = reader.decodeIfPresent<std::int64_t>("processedItems");
    value.totalItems = reader.decodeIfPresent<std::int64_t>("totalItems");
    value.video = reader.decodeIfPresent<Track>("video");
    value.audio = reader.decodeIfPresent<Track>("audio");
    value.subtitles = reader.decodeIfPresent<Track>("subtitles");
    // Leniency covers the list, not its entries: a missing list is empty, but an entry without its
    // required stage still fails the report.
    value.downloads = CatalogCoding::decodeListOrEmpty<DownloadProgress>(reader, "downloads");
    value.completedDownloads = reader.decodeIfPresent<std::int64_t>("completedDownloads");
    value.totalDownloads = reader.decodeIfPresent<std::int64_t>("totalDownloads");
    return value;
}

void Acquisition::encode(JsonWriter& writer) const
{
    // Written even when decode found no stage, so such a report gains "stage": "unknown". A stage
    // text the client did not know is also replaced by "unknown", and the server's wording is
    // lost.
    writer.encode("stage", stage);
    writer.encodeIfPresent("message", message);
    writer.encodeIfPresent("progress", progress);
    writer.encodeIfPresent("attempt", attempt);
    // Any fraction of a second is dropped, so a report that is written and read again may differ
    // from the original in this field.
    RequestCoding::encodeWholeSeconds(writer, "nextRetryAt", nextRetryAt);
    writer.encodeIfPresent("releaseTitle", releaseTitle);
    CatalogCoding::encodeOptionalUUID(writer, "downloadID", downloadID);
    writer.encodeIfPresent("downloadStatus", downloadStatus);
    writer.encodeIfPresent("hlsStage", hlsStage);
    writer.encodeIfPresent("currentItem", currentItem);
    writer.encodeIfPresent("processedItems", processedItems);
    writer.encodeIfPresent("totalItems", totalItems);
    writer.encodeIfPresent("video", video);
    writer.encodeIfPresent("audio", audio);
    writer.encodeIfPresent("subtitles", subtitles);
    // Unlike the optional fields, an empty list is written too, so a report that came without the
    // key leaves with an empty array.
    writer.encode("downloads", downloads);
    writer.encodeIfPresent("completedDownloads", completedDownloads);
    writer.encodeIfPresent("totalDownloads", totalDownloads);
}

} // namespace Vantrel

// The specializations sit outside the namespace and reach the types through the Acquisition alias
// declared above. Each one feeds in the same fields that the defaulted equality compares.
std::size_t std::hash<Vantrel::Acquisition::Track>::operator()(const Vantrel::Acquisition::Track& value) const noexcept
{
    return Vantrel::ValueHasher().add(value.total).add(value.completed).value();
}

std::size_t
std::hash<Vantrel::Acquisition::CurrentItem>::operator()(const Vantrel::Acquisition::CurrentItem& value) const noexcept
{
    return Vantrel::ValueHasher()
        .add(value.type)
        .add(value.title)
        .add(value.seasonNumber)
        .add(value.episodeNumbers)
        .value();
}

std::size_t std::hash<Vantrel::Acquisition::DownloadProgress>::operator()(
    const Vantrel::Acquisition::DownloadProgress& value) const noexcept
{
    return Vantrel::ValueHasher()
        .add(value.seasonNumber)
        .add(value.releaseTitle)
        .add(value.downloadID)
        .add(value.downloadStatus)
        .add(value.stage)
        .add(value.message)
        .add(value.progress)
        .add(value.hlsStage)
        .value();
}

// A field added to the struct joins equality by itself but not this chain. Leaving it out keeps
// equal reports hashing alike, yet reports that differ only there would collide.
std::size_t std::hash<Vantrel::Acquisition>::operator()(const Vantrel::Acquisition& value) const noexcept
{
    return Vantrel::ValueHasher()
        .add(value.stage)
        .add(value.message)
        .add(value.progress)
        .add(value.attempt)
        .add(value.nextRetryAt)
        .add(value.releaseTitle)
        .add(value.downloadID)
        .add(value.downloadStatus)
        .add(value.hlsStage)
        .add(value.currentItem)
        .add(value.processedItems)
        .add(value.totalItems)
        .add(value.video)
        .add(value.audio)
        .add(value.subtitles)
        .add(value.downloads)
        .add(value.completedDownloads)
        .add(value.totalDownloads)
        .value();
}
