#include "client/playback/PlaybackSession.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/playback/MacPlaybackOwnedRequest.h"
#include "network/coding/JsonCoding.h"
#include "network/core/NetworkError.h"

#include <algorithm>
#include <chrono>

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;
using VantrelNetwork::URL;

namespace {

/// Whether the identifier would stay one path segment of its own: not empty, "." or "..",
/// and free of "/", "\\", "%" (an escape decoded by the server) and control characters. ("?"
/// and "#" the request builder refuses itself.)
bool isSafePathSegment(std::string_view identifier) noexcept
{
    if (identifier.empty() || identifier == "." || identifier == "..") {
        return false;
    }
    return std::ranges::none_of(identifier, [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c == '/' || c == '\\' || c == '%' || c < 0x20 || c == 0x7F;
    });
}

} // namespace

void PlaybackSessionRequestPayload::encode(JsonWriter& writer) const
{
    writer.encodeIfPresent("playlistPath", playlistPath);
    writer.encodeIfPresent("deviceFingerprint", deviceFingerprint);
}

PlaybackSessionResponsePayload PlaybackSessionResponsePayload::decode(const JsonReader& reader)
{
    const JsonReader urlMember = reader.nested("playbackURL");
    std::optional<URL> playbackURL = URL::make(urlMember.readString());
    if (!playbackURL) {
        urlMember.failDataCorrupted("Invalid URL string.");
    }
    const auto expiresAt = reader.decode<Date>("expiresAt");
    const auto renewAfter = reader.decodeIfPresent<Date>("renewAfter");
    std::optional<boost::uuids::uuid> sessionID;
    if (std::optional<JsonReader> member = reader.contains("playbackSessionID")
                                               ? std::optional(reader.nested("playbackSessionID"))
                                               : std::nullopt;
        member && member->kind() == JsonReader::Kind::string) {
        sessionID = AccountCoding::parseUUID(member->readStringView());
    }
    return PlaybackSessionResponsePayload{std::move(*playbackURL), expiresAt, renewAfter, sessionID};
}

MacPlaybackSessionRequest::MacPlaybackSessionRequest(std::string identifier, std::optional<std::string> playlistPath,
                                                     const boost::uuids::uuid& ownerUserID)
    : identifier_(std::move(identifier)), path_("/api/streams/" + identifier_ + "/playback-sessions"),
      headers_(VantrelNetwork::HTTPHeaders::defaultJSON().merging(
          {{playbackExpectedUserHeader, AccountCoding::uuidText(ownerUserID)}})),
      body_(std::move(playlistPath), std::nullopt)
{
}

VantrelNetwork::URLRequest MacPlaybackSessionRequest::asURLRequest(const URL& baseURL) const
{
    if (!isSafePathSegment(identifier_)) {
        throw VantrelNetwork::NetworkError::invalidURL();
    }
    return PostRequest::asURLRequest(baseURL);
}

namespace PlaybackSessionLifetimePolicy {

PlaybackSessionState issuedState(URL playbackURL, Date expiresAt, std::optional<Date> renewAfter,
                                 std::optional<boost::uuids::uuid> playbackSessionID)
{
    if (renewAfter) {
        renewAfter = std::min(*renewAfter, expiresAt);
    }
    return PlaybackSessionState(std::move(playbackURL), expiresAt, renewAfter, playbackSessionID);
}

Date refreshDate(Date expiresAt, std::optional<Date> renewAfter, double leadTimeSeconds)
{
    const auto lead = expiresAt - std::chrono::duration_cast<Date::duration>(
                                      std::chrono::duration<double>(leadTimeSeconds));
    return renewAfter ? std::min(lead, *renewAfter) : lead;
}

} // namespace PlaybackSessionLifetimePolicy

} // namespace Vantrel
