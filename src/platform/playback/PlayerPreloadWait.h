#pragma once

// mpv's wait for the libmpv driver before it opens a load's tracks (its `on_preloaded` hook).
// The handle is asked to wait at its first stream with variants (files switch tracks at any
// moment; once asked, mpv waits for the main executor at every load, which a file need not).
// At a wait that is the driver's to use (a stream whose choices are not made yet), the driver
// asks for the clock's zero and the track list, makes its choices, and lets mpv go on only once
// mpv answered a request sent after them (mpv answers one client's requests in order): the
// choices are then mpv's tracks from the first packet, as in a first play. (Chosen later, before
// the first second had played, mpv would re-read the stream from a second before where it stood,
// which FFmpeg's HLS reader refuses before the stream's first timestamp, "Seek failed": the file
// ended within a second, or jumped ahead.) At any other wait mpv goes on at once.
// mpv waits even to stop, so every way out lets it go on (`letGo`). The core reads the list and
// makes the choices; this unit keeps the wait and reaches mpv only through its `Player`.
//
// Threads: the main executor only, as the core that owns it.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace Vantrel {

class PlayerPreloadWait {
public:
    /// Replies to what the driver asks of mpv during the wait carry this bit: the track list,
    /// the barrier after the choices, the clock's zero.
    static constexpr std::uint64_t replyTag = std::uint64_t{1} << 60;
    static constexpr std::uint64_t trackListReply = replyTag | 1;
    static constexpr std::uint64_t barrierReply = replyTag | 2;
    static constexpr std::uint64_t clockZeroReply = replyTag | 3;

    /// How mpv is to answer: a number, a node, a flag.
    enum class Format { number, node, flag };

    struct Player {
        /// Asks mpv to wait before it opens each load's tracks; true when it will.
        std::function<bool()> addWait;
        /// Lets mpv go on from the wait `id`.
        std::function<void(std::uint64_t id)> goOn;
        /// Asks mpv for `property` in `format`, its answer tagged `tag`; false when mpv refused.
        std::function<bool(std::uint64_t tag, const char* property, Format format)> ask;
    };

    explicit PlayerPreloadWait(Player player) : player_(std::move(player)) {}

    /// A stream with variants loads: the handle is asked to wait, once per handle.
    void streamLoads();
    /// The handle went: a new one is asked again.
    void handleReleased() { asked_ = false; }

    /// mpv waits (`id`): `choosing`, the driver makes the load's choices now; otherwise mpv goes
    /// on at once. A wait still held is let go first.
    void waits(std::uint64_t id, bool choosing);
    /// mpv waits for the driver now.
    bool waiting() const { return wait_.has_value(); }
    /// The choices are sent: mpv goes on once it answered what was sent before.
    void choicesSent();
    /// mpv goes on, if it waits.
    void letGo();

private:
    Player player_;
    bool asked_ = false;
    std::optional<std::uint64_t> wait_;
};

} // namespace Vantrel
