#pragma once

// The inputs of an administrator's account operations: creating a person and resetting a
// person's password.

#include "network/coding/JsonCoding.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// A person to create. The values are kept as given (no trimming, no checks); the body holds
/// "email" and "password" always and "displayName" only when present.
struct AdminCreateUserRequest {
    /// The longest password, in UTF-8 bytes, that the registration form lets through.
    static constexpr std::size_t maximumPasswordUTF8Bytes = 72;

    std::string email{};
    std::string password{};
    std::optional<std::string> displayName{};

    static constexpr std::string_view typeName = "AdminCreateUserRequest";
    static AdminCreateUserRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminCreateUserRequest&, const AdminCreateUserRequest&) = default;
};

/// The new password of a reset. Not encoded itself: the reset request writes it as
/// "newPassword".
struct AdminUserPasswordResetRequest {
    std::string newPassword{};

    friend bool operator==(const AdminUserPasswordResetRequest&, const AdminUserPasswordResetRequest&) = default;
};

} // namespace Vantrel
