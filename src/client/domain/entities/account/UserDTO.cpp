/*
 * Reads and writes the two wire records and maps them to User. UserDTO delegates its JSON form to
 * User in both directions, while UserPublicDTO has its own path: a lenient identifier read, then
 * the shared field reader, then camelCase output. The mappers copy the fields across, and the
 * public one fills in a missing identifier from its caller.
 */
#include "client/domain/entities/account/UserDTO.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/JsonCoding.h"
#include "network/support/Text.h"

namespace Vantrel {

using AccountCoding::decodeFirstPresent;

namespace {

// The fields after the identifier, read alike by both records.
struct CommonFields {
    std::string email;
    std::optional<std::string> displayName;
    bool isAdmin;
    std::optional<std::string> profileImageURL;
    std::optional<VantrelNetwork::Date> createdAt;
    std::optional<VantrelNetwork::Date> updatedAt;

    // Uses the same keys and defaults as User::decode but is separate code, so a change to one has
    // to be repeated in the other to keep the records reading alike.
    static CommonFields decode(const VantrelNetwork::JsonReader& reader)
    {
        using Date = VantrelNetwork::Date;
        std::string email = reader.decode<std::string>("email");
        auto displayName = decodeFirstPresent<std::string>(reader, {"display_name", "displayName"});
        const bool isAdmin = decodeFirstPresent<bool>(reader, {"is_admin", "isAdmin"}).value_or(false);
        auto profileImageURL =
            decodeFirstPresent<std::string>(reader, {"profile_image_url", "profileImageURL", "profileImageUrl"});
        auto createdAt = decodeFirstPresent<Date>(reader, {"created_at", "createdAt"});
        auto updatedAt = decodeFirstPresent<Date>(reader, {"updated_at", "updatedAt"});
        // Aggregate initialisation goes by position, so this list must follow the order in which
        // the members are declared.
        return CommonFields{std::move(email),           std::move(displayName), isAdmin,
                            std::move(profileImageURL), createdAt,              updatedAt};
    }
};

// Absent or null: no identifier. A text: strict first, then with blanks around it trimmed, and
// no identifier when neither reads. Any other kind of value fails as a type mismatch.
std::optional<boost::uuids::uuid> decodeLenientID(const VantrelNetwork::JsonReader& reader)
{
    if (!reader.contains("id")) {
        return std::nullopt;
    }
    const VantrelNetwork::JsonReader member = reader.nested("id");
    // Null has to be caught before the text read below, which accepts only a text.
    if (member.isNull()) {
        return std::nullopt;
    }
    const std::string text = AccountCoding::readUUIDText(member);
    if (const std::optional<boost::uuids::uuid> id = AccountCoding::parseUUID(text)) {
        return id;
    }
    // Trimming is only a second try: a valid identifier followed by a line break can still be
    // read, while "abc" gives no identifier instead of an error.
    return AccountCoding::parseUUID(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text));
}

} // namespace

UserDTO::UserDTO(boost::uuids::uuid id, std::string email, std::optional<std::string> displayName, bool isAdmin,
                 std::optional<std::string> profileImageURL, std::optional<Date> createdAt,
                 std::optional<Date> updatedAt)
    : id_(id), email_(std::move(email)), displayName_(std::move(displayName)), isAdmin_(isAdmin),
      profileImageURL_(std::move(profileImageURL)), createdAt_(createdAt), updatedAt_(updatedAt)
{
}

// The wire record reads and writes exactly as `User` does.
UserDTO UserDTO::decode(const VantrelNetwork::JsonReader& reader)
{
    // Going through User keeps the keys and defaults of this record in one place; a field added to
    // User must also be passed on here.
    const User user = User::decode(reader);
    return UserDTO(user.id(), user.email(), user.displayName(), user.isAdmin(), user.profileImageURL(),
                   user.createdAt(), user.updatedAt());
}

// The temporary User lives until the end of the statement, long enough for encode to finish.
void UserDTO::encode(VantrelNetwork::JsonWriter& writer) const { UserDTOMapper().domain(*this).encode(writer); }

UserPublicDTO::UserPublicDTO(std::optional<boost::uuids::uuid> id, std::string email,
                             std::optional<std::string> displayName, bool isAdmin,
                             std::optional<std::string> profileImageURL, std::optional<Date> createdAt,
                             std::optional<Date> updatedAt)
    : id_(id), email_(std::move(email)), displayName_(std::move(displayName)), isAdmin_(isAdmin),
      profileImageURL_(std::move(profileImageURL)), createdAt_(createdAt), updatedAt_(updatedAt)
{
}

UserPublicDTO UserPublicDTO::decode(const VantrelNetwork::JsonReader& reader)
{
    // The identifier is read first, so one of the wrong kind fails before a missing email is
    // noticed.
    const std::optional<boost::uuids::uuid> id = decodeLenientID(reader);
    // Not const, so that the strings can be moved out below.
    CommonFields f = CommonFields::decode(reader);
    return UserPublicDTO(id, std::move(f.email), std::move(f.displayName), f.isAdmin, std::move(f.profileImageURL),
                         f.createdAt, f.updatedAt);
}

void UserPublicDTO::encode(VantrelNetwork::JsonWriter& writer) const
{
    // Without an identifier the key is left out, which decodeLenientID reads back as absent.
    if (id_) {
        VantrelNetwork::JsonWriter idSlot = writer.nested("id");
        AccountCoding::encodeUUID(idSlot, *id_);
    }
    writer.encode("email", email_);
    // These camelCase keys differ from the snake_case ones UserDTO writes. Decoding still accepts
    // them, since each is the second entry in its key list.
    writer.encodeIfPresent("displayName", displayName_);
    writer.encode("isAdmin", isAdmin_);
    writer.encodeIfPresent("profileImageURL", profileImageURL_);
    writer.encodeIfPresent("createdAt", createdAt_);
    writer.encodeIfPresent("updatedAt", updatedAt_);
}

User UserDTOMapper::domain(const UserDTO& dto) const
{
    return User(dto.id(), dto.email(), dto.displayName(), dto.isAdmin(), dto.profileImageURL(), dto.createdAt(),
                dto.updatedAt());
}

User UserPublicDTOMapper::domain(const UserPublicDTO& dto, const boost::uuids::uuid& fallbackID) const
{
    // The record's own identifier wins whenever there is one, even if it differs from fallbackID.
    return User(dto.id().value_or(fallbackID), dto.email(), dto.displayName(), dto.isAdmin(), dto.profileImageURL(),
                dto.createdAt(), dto.updatedAt());
}

} // namespace Vantrel
