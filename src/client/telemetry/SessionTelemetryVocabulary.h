/*
 * Builds every enumeration and its table of texts from one list of rows, so a case and its text
 * cannot drift apart, and defines the tagged value an action aims at. A caller picks cases and
 * makes a target through a named factory; the reporting interface then turns them into strings
 * through raw values and encodedValue. The macros that generate the enumerations are undefined
 * after use, while the row lists stay defined because the genre lookup expands the catalog list a
 * second time.
 */
#pragma once

// The fixed vocabulary of session telemetry: event kinds, lifecycle steps, screens, semantic
// actions and the targets they aim at, with the exact texts the server and the analytics screens
// read. Each text-backed enumeration expands from one list of (case, text) rows in declaration
// order; `TelemetryRawValue.h` gives every one of them its raw value, construction from text
// (exact, letter case included), its cases in order and its JSON form.

#include "client/domain/entities/telemetry/TelemetryRawValue.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// clang-format off
#define VANTREL_CLIENT_SESSION_EVENT_KINDS(X) \
    X(lifecycle, "lifecycle")                 \
    X(screen, "screen")                       \
    X(action, "action")

// A row's position gives the case its number and its text the same index: sessionStarted is 0 and
// appHeartbeat is 4. Moving a row keeps case and text paired but changes the numbers.
#define VANTREL_CLIENT_SESSION_LIFECYCLE_EVENTS(X) \
    X(sessionStarted, "session_started")           \
    X(sessionEnded, "session_ended")               \
    X(appForeground, "app_foreground")             \
    X(appBackground, "app_background")             \
    X(appHeartbeat, "app_heartbeat")

// The text is written out on each row because it does not always follow from the case name:
// adminRorAravDetail goes out as "admin_lat_team_detail". Renaming a case leaves the recorded text
// alone; editing the text changes what is recorded.
#define VANTREL_SESSION_TELEMETRY_SCREENS(X)                                  \
    X(admin, "admin")                                                         \
    X(adminAnalytics, "admin_analytics")                                      \
    X(adminAnalyticsActivity, "admin_analytics_activity")                     \
    X(adminAnalyticsContent, "admin_analytics_content")                       \
    X(adminAnalyticsErrorDetail, "admin_analytics_error_detail")              \
    X(adminAnalyticsErrors, "admin_analytics_errors")                         \
    X(adminAnalyticsMovieDetail, "admin_analytics_movie_detail")              \
    X(adminAnalyticsShowDetail, "admin_analytics_show_detail")                \
    X(adminAnalyticsUserDetail, "admin_analytics_user_detail")                \
    X(adminAnalyticsUserSessionDetail, "admin_analytics_user_session_detail") \
    X(adminAnalyticsUserSessions, "admin_analytics_user_sessions")            \
    X(adminAnalyticsUsers, "admin_analytics_users")                           \
    X(adminAutoDownloads, "admin_auto_downloads")                             \
    X(adminDownloadDetail, "admin_download_detail")                           \
    X(adminDownloads, "admin_downloads")                                      \
    X(adminRorAravDetail, "admin_lat_team_detail")                            \
    X(adminRorAravItems, "admin_lat_team_items")                              \
    X(adminMissingReleasedEpisodes, "admin_missing_released_episodes")        \
    X(adminRequests, "admin_requests")                                        \
    X(auth, "auth")                                                           \
    X(downloadSelection, "download_selection")                                \
    X(downloads, "downloads")                                                 \
    X(home, "home")                                                           \
    X(liveTV, "live_tv")                                                      \
    X(liveTVControl, "live_tv_control")                                       \
    X(liveTVProgramPanel, "live_tv_program_panel")                            \
    X(movieDetail, "movie_detail")                                            \
    X(movieGenre, "movie_genre")                                              \
    X(movies, "movies")                                                       \
    X(myVantrel, "my_vantrel")                                                \
    X(otherUserLogin, "other_user_login")                                     \
    X(personDetail, "person_detail")                                          \
    X(profile, "profile")                                                     \
    X(recommendationPreferences, "recommendation_preferences")                \
    X(requests, "requests")                                                   \
    X(search, "search")                                                       \
    X(shareSheet, "share_sheet")                                              \
    X(showDetail, "show_detail")                                              \
    X(showGenre, "show_genre")                                                \
    X(shows, "shows")                                                         \
    X(tmdbMovieDetail, "tmdb_movie_detail")                                   \
    X(tmdbShowDetail, "tmdb_show_detail")                                     \
    X(trailer, "trailer")                                                     \
    X(userPicker, "user_picker")

// These are the names without the origin. The "system_" prefix is put on at submission, so
// "system_back_tapped" is not the text of any row and cannot be turned back into backTapped
// directly. A row whose own text began with that prefix would make a user's action look like a
// system one.
#define VANTREL_SESSION_TELEMETRY_ACTIONS(X)                                           \
    X(appVersionTapped, "app_version_tapped")                                          \
    X(avoidRecommendationGenreSelected, "avoid_recommendation_genre_selected")         \
    X(backTapped, "back_tapped")                                                       \
    X(closeTapped, "close_tapped")                                                     \
    X(catalogCollectionSelected, "catalog_collection_selected")                        \
    X(catalogGenreSelected, "catalog_genre_selected")                                  \
    X(deleteConfirmed, "delete_confirmed")                                             \
    X(deleteConfirmationPresented, "delete_confirmation_presented")                    \
    X(downloadDeleted, "download_deleted")                                             \
    X(downloadPlayed, "download_played")                                               \
    X(downloadRetried, "download_retried")                                             \
    X(errorDetailOpened, "error_detail_opened")                                        \
    X(favoriteOrderEditingToggled, "favorite_order_editing_toggled")                   \
    X(favoriteRecommendationGenreSelected, "favorite_recommendation_genre_selected")   \
    X(logoutTapped, "logout_tapped")                                                   \
    X(muteToggled, "mute_toggled")                                                     \
    X(navigationSelected, "navigation_selected")                                       \
    X(otherUserTapped, "other_user_tapped")                                            \
    X(photoSourceMenuPresented, "photo_source_menu_presented")                         \
    X(photoSourceSelected, "photo_source_selected")                                    \
    X(playTapped, "play_tapped")                                                       \
    X(profileMenuToggled, "profile_menu_toggled")                                      \
    X(recommendationPreferencesResetTapped, "recommendation_preferences_reset_tapped") \
    X(resetConfirmationPresented, "reset_confirmation_presented")                      \
    X(rootDestinationReselected, "root_destination_reselected")                        \
    X(rootDestinationSelected, "root_destination_selected")                            \
    X(screenDisappeared, "screen_disappeared")                                         \
    X(seasonCollapsed, "season_collapsed")                                             \
    X(seasonExpanded, "season_expanded")                                               \
    X(sidebarToggled, "sidebar_toggled")                                               \
    X(summaryExpansionToggled, "summary_expansion_toggled")                            \
    X(trailerTapped, "trailer_tapped")                                                 \
    X(userSessionSelected, "user_session_selected")

// No text here is also a catalog text, "true" or "false". Encoded targets carry no marker of their
// case, so a new row that repeated one of those would make two different targets read the same.
#define VANTREL_SESSION_TELEMETRY_SEMANTIC_TARGETS(X)          \
    X(camera, "camera")                                        \
    X(collapsed, "collapsed")                                  \
    X(downloads, "downloads")                                  \
    X(devices, "devices")                                      \
    X(episodes, "episodes")                                    \
    X(expanded, "expanded")                                    \
    X(hidden, "hidden")                                        \
    X(home, "home")                                            \
    X(liveTV, "live_tv")                                       \
    X(movie, "movie")                                          \
    X(movies, "movies")                                        \
    X(myVantrel, "my_vantrel")                                 \
    X(otherUser, "other_user")                                 \
    X(overview, "overview")                                    \
    X(photoSourceMenu, "photo_source_menu")                    \
    X(photoLibrary, "photo_library")                           \
    X(profile, "profile")                                      \
    X(progress, "progress")                                    \
    X(recommendationPreferences, "recommendation_preferences") \
    X(requests, "requests")                                    \
    X(resetConfirmation, "reset_confirmation")                 \
    X(search, "search")                                        \
    X(sessions, "sessions")                                    \
    X(show, "show")                                            \
    X(shows, "shows")                                          \
    X(trailer, "trailer")                                      \
    X(visible, "visible")                                      \
    X(watchlists, "watchlists")

// The third column is the recommendation genre name that stands for the case; the collections
// have none ("").
#define VANTREL_SESSION_TELEMETRY_CATALOG_TARGETS(X)             \
    X(action, "action", "Action")                                \
    X(actionAdventure, "action-adventure", "Action & Adventure") \
    X(adventure, "adventure", "Adventure")                       \
    X(allMoviesAlphabetical, "all-movies-a-z", "")               \
    X(allShowsAlphabetical, "all-shows-a-z", "")                 \
    X(animation, "animation", "Animation")                       \
    X(comedy, "comedy", "Comedy")                                \
    X(crime, "crime", "Crime")                                   \
    X(documentary, "documentary", "Documentary")                 \
    X(drama, "drama", "Drama")                                   \
    X(family, "family", "Family")                                \
    X(fantasy, "fantasy", "Fantasy")                             \
    X(highestGrossingMovies, "highest-grossing-movies", "")      \
    X(history, "history", "History")                             \
    X(horror, "horror", "Horror")                                \
    X(kids, "kids", "Kids")                                      \
    X(libraryPopularMovies, "library-popular-movies", "")        \
    X(libraryPopularShows, "library-popular-shows", "")          \
    X(longestMovies, "longest-movies", "")                       \
    X(longestShows, "longest-shows", "")                         \
    X(mostBingeWatchedShows, "most-binge-watched-shows", "")     \
    X(mostVotedMovies, "most-voted-movies", "")                  \
    X(mostVotedShows, "most-voted-shows", "")                    \
    X(music, "music", "Music")                                   \
    X(mystery, "mystery", "Mystery")                             \
    X(news, "news", "News")                                      \
    X(reality, "reality", "Reality")                             \
    X(romance, "romance", "Romance")                             \
    X(scienceFiction, "science-fiction", "Science Fiction")      \
    X(sciFiFantasy, "sci-fi-fantasy", "Sci-Fi & Fantasy")        \
    X(soap, "soap", "Soap")                                      \
    X(talk, "talk", "Talk")                                      \
    X(thriller, "thriller", "Thriller")                          \
    X(topMovies, "top-movies", "")                               \
    X(topShows, "top-shows", "")                                 \
    X(tvMovie, "tv-movie", "TV Movie")                           \
    X(war, "war", "War")                                         \
    X(warPolitics, "war-politics", "War & Politics")             \
    X(western, "western", "Western")
// clang-format on

#define VANTREL_TELEMETRY_VOCABULARY_CASE(name, text, ...) name,
// The ellipsis takes up the genre column of the catalog rows and is empty for the two-column
// lists. Wrapping the literal in a string_view makes the deduced array hold views with known
// lengths; bare literals would give an array of character pointers. The trailing comma is allowed
// in a braced list.
#define VANTREL_TELEMETRY_VOCABULARY_TEXT(name, text, ...) std::string_view(text),
// LIST is the name of a row macro, expanded twice: once for the enumerators and once for the
// texts. For ClientSessionEventKind this gives lifecycle, screen and action as 0, 1 and 2, and
// texts[1] is "screen". The one-byte underlying type has room for 256 cases, and a further row
// fails to compile. The specialization stands directly after its enumeration because it has to be
// declared before anything uses the raw values of that type.
#define VANTREL_TELEMETRY_VOCABULARY_ENUM(Type, LIST)                                                           \
    enum class Type : std::uint8_t { LIST(VANTREL_TELEMETRY_VOCABULARY_CASE) };                                 \
    template <>                                                                                                \
    struct TelemetryRawValues<Type> {                                                                          \
        static constexpr std::array texts = {LIST(VANTREL_TELEMETRY_VOCABULARY_TEXT)};                           \
    };

namespace Vantrel {

/// What an event records: "lifecycle", "screen" or "action".
VANTREL_TELEMETRY_VOCABULARY_ENUM(ClientSessionEventKind, VANTREL_CLIENT_SESSION_EVENT_KINDS)
/// The lifecycle steps of an app session.
VANTREL_TELEMETRY_VOCABULARY_ENUM(ClientSessionLifecycleEvent, VANTREL_CLIENT_SESSION_LIFECYCLE_EVENTS)
/// The screens a user can look at.
VANTREL_TELEMETRY_VOCABULARY_ENUM(SessionTelemetryScreen, VANTREL_SESSION_TELEMETRY_SCREENS)
/// The semantic actions a user can take.
VANTREL_TELEMETRY_VOCABULARY_ENUM(SessionTelemetryAction, VANTREL_SESSION_TELEMETRY_ACTIONS)
/// What an action can aim at besides the catalog.
VANTREL_TELEMETRY_VOCABULARY_ENUM(SessionTelemetrySemanticTarget, VANTREL_SESSION_TELEMETRY_SEMANTIC_TARGETS)
/// The catalog genres and collections a browse action can aim at (texts in kebab case).
VANTREL_TELEMETRY_VOCABULARY_ENUM(SessionTelemetryCatalogTarget, VANTREL_SESSION_TELEMETRY_CATALOG_TARGETS)

#undef VANTREL_TELEMETRY_VOCABULARY_ENUM
#undef VANTREL_TELEMETRY_VOCABULARY_TEXT
#undef VANTREL_TELEMETRY_VOCABULARY_CASE

/// The catalog target whose recommendation genre name is exactly `name` (letter case and spaces
/// included): "Sci-Fi & Fantasy" gives `sciFiFantasy`. Any other text, a catalog target's own
/// text among them, gives nothing.
std::optional<SessionTelemetryCatalogTarget> catalogTargetFromRecommendationGenre(std::string_view name) noexcept;

/// What an action aims at: one of five cases, each with one payload. Equal when the case and
/// the payload are.
class SessionTelemetryTarget {
public:
    // Each payload has its own struct so that the variant tells cases apart by type; with a bare
    // bool and a bare integer, an implicit conversion could choose the alternative.
    struct Boolean {
        bool value;
        bool operator==(const Boolean&) const = default;
    };
    // Holds the case, not its text. The encoded form is the catalog text, so scienceFiction gives
    // "science-fiction" and not the genre name "Science Fiction".
    struct Catalog {
        SessionTelemetryCatalogTarget value;
        bool operator==(const Catalog&) const = default;
    };
    // The whole signed 64-bit range is accepted, negative numbers included. An Integer of 1
    // encodes as "1", a Boolean of true as "true", and the two targets are not equal.
    struct Integer {
        std::int64_t value;
        bool operator==(const Integer&) const = default;
    };
    // Kept apart from Catalog even where the numbers agree: the semantic movie and the catalog
    // drama are both 9 in their enumerations, yet targets made from them differ because the
    // variant compares the alternative first.
    struct Semantic {
        SessionTelemetrySemanticTarget value;
        bool operator==(const Semantic&) const = default;
    };
    // Any identifier is taken as given, a nil one too. The absence of a target is expressed by an
    // optional around the whole class, as submitSemanticAction does.
    struct UUID {
        boost::uuids::uuid value;
        bool operator==(const UUID&) const = default;
    };
    using Case = std::variant<Boolean, Catalog, Integer, Semantic, UUID>;

    // The constructor is private, so outside code makes a new target through one of these
    // factories and names the case it means.
    static SessionTelemetryTarget boolean(bool value) { return SessionTelemetryTarget(Boolean{value}); }
    // Takes a case that is already known. A result of catalogTargetFromRecommendationGenre has to
    // be checked first, since it is empty for a name without a match: "Crime" leads to crime,
    // "crime" to nothing.
    static SessionTelemetryTarget catalog(SessionTelemetryCatalogTarget value)
    {
        return SessionTelemetryTarget(Catalog{value});
    }
    // The argument is converted at the call, before the braces could reject it: 2.9 arrives as 2.
    static SessionTelemetryTarget integer(std::int64_t value) { return SessionTelemetryTarget(Integer{value}); }
    // The enumerations are scoped, so SessionTelemetryScreen::home does not compile here although
    // its text equals that of the semantic home.
    static SessionTelemetryTarget semantic(SessionTelemetrySemanticTarget value)
    {
        return SessionTelemetryTarget(Semantic{value});
    }
    // The identifier is copied into the target, so the caller's own value need not outlive the
    // call.
    static SessionTelemetryTarget uuid(const boost::uuids::uuid& value) { return SessionTelemetryTarget(UUID{value}); }

    // Refers to the target's own storage, so it must not be used after the target is gone. A
    // visitor has to handle all five alternatives.
    const Case& value() const noexcept { return case_; }
    // Null means that the target holds another case, not that the value is false: boolean(false)
    // gives a non-null pointer whose value is false. Like the four accessors after it, it points
    // into this target, so the pointer ends with the target, and assigning to the target may
    // change the case it pointed at.
    const Boolean* asBoolean() const noexcept { return std::get_if<Boolean>(&case_); }
    const Catalog* asCatalog() const noexcept { return std::get_if<Catalog>(&case_); }
    const Integer* asInteger() const noexcept { return std::get_if<Integer>(&case_); }
    const Semantic* asSemantic() const noexcept { return std::get_if<Semantic>(&case_); }
    const UUID* asUUID() const noexcept { return std::get_if<UUID>(&case_); }

    /// The target's text, with no marker of its case: "true" or "false", the catalog or semantic
    /// target's text, the integer in decimal ("-5"), the UUID in lower case.
    std::string encodedValue() const;

    // Relies on the comparison that each payload struct declares; a new payload without one would
    // break it.
    bool operator==(const SessionTelemetryTarget&) const = default;

private:
    // The payload a factory passes converts to the variant by its exact type. It is copied and not
    // moved because no payload owns heap memory, so a move would save nothing.
    explicit SessionTelemetryTarget(Case value) : case_(value) {}

    // Always holds one of the five payloads. There is no default constructor, so no target exists
    // without a chosen case, and copying these small payloads does not throw, so an assignment
    // cannot leave the variant without a value. The visit in encodedValue depends on that.
    Case case_;
};

/// Who took an action. A system action's name gets "system_" in front.
enum class SessionTelemetryActionOrigin { user, system };

/// To whom an event is attributed: the signed-in user, or whoever signs in next (the event waits
/// until an identity is known).
enum class SessionTelemetryAttribution { activeIdentity, pendingAuthentication };

} // namespace Vantrel
