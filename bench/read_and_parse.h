#pragma once

// The reference the file benchmarks compare against: reading a whole file and parsing it with
// Boost.JSON into a monotonic arena, once per iteration.

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace BenchSupport {

inline void readAndParseFile(benchmark::State& state, const std::filesystem::path& file, std::size_t size)
{
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        boost::json::monotonic_resource arena;
        auto value = boost::json::parse(text, &arena);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

} // namespace BenchSupport
