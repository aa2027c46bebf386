/*
 * Normalises the locale of a personal-state scope and decides whether a home response belongs to
 * that scope.
 */
#include "client/data/remote/PersonalStateScope.h"

#include "client/text/TextPatterns.h"
#include "network/support/Text.h"

namespace Vantrel {

PersonalStateScope::PersonalStateScope(std::optional<boost::uuids::uuid> accountID,
                                       const std::optional<std::string>& locale)
    : accountID(accountID), locale(normalizedLocale(locale))
{
}

std::string PersonalStateScope::normalizedLocale(const std::optional<std::string>& locale)
{
    if (!locale) {
        return "en-us";
    }
    std::string normalized = TextPatterns::lowercased(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*locale));
    // The test follows the trimming, so text of spaces alone also yields the default. Separators
    // are kept: "en_US" becomes "en_us", which does not equal "en-us".
    return normalized.empty() ? std::string("en-us") : normalized;
}

bool isValidHomeSnapshot(const HomeBootstrapResponse& response, const PersonalStateScope& scope)
{
    using AccountScope = HomeBootstrapResponse::AccountScope;
    if (response.version != 1) {
        return false;
    }
    // Only the response side is normalised here; a value assigned to scope.locale after
    // construction must already be in normal form.
    if (PersonalStateScope::normalizedLocale(response.locale) != scope.locale) {
        return false;
    }
    return response.accountScope == (scope.accountID ? AccountScope::authenticated : AccountScope::anonymous);
}

} // namespace Vantrel
