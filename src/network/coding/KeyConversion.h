#pragma once

#include <string>
#include <string_view>

namespace VantrelNetwork {

/// "media_type" → "mediaType", "USER_ID" → "userId", "_private_key_" → "_privateKey_".
/// A key without an inner underscore is left as it is ("userID" stays "userID").
std::string convertFromSnakeCase(std::string_view key);

/// Writes the conversion of `key` at `out`, which has room for `key.size()` characters (the
/// conversion never lengthens a key), and answers its length; answers `std::string_view::npos`
/// and writes nothing when the conversion leaves the key as it is.
std::size_t writeConvertedFromSnakeCase(std::string_view key, char* out) noexcept;

/// "mediaType" → "media_type", "userID" → "user_id", "myURLValue" → "my_url_value".
/// Not the inverse of `convertFromSnakeCase`: "userID" encodes as "user_id", which decodes as "userId".
std::string convertToSnakeCase(std::string_view key);

/// Writes `convertToSnakeCase(key)` at `out`, which has room for `2 * key.size()` characters
/// (the conversion at most doubles a key), and answers its length.
std::size_t writeConvertedToSnakeCase(std::string_view key, char* out) noexcept;

} // namespace VantrelNetwork
