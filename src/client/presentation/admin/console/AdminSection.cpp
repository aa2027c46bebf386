/*
 * Maps each admin section to its identifier, texts, symbol name and console route, and an
 * identifier back to its section. The text lookups read one constant table, in which the
 * enumerator's numeric value picks the row, so the rows must stay in the enum's declaration order.
 * The route comes from a switch and does not depend on the table.
 */
#include "client/presentation/admin/console/AdminSection.h"

#include <cstddef>

namespace Vantrel {
namespace {

struct AdminSectionRow {
    std::string_view rawValue;
    std::string_view title;
    std::string_view summary;
    std::string_view systemImage;
};

constexpr std::array<AdminSectionRow, 4> adminSectionRows = {{
    {"library", "Library", "Downloads, requests, shows and sources", "books.vertical"},
    {"activity", "Activity", "Issues, sessions and viewing activity", "waveform.path.ecg"},
    {"people", "People", "Accounts, profiles and login access", "person.2"},
    {"system", "System", "Server status and maintenance", "server.rack"},
}};

const AdminSectionRow& adminSectionRow(AdminSection section) noexcept
{
    // The index is not checked: a new enumerator needs a row of its own. AdminSection::people has
    // the value 2 and so reads the third row.
    return adminSectionRows[static_cast<std::size_t>(section)];
}

} // namespace

std::string_view rawValue(AdminSection section) noexcept { return adminSectionRow(section).rawValue; }

std::optional<AdminSection> adminSection(std::string_view rawValue) noexcept
{
    for (const AdminSection section : allAdminSections) {
        if (adminSectionRow(section).rawValue == rawValue) {
            return section;
        }
    }
    return std::nullopt;
}

std::string_view title(AdminSection section) noexcept { return adminSectionRow(section).title; }

std::string_view summary(AdminSection section) noexcept { return adminSectionRow(section).summary; }

std::string_view systemImage(AdminSection section) noexcept { return adminSectionRow(section).systemImage; }

AdminNavigationRoute route(AdminSection section)
{
    switch (section) {
    case AdminSection::library:
        return AdminNavigationRoute::library();
    case AdminSection::activity:
        return AdminNavigationRoute::activity();
    case AdminSection::people:
        return AdminNavigationRoute::analyticsUsers();
    case AdminSection::system:
        return AdminNavigationRoute::system();
    }
    // Reached only by a value outside the four enumerators, as each of those returns above.
    return AdminNavigationRoute::library();
}

} // namespace Vantrel
