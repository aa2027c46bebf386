#pragma once

// The pure rules of the detail components, without Qt: how a row of chips is arranged, the
// choices of the rating control and what picking one does, and which link rows open.

#include "network/core/URL.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::MacDetailRules {

enum class ChipArrangement { oneLine, column };

/// One line when all chips, `spacing` apart, fit `available`; otherwise one chip per line
/// (never a partly wrapped line). No chips: one (empty) line.
ChipArrangement chipArrangement(const std::vector<double>& chipWidths, double spacing, double available);

struct RatingChoice {
    /// "Not rated" or the number.
    std::string label;
    /// 0 for "Not rated", else the rating.
    int value = 0;
    friend bool operator==(const RatingChoice&, const RatingChoice&) = default;
};

/// "Not rated" (0), then 1 to 10.
std::vector<RatingChoice> ratingChoices();

struct RatingPick {
    enum class Kind { set, clear };
    Kind kind;
    int value = 0;
    friend bool operator==(const RatingPick&, const RatingPick&) = default;
};

/// What picking the choice of `value` asks for: 0 clears the rating, 1 to 10 set it; none for
/// any other value.
std::optional<RatingPick> ratingPick(int value);

/// Whether a link row of a detail card opens its address: only http and https addresses with
/// a host. Any other row shows its value as plain text.
bool opensLink(const std::optional<VantrelNetwork::URL>& url);

} // namespace Vantrel::MacDetailRules
