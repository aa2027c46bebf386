#pragma once

// Reading a slot's server-sent event stream: bytes cut into lines (LF, CRLF and CR end a line,
// a CRLF split between two reads included), lines framed into events, each event's data decoded
// as a `LiveTVSlotEvent`. A silent or hostile server cannot fill memory: a line longer than
// `maximumLineBytes`, or an event whose data lines together pass `maximumDataBytes`, fails with
// `URLError::Code::dataLengthExceedsMaximum`.

#include "client/domain/entities/livetv/LiveTVSlot.h"
#include "network/coding/JSONCoder.h"
#include "network/coding/JsonStreamDecoder.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The event framing of one stream: "event" names the pending event, "data" lines add to it, a
/// blank line dispatches it; comments (":") and other fields ("id", "retry") are ignored, field
/// names compared exactly. One space after the colon is dropped. The JSON's "event" wins unless it
/// is empty, when the stream's name fills it.
class SlotEventStreamParser {
public:
    static constexpr std::size_t maximumDataBytes = 1 << 20;

    explicit SlotEventStreamParser(VantrelNetwork::JSONDecoder decoder) : decoder_(std::move(decoder)) {}

    /// One line without its terminator; the event a blank line dispatches, if any. Fails with
    /// the decoding error of a pending event that is no slot event (the pending event stays).
    std::optional<LiveTVSlotEvent> consume(std::string_view line);
    /// Dispatches the pending event (a blank line); nothing when no data is pending, and the
    /// pending name is forgotten.
    std::optional<LiveTVSlotEvent> flush();
    /// The end of the body: as `flush`.
    std::optional<LiveTVSlotEvent> finish() { return flush(); }

private:
    // One decoder for the stream's events, which keeps their key names from one to the next.
    VantrelNetwork::JsonStreamDecoder decoder_;
    std::optional<std::string> eventName_;
    // The pending data lines joined by "\n", in one buffer: what an event holds is its bytes,
    // however many lines they came in.
    std::string data_;
    bool hasData_ = false;
};

/// Bytes to lines to events. `feed` hands each event to `deliver` as soon as its blank line has
/// been read, so events before a failure are delivered.
class SlotEventStreamFramer {
public:
    static constexpr std::size_t maximumLineBytes = 1 << 20;
    /// Takes each event by reference to move it on: an event is large, and each move on its way
    /// to the consumer costs.
    using Deliver = std::function<void(LiveTVSlotEvent&&)>;

    explicit SlotEventStreamFramer(VantrelNetwork::JSONDecoder decoder) : parser_(std::move(decoder)) {}

    void feed(std::string_view bytes, const Deliver& deliver);
    /// The end of the body: a last line without terminator, then the pending event.
    void finish(const Deliver& deliver);

private:
    void endLine(std::string_view line, const Deliver& deliver);

    SlotEventStreamParser parser_;
    std::string line_;
    bool skipLineFeed_ = false;
};

} // namespace Vantrel
