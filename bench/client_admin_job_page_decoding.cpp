// Decoding one page of 1,000 acquisition jobs, each with a full packaging progress (the recovery
// lookup of the missing-episodes page reads up to 300 pages of 100 such jobs), through the admin
// decoder (snake-case keys, the library's date rule), beside Boost.JSON parsing the same bytes
// into a monotonic arena. Goal: at most 1.5x the bare parse.
#include "client/domain/entities/admin/TorrentDownloadsPage.h"
#include "network/coding/JSONCoder.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <cstdio>
#include <string>

namespace {

std::string idText(int kind, int index)
{
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", kind, index);
    return text;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string jobJSON(int index)
{
    const std::string n = std::to_string(index);
    return R"({"id":)" + quoted(idText(1, index)) + R"(,"ror_arav_feed_item_id":)" + quoted(idText(2, index)) +
           R"(,"rorAravFeedItemID":)" + quoted(idText(2, index)) +
           R"(,"transport_kind":"torrent","title":"Harbor Lights S01 1080p WEB-DL","torrentURL":"https://feed.example/t/)" +
           n + R"(.torrent","torrent_filename":"harbor.s01.torrent","torrent_path":"/srv/torrents/harbor.s01.torrent",)"
           R"("torrent_name":"Harbor.Lights.S01.1080p","status":")" +
           (index % 3 == 0 ? "processing" : "completed") +
           R"(","status_severity":"normal","media_type":"show","tmdbID":1399,"showTMDBID":1399,"season_number":1,)"
           R"("episode_numbers":[1,2,3,4,5,6,7,8,9,10],"download_directory":"/srv/downloads/harbor",)"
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

const std::string& document()
{
    static const std::string text = [] {
        std::string json = R"({"items":[)";
        for (int i = 0; i < 1000; ++i) {
            json += (i ? "," : "") + jobJSON(i);
        }
        return json + R"(],"metadata":{"page":1,"per":1000,"total":30000,"page_count":30}})";
    }();
    return text;
}

void decodeJobPage(benchmark::State& state)
{
    const VantrelNetwork::JSONDecoder decoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder.decode<Vantrel::TorrentDownloadsPage>(document()));
    }
    const Vantrel::TorrentDownloadsPage page = decoder.decode<Vantrel::TorrentDownloadsPage>(document());
    state.counters["jobs"] = static_cast<double>(page.items.size());
    state.counters["documentMB"] = static_cast<double>(document().size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(decodeJobPage)->Unit(benchmark::kMillisecond);

// Reference: the same bytes parsed into a DOM held in a monotonic arena, and nothing more.
void parseOnlyMonotonic(benchmark::State& state)
{
    for (auto _ : state) {
        boost::json::monotonic_resource resource;
        benchmark::DoNotOptimize(boost::json::parse(document(), &resource));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(parseOnlyMonotonic)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv, {{"decodeJobPage", "parseOnlyMonotonic", 1.5}});
}
