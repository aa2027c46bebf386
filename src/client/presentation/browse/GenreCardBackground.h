#pragma once

#include <cstdint>

namespace Vantrel {

/// The two-colour gradient of a browse card, first colour to last. Each colour is an opaque
/// sRGB colour written 0xRRGGBB.
struct GenreCardBackground {
    std::uint32_t start = 0;
    std::uint32_t end = 0;

    bool operator==(const GenreCardBackground&) const = default;
};

} // namespace Vantrel
