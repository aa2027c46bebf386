#pragma once

// Users in wire form. Both records read each field under a list of alternative keys,
// snake_case first, so a reply reads alike whether or not the decoder converts snake-case keys.

#include "client/domain/entities/account/User.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// A user record whose identifier is always present (the in-memory user repository keeps these).
class UserDTO {
public:
    using Date = VantrelNetwork::Date;

    UserDTO(boost::uuids::uuid id, std::string email, std::optional<std::string> displayName, bool isAdmin,
            std::optional<std::string> profileImageURL, std::optional<Date> createdAt, std::optional<Date> updatedAt);

    const boost::uuids::uuid& id() const noexcept { return id_; }
    const std::string& email() const noexcept { return email_; }
    const std::optional<std::string>& displayName() const noexcept { return displayName_; }
    bool isAdmin() const noexcept { return isAdmin_; }
    const std::optional<std::string>& profileImageURL() const noexcept { return profileImageURL_; }
    const std::optional<Date>& createdAt() const noexcept { return createdAt_; }
    const std::optional<Date>& updatedAt() const noexcept { return updatedAt_; }

    /// The name decoding failures give this type.
    static constexpr std::string_view typeName = "UserDTO";
    static UserDTO decode(const VantrelNetwork::JsonReader& reader);
    /// snake_case keys: "id", "email", "display_name", "is_admin", "profile_image_url",
    /// "created_at", "updated_at" (the optional ones only when present).
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const UserDTO&, const UserDTO&) = default;

private:
    boost::uuids::uuid id_;
    std::string email_;
    std::optional<std::string> displayName_;
    bool isAdmin_;
    std::optional<std::string> profileImageURL_;
    std::optional<Date> createdAt_;
    std::optional<Date> updatedAt_;
};

/// The same record with an optional identifier: the admin endpoints' replies about a user.
class UserPublicDTO {
public:
    using Date = VantrelNetwork::Date;

    UserPublicDTO(std::optional<boost::uuids::uuid> id, std::string email, std::optional<std::string> displayName,
                  bool isAdmin, std::optional<std::string> profileImageURL, std::optional<Date> createdAt,
                  std::optional<Date> updatedAt);

    const std::optional<boost::uuids::uuid>& id() const noexcept { return id_; }
    const std::string& email() const noexcept { return email_; }
    const std::optional<std::string>& displayName() const noexcept { return displayName_; }
    bool isAdmin() const noexcept { return isAdmin_; }
    const std::optional<std::string>& profileImageURL() const noexcept { return profileImageURL_; }
    const std::optional<Date>& createdAt() const noexcept { return createdAt_; }
    const std::optional<Date>& updatedAt() const noexcept { return updatedAt_; }

    /// An "id" that is a text but not an identifier is read after trimming blanks, and gives
    /// no identifier when that fails too (the mapper's fallback covers it); an "id" that is
    /// not a text (a number, an object) fails the decoding as a type mismatch.
    /// The name decoding failures give this type.
    static constexpr std::string_view typeName = "UserPublicDTO";
    static UserPublicDTO decode(const VantrelNetwork::JsonReader& reader);
    /// Keys "id", "email", "displayName", "isAdmin", "profileImageURL", "createdAt",
    /// "updatedAt" ("email" and "isAdmin" always, the others only when present).
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const UserPublicDTO&, const UserPublicDTO&) = default;

private:
    std::optional<boost::uuids::uuid> id_;
    std::string email_;
    std::optional<std::string> displayName_;
    bool isAdmin_;
    std::optional<std::string> profileImageURL_;
    std::optional<Date> createdAt_;
    std::optional<Date> updatedAt_;
};

/// Turns a `UserDTO` into a `User`, every field copied unchanged.
struct UserDTOMapper {
    User domain(const UserDTO& dto) const;
};

/// Turns a `UserPublicDTO` into a `User`; a record without identifier takes `fallbackID`.
struct UserPublicDTOMapper {
    User domain(const UserPublicDTO& dto, const boost::uuids::uuid& fallbackID) const;
};

} // namespace Vantrel
