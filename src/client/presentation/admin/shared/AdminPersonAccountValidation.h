#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Whether the account fields of a person, as an administrator types them, may be sent: the
/// person detail's account form and the person-creation form both ask it.
struct AdminPersonAccountValidation {
    AdminPersonAccountValidation() = delete;

    /// None when the fields are valid, else the localized text of the first check that fails.
    /// Each input is trimmed of Unicode white space at both ends first. The e-mail must hold
    /// exactly one "@", something before it, a "." somewhere after it and no white space at
    /// all ("Enter a valid email address."); the display name at most 128 user-perceived
    /// characters ("Display name must be 128 characters or fewer."); the profile-image path is
    /// empty, or starts with "/profile-images/", has something after it and holds no ".."
    /// ("Use an existing /profile-images/ path, or leave it empty.").
    static std::optional<std::string> message(std::string_view email, std::string_view displayName,
                                              std::string_view profileImagePath);

    /// The longest display name, in user-perceived characters.
    static constexpr std::size_t maximumDisplayNameLength = 128;
};

} // namespace Vantrel
