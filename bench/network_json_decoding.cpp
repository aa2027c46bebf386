// Decoding a large server answer with the snake-case key rule: the cost every repository pays,
// beside Boost.JSON parsing the same document alone. Goal: at most 1.5x the parse into a monotonic
// arena.
#include "network/coding/JSONCoder.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <string>
#include <vector>

using namespace VantrelNetwork;

namespace {

struct Genre {
    int id;
    std::string name;
    static Genre decode(const JsonReader& r) { return Genre{r.decode<int>("id"), r.decode<std::string>("name")}; }
};

struct Title {
    std::string id;
    std::string title;
    std::string mediaType;
    std::optional<std::string> overview;
    std::optional<double> voteAverage;
    std::optional<int> runtimeMinutes;
    Date createdAt;
    std::optional<Date> releasedAt;
    std::vector<Genre> genres;
    bool isFavorite;

    // The keys are written in camel case and meet the document's snake case through the decoder's
    // key rule: `media_type` is read as `mediaType`. The values fill the aggregate by position, so
    // their order must follow the fields; swapping `id` and `title`, both strings, would still
    // compile.
    static Title decode(const JsonReader& r)
    {
        return Title{r.decode<std::string>("id"),
                     r.decode<std::string>("title"),
                     r.decode<std::string>("mediaType"),
                     r.decodeIfPresent<std::string>("overview"),
                     r.decodeIfPresent<double>("voteAverage"),
                     r.decodeIfPresent<int>("runtimeMinutes"),
                     r.decode<Date>("createdAt"),
                     r.decodeIfPresent<Date>("releasedAt"),
                     r.decode<std::vector<Genre>>("genres"),
                     r.decode<bool>("isFavorite")};
    }
};

// Commas go before every element but the first, so a count of 0 gives `[]` and 2 gives one comma.
std::string makeDocument(int count)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            json += ',';
        }
        // The two dates come in different forms, ISO 8601 text with milliseconds and whole Unix
        // seconds; 1714566645 is 2024-05-01T12:30:45Z, the same second as `created_at`.
        // `poster_path` and `extra_field` have no field in `Title`, so the decoding also meets
        // keys it does not ask for.
        json += R"({"id":"title-)" + std::to_string(i) +
                R"(","title":"A title of some length","media_type":"movie","overview":"An overview that runs for a sentence or two, as they do.","vote_average":7.4,"runtime_minutes":118,"created_at":"2024-05-01T12:30:45.123Z","released_at":1714566645,"genres":[{"id":18,"name":"Drama"},{"id":53,"name":"Thriller"}],"is_favorite":false,"poster_path":"/p.jpg","extra_field":null})";
    }
    return json + "]";
}

void decodeTitles(benchmark::State& state)
{
    // Built before the loop, so making the text is not timed.
    const std::string document = makeDocument(static_cast<int>(state.range(0)));
    // No date strategy is given, so the default one has to read both date forms.
    const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase);
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder.decode<std::vector<Title>>(document));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(decodeTitles)->Arg(12000)->Unit(benchmark::kMillisecond);

// References: the document parsed into a DOM and nothing more.
void parseOnly(benchmark::State& state)
{
    const std::string document = makeDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The value is destroyed within the iteration, so freeing its nodes is timed as well.
        benchmark::DoNotOptimize(boost::json::parse(document));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(parseOnly)->Arg(12000)->Unit(benchmark::kMillisecond);

void parseOnlyMonotonic(benchmark::State& state)
{
    const std::string document = makeDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new arena for each iteration keeps memory from piling up across iterations and puts
        // its release inside the timing. It is declared before the parse because the value's
        // storage lives in it and must not outlast it.
        boost::json::monotonic_resource resource;
        benchmark::DoNotOptimize(boost::json::parse(document, &resource));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(parseOnlyMonotonic)->Arg(12000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The names must match the functions registered above. At 1.5, a parse of 100 ms would allow a
    // decode of 150 ms.
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"decodeTitles", "parseOnly", 1.5}, {"decodeTitles", "parseOnlyMonotonic", 1.5}});
}
