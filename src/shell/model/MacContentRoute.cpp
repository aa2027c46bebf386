/*
 * Turns detail and search navigation values into content routes, and routes into telemetry
 * screens, hashes and stored names. A route pairs a kind with a variant payload, and the accessors
 * look only at the payload's type, so kinds that share a type share an accessor. Names are
 * translated in both directions through one table laid out in the order of the kinds.
 */
#include "shell/model/MacContentRoute.h"

#include "architecture/core/Overloaded.h"
#include "client/presentation/detail/DetailNavigationRoute.h"
#include "client/presentation/search/SearchRoute.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid_hash.hpp>

#include <array>

namespace Vantrel {
namespace {

using Architecture::Overloaded;

// The position of a name is the numeric value of its `Kind`: "tmdbMovie" stands at index 3, as
// `Kind::tmdbMovie` does. Reordering one side alone would make saved names read back as other
// pages, and changing a text makes names saved earlier unknown.
constexpr std::array<std::string_view, 14> kindNames = {
    "movie",     "show",           "person",    "tmdbMovie", "tmdbShow",    "movieGenre", "movieCollection",
    "showGenre", "showCollection", "downloads", "profile",   "preferences", "requests",   "admin",
};

} // namespace

MacContentRoute MacContentRoute::detail(const DetailNavigationRoute& route)
{
    // Each alternative has its own lambda, so a new one without a handler here stops the build
    // instead of being lost at run time.
    return std::visit(Overloaded{
                          [](const DetailNavigationRoute::Person& c) { return person(c.tmdbPersonID); },
                          [](const DetailNavigationRoute::Movie& c) { return movie(c.id); },
                          [](const DetailNavigationRoute::Show& c) { return show(c.id); },
                          [](const DetailNavigationRoute::TMDBMovie& c) { return tmdbMovie(c.tmdbID); },
                          [](const DetailNavigationRoute::TMDBShow& c) { return tmdbShow(c.tmdbID); },
                      },
                      route.value);
}

MacContentRoute MacContentRoute::search(const SearchRoute& route)
{
    // Results go through the same factories as detail values, so a person or title reached either
    // way with the same identifier gives equal routes.
    return std::visit(Overloaded{
                          [](const SearchRoute::Movie& c) { return movie(c.id); },
                          [](const SearchRoute::Show& c) { return show(c.id); },
                          [](const SearchRoute::Person& c) { return person(c.id); },
                          [](const SearchRoute::TMDBMovie& c) { return tmdbMovie(c.id); },
                          [](const SearchRoute::TMDBShow& c) { return tmdbShow(c.id); },
                      },
                      route.value);
}

std::optional<boost::uuids::uuid> MacContentRoute::libraryID() const noexcept
{
    // `get_if` answers null for another payload type instead of throwing, which suits `noexcept`.
    // Movie and show both match here, so callers that must tell them apart need `kind()`.
    if (const auto* id = std::get_if<boost::uuids::uuid>(&payload_)) {
        return *id;
    }
    return std::nullopt;
}

std::optional<std::int64_t> MacContentRoute::tmdbID() const noexcept
{
    if (const auto* id = std::get_if<std::int64_t>(&payload_)) {
        return *id;
    }
    return std::nullopt;
}

std::optional<MovieGenreLibraryList> MacContentRoute::movieList() const noexcept
{
    // The movie and show lists are separate alternatives of the variant, so a show list is never
    // returned here, even when its underlying number is the same.
    if (const auto* list = std::get_if<MovieGenreLibraryList>(&payload_)) {
        return *list;
    }
    return std::nullopt;
}

std::optional<ShowGenreLibraryList> MacContentRoute::showList() const noexcept
{
    if (const auto* list = std::get_if<ShowGenreLibraryList>(&payload_)) {
        return *list;
    }
    return std::nullopt;
}

SessionTelemetryScreen MacContentRoute::telemetryScreen() const noexcept
{
    // Without a default label, compilers can warn when a new kind is not handled. Genre and
    // collection pages share a screen, so telemetry does not tell them apart.
    switch (kind_) {
    case Kind::movie: return SessionTelemetryScreen::movieDetail;
    case Kind::show: return SessionTelemetryScreen::showDetail;
    case Kind::person: return SessionTelemetryScreen::personDetail;
    case Kind::tmdbMovie: return SessionTelemetryScreen::tmdbMovieDetail;
    case Kind::tmdbShow: return SessionTelemetryScreen::tmdbShowDetail;
    case Kind::movieGenre:
    case Kind::movieCollection: return SessionTelemetryScreen::movieGenre;
    case Kind::showGenre:
    case Kind::showCollection: return SessionTelemetryScreen::showGenre;
    case Kind::downloads: return SessionTelemetryScreen::downloads;
    case Kind::profile: return SessionTelemetryScreen::profile;
    case Kind::preferences: return SessionTelemetryScreen::recommendationPreferences;
    case Kind::requests: return SessionTelemetryScreen::requests;
    case Kind::admin: return SessionTelemetryScreen::admin;
    }
    // Reached only if `kind_` holds a value outside the enumerators; it gives every path a return
    // value.
    return SessionTelemetryScreen::admin;
}

std::size_t MacContentRoute::hashValue() const noexcept
{
    // Mixing in the kind first sets apart routes with equal payloads, such as the movie and show
    // genres named "Drama". Pages without a payload are hashed by kind alone. Both equality
    // members feed the hash, so equal routes hash equally.
    std::size_t seed = 0;
    boost::hash_combine(seed, static_cast<std::size_t>(kind_));
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&seed](const boost::uuids::uuid& id) { boost::hash_combine(seed, boost::uuids::hash_value(id)); },
                   [&seed](std::int64_t id) { boost::hash_combine(seed, id); },
                   [&seed](const std::string& name) { boost::hash_combine(seed, name); },
                   [&seed](MovieGenreLibraryList list) { boost::hash_combine(seed, static_cast<int>(list)); },
                   [&seed](ShowGenreLibraryList list) { boost::hash_combine(seed, static_cast<int>(list)); },
               },
               payload_);
    return seed;
}

// The index is not range-checked, so `kind` must be a declared enumerator. The returned view
// points at a string literal and stays valid for the whole run.
std::string_view kindName(MacContentRoute::Kind kind) noexcept { return kindNames[static_cast<std::size_t>(kind)]; }

std::optional<MacContentRoute::Kind> contentRouteKind(std::string_view name) noexcept
{
    // The reverse of `kindName`: "downloads" is found at index 9 and becomes `Kind::downloads`.
    // Empty text matches no entry and gives nullopt.
    for (std::size_t i = 0; i < kindNames.size(); ++i) {
        if (kindNames[i] == name) {
            return static_cast<MacContentRoute::Kind>(i);
        }
    }
    return std::nullopt;
}

} // namespace Vantrel
