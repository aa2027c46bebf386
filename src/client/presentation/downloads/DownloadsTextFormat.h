#pragma once

// Fills the printf-style format texts of the downloads screens: "%d" and "%02d" take whole
// numbers, "%.0f" a number rounded as printf rounds it (to the nearest, ties to even), "%@" a
// text, and "%%" is a percent sign. The format is looked up in the string table first. Digits
// are written the same way in every locale; only the texts around them are translated.

#include "architecture/presentation/LocalizedStringResource.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel::DownloadsTextFormat {

using Argument = std::variant<std::int64_t, double, std::string_view>;

/// The resolved format with its placeholders filled in order. A placeholder whose argument is
/// missing or of another kind (or a number too large or not finite for "%.0f") is left as it
/// stands.
std::string filled(const Architecture::LocalizedStringResource& format, std::initializer_list<Argument> arguments);

} // namespace Vantrel::DownloadsTextFormat
