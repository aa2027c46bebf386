#include "client/domain/entities/playback/TrailerStreamSession.h"

#include "client/domain/entities/ValueHasher.h"
#include "network/coding/JsonCoding.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;
using VantrelNetwork::URL;

namespace {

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
    // A relative reference (no scheme) resolves against the server's own address.
    if (!url || !(url->scheme().empty() || isWebScheme(url->scheme()))) {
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
    return Vantrel::ValueHasher().add(value.playbackURL).add(value.expiresAt).add(value.renewAfter).value();
}
