/*
 * Builds, reads and writes the client's account record. Decoding collects each field into a local,
 * trying alternative keys where a name has several words, and then calls the constructor. Only the
 * identifier and the email are required; the other fields have a default or stay absent.
 */
#include "client/domain/entities/account/User.h"

#include "client/domain/entities/account/AccountCoding.h"

#include <boost/uuid/random_generator.hpp>

#include <chrono>

namespace Vantrel {

using AccountCoding::decodeFirstPresent;

User::User(boost::uuids::uuid id, std::string email, std::optional<std::string> displayName, bool isAdmin,
           std::optional<std::string> profileImageURL, std::optional<Date> createdAt, std::optional<Date> updatedAt)
    : id_(id), email_(std::move(email)), displayName_(std::move(displayName)), isAdmin_(isAdmin),
      profileImageURL_(std::move(profileImageURL)), createdAt_(createdAt), updatedAt_(updatedAt)
{
}

User User::placeholder()
{
    // The clock is read once for each date, so the two may differ slightly, and the random
    // identifier keeps two placeholders from being equal.
    return User(boost::uuids::random_generator()(), "sample.user@example.com", "Sample User", false, std::nullopt,
                std::chrono::system_clock::now(), std::chrono::system_clock::now());
}

User User::decode(const VantrelNetwork::JsonReader& reader)
{
    // The later keys of each list are the forms a snake-case-converting decoder presents.
    boost::uuids::uuid id = AccountCoding::decodeUUID(reader.nested("id"));
    std::string email = reader.decode<std::string>("email");
    auto displayName = decodeFirstPresent<std::string>(reader, {"display_name", "displayName"});
    // With no value under either key the account counts as an ordinary one, so a missing flag
    // never grants administrator rights.
    const bool isAdmin = decodeFirstPresent<bool>(reader, {"is_admin", "isAdmin"}).value_or(false);
    // Three spellings are needed because key conversion capitalises only the first letter of a
    // word: "profile_image_url" becomes "profileImageUrl", not "profileImageURL".
    auto profileImageURL =
        decodeFirstPresent<std::string>(reader, {"profile_image_url", "profileImageURL", "profileImageUrl"});
    auto createdAt = decodeFirstPresent<Date>(reader, {"created_at", "createdAt"});
    auto updatedAt = decodeFirstPresent<Date>(reader, {"updated_at", "updatedAt"});
    return User(id, std::move(email), std::move(displayName), isAdmin, std::move(profileImageURL), createdAt,
                updatedAt);
}

void User::encode(VantrelNetwork::JsonWriter& writer) const
{
    // snake_case keys are left alone by a snake-case-converting encoder, so the form is the same
    // under either key rule.
    VantrelNetwork::JsonWriter idSlot = writer.nested("id");
    AccountCoding::encodeUUID(idSlot, id_);
    writer.encode("email", email_);
    writer.encodeIfPresent("display_name", displayName_);
    // Written even when false, unlike the optional fields, whose keys are left out when absent.
    writer.encode("is_admin", isAdmin_);
    writer.encodeIfPresent("profile_image_url", profileImageURL_);
    writer.encodeIfPresent("created_at", createdAt_);
    writer.encodeIfPresent("updated_at", updatedAt_);
}

} // namespace Vantrel
