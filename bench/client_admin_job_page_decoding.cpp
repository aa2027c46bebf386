// Decoding one page of 1,000 acquisition jobs, each with a full packaging progress (the recovery
// lookup of the missing-episodes page reads up to 300 pages of 100 such jobs), through the admin
// decoder (snake-case keys, the library's date rule), beside Boost.JSON parsing the same bytes
// into a monotonic arena. Goal: at most 1.5x the bare parse.
#include "client/domain/entities/admin/TorrentDownloadsPage.h"
#include "network/coding/JSONCoder.h"
#include "ratio_reporter.h"
#include "support/AcquisitionJobJSON.h"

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

const std::string& document()
{
    static const std::string text = [] {
        std::string json = R"({"items":[)";
        for (int i = 0; i < 1000; ++i) {
            json += (i ? "," : "") + TestSupport::acquisitionJobJSON({.id = idText(1, i),
                                                                      .feedItemID = idText(2, i),
                                                                      .torrentNumber = std::to_string(i),
                                                                      .status = i % 3 == 0 ? "processing" : "completed",
                                                                      .camelCaseIDsToo = true});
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
