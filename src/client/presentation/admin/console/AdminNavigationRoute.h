#pragma once

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

// The console's cases in their fixed order (the position is hashed first), each with the kind
// of payload it carries: none, a UUID, a text, or the three optional ids of a playback list.
#define VANTREL_ADMIN_ROUTE_CASES(X)                                                                                   \
    X(library, none)                                                                                                   \
    X(activity, none)                                                                                                  \
    X(system, none)                                                                                                    \
    X(analyticsUserProgress, uuid)                                                                                     \
    X(analyticsUserWatchlist, uuid)                                                                                    \
    X(analyticsUserHistory, uuid)                                                                                      \
    X(analyticsPlaybacks, playbacks)                                                                                   \
    X(requestDetail, text)                                                                                             \
    X(requesters, text)                                                                                                \
    X(requestTitle, text)                                                                                              \
    X(downloadHistory, none)                                                                                           \
    X(downloadHistoryCategory, text)                                                                                   \
    X(missingShow, uuid)                                                                                               \
    X(missingEpisode, uuid)                                                                                            \
    X(analyticsActivityDetail, uuid)                                                                                   \
    X(analyticsSessionRunDetail, uuid)                                                                                 \
    X(analyticsSessionEventDetail, uuid)                                                                               \
    X(analyticsEpisodeDetail, uuid)                                                                                    \
    X(analyticsErrorDetail, uuid)                                                                                      \
    X(analyticsErrorDiagnostics, uuid)                                                                                 \
    X(analytics, none)                                                                                                 \
    X(analyticsActivity, none)                                                                                         \
    X(analyticsUserSessions, none)                                                                                     \
    X(analyticsUserSessionDetail, uuid)                                                                                \
    X(analyticsUsers, none)                                                                                            \
    X(analyticsUserDetail, uuid)                                                                                       \
    X(analyticsContent, none)                                                                                          \
    X(analyticsMovieDetail, uuid)                                                                                      \
    X(analyticsShowDetail, uuid)                                                                                       \
    X(analyticsErrors, none)                                                                                           \
    X(downloads, none)                                                                                                 \
    X(downloaderDetail, uuid)                                                                                          \
    X(rorAravItems, none)                                                                                              \
    X(rorAravItemDetail, uuid)                                                                                         \
    X(requests, none)                                                                                                  \
    X(autoDownloads, none)                                                                                             \
    X(missingReleasedEpisodes, none)

/// One page of the admin console. A plain value, never stored or sent: compared by case and
/// payload (UUIDs by value, texts exactly, the playback filter id by id, an absent id equal only
/// to an absent one), hashed consistently with that. Its `id()` text keys the console's caches
/// and page identities; distinct routes have distinct ids.
class AdminNavigationRoute {
public:
    enum class Kind : std::uint8_t {
#define VANTREL_ADMIN_ROUTE_KIND(name, payload) name,
        VANTREL_ADMIN_ROUTE_CASES(VANTREL_ADMIN_ROUTE_KIND)
#undef VANTREL_ADMIN_ROUTE_KIND
    };
    static constexpr std::size_t kindCount = 37;

    /// The ids a playback list is narrowed by; absent ones narrow nothing.
    struct PlaybackFilter {
        std::optional<boost::uuids::uuid> userID;
        std::optional<boost::uuids::uuid> sessionID;
        std::optional<boost::uuids::uuid> appSessionID;
        friend bool operator==(const PlaybackFilter&, const PlaybackFilter&) = default;
    };

#define VANTREL_ADMIN_ROUTE_MAKE_none(name)                                                                            \
    static AdminNavigationRoute name() { return {Kind::name, std::monostate{}}; }
#define VANTREL_ADMIN_ROUTE_MAKE_uuid(name)                                                                            \
    static AdminNavigationRoute name(const boost::uuids::uuid& id) { return {Kind::name, id}; }
#define VANTREL_ADMIN_ROUTE_MAKE_text(name)                                                                            \
    static AdminNavigationRoute name(std::string text) { return {Kind::name, std::move(text)}; }
#define VANTREL_ADMIN_ROUTE_MAKE_playbacks(name)                                                                       \
    static AdminNavigationRoute name(std::optional<boost::uuids::uuid> userID,                                         \
                                     std::optional<boost::uuids::uuid> sessionID = std::nullopt,                       \
                                     std::optional<boost::uuids::uuid> appSessionID = std::nullopt)                    \
    {                                                                                                                  \
        return {Kind::name, PlaybackFilter{userID, sessionID, appSessionID}};                                          \
    }
#define VANTREL_ADMIN_ROUTE_MAKE(name, payload) VANTREL_ADMIN_ROUTE_MAKE_##payload(name)
    VANTREL_ADMIN_ROUTE_CASES(VANTREL_ADMIN_ROUTE_MAKE)
#undef VANTREL_ADMIN_ROUTE_MAKE
#undef VANTREL_ADMIN_ROUTE_MAKE_none
#undef VANTREL_ADMIN_ROUTE_MAKE_uuid
#undef VANTREL_ADMIN_ROUTE_MAKE_text
#undef VANTREL_ADMIN_ROUTE_MAKE_playbacks

    Kind kind() const noexcept { return kind_; }
    /// The case name; then, for a payload, ":" and the UUID's upper-case text, the text as
    /// given (it may be empty or hold colons), or the three playback ids, each "all" when
    /// absent, joined by ":".
    std::string id() const;

    /// The UUID of a case that carries one.
    std::optional<boost::uuids::uuid> uuid() const noexcept;
    /// The text of `requestDetail`, `requesters`, `requestTitle` and `downloadHistoryCategory`.
    const std::string* text() const noexcept { return std::get_if<std::string>(&payload_); }
    /// The ids of `analyticsPlaybacks`.
    const PlaybackFilter* playbackFilter() const noexcept { return std::get_if<PlaybackFilter>(&payload_); }

    /// The case position, then the payload in order.
    std::size_t hashValue() const noexcept;

    friend bool operator==(const AdminNavigationRoute&, const AdminNavigationRoute&) = default;

private:
    using Payload = std::variant<std::monostate, boost::uuids::uuid, std::string, PlaybackFilter>;

    AdminNavigationRoute(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

    Kind kind_;
    Payload payload_;
};

/// The name of a case ("library", "analyticsPlaybacks", …).
std::string_view kindName(AdminNavigationRoute::Kind kind) noexcept;

} // namespace Vantrel

template <>
struct std::hash<Vantrel::AdminNavigationRoute> {
    std::size_t operator()(const Vantrel::AdminNavigationRoute& route) const noexcept { return route.hashValue(); }
};
