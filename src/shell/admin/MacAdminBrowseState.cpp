/*
 * Converts between a person page's section and its text name, using one table for both directions
 * so they cannot disagree.
 */
#include "shell/admin/MacAdminBrowseState.h"

#include <cstddef>

namespace Vantrel {
namespace {

// Indexed by the enum's value, so the order must match `PersonSection`.
constexpr std::array<std::string_view, 3> personSectionNames = {"account", "security", "collections"};

} // namespace

std::string_view MacAdminBrowseState::rawValue(PersonSection section) noexcept
{
    return personSectionNames[static_cast<std::size_t>(section)];
}

std::optional<MacAdminBrowseState::PersonSection> MacAdminBrowseState::personSectionNamed(std::string_view rawValue) noexcept
{
    for (const PersonSection section : allPersonSections) {
        if (personSectionNames[static_cast<std::size_t>(section)] == rawValue) {
            return section;
        }
    }
    return std::nullopt;
}

} // namespace Vantrel
