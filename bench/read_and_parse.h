#pragma once

// The references the file benchmarks compare against: reading a whole file and parsing it with
// Boost.JSON, once per iteration, in two forms.
//
// - `readAndParseFile`, the fair one: the file read with one read(2) into a text of its measured
//   size, as the product reads it, and parsed by one parser into one arena, both kept from one
//   iteration to the next, as the product keeps its parse memory on its thread.
// - `streamReadAndFreshParse`, the earlier one: the file read through `std::ifstream` into a
//   `std::stringstream` and copied out with `str()` (two copies more than the product makes),
//   then parsed into a new arena each time (the pages faulted in again).

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/parser.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace BenchSupport {

/// The file's bytes by one read(2) into a text of `size` (and one byte more, to see a file
/// that grew); empty when it cannot be read.
inline std::string readWithOneCall(const std::filesystem::path& file, std::size_t size)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string text(size + 1, '\0');
    const ssize_t count = ::read(fd, text.data(), text.size());
    ::close(fd);
    text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return text;
}

inline void readAndParseFile(benchmark::State& state, const std::filesystem::path& file, std::size_t size)
{
    // The arena's memory, kept and touched once before the clock: eight times the text holds
    // the parsed values of these files; past it the arena takes more from the heap.
    const std::size_t keptBytes = 8 * size + 64 * 1024;
    const auto kept = std::make_unique<unsigned char[]>(keptBytes);
    std::memset(kept.get(), 0, keptBytes);
    boost::json::parser parser;
    for (auto _ : state) {
        const std::string text = readWithOneCall(file, size);
        if (text.size() != size) {
            state.SkipWithError("the file was not read whole");
            break;
        }
        boost::json::monotonic_resource arena(kept.get(), keptBytes);
        parser.reset(&arena);
        boost::system::error_code error;
        parser.write(text, error);
        if (error) {
            state.SkipWithError("the file did not parse");
            break;
        }
        auto value = parser.release();
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

inline void streamReadAndFreshParse(benchmark::State& state, const std::filesystem::path& file, std::size_t size)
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
