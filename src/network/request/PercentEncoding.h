#pragma once

#include <string>
#include <string_view>

namespace VantrelNetwork {

/// The characters of a URL part that stay as they are when the part is percent-encoded.
/// Every other byte becomes "%XX" with upper-case hexadecimal digits.
enum class URLCharacterSet {
    /// A whole path: letters, digits, - . _ ~ ! $ & ' ( ) * + , ; = : @, "/" and the "%" of an
    /// escape already present.
    path,
    /// One path segment taken as data: letters, digits and - . _ ~ ! $ ' ( ) * + , : = @. So
    /// "/", "%", "&" and ";" are escaped, and the text can never reach another segment.
    pathSegment,
    /// A query name or value: letters, digits and - . _ ~ ! $ ' ( ) * , : @ / ?. "&", "=", "+",
    /// ";" and "#" are always escaped so that a value such as "+02:00" reaches the server
    /// unchanged.
    queryComponent,
};

/// Appends `text` to `out`, percent-encoding every byte outside `allowed`.
void appendPercentEncoded(std::string& out, std::string_view text, URLCharacterSet allowed);

/// `text` with every byte outside `allowed` percent-encoded.
std::string percentEncoded(std::string_view text, URLCharacterSet allowed);

} // namespace VantrelNetwork
