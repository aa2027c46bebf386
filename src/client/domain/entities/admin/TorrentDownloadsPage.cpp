/*
 * Reads and writes a page of acquisition jobs and the server's shutdown state. The page hands its
 * list to the job decoder, and both its members are required. The shutdown state has one optional
 * count; its other members must be present.
 */
#include "client/domain/entities/admin/TorrentDownloadsPage.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

TorrentDownloadsPage TorrentDownloadsPage::decode(const JsonReader& reader)
{
    TorrentDownloadsPage page;
    page.items = reader.decode<std::vector<TorrentDownload>>("items");
    page.metadata = reader.decode<TorrentDownloadsMetadata>("metadata");
    return page;
}

void TorrentDownloadsPage::encode(JsonWriter& writer) const
{
    writer.encode("items", items);
    writer.encode("metadata", metadata);
}

ShutdownStatus ShutdownStatus::decode(const JsonReader& reader)
{
    ShutdownStatus status;
    status.acceptingJobs = reader.decode<bool>("acceptingJobs");
    status.activeJobCount = reader.decode<std::int64_t>("activeJobCount");
    // A missing count stays without a value instead of becoming 0, so callers can tell "not
    // reported" from "nobody is playing".
    status.activePlaybackCount = reader.decodeIfPresent<std::int64_t>("activePlaybackCount");
    status.safeToShutdown = reader.decode<bool>("safeToShutdown");
    return status;
}

void ShutdownStatus::encode(JsonWriter& writer) const
{
    writer.encode("acceptingJobs", acceptingJobs);
    writer.encode("activeJobCount", activeJobCount);
    writer.encodeIfPresent("activePlaybackCount", activePlaybackCount);
    writer.encode("safeToShutdown", safeToShutdown);
}

} // namespace Vantrel
