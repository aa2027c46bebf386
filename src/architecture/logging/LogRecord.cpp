/*
 * Builds the text of a log record and the description of a single metadata value.
 * `renderedMessage` collects the optional prefixes, the message and the metadata pairs in a fixed
 * order, and each pair's value passes through one privacy switch that decides whether its raw text
 * may appear. The record itself is only read.
 */
#include "architecture/logging/LogRecord.h"

#include <boost/uuid/uuid_io.hpp>

namespace Architecture {

namespace {

constexpr std::string_view redactedText = "<redacted>";

// The flag matters to private values alone: private_("42") gives "42" with it and "<redacted>"
// without it.
std::string metadataValueText(const LogMetadataValue& value, bool revealPrivateMetadata)
{
    switch (value.privacy()) {
    case LogPrivacy::public_:
        return value.rawValue().value_or(std::string());
    case LogPrivacy::private_:
        return revealPrivateMetadata ? value.rawValue().value_or(std::string()) : std::string(redactedText);
    case LogPrivacy::redacted:
        break;
    }
    return std::string(redactedText);
}

// An empty `out` can stand for "nothing yet" because a pair holds at least "=". The message may be
// empty, so `renderedMessage` tracks its first part with a flag instead.
void appendPart(std::string& out, std::string_view part)
{
    if (!out.empty()) {
        out += ' ';
    }
    out += part;
}

} // namespace

std::string LogMetadataValue::description() const
{
    if (privacy_ == LogPrivacy::public_) {
        return rawValue_.value_or(std::string());
    }
    return std::string(redactedText);
}

std::string LogRecord::renderedMessage(bool revealPrivateMetadata) const
{
    // Parts are joined with one space each. The message always counts as a part, even when
    // empty, so "[s]" + "" + "k=v" gives "[s]  k=v"; a lone empty message gives "".
    std::string out;
    bool first = true;
    auto part = [&](std::string_view text) {
        if (!first) {
            out += ' ';
        }
        out += text;
        first = false;
    };

    if (subsystem && !subsystem->empty()) {
        part("[" + *subsystem + "]");
    }
    if (category && !category->empty()) {
        part("[" + *category + "]");
    }
    if (traceContext) {
        std::string trace = "[trace_id=" + boost::uuids::to_string(traceContext->traceID)
            + " span_id=" + boost::uuids::to_string(traceContext->spanID);
        if (traceContext->parentSpanID) {
            trace += " parent_span_id=" + boost::uuids::to_string(*traceContext->parentSpanID);
        }
        trace += "]";
        part(trace);
    }
    part(message);
    // Without this check, a record with no metadata would add an empty part and end in a stray
    // space.
    if (!metadata.empty()) {
        std::string pairs;
        for (const auto& [key, value] : metadata) {
            appendPart(pairs, key + "=" + metadataValueText(value, revealPrivateMetadata));
        }
        part(pairs);
    }
    return out;
}

} // namespace Architecture
