#include "client/data/remote/LiveTVSlotEventStream.h"

#include "network/core/URLError.h"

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
        dataBytes_ += value.size() + (dataLines_.empty() ? 0 : 1);
        if (dataBytes_ > maximumDataBytes) {
            failSlotEventTooLong("Live TV slot event data is too long");
        }
        dataLines_.emplace_back(value);
    }
    return std::nullopt;
}

std::optional<LiveTVSlotEvent> SlotEventStreamParser::flush()
{
    if (dataLines_.empty()) {
        eventName_.reset();
        return std::nullopt;
    }
    std::string data;
    data.reserve(dataBytes_);
    for (std::size_t index = 0; index < dataLines_.size(); ++index) {
        if (index > 0) {
            data += '\n';
        }
        data += dataLines_[index];
    }
    LiveTVSlotEvent event = decoder_.decode<LiveTVSlotEvent>(data);
    if (eventName_ && event.event.empty()) {
        event.event = *eventName_;
    }
    eventName_.reset();
    dataLines_.clear();
    dataBytes_ = 0;
    return event;
}

void SlotEventStreamFramer::feed(std::string_view bytes, const Deliver& deliver)
{
    while (!bytes.empty()) {
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (bytes.front() == '\n') {
                bytes.remove_prefix(1);
                continue;
            }
        }
        const std::size_t end = bytes.find_first_of("\r\n");
        const std::string_view part = bytes.substr(0, end);
        if (line_.size() + part.size() > maximumLineBytes) {
            failSlotEventTooLong("Live TV slot event line is too long");
        }
        line_.append(part);
        if (end == std::string_view::npos) {
            return;
        }
        skipLineFeed_ = bytes[end] == '\r';
        bytes.remove_prefix(end + 1);
        endLine(deliver);
    }
}

void SlotEventStreamFramer::finish(const Deliver& deliver)
{
    if (!line_.empty()) {
        endLine(deliver);
    }
    if (std::optional<LiveTVSlotEvent> event = parser_.finish()) {
        deliver(std::move(*event));
    }
}

void SlotEventStreamFramer::endLine(const Deliver& deliver)
{
    std::optional<LiveTVSlotEvent> event = parser_.consume(line_);
    line_.clear();
    if (event) {
        deliver(std::move(*event));
    }
}

} // namespace Vantrel
