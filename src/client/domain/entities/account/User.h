#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// One account of the media server as the client knows it.
///
/// Its JSON form is written with snake_case keys. Reading takes each multi-word field from its
/// snake_case key first and then from its camelCase forms, so the same type reads server
/// replies decoded with or without snake-case key conversion, and reads back what it wrote.
class User {
public:
    using Date = VantrelNetwork::Date;

    User(boost::uuids::uuid id, std::string email, std::optional<std::string> displayName, bool isAdmin,
         std::optional<std::string> profileImageURL, std::optional<Date> createdAt, std::optional<Date> updatedAt);

    /// A new sample user on every call (fresh identifier, current dates).
    static User placeholder();

    const boost::uuids::uuid& id() const noexcept { return id_; }
    const std::string& email() const noexcept { return email_; }
    const std::optional<std::string>& displayName() const noexcept { return displayName_; }
    /// Whether the account is an administrator.
    bool isAdmin() const noexcept { return isAdmin_; }
    /// The address the server sent, not parsed.
    const std::optional<std::string>& profileImageURL() const noexcept { return profileImageURL_; }
    const std::optional<Date>& createdAt() const noexcept { return createdAt_; }
    const std::optional<Date>& updatedAt() const noexcept { return updatedAt_; }

    // The identifier is fixed; everything else may change.
    void setEmail(std::string email) { email_ = std::move(email); }
    void setDisplayName(std::optional<std::string> displayName) { displayName_ = std::move(displayName); }
    void setIsAdmin(bool isAdmin) noexcept { isAdmin_ = isAdmin; }
    void setProfileImageURL(std::optional<std::string> url) { profileImageURL_ = std::move(url); }
    void setCreatedAt(std::optional<Date> date) noexcept { createdAt_ = date; }
    void setUpdatedAt(std::optional<Date> date) noexcept { updatedAt_ = date; }

    /// The name decoding failures give this type.
    static constexpr std::string_view typeName = "User";
    static User decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const User&, const User&) = default;

private:
    boost::uuids::uuid id_;
    std::string email_;
    std::optional<std::string> displayName_;
    bool isAdmin_;
    std::optional<std::string> profileImageURL_;
    std::optional<Date> createdAt_;
    std::optional<Date> updatedAt_;
};

} // namespace Vantrel
