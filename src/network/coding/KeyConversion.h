#pragma once

#include <string>
#include <string_view>

namespace VantrelNetwork {

/// "media_type" → "mediaType", "USER_ID" → "userId", "_private_key_" → "_privateKey_".
/// A key without an inner underscore is left as it is ("userID" stays "userID").
std::string convertFromSnakeCase(std::string_view key);

/// True exactly when `convertFromSnakeCase(documentKey) == key`, without building the text.
bool convertedFromSnakeCaseEquals(std::string_view documentKey, std::string_view key) noexcept;

/// "mediaType" → "media_type", "userID" → "user_id", "myURLValue" → "my_url_value".
/// Not the inverse of `convertFromSnakeCase`: "userID" encodes as "user_id", which decodes as "userId".
std::string convertToSnakeCase(std::string_view key);

} // namespace VantrelNetwork
