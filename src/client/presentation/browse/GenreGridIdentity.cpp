/*
 * Names a grid either from its genre text or from the fixed strings of a library list.
 */
#include "client/presentation/browse/AccessibilitySlug.h"
#include "client/presentation/browse/GenreGridViewModel.h"

namespace Vantrel {

GenreGridIdentity genreGridIdentity(const std::string& genre)
{
    // For "Sci-Fi" this gives the title "Sci-Fi", the identifier "genre.sci-fi" and the log name
    // "genre Sci-Fi".
    return {genre, "genre." + accessibilitySlug(genre), "genre " + genre};
}

GenreGridIdentity genreGridIdentity(MovieGenreLibraryList list)
{
    return {std::string(titleKey(list)), std::string(cardID(list)), std::string(debugName(list))};
}

GenreGridIdentity genreGridIdentity(ShowGenreLibraryList list)
{
    return {std::string(titleKey(list)), std::string(cardID(list)), std::string(debugName(list))};
}

} // namespace Vantrel
