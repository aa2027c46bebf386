#pragma once

#include "client/domain/entities/account/FieldUpdate.h"

#include <string>

namespace Vantrel {

/// An administrator's edit of an account's email, display name and profile image path.
class AdminUserUpdateRequest {
public:
    AdminUserUpdateRequest(FieldUpdate<std::string> email, FieldUpdate<std::string> displayName,
                           FieldUpdate<std::string> profileImageURL)
        : email_(std::move(email)), displayName_(std::move(displayName)), profileImageURL_(std::move(profileImageURL))
    {
    }

    const FieldUpdate<std::string>& email() const noexcept { return email_; }
    const FieldUpdate<std::string>& displayName() const noexcept { return displayName_; }
    const FieldUpdate<std::string>& profileImageURL() const noexcept { return profileImageURL_; }

    /// True when at least one field is not `unchanged` (clearing a field is a change).
    bool hasChanges() const noexcept
    {
        return !email_.isUnchanged() || !displayName_.isUnchanged() || !profileImageURL_.isUnchanged();
    }

    friend bool operator==(const AdminUserUpdateRequest&, const AdminUserUpdateRequest&) = default;

private:
    FieldUpdate<std::string> email_;
    FieldUpdate<std::string> displayName_;
    FieldUpdate<std::string> profileImageURL_;
};

} // namespace Vantrel
