#pragma once

// Byte counts as file sizes: decimal units (kB, MB, GB, … as powers of 1,000) with one fraction
// digit, the locale's digits, decimal separator and grouping; below 1,000 the whole count and
// the word for bytes. ICU stays in the .cpp.

#include <cstdint>
#include <string>
#include <string_view>

namespace Vantrel::ByteCountText {

/// "0 bytes", "999 bytes", "1.5 kB", "1,000.0 kB", "123.5 MB" in English; "0 Bytes", "1,5 kB",
/// "1.000,0 kB" in German. The fraction is rounded as printf rounds the quotient. A negative
/// count keeps its sign and takes the unit of its magnitude. `localeIdentifier` is a language
/// tag; an unknown one reads as the root locale.
std::string fileSize(std::int64_t bytes, std::string_view localeIdentifier);

/// The same in the process's default locale.
std::string fileSize(std::int64_t bytes);

} // namespace Vantrel::ByteCountText
