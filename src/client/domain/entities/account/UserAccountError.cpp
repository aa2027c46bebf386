/*
 * Derives the error's domain, number and text, the last two from the variant that holds the case.
 */
#include "client/domain/entities/account/UserAccountError.h"

namespace Vantrel {

std::string UserAccountError::domain() const { return "Vantrel.UserAccountError"; }

// Validation gives 0, Network 1, Unauthorized 2 and UnsupportedMedia 3; reordering the
// alternatives of Case changes these numbers.
std::int64_t UserAccountError::code() const { return static_cast<std::int64_t>(case_.index()); }

std::string UserAccountError::description() const
{
    // std::visit needs an overload for each alternative, so a new case does not compile until it
    // has a text.
    struct Describe {
        std::string operator()(const Validation& c) const { return c.message; }
        std::string operator()(const Network& c) const { return c.error.description(); }
        std::string operator()(const Unauthorized&) const { return "Unauthorized"; }
        std::string operator()(const UnsupportedMedia&) const { return "Unsupported media type"; }
    };
    return std::visit(Describe{}, case_);
}

} // namespace Vantrel
