/*
 * Converts the request body and the granted session of a trailer stream to and from JSON, and
 * hashes both. A session is only built after its playback address has passed the scheme check,
 * which runs before either date is read. The request has no such check: both its fields are
 * optional text and pass through unchanged.
 */
#include "client/domain/entities/playback/TrailerStreamSession.h"

#include "client/domain/entities/ValueHasher.h"
#include "network/coding/JsonCoding.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;
using VantrelNetwork::URL;

namespace {

// Folds only A to Z by hand, so the result does not depend on the locale: "HTTPS" becomes "https"
// and matches, "file" does not. An empty scheme gives false, so the caller tests for that case
// itself.
bool isWebScheme(const std::string& scheme)
{
    std::string lower;
    for (const char c : scheme) {
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower == "http" || lower == "https";
}

URL decodePlaybackURL(const JsonReader& reader)
{
    const JsonReader member = reader.nested("playbackURL");
    std::optional<URL> url = URL::make(member.readString());
    // A reference without a scheme is resolved against the server's address when played. A
    // protocol-relative one ("//host/…") names its own host, which may be another server, as an
    // absolute http or https address may; both are kept as sent.
    if (!url || !(url->scheme().empty() || isWebScheme(url->scheme()))) {
        // Must not return: the dereference below needs a URL, and none exists here when parsing
        // failed.
        member.failDataCorrupted("Invalid URL string.");
    }
    return std::move(*url);
}

} // namespace

TrailerStreamSessionRequest TrailerStreamSessionRequest::decode(const JsonReader& reader)
{
    auto playlistPath = reader.decodeIfPresent<std::string>("playlistPath");
    auto deviceFingerprint = reader.decodeIfPresent<std::string>("deviceFingerprint");
    return TrailerStreamSessionRequest(std::move(playlistPath), std::move(deviceFingerprint));
}

void TrailerStreamSessionRequest::encode(JsonWriter& writer) const
{
    writer.encodeIfPresent("playlistPath", playlistPath);
    writer.encodeIfPresent("deviceFingerprint", deviceFingerprint);
}

TrailerStreamSession TrailerStreamSession::decode(const JsonReader& reader)
{
    URL playbackURL = decodePlaybackURL(reader);
    const auto expiresAt = reader.decode<Date>("expiresAt");
    const auto renewAfter = reader.decodeIfPresent<Date>("renewAfter");
    return TrailerStreamSession(std::move(playbackURL), expiresAt, renewAfter);
}

void TrailerStreamSession::encode(JsonWriter& writer) const
{
    // Written as text, the form decode parses again.
    writer.encode("playbackURL", playbackURL.absoluteString());
    writer.encode("expiresAt", expiresAt);
    writer.encodeIfPresent("renewAfter", renewAfter);
}

} // namespace Vantrel

std::size_t std::hash<Vantrel::TrailerStreamSessionRequest>::operator()(
    const Vantrel::TrailerStreamSessionRequest& value) const noexcept
{
    return Vantrel::ValueHasher().add(value.playlistPath).add(value.deviceFingerprint).value();
}

std::size_t
std::hash<Vantrel::TrailerStreamSession>::operator()(const Vantrel::TrailerStreamSession& value) const noexcept
{
    // Covers the three fields that equality compares, so equal sessions hash alike.
    return Vantrel::ValueHasher().add(value.playbackURL).add(value.expiresAt).add(value.renewAfter).value();
}
