/*
 * Answers each question from its arguments alone and keeps nothing between calls. ratingChoices
 * and ratingPick belong together: the values the first offers, 0 to 10, are exactly those the
 * second accepts. A change to one range must be made in both.
 */
#include "desktop/components/MacDetailRules.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace Vantrel::MacDetailRules {

ChipArrangement chipArrangement(const std::vector<double>& chipWidths, double spacing, double available)
{
    // Without this return, size() - 1 below would wrap round to a huge unsigned number.
    if (chipWidths.empty()) {
        return ChipArrangement::oneLine;
    }
    // Chips of 50, 60 and 40 with a spacing of 8 need 150 + 16 = 166, and an available width of
    // exactly 166 still fits.
    const double line = std::accumulate(chipWidths.begin(), chipWidths.end(), 0.0) +
                        spacing * static_cast<double>(chipWidths.size() - 1);
    return line <= available ? ChipArrangement::oneLine : ChipArrangement::column;
}

std::vector<RatingChoice> ratingChoices()
{
    std::vector<RatingChoice> choices{{"Not rated", 0}};
    for (int value = 1; value <= 10; ++value) {
        choices.push_back({std::to_string(value), value});
    }
    return choices;
}

std::optional<RatingPick> ratingPick(int value)
{
    if (value == 0) {
        return RatingPick{RatingPick::Kind::clear, 0};
    }
    if (value >= 1 && value <= 10) {
        return RatingPick{RatingPick::Kind::set, value};
    }
    return std::nullopt;
}

bool opensLink(const std::optional<VantrelNetwork::URL>& url)
{
    if (!url) {
        return false;
    }
    std::string scheme = url->scheme();
    // std::tolower needs a value in the unsigned char range, hence the parameter type.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::optional<std::string> host = url->host();
    return (scheme == "http" || scheme == "https") && host && !host->empty();
}

} // namespace Vantrel::MacDetailRules
