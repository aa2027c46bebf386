/*
 * Maps the request to create a user to and from a JSON object, filling a default-built request
 * field by field so that the first required field that fails ends the decode.
 */
#include "client/domain/entities/admin/AdminAccountRequests.h"

namespace Vantrel {

AdminCreateUserRequest AdminCreateUserRequest::decode(const VantrelNetwork::JsonReader& reader)
{
    AdminCreateUserRequest request;
    request.email = reader.decode<std::string>("email");
    request.password = reader.decode<std::string>("password");
    request.displayName = reader.decodeIfPresent<std::string>("displayName");
    return request;
}

void AdminCreateUserRequest::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("email", email);
    writer.encode("password", password);
    writer.encodeIfPresent("displayName", displayName);
}

} // namespace Vantrel
