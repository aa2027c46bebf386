#pragma once

#include "client/presentation/admin/console/AdminNavigationRoute.h"

#include <array>
#include <optional>
#include <string_view>

namespace Vantrel {

/// The four sections of the admin console, in the order the console lists them. The raw value
/// is also the identifier.
enum class AdminSection { library, activity, people, system };

inline constexpr std::array<AdminSection, 4> allAdminSections = {
    AdminSection::library,
    AdminSection::activity,
    AdminSection::people,
    AdminSection::system,
};

/// "library", "activity", "people", "system"; also the identifier.
std::string_view rawValue(AdminSection section) noexcept;
/// Exactly one of the four raw values, letter case included; absent for any other text.
std::optional<AdminSection> adminSection(std::string_view rawValue) noexcept;
/// The card title, a localizable text whose key is its English text: "Library", "Activity",
/// "People", "System".
std::string_view title(AdminSection section) noexcept;
/// The card's one-line summary, localizable the same way.
std::string_view summary(AdminSection section) noexcept;
/// The symbol name of the card's icon ("books.vertical", …): data for the views' icon map.
std::string_view systemImage(AdminSection section) noexcept;
/// The console route that opens the section; the people section opens the people list.
AdminNavigationRoute route(AdminSection section);

} // namespace Vantrel
