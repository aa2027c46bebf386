#pragma once

// The canned catalog values of the UI-test mode: a library movie and show (each in a plain and
// a matched-credit variant), a movie-database movie and show, and three persons with their
// filmography, for fixed identifiers, so the detail and person pages open without a server.
// Every builder makes new values on each call; any thread may call.

#include "architecture/core/Clock.h"
#include "client/domain/entities/movie/Movie.h"
#include "client/domain/entities/movie/PersonDetail.h"
#include "client/domain/entities/movie/PersonFilmographyPage.h"
#include "client/domain/entities/movie/TMDBMovieDetail.h"
#include "client/domain/entities/show/Show.h"
#include "client/domain/entities/show/TMDBShowDetail.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace Vantrel::DetailUITestFixtures {

/// The web host of the fixtures' homepages, a documentation host that names no real site.
inline constexpr std::string_view webHost = "https://example.com";

/// The plain movie and show; the movie and show a person's library credits lead to.
const boost::uuids::uuid& movieID();
const boost::uuids::uuid& showID();
const boost::uuids::uuid& linkedMovieID();
const boost::uuids::uuid& linkedShowID();

/// The matched-credit movie for `linkedMovieID`, else the plain movie; always carries `id`.
Movie movie(const boost::uuids::uuid& id);
/// The matched-credit show for `linkedShowID`, else the plain show; always carries `id`.
Show show(const boost::uuids::uuid& id);
/// The remote-only movie, carrying `tmdbID`.
TMDBMovieDetail tmdbMovieDetail(std::int64_t tmdbID);
/// The remote-only show, carrying `tmdbID`.
TMDBShowDetail tmdbShowDetail(std::int64_t tmdbID);

bool isMovieFixtureID(const boost::uuids::uuid& id);
bool isShowFixtureID(const boost::uuids::uuid& id);

/// A person's detail with their whole movie and show filmography, one page each.
struct PersonFixture {
    PersonDetail person;
    PersonFilmographyPage moviePage;
    PersonFilmographyPage showPage;
    friend bool operator==(const PersonFixture&, const PersonFixture&) = default;
};

/// The fixture of person 5001, 5002 or 5004; none for any other id.
std::optional<PersonFixture> personFixture(std::int64_t tmdbPersonID);

/// Midnight at the start of a "yyyy-MM-dd" day in the process's time zone; none when the text
/// is not such a day.
std::optional<Architecture::Date> fixedDate(std::string_view day);
/// The instant `seconds` after 1970-01-01T00:00:00Z.
Architecture::Date fixedTimestamp(std::int64_t seconds);

} // namespace Vantrel::DetailUITestFixtures
