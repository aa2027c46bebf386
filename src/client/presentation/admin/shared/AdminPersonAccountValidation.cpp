#include "client/presentation/admin/shared/AdminPersonAccountValidation.h"

#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace Vantrel {

namespace {

bool accountTextHoldsWhitespace(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 character = 0;
        U8_NEXT(bytes, offset, length, character);
        if (character >= 0 && u_isUWhiteSpace(character)) {
            return true;
        }
    }
    return false;
}

bool isValidAccountEmail(std::string_view email)
{
    const std::size_t at = email.find('@');
    if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    if (email.substr(at + 1).find('.') == std::string_view::npos) {
        return false;
    }
    return !accountTextHoldsWhitespace(email);
}

bool isValidProfileImagePath(std::string_view path)
{
    constexpr std::string_view prefix = "/profile-images/";
    return path.starts_with(prefix) && path.size() > prefix.size() && path.find("..") == std::string_view::npos;
}

} // namespace

std::optional<std::string> AdminPersonAccountValidation::message(std::string_view email, std::string_view displayName,
                                                                 std::string_view profileImagePath)
{
    if (!isValidAccountEmail(TextPatterns::trimmingWhitespace(email))) {
        return LocalizedText::resolved("Enter a valid email address.");
    }
    if (TextPatterns::characterCount(TextPatterns::trimmingWhitespace(displayName)) > maximumDisplayNameLength) {
        return LocalizedText::resolved("Display name must be 128 characters or fewer.");
    }
    const std::string_view path = TextPatterns::trimmingWhitespace(profileImagePath);
    if (!path.empty() && !isValidProfileImagePath(path)) {
        return LocalizedText::resolved("Use an existing /profile-images/ path, or leave it empty.");
    }
    return std::nullopt;
}

} // namespace Vantrel
