/*
 * Defines three independent value types that are filled by their constructors and have no setters.
 * To send one, a caller constructs it and calls encode; decode goes the other way and ends in the
 * same constructor. Equality covers every stored member, so a body can be compared with its
 * decoded copy.
 */
#pragma once

// The JSON bodies of registration, sign-in and token refresh. They carry what the caller
// built, unchanged: no trimming, no case folding, no defaults.

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

class LoginRequest {
public:
    // Strings are taken by value and moved into place: a caller that hands over a temporary pays
    // for no copy, while a named string is copied and stays intact.
    LoginRequest(std::string email, std::string password, std::optional<std::string> deviceLabel,
                 std::optional<std::string> appVersion)
        : email_(std::move(email)), password_(std::move(password)), deviceLabel_(std::move(deviceLabel)),
          appVersion_(std::move(appVersion))
    {
    }

    // The getters return references into the request, so they are valid only while it lives and is
    // not assigned to.
    const std::string& email() const noexcept { return email_; }
    const std::string& password() const noexcept { return password_; }
    const std::optional<std::string>& deviceLabel() const noexcept { return deviceLabel_; }
    const std::optional<std::string>& appVersion() const noexcept { return appVersion_; }

    /// The name decoding failures give this type.
    static constexpr std::string_view typeName = "LoginRequest";
    static LoginRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    // Compares member by member. An absent optional equals only another absent one: a deviceLabel
    // holding an empty string differs from no deviceLabel.
    friend bool operator==(const LoginRequest&, const LoginRequest&) = default;

private:
    std::string email_;
    std::string password_;
    // When absent, the key is left out of the JSON.
    std::optional<std::string> deviceLabel_;
    std::optional<std::string> appVersion_;
};

// Shares no base with LoginRequest, so a member meant for both bodies has to be added to each
// class, its decode and its encode.
class RegisterRequest {
public:
    // The third argument is displayName here but deviceLabel in LoginRequest.
    RegisterRequest(std::string email, std::string password, std::optional<std::string> displayName,
                    std::optional<std::string> deviceLabel, std::optional<std::string> appVersion)
        : email_(std::move(email)), password_(std::move(password)), displayName_(std::move(displayName)),
          deviceLabel_(std::move(deviceLabel)), appVersion_(std::move(appVersion))
    {
    }

    const std::string& email() const noexcept { return email_; }
    const std::string& password() const noexcept { return password_; }
    const std::optional<std::string>& displayName() const noexcept { return displayName_; }
    const std::optional<std::string>& deviceLabel() const noexcept { return deviceLabel_; }
    const std::optional<std::string>& appVersion() const noexcept { return appVersion_; }

    /// The name decoding failures give this type.
    static constexpr std::string_view typeName = "RegisterRequest";
    static RegisterRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const RegisterRequest&, const RegisterRequest&) = default;

private:
    std::string email_;
    std::string password_;
    std::optional<std::string> displayName_;
    std::optional<std::string> deviceLabel_;
    std::optional<std::string> appVersion_;
};

class RefreshRequest {
public:
    // Being explicit, it keeps a plain string from turning silently into a refresh body.
    explicit RefreshRequest(std::string refreshToken) : refreshToken_(std::move(refreshToken)) {}

    const std::string& refreshToken() const noexcept { return refreshToken_; }

    /// The name decoding failures give this type.
    static constexpr std::string_view typeName = "RefreshRequest";
    static RefreshRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const RefreshRequest&, const RefreshRequest&) = default;

private:
    std::string refreshToken_;
};

} // namespace Vantrel
