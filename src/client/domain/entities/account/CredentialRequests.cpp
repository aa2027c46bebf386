/*
 * Converts the three credential bodies between JSON and objects. Each decode reads its members by
 * key and ends in the type's constructor, and each encode writes the same keys, so a written body
 * can be read back. The email, password and refresh token are required; the remaining members may
 * be missing.
 */
#include "client/domain/entities/account/CredentialRequests.h"

#include "network/coding/JsonCoding.h"

namespace Vantrel {

LoginRequest LoginRequest::decode(const VantrelNetwork::JsonReader& reader)
{
    // Reading into locals fixes the order, email first. Inside the constructor call the order of
    // evaluation would be open, and with it which bad member fails first.
    std::string email = reader.decode<std::string>("email");
    std::string password = reader.decode<std::string>("password");
    auto deviceLabel = reader.decodeIfPresent<std::string>("deviceLabel");
    auto appVersion = reader.decodeIfPresent<std::string>("appVersion");
    return LoginRequest(std::move(email), std::move(password), std::move(deviceLabel), std::move(appVersion));
}

void LoginRequest::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("email", email_);
    writer.encode("password", password_);
    writer.encodeIfPresent("deviceLabel", deviceLabel_);
    writer.encodeIfPresent("appVersion", appVersion_);
}

RegisterRequest RegisterRequest::decode(const VantrelNetwork::JsonReader& reader)
{
    std::string email = reader.decode<std::string>("email");
    std::string password = reader.decode<std::string>("password");
    auto displayName = reader.decodeIfPresent<std::string>("displayName");
    auto deviceLabel = reader.decodeIfPresent<std::string>("deviceLabel");
    auto appVersion = reader.decodeIfPresent<std::string>("appVersion");
    // The three optionals share one type, so a swapped pair would still compile; keep the
    // constructor's order.
    return RegisterRequest(std::move(email), std::move(password), std::move(displayName), std::move(deviceLabel),
                           std::move(appVersion));
}

void RegisterRequest::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("email", email_);
    writer.encode("password", password_);
    writer.encodeIfPresent("displayName", displayName_);
    writer.encodeIfPresent("deviceLabel", deviceLabel_);
    writer.encodeIfPresent("appVersion", appVersion_);
}

RefreshRequest RefreshRequest::decode(const VantrelNetwork::JsonReader& reader)
{
    return RefreshRequest(reader.decode<std::string>("refreshToken"));
}

void RefreshRequest::encode(VantrelNetwork::JsonWriter& writer) const { writer.encode("refreshToken", refreshToken_); }

} // namespace Vantrel
