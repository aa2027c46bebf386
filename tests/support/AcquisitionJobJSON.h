#pragma once

// One acquisition job as the server lists it on a job page, for the tests and benchmarks that
// decode such pages: every member the job record reads, with a packaging progress that has all
// its parts (stage, counts, the video, audio and subtitle tallies, the current item, a message).

#include <string>

namespace TestSupport {

struct AcquisitionJobText {
    std::string id;
    std::string feedItemID;
    /// The torrent's number in its feed address ("https://feed.example/t/<n>.torrent").
    std::string torrentNumber = "1";
    std::string status = "processing";
    /// The feed item's and the show's ids under their camel-case keys too, beside the
    /// snake-case feed item id and the movie database id.
    bool camelCaseIDsToo = false;
};

inline std::string acquisitionJobJSON(const AcquisitionJobText& job)
{
    const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    return R"({"id":)" + quoted(job.id) + R"(,"ror_arav_feed_item_id":)" + quoted(job.feedItemID) +
           (job.camelCaseIDsToo ? R"(,"rorAravFeedItemID":)" + quoted(job.feedItemID) : std::string()) +
           R"(,"transport_kind":"torrent","title":"Harbor Lights S01 1080p WEB-DL","torrentURL":"https://feed.example/t/)" +
           job.torrentNumber +
           R"(.torrent","torrent_filename":"harbor.s01.torrent","torrent_path":"/srv/torrents/harbor.s01.torrent",)"
           R"("torrent_name":"Harbor.Lights.S01.1080p","status":)" +
           quoted(job.status) + R"(,"status_severity":"normal","media_type":"show","tmdbID":1399,)" +
           (job.camelCaseIDsToo ? R"("showTMDBID":1399,)" : "") +
           R"("season_number":1,"episode_numbers":[1,2,3,4,5,6,7,8,9,10],"download_directory":"/srv/downloads/harbor",)"
           R"("info_hash":"c12fe1c06bba254a9dc9f519b335aa7c1367a88a","transfer_progress":0.875,)"
           R"("transfer_downloaded_bytes":7340032000,"transfer_total_bytes":8388608000,)"
           R"("transfer_last_seen_at":"2024-05-01T12:30:45.123Z","hls_output_directory":"/srv/hls/harbor/s01",)"
           R"("last_error":"This torrent currently has no seeders.","hls_status":"packaging","hls_progress":{)"
           R"("stage":"packaging","processed_items":4,"total_items":10,"video":{"total":4,"completed":2},)"
           R"("audio":{"total":6,"completed":3},"subtitles":{"total":10,"completed":5},"current_item":{)"
           R"("type":"episode","title":"The Second Ledger","season_number":1,"episode_numbers":[5]},)"
           R"("message":"Packaging 1080p rendition"},"progress_updated_at":1714566645.5,)"
           R"("started_at":"2024-05-01T10:00:00Z","completed_at":null,"created_at":"2024-05-01T09:59:58Z",)"
           R"("updated_at":"2024-05-01T12:30:45.500Z"})";
}

} // namespace TestSupport
