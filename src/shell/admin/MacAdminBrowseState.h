#pragma once

#include "architecture/presentation/Observable.h"
#include "client/presentation/admin/people/AdminPersonCollection.h"
#include "shell/window/MacScrollPositionStore.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The view state a console page wants back when its route is shown again: the catalog page's
/// movies-or-shows choice, the requests page's search text, a person page's section and
/// collection, and the page's own scroll memory. Each field notifies only on change. Main
/// thread only.
class MacAdminBrowseState {
public:
    enum class PersonSection { account, security, collections };
    static constexpr std::array<PersonSection, 3> allPersonSections = {PersonSection::account, PersonSection::security,
                                                                       PersonSection::collections};
    /// "account", "security", "collections".
    static std::string_view rawValue(PersonSection section) noexcept;
    /// Exactly one of the three raw values; absent for any other text.
    static std::optional<PersonSection> personSectionNamed(std::string_view rawValue) noexcept;

    MacAdminBrowseState(bool shows, std::string requestQuery, AdminPersonCollection collection)
        : shows(shows), requestQuery(std::move(requestQuery)), collection(collection)
    {
    }
    MacAdminBrowseState(const MacAdminBrowseState&) = delete;
    MacAdminBrowseState& operator=(const MacAdminBrowseState&) = delete;

    /// The catalog insights page shows its shows list.
    Architecture::Observable<bool> shows;
    Architecture::Observable<std::string> requestQuery;
    Architecture::Observable<PersonSection> personSection{PersonSection::account};
    /// The selected collection of a person's collections page.
    Architecture::Observable<AdminPersonCollection> collection;
    MacScrollPositionStore scrollPositions{MacScrollPositionStore::standardCapacity};
};

} // namespace Vantrel
