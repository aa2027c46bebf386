// Decoding the largest answer the client reads: one show's detail record with 10 seasons and 200
// episodes (4 video variants, 6 audio tracks and 10 subtitles each, about 1.5 MB), through the
// snake-case server decoder, beside Boost.JSON parsing the same bytes into a monotonic arena.
// Goal: at most 1.5x the bare parse. The peak heap use of one decode is reported as a counter.
#include "client/domain/entities/show/Show.h"
#include "network/coding/JSONCoder.h"
#include "counting_heap.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <string>

namespace {

// Builds a UUID-shaped id with the kind in the first group and the index in the last, both in
// hexadecimal: idText(3, 199) gives 00000003-0000-4000-8000-0000000000c7. The kinds used below are
// 1 show, 2 season, 3 episode, 4 video variant, 5 audio track and 6 subtitle, so equal indexes of
// different kinds never collide.
std::string idText(int kind, int index)
{
    // 36 characters, 8 + 4 + 4 + 4 + 12 digits and four hyphens, plus the terminating null.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", kind, index);
    return text;
}

// Adds the quotation marks but escapes nothing, so the text must hold no quotes, backslashes or
// control characters.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The number starts again at 1 in each season, while the index runs through the whole show from 0
// to 199. Ids are therefore derived from the index; the number would repeat them in every season.
std::string episodeJSON(int season, int number, int index)
{
    std::string json = R"({"id":)" + quoted(idText(3, index)) + R"(,"showID":)" + quoted(idText(1, 1)) +
                       R"(,"seasonID":)" + quoted(idText(2, season)) + R"(,"season_number":)" +
                       std::to_string(season) + R"(,"episode_number":)" + std::to_string(number) +
                       R"(,"title":"Episode )" + std::to_string(number) +
                       R"(","overview":"The harbor master finds a ledger that does not add up, and the town)"
                       R"( starts asking who kept the second set of books all these years.","air_date":"2021-03-04",)"
                       R"("runtime":52,"tmdbEpisodeID":)" +
                       std::to_string(400000 + index) +
                       R"(,"still_path":"/still-episode.jpg","source_input":"/mnt/media/shows/harbor/episode.mkv",)"
                       R"("source_format":"matroska","source_bitrate":"18 Mbps","hls_root":"/srv/hls/harbor",)"
                       R"("hls_relative_path":"s01/e01","hls_directory":"/srv/hls/harbor/s01/e01",)"
                       R"("segment_duration":6.006,"video_variant_count":4,"audio_track_count":6,)"
                       R"("subtitle_count":10,"tmdbSnapshotJSON":{"vote_average":7.8,"vote_count":312,)"
                       R"("crew":[{"job":"Director","name":"Ann Lee","credit_id":"52fe"},)"
                       R"({"job":"Writer","name":"Bo Park","credit_id":"52ff"}],)"
                       R"("guest_stars":[)";
    // The movie database's guest list makes up about half of a real episode's stored copy.
    for (int i = 0; i < 24; ++i) {
        // The comma goes before every element but the first, which leaves none trailing. The
        // explicit std::string is needed because two plain character pointers cannot be added.
        json += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(1000 + i) +
                R"(,"character":"Townsperson","name":"Guest Star Name","credit_id":"5256c8b219c2956ff6047cd8",)"
                R"("order":)" + std::to_string(i) + R"(,"profile_path":"/xyz.jpg"})";
    }
    // Closes the guest list and the stored copy before the episode's own fields go on. The two
    // dates use different forms, ISO text with milliseconds and a number of Unix seconds;
    // 1714566645 is 2024-05-01T12:30:45Z, the same second as the text.
    json += R"(]},"created_at":"2024-05-01T12:30:45.123Z","updated_at":1714566645,"videoVariants":[)";
    const char* variants[] = {"2160p", "1080p", "720p", "480p"};
    for (int i = 0; i < 4; ++i) {
        // Four consecutive ids per episode: index 0 takes 0 to 3, index 1 takes 4 to 7. The factor
        // must equal the loop's count, or neighbouring episodes would share ids. The same holds
        // for the factors 6 and 10 below.
        json += (i ? "," : "") + std::string(R"({"id":)") + quoted(idText(4, index * 4 + i)) + R"(,"name":")" +
                variants[i] + R"(","details":"HEVC Main 10, 12 Mbps, BT.2020","hasDolbyVision":)" +
                (i == 0 ? "true" : "false") + R"(,"hasHDR":)" + (i < 2 ? "true" : "false") + R"(,"isIMAX":false})";
    }
    json += R"(],"audioTracks":[)";
    const char* languages[] = {"en", "de", "fr", "es", "it", "ja"};
    for (int i = 0; i < 6; ++i) {
        json += (i ? "," : "") + std::string(R"({"id":)") + quoted(idText(5, index * 6 + i)) +
                R"(,"identifier":"audio-)" + std::to_string(i) + R"(","details":"E-AC-3 Joint Object Coding",)" +
                R"("language":")" + languages[i] + R"(","channels":"5.1","hasAtmos":)" + (i == 0 ? "true" : "false") +
                "}";
    }
    json += R"(],"subtitles":[)";
    for (int i = 0; i < 10; ++i) {
        json += (i ? "," : "") + std::string(R"({"id":)") + quoted(idText(6, index * 10 + i)) +
                R"(,"identifier":"subtitle-)" + std::to_string(i) + R"(","label":"English (SDH) )" +
                std::to_string(i) + R"(","filename":"subtitles/en-)" + std::to_string(i) +
                R"(.vtt","language":"en","isForced":false})";
    }
    // Closes the subtitle list and the episode object opened at the top.
    return json + "]}";
}

std::string showDocument()
{
    std::string json = R"({"id":)" + quoted(idText(1, 1)) +
                       R"(,"title":"Harbor Lights","tmdbID":1399,"hls_root":"/srv/hls/harbor",)"
                       R"("created_at":"2024-05-01T12:30:45Z","tmdb":{"core":{"tmdbID":1399,"original_name":"Harbor",)"
                       R"("genresJSON":[{"id":18,"name":"Drama"}],"first_air_date":"2021-03-04"},)"
                       R"("locales":[{"locale":"en-US","title":"Harbor Lights","tagline":"Every town keeps books."}],)"
                       R"("credits":[{"credit":{"isCast":true,"creditID":"c1","order":0,"character":"Ann"},)"
                       R"("person":{"tmdbPersonID":31,"name":"Ann Lee"}}]},"seasons":[)";
    for (int season = 1; season <= 10; ++season) {
        // The season's id is built from the same kind and number as the seasonID in its episodes,
        // so the references between them match.
        json += (season > 1 ? "," : "") + std::string(R"({"id":)") + quoted(idText(2, season)) +
                R"(,"season_number":)" + std::to_string(season) +
                R"(,"name":"Season","air_date":"2021","episode_count":20,"videos":[{"locale":"en-US",)"
                R"("site":"YouTube","key":"abc","published_at":"2021-03-01T10:00:00Z"}]})";
    }
    json += R"(],"episodes":[)";
    int index = 0;
    for (int season = 1; season <= 10; ++season) {
        // The index goes up with the episode number but is not reset by the outer loop: season 2,
        // episode 1 has index 20. It is zero only for the very first episode, which is what the
        // comma test relies on.
        for (int number = 1; number <= 20; ++number, ++index) {
            json += (index ? "," : "") + episodeJSON(season, number, index);
        }
    }
    return json + "]}";
}

const std::string& document()
{
    // Built on the first call and kept until the program ends, so both benchmarks read the very
    // same bytes.
    static const std::string text = showDocument();
    return text;
}

void decodeShow(benchmark::State& state)
{
    const VantrelNetwork::JSONDecoder decoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    for (auto _ : state) {
        // The decoded show is a temporary, so each iteration also pays for destroying it.
        benchmark::DoNotOptimize(decoder.decode<Vantrel::Show>(document()));
    }
    // One more decode outside the timing, for the heap it needs at its peak and what it keeps.
    const std::size_t before = BenchSupport::heapInUse.load();
    // The peak is a high-water mark for the whole program. Without this reset it could still hold
    // a higher mark from before this decode. The document was already built during the loop, so
    // its text is part of the starting level and not of the result.
    BenchSupport::heapPeak.store(before);
    // Held in a named variable because the kept-heap counter below reads the bytes still in use. A
    // temporary would already be freed by then.
    const Vantrel::Show show = decoder.decode<Vantrel::Show>(document());
    state.counters["peakHeapMB"] = static_cast<double>(BenchSupport::heapPeak.load() - before) / 1e6;
    state.counters["keptHeapMB"] = static_cast<double>(BenchSupport::heapInUse.load() - before) / 1e6;
    state.counters["documentMB"] = static_cast<double>(document().size()) / 1e6;
    state.counters["episodes"] = static_cast<double>(show.episodes.size());
    // Iterations times document size gives the total bytes, from which the library reports a
    // throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(decodeShow)->Unit(benchmark::kMillisecond);

// Reference: the same bytes parsed into a DOM held in a monotonic arena, and nothing more.
void parseOnlyMonotonic(benchmark::State& state)
{
    for (auto _ : state) {
        // A new arena for each pass, since a monotonic resource gives memory back only when it is
        // released or destroyed. One shared by all passes would keep growing. It is declared
        // before the parsed value, which must not outlive it.
        boost::json::monotonic_resource resource;
        benchmark::DoNotOptimize(boost::json::parse(document(), &resource));
    }
    const std::size_t before = BenchSupport::heapInUse.load();
    BenchSupport::heapPeak.store(before);
    {
        // The arena is gone when this block ends, but the peak is unaffected by freeing and can
        // still be read afterwards.
        boost::json::monotonic_resource resource;
        benchmark::DoNotOptimize(boost::json::parse(document(), &resource));
    }
    state.counters["peakHeapMB"] = static_cast<double>(BenchSupport::heapPeak.load() - before) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(parseOnlyMonotonic)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The third value is the goal: decoding may take at most 1.5 times as long as the bare parse.
    return BenchSupport::runWithRatios(argc, argv, {{"decodeShow", "parseOnlyMonotonic", 1.5}});
}
