#pragma once

// The cards of the shows browse page: one per show library list and one per show genre.

#include "client/presentation/browse/GenreCardBackground.h"

#include <string>
#include <vector>

namespace Vantrel {

using ShowGenreCardBackground = GenreCardBackground;

/// One card. `id` is a library list's card id (`ShowGenreLibraryList`) or a genre's
/// lower-case slug; `title` is the English title and the key of its localized form; `genre`
/// is the genre sent to the server when a genre card is chosen (for a library-list card the
/// title again, unused); `assetName` names the card's artwork, which for a few genres is not
/// the card id.
struct ShowGenreCard {
    std::string id;
    std::string title;
    std::string genre;
    std::string assetName;
    ShowGenreCardBackground background;

    bool operator==(const ShowGenreCard&) const = default;
};

/// The six library lists, in the order of `allShowGenreLibraryLists`. Built once, on the
/// first call from any thread.
const std::vector<ShowGenreCard>& browseShowLists();

/// The sixteen show genres. Built once, on the first call from any thread.
const std::vector<ShowGenreCard>& showGenres();

} // namespace Vantrel
