// libFuzzer target over the slot-event stream's framer and parser with arbitrary chunking. The
// first byte chooses how the rest, the body, is cut into reads (its low six bits seed the read
// lengths, 1 to 64 bytes) and, when its two top bits are set, repeats the body until it passes
// 1.25 MiB, so that the two caps are reached (read in pieces of 1 byte to 4 KiB then). Findings:
// - anything but events, a decoding error or `dataLengthExceedsMaximum` leaving the framer;
// - a chunked read that frames other events, or ends otherwise, than the same body in one read;
// - a delivered event that does not write and read back equal;
// - heap held by the framer between two reads beyond what its two caps allow (a line and one
//   event's data of 1 MiB each, with their buffers' growth) and its decoder's bound, as
//   AddressSanitizer's allocator counts it (the fuzz preset always builds with it).

#include "client/data/remote/LiveTVSlotEventStream.h"
#include "fuzz_coding.h"
#include "network/core/URLError.h"

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace Vantrel;

/// What one read of a body gave: a digest of the events' written bytes, their number, and how it
/// ended.
struct Framing {
    std::uint64_t digest = 1469598103934665603ull;
    std::size_t events = 0;
    enum class End { normal, decoding, tooLong } end = End::normal;

    friend bool operator==(const Framing&, const Framing&) = default;
};

/// The framer's buffers: a line and one event's data, each at most 1 MiB, in buffers that may
/// have grown to twice that, what its decoder keeps from one event to the next, and some room
/// for the framer's own bookkeeping.
constexpr std::size_t framerHeapBound =
    2 * (SlotEventStreamFramer::maximumLineBytes + SlotEventStreamParser::maximumDataBytes) +
    VantrelNetwork::JsonStreamDecoder::maximumKeptBytes + 64 * 1024;

/// The next read length, 1 to `longest` bytes, from a small linear congruential generator.
std::size_t nextReadLength(std::uint32_t& state, std::size_t longest)
{
    state = state * 1664525u + 1013904223u;
    return 1 + (state >> 16) % longest;
}

Framing frame(std::string_view body, std::uint32_t seed, bool whole, std::size_t longestRead)
{
    const auto& decoder = FuzzCoding::decoder(VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    Framing framing;
    const std::size_t heapBefore = __sanitizer_get_current_allocated_bytes();
    {
        SlotEventStreamFramer framer(decoder);
        const SlotEventStreamFramer::Deliver deliver = [&](LiveTVSlotEvent event) {
            const std::string written(FuzzCoding::encoder().encode(event).bytes());
            try {
                const auto& plain = FuzzCoding::decoder(VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
                if (!(plain.decode<LiveTVSlotEvent>(written) == event)) {
                    std::abort();
                }
            } catch (const VantrelNetwork::DecodingError&) {
                std::abort();
            }
            for (const char byte : written) {
                framing.digest = (framing.digest ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
            }
            ++framing.events;
        };
        try {
            std::uint32_t state = seed;
            std::string_view rest = body;
            while (!rest.empty()) {
                const std::size_t length = whole ? rest.size() : std::min(rest.size(), nextReadLength(state, longestRead));
                framer.feed(rest.substr(0, length), deliver);
                rest.remove_prefix(length);
                const std::size_t heapNow = __sanitizer_get_current_allocated_bytes();
                if (heapNow > heapBefore && heapNow - heapBefore > framerHeapBound) {
                    std::abort();
                }
            }
            framer.finish(deliver);
        } catch (const VantrelNetwork::DecodingError&) {
            framing.end = Framing::End::decoding;
        } catch (const VantrelNetwork::URLError& error) {
            if (error.code() != static_cast<std::int64_t>(VantrelNetwork::URLError::Code::dataLengthExceedsMaximum)) {
                std::abort();
            }
            framing.end = Framing::End::tooLong;
        }
    }
    return framing;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool amplified = (data[0] & 0xC0) == 0xC0 && !body.empty();
    if (amplified) {
        const std::string once = body;
        while (body.size() <= 5 * 256 * 1024) {
            body += once;
        }
    }
    const std::uint32_t seed = data[0] & 0x3F;
    const std::size_t longestRead = amplified ? 4096 : 64;
    const Framing whole = frame(body, seed, true, longestRead);
    const Framing chunked = frame(body, seed, false, longestRead);
    if (!(whole == chunked)) {
        std::abort();
    }
    return 0;
}
