#pragma once

#include "client/domain/entities/personal/HomeBootstrapResponse.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Whose personal state an answer is, and in which language: the account (none when nobody is
/// signed in) and the locale, normalised when the scope is made.
struct PersonalStateScope {
    /// The locale trimmed of white space and line breaks and lower-cased; "en-us" when it is
    /// absent or nothing remains.
    PersonalStateScope(std::optional<boost::uuids::uuid> accountID, const std::optional<std::string>& locale);

    std::optional<boost::uuids::uuid> accountID;
    std::string locale;

    static std::string normalizedLocale(const std::optional<std::string>& locale);

    friend bool operator==(const PersonalStateScope&, const PersonalStateScope&) = default;
};

/// True when a home response may stand as the scope's snapshot: version 1, its locale
/// normalised equals the scope's, and its account scope is "authenticated" exactly when the
/// scope has an account.
bool isValidHomeSnapshot(const HomeBootstrapResponse& response, const PersonalStateScope& scope);

} // namespace Vantrel
