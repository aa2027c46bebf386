#pragma once

#include <string>
#include <string_view>

namespace Vantrel {

/// The lower-case, hyphenated form of a text that the genre grids build their accessibility
/// identifiers from: lower-cased in the root locale (the same in every process locale), every
/// character outside the letters, marks and numbers replaced by "-", runs of "-" collapsed
/// and "-" trimmed from both ends. "Sci-Fi & Fantasy" gives "sci-fi-fantasy"; " & " gives "".
std::string accessibilitySlug(std::string_view text);

} // namespace Vantrel
