#pragma once

// Dates as the user reads them, formatted by ICU in the process's locale and time zone.

#include <chrono>
#include <string>

namespace Vantrel::DateText {

/// The day of `date` in the locale's abbreviated (medium) date style, without a time: "Jan 5,
/// 2024" in English.
std::string abbreviatedDate(std::chrono::system_clock::time_point date);

/// How far `date` lies from `now`, in words, in the locale's wide units, named where the
/// locale has a name for it: "in 2 hours", "tomorrow", "3 days ago", "now". The unit is the
/// largest whole one that fits (seconds, minutes, hours, days, weeks, months, years).
std::string relativeNamed(std::chrono::system_clock::time_point date, std::chrono::system_clock::time_point now);

} // namespace Vantrel::DateText
