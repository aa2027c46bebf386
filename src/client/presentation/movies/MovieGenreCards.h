#pragma once

// The cards of the movies browse page: one per library list and one per movie genre.

#include "client/presentation/browse/GenreCardBackground.h"

#include <string>
#include <vector>

namespace Vantrel {

using MovieGenreCardBackground = GenreCardBackground;

/// One card. `id` is a library list's card id (`MovieGenreLibraryList`) or a genre's
/// lower-case slug; `title` is the English title and the key of its localized form, and for a
/// genre card also the genre sent to the server; `assetName` names the card's artwork.
struct MovieGenreCard {
    std::string id;
    std::string title;
    std::string assetName;
    MovieGenreCardBackground background;

    bool operator==(const MovieGenreCard&) const = default;
};

/// The six library lists, in the order of `allMovieGenreLibraryLists`. Built once, on the
/// first call from any thread.
const std::vector<MovieGenreCard>& movieBrowseLists();

/// The nineteen genres, in alphabetical order of `id`. Built once, on the first call from any
/// thread.
const std::vector<MovieGenreCard>& movieGenres();

} // namespace Vantrel
