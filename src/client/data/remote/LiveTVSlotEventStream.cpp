#include "client/data/remote/LiveTVSlotEventStream.h"

#include "network/coding/CodingError.h"
#include "network/core/URLError.h"
#include "network/support/Text.h"

#include <cstring>

namespace Vantrel {

namespace {

[[noreturn]] void failSlotEventTooLong(const char* what)
{
    throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::dataLengthExceedsMaximum, what);
}

} // namespace

std::optional<LiveTVSlotEvent> SlotEventStreamParser::consume(std::string_view line)
{
    if (line.empty()) {
        return flush();
    }
    if (line.front() == ':') {
        return std::nullopt;
    }
    const std::size_t colon = line.find(':');
    const std::string_view field = line.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    if (field == "event") {
        eventName_ = std::string(value);
    } else if (field == "data") {
        if (data_.size() + value.size() + (hasData_ ? 1 : 0) > maximumDataBytes) {
            failSlotEventTooLong("Live TV slot event data is too long");
        }
        if (hasData_) {
            data_ += '\n';
        }
        data_.append(value);
        hasData_ = true;
    }
    return std::nullopt;
}

std::optional<LiveTVSlotEvent> SlotEventStreamParser::flush()
{
    if (!hasData_) {
        eventName_.reset();
        return std::nullopt;
    }
    LiveTVSlotEvent event = decoder_.decode<LiveTVSlotEvent>(data_);
    if (eventName_ && event.event.empty()) {
        // The name becomes the event's text, so it must be text, as the data must.
        if (!VantrelNetwork::Text::isValidUTF8(*eventName_)) {
            throw VantrelNetwork::DecodingError(VantrelNetwork::DecodingError::Kind::dataCorrupted, "event",
                                                "The event name is not valid UTF-8.");
        }
        event.event = *eventName_;
    }
    eventName_.reset();
    // A large event's buffer goes with it, so that it is not kept for the rest of the stream.
    if (data_.capacity() > 64 * 1024) {
        std::string().swap(data_);
    } else {
        data_.clear();
    }
    hasData_ = false;
    return event;
}

void SlotEventStreamFramer::feed(std::string_view bytes, const Deliver& deliver)
{
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    // The next line feed at or after `at` (`size`: none), found once and kept while lines that
    // end in a carriage return come before it, so that each byte is looked at a bounded number
    // of times however the lines end.
    std::size_t lineFeed = 0;
    bool lineFeedKnown = false;
    while (at < size) {
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (bytes[at] == '\n') {
                ++at;
                continue;
            }
        }
        if (!lineFeedKnown || lineFeed < at) {
            const void* found = std::memchr(bytes.data() + at, '\n', size - at);
            lineFeed = found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) : size;
            lineFeedKnown = true;
        }
        const void* carriageReturn = std::memchr(bytes.data() + at, '\r', lineFeed - at);
        const std::size_t end =
            carriageReturn ? static_cast<std::size_t>(static_cast<const char*>(carriageReturn) - bytes.data()) : lineFeed;
        const std::string_view part = bytes.substr(at, end - at);
        if (line_.size() + part.size() > maximumLineBytes) {
            failSlotEventTooLong("Live TV slot event line is too long");
        }
        if (end == size) {
            line_.append(part);
            return;
        }
        skipLineFeed_ = bytes[end] == '\r';
        at = end + 1;
        if (line_.empty()) {
            // A whole line inside this read: read it where it is.
            endLine(part, deliver);
        } else {
            line_.append(part);
            endLine(line_, deliver);
        }
    }
}

void SlotEventStreamFramer::finish(const Deliver& deliver)
{
    if (!line_.empty()) {
        endLine(line_, deliver);
    }
    if (std::optional<LiveTVSlotEvent> event = parser_.finish()) {
        deliver(std::move(*event));
    }
}

void SlotEventStreamFramer::endLine(std::string_view line, const Deliver& deliver)
{
    std::optional<LiveTVSlotEvent> event = parser_.consume(line);
    line_.clear();
    if (event) {
        deliver(std::move(*event));
    }
}

} // namespace Vantrel
