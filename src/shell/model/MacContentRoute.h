#pragma once

#include "client/presentation/browse/GenreLibraryList.h"
#include "client/telemetry/SessionTelemetryVocabulary.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

struct DetailNavigationRoute;
struct SearchRoute;

/// A page that can be pushed inside a library window: a title, a person, a genre or collection
/// list, or one of the personal and management pages. A plain value: compared by case and
/// payload exactly (no letter-case folding of genre names; a library movie never equals the
/// movie-database page of the same title), hashed consistently with that.
class MacContentRoute {
public:
    /// The cases in their fixed order; the position is part of the hash.
    enum class Kind : std::uint8_t {
        movie,
        show,
        person,
        tmdbMovie,
        tmdbShow,
        movieGenre,
        movieCollection,
        showGenre,
        showCollection,
        downloads,
        profile,
        preferences,
        requests,
        admin,
    };

    /// A library movie or show, by its library identifier.
    static MacContentRoute movie(const boost::uuids::uuid& id) { return {Kind::movie, id}; }
    static MacContentRoute show(const boost::uuids::uuid& id) { return {Kind::show, id}; }
    /// A person or a title known only to the movie database, by its movie-database identifier.
    static MacContentRoute person(std::int64_t tmdbID) { return {Kind::person, tmdbID}; }
    static MacContentRoute tmdbMovie(std::int64_t tmdbID) { return {Kind::tmdbMovie, tmdbID}; }
    static MacContentRoute tmdbShow(std::int64_t tmdbID) { return {Kind::tmdbShow, tmdbID}; }
    /// The movie or show list of one genre, by the genre's name.
    static MacContentRoute movieGenre(std::string name) { return {Kind::movieGenre, std::move(name)}; }
    static MacContentRoute showGenre(std::string name) { return {Kind::showGenre, std::move(name)}; }
    /// One of the library's fixed lists.
    static MacContentRoute movieCollection(MovieGenreLibraryList list) { return {Kind::movieCollection, list}; }
    static MacContentRoute showCollection(ShowGenreLibraryList list) { return {Kind::showCollection, list}; }
    static MacContentRoute downloads() { return {Kind::downloads, std::monostate{}}; }
    static MacContentRoute profile() { return {Kind::profile, std::monostate{}}; }
    /// The recommendation-preferences (taste profile) page.
    static MacContentRoute preferences() { return {Kind::preferences, std::monostate{}}; }
    static MacContentRoute requests() { return {Kind::requests, std::monostate{}}; }
    /// The admin console; the only route that needs an administrator.
    static MacContentRoute admin() { return {Kind::admin, std::monostate{}}; }

    /// The route of a detail page's navigation value; the watch-list flag is dropped.
    static MacContentRoute detail(const DetailNavigationRoute& route);
    /// The route of a search result, case for case.
    static MacContentRoute search(const SearchRoute& route);

    Kind kind() const noexcept { return kind_; }
    bool isDownloads() const noexcept { return kind_ == Kind::downloads; }

    /// The library identifier of `movie` and `show`.
    std::optional<boost::uuids::uuid> libraryID() const noexcept;
    /// The movie-database identifier of `person`, `tmdbMovie` and `tmdbShow`.
    std::optional<std::int64_t> tmdbID() const noexcept;
    /// The genre name of `movieGenre` and `showGenre`.
    const std::string* genreName() const noexcept { return std::get_if<std::string>(&payload_); }
    std::optional<MovieGenreLibraryList> movieList() const noexcept;
    std::optional<ShowGenreLibraryList> showList() const noexcept;

    /// True for `admin` only.
    bool requiresAdministrator() const noexcept { return kind_ == Kind::admin; }
    /// The screen a window reports while this route is the page on screen.
    SessionTelemetryScreen telemetryScreen() const noexcept;

    /// The case index combined with the payload.
    std::size_t hashValue() const noexcept;

    friend bool operator==(const MacContentRoute&, const MacContentRoute&) = default;

private:
    using Payload = std::variant<std::monostate, boost::uuids::uuid, std::int64_t, std::string, MovieGenreLibraryList,
                                 ShowGenreLibraryList>;

    MacContentRoute(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

    Kind kind_;
    Payload payload_;
};

/// The stored name of a case ("movie", "tmdbShow", "admin", …), as a window's saved navigation
/// writes it.
std::string_view kindName(MacContentRoute::Kind kind) noexcept;
/// The case stored under exactly this name (letter case counts); absent for any other text.
std::optional<MacContentRoute::Kind> contentRouteKind(std::string_view name) noexcept;

} // namespace Vantrel

template <>
struct std::hash<Vantrel::MacContentRoute> {
    std::size_t operator()(const Vantrel::MacContentRoute& route) const noexcept { return route.hashValue(); }
};
