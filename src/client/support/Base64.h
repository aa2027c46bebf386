#pragma once

// Base64 of RFC 4648 (section 4): the standard alphabet with "=" padding.

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Base64 {

/// The padded text of `bytes`.
std::string encoded(std::string_view bytes);

/// The bytes of a padded text; absent when the length is not a multiple of 4, a character is
/// outside the alphabet, or "=" stands anywhere but in the last two places. Bits of the last
/// character that the padding leaves unused are ignored.
std::optional<std::string> decoded(std::string_view text);

} // namespace Vantrel::Base64
