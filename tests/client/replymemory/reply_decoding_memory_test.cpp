// What decoding a hostile or broken page allocates: pages of empty rows (fifty million bytes of
// them for the activity feed) into the decoders of the admin console's long lists, and a page of
// a hundred million bytes of acquisition jobs. Each must end in a value or a decoding error, with the heap's peak a
// small multiple of the page; the counted heap has a cap, so a decode that would take far more
// fails with `std::bad_alloc` here instead of taking the machine's memory.

#include "client/replymemory/counting_heap.h"

#include "client/domain/entities/admin/LibraryOperations.h"
#include "client/domain/entities/admin/TorrentDownloadsPage.h"
#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"
#include "support/AcquisitionJobJSON.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace Vantrel {
namespace {

VantrelNetwork::JSONDecoder serverDecoder()
{
    return VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
}

/// A page whose items are `count` copies of `row`.
std::string page(const std::string& row, std::size_t count)
{
    std::string json;
    json.reserve(count * (row.size() + 1) + 64);
    json += R"({"items":[)";
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) {
            json += ',';
        }
        json += row;
    }
    json += R"(],"metadata":{"page":1,"per":20,"total":1}})";
    return json;
}

struct Outcome {
    /// "value", "decoding error" or the other failure's text.
    std::string end;
    /// The heap's peak during the decode over the document's size.
    double peakPerInputByte = 0;
};

/// Decodes `json` as `T`, the heap capped at `capPerInputByte` times the document.
template <class T>
Outcome decodeMeasured(const std::string& json, std::size_t capPerInputByte)
{
    Outcome outcome;
    const std::size_t before = Testing::heapInUse.load();
    Testing::heapCap.store(before + capPerInputByte * json.size());
    Testing::resetHeapPeak();
    try {
        const T value = serverDecoder().decode<T>(json);
        outcome.end = "value";
    } catch (const VantrelNetwork::DecodingError&) {
        outcome.end = "decoding error";
    } catch (const std::exception& error) {
        outcome.end = error.what();
    }
    Testing::heapCap.store(0);
    outcome.peakPerInputByte = static_cast<double>(Testing::heapPeak.load() - before) / static_cast<double>(json.size());
    return outcome;
}

/// The most a decode may take in all (the document's parse, the values, their texts), as
/// bytes per byte of the document. A page of empty rows is the parse's worst case: a token of
/// 16 bytes (and its entry) for every 3 bytes.
constexpr double mostPerInputByte = 16;
/// The cap that makes a decode past any reasonable bound fail at once.
constexpr std::size_t capPerInputByte = 64;

struct EmptyRowsCase {
    const char* decoder;
    std::function<Outcome(const std::string&, std::size_t)> decode;
    /// The page's size: the whole fifty megabytes for the feed; less for the others, whose
    /// fault is the same (a reserve of the element count times the record's size, past the cap
    /// at any size for a record over 192 bytes), so that the test stays quick in the sanitizer
    /// builds.
    std::size_t bytes;
};

TEST(ReplyDecodingMemory, APageOfEmptyRowsEndsInAValueOrAnErrorWithinASmallMultipleOfItsSize)
{
    if (!Testing::heapIsCounted()) {
        GTEST_SKIP() << "the heap is not counted in this build";
    }
    const EmptyRowsCase cases[] = {
        {"activity feed", &decodeMeasured<AdminActivityFeed>, 50'000'000},
        {"playback history", &decodeMeasured<AdminPlaybackHistoryPage>, 4'000'000},
        {"job page", &decodeMeasured<TorrentDownloadsPage>, 4'000'000},
        {"requests page", &decodeMeasured<AdminRequestsPage>, 4'000'000},
    };
    for (const EmptyRowsCase& c : cases) {
        SCOPED_TRACE(c.decoder);
        const std::string json = page("{}", c.bytes / 3);
        const Outcome outcome = c.decode(json, capPerInputByte);
        std::printf("%s, %zu MB of {} rows: %s, peak %.1f bytes a byte\n", c.decoder, c.bytes / 1'000'000,
                    outcome.end.c_str(), outcome.peakPerInputByte);
        EXPECT_TRUE(outcome.end == "value" || outcome.end == "decoding error") << outcome.end;
        EXPECT_LE(outcome.peakPerInputByte, mostPerInputByte);
    }
}

TEST(ReplyDecodingMemory, AHundredMegabyteJobPageDecodesWithinASmallMultipleOfItsSize)
{
    if (!Testing::heapIsCounted()) {
        GTEST_SKIP() << "the heap is not counted in this build";
    }
    const std::string row = TestSupport::acquisitionJobJSON(
        {.id = "00000001-0000-4000-8000-000000000001", .feedItemID = "00000002-0000-4000-8000-000000000001"});
    const std::string json = page(row, 100'000'000 / (row.size() + 1));
    const Outcome outcome = decodeMeasured<TorrentDownloadsPage>(json, capPerInputByte);
    std::printf("job page, 100 MB of job rows: %s, peak %.1f bytes a byte\n", outcome.end.c_str(),
                outcome.peakPerInputByte);
    EXPECT_EQ(outcome.end, "value");
    EXPECT_LE(outcome.peakPerInputByte, mostPerInputByte);
}

} // namespace
} // namespace Vantrel
