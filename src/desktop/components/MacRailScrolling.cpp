/*
 * Pure calculations for a horizontally scrolling rail; nothing is stored between calls. The widths
 * give a maximum offset, and the other functions take that maximum to decide which directions are
 * open, where a page step lands and whether a remembered offset can be applied yet. Non-finite
 * numbers are turned into 0 or into no target.
 */
#include "desktop/components/MacRailScrolling.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::MacRailScrolling {

namespace {

std::size_t characterCountOfUtf8(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so a two-byte "é" counts as
        // one character.
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

} // namespace

std::string positionIdentifier(std::string_view pageIdentifier, std::string_view railIdentifier)
{
    std::string identifier = "horizontal|";
    // The length keeps keys apart when identifiers contain "|": page "a|b" with rail "c" gives
    // "3:a|b|c", page "a" with rail "b|c" gives "1:a|b|c".
    identifier += std::to_string(characterCountOfUtf8(pageIdentifier));
    identifier += ':';
    identifier += pageIdentifier;
    identifier += '|';
    identifier += railIdentifier;
    return identifier;
}

double maximumOffset(double contentWidth, double viewportWidth)
{
    const double maximum = contentWidth - viewportWidth;
    return std::isfinite(maximum) && maximum > 0 ? maximum : 0;
}

Availability availability(double offset, double maximumOffset)
{
    const double clamped = std::isfinite(offset) ? std::clamp(offset, 0.0, std::max(0.0, maximumOffset)) : 0;
    // With a maximum of 100, an offset of 99.6 opens the left only, because 99.6 is not below
    // 99.5.
    return {clamped > 0.5, clamped < maximumOffset - 0.5};
}

double pageStep(double viewportWidth)
{
    // A 1000-wide viewport steps by 780; a 200-wide one would step by 156 and gets 160.
    return std::max(160.0, 0.78 * viewportWidth);
}

std::optional<double> pageTarget(double offset, double direction, double viewportWidth, double maximumOffset)
{
    // Written as a negation so that a NaN maximum is refused too.
    if (!std::isfinite(direction) || !(maximumOffset > 0)) {
        return std::nullopt;
    }
    const double target = std::clamp(offset + direction * pageStep(viewportWidth), 0.0, maximumOffset);
    // A NaN offset passes through the clamp unchanged and is stopped here.
    if (!std::isfinite(target) || std::abs(target - offset) <= 0.5) {
        return std::nullopt;
    }
    return target;
}

std::optional<double> restoreTarget(double pending, double maximumOffset)
{
    // A pending 0 needs no room to scroll, so it is answered at once.
    if (pending != 0 && !(maximumOffset > 0)) {
        return std::nullopt;
    }
    return std::clamp(std::isfinite(pending) ? pending : 0.0, 0.0, std::max(0.0, maximumOffset));
}

} // namespace Vantrel::MacRailScrolling
