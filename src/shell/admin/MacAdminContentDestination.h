#pragma once

#include "client/domain/entities/requests/MediaRequestSummary.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <variant>

namespace Vantrel {

/// A title a console page opens outside the console, as a page of the library window: a library
/// movie or show by its library id, or a movie-database movie or show by its movie-database id.
/// Compared by case and payload.
class MacAdminContentDestination {
public:
    enum class Kind { movie, show, tmdbMovie, tmdbShow };

    static MacAdminContentDestination movie(const boost::uuids::uuid& id) { return {Kind::movie, id}; }
    static MacAdminContentDestination show(const boost::uuids::uuid& id) { return {Kind::show, id}; }
    static MacAdminContentDestination tmdbMovie(std::int64_t id) { return {Kind::tmdbMovie, id}; }
    static MacAdminContentDestination tmdbShow(std::int64_t id) { return {Kind::tmdbShow, id}; }

    /// The title of a media request: the library's page when the request counts as available
    /// and names its library item, else the movie-database page.
    static MacAdminContentDestination request(const MediaRequestSummary& summary);

    Kind kind() const noexcept { return kind_; }
    const boost::uuids::uuid* libraryID() const noexcept { return std::get_if<boost::uuids::uuid>(&payload_); }
    const std::int64_t* tmdbID() const noexcept { return std::get_if<std::int64_t>(&payload_); }

    friend bool operator==(const MacAdminContentDestination&, const MacAdminContentDestination&) = default;

private:
    MacAdminContentDestination(Kind kind, std::variant<boost::uuids::uuid, std::int64_t> payload)
        : kind_(kind), payload_(payload)
    {
    }

    Kind kind_;
    std::variant<boost::uuids::uuid, std::int64_t> payload_;
};

} // namespace Vantrel
