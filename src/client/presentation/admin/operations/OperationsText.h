#pragma once

// Texts the admin operations models fill in themselves.

#include <cstdint>
#include <string>
#include <string_view>

namespace Vantrel::OperationsText {

/// The localized format with its "%d" filled by the value in the device locale's digits,
/// without grouping ("Deleted show with TMDB #%d." with 42).
std::string filledInteger(std::string_view format, std::int64_t value);

} // namespace Vantrel::OperationsText
