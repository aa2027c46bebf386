#pragma once

// Dates as the user reads them, formatted by ICU in the process's locale and time zone.

#include <chrono>
#include <string>

namespace Vantrel::DateText {

/// The day of `date` in the locale's abbreviated (medium) date style, without a time: "Jan 5,
/// 2024" in English.
std::string abbreviatedDate(std::chrono::system_clock::time_point date);

} // namespace Vantrel::DateText
