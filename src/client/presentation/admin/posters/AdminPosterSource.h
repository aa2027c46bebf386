#pragma once

// Which title a console poster shows, and the key its lookup is cached under.

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel {

struct TorrentDownload;
struct RorAravItem;

/// A title named by its movie-database id (movie or show) or by its library UUID (movie or
/// show). Equal only when the kind and the payload are: `tmdbMovie(5)` is not `tmdbShow(5)`.
class AdminPosterSource {
public:
    enum class Kind { tmdbMovie, tmdbShow, libraryMovie, libraryShow };

    static AdminPosterSource tmdbMovie(std::int64_t id) noexcept { return {Kind::tmdbMovie, id, {}}; }
    static AdminPosterSource tmdbShow(std::int64_t id) noexcept { return {Kind::tmdbShow, id, {}}; }
    static AdminPosterSource libraryMovie(boost::uuids::uuid id) noexcept { return {Kind::libraryMovie, 0, id}; }
    static AdminPosterSource libraryShow(boost::uuids::uuid id) noexcept { return {Kind::libraryShow, 0, id}; }

    /// The title of an acquisition job: a movie job's `tmdbID`; a show job's `showTMDBID`, else
    /// its `tmdbID` (a present show id wins even when it is 0 or negative). None for another
    /// media type, without an id, or when the id is not above 0.
    static std::optional<AdminPosterSource> download(const TorrentDownload& job);
    /// The title of a release-feed item: its `tmdbID` and its link to the movie database's
    /// site (which must agree when both are there), of the one kind its category words and its
    /// link name. None when the id is not above 0, when the id and the link disagree, and when
    /// no kind or two kinds are named.
    static std::optional<AdminPosterSource> rorArav(const RorAravItem& item);

    Kind kind() const noexcept { return kind_; }
    /// The movie-database id; 0 for the library kinds.
    std::int64_t tmdbID() const noexcept { return tmdbID_; }
    /// The library id; nil for the movie-database kinds.
    const boost::uuids::uuid& libraryID() const noexcept { return libraryID_; }
    bool isTMDB() const noexcept { return kind_ == Kind::tmdbMovie || kind_ == Kind::tmdbShow; }
    /// True for the library kinds; for the movie-database kinds only with an id above 0.
    bool isValid() const noexcept { return !isTMDB() || tmdbID_ > 0; }
    /// "tmdbMovie:603", "libraryShow:<uuid>": for logs and test output.
    std::string description() const;

    friend bool operator==(const AdminPosterSource&, const AdminPosterSource&) = default;

private:
    AdminPosterSource(Kind kind, std::int64_t tmdbID, boost::uuids::uuid libraryID) noexcept
        : kind_(kind), tmdbID_(tmdbID), libraryID_(libraryID)
    {
    }

    Kind kind_;
    std::int64_t tmdbID_;
    boost::uuids::uuid libraryID_;
};

/// The two kinds a category word or a movie-database link can name.
enum class AdminPosterMediaKind { movie, show };

/// The kind a free-text category word names, compared without case and diacritics after
/// trimming: "movie", "movies", "pelicula", "peliculas"; "tv", "show", "shows", "series",
/// "tv series", "tv-series", "tv shows", "tv show". Anything else: none.
std::optional<AdminPosterMediaKind> adminPosterMediaKind(const std::optional<std::string>& word);

/// The id and kind of a link to a title page of the movie database's web site: http or https
/// (any case), one of `hosts` (any case), a path whose first segment is "movie" or "tv" (any
/// case) and whose second starts with the id (a base-10 number above 0, optionally signed "+",
/// then optionally "-" and the title's slug).
std::optional<std::pair<std::int64_t, AdminPosterMediaKind>>
adminPosterLinkIdentity(const std::optional<std::string>& link, const std::vector<std::string>& hosts);

/// The movie database's two web host names: the "TMDBSiteHost" setting's bare domain and the
/// same under "www.".
std::vector<std::string> adminPosterSiteHosts();

/// A title together with the server it is looked up on and the language it is looked up in:
/// the key of the poster cache.
struct AdminPosterRequest {
    AdminPosterSource source;
    /// "<base URL>|<fallback base URL>" (nothing after the bar without a fallback).
    std::string environmentID;
    /// A language tag with "-" as separator; empty for none.
    std::string locale;

    friend bool operator==(const AdminPosterRequest&, const AdminPosterRequest&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::AdminPosterSource> {
    std::size_t operator()(const Vantrel::AdminPosterSource& source) const noexcept;
};

template <>
struct std::hash<Vantrel::AdminPosterRequest> {
    std::size_t operator()(const Vantrel::AdminPosterRequest& request) const noexcept;
};
