/*
 * Checks how the account values pass between JSON and C++: which keys and types they accept, the
 * exact text they write, how two values compare, and which messages a user reads when something
 * fails. Most tests build a small JSON text around one fixed identifier, decode it, and compare
 * the result with a value built by hand, or encode a value and compare the whole string. Rejected
 * input goes through a helper that turns the thrown decoding error into its kind, so a test pins
 * the reason as well as the failure. The tests share only constant sample data and can run in any
 * order.
 */
#include "account_test_support.h"

#include "client/config/NetworkErrorMapping.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/account/AdminUserUpdateRequest.h"
#include "client/domain/entities/account/CredentialRequests.h"
#include "client/domain/entities/account/User.h"
#include "client/domain/entities/account/UserAccountError.h"
#include "client/domain/entities/account/UserDTO.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/domain/entities/account/UserSessionPage.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

using namespace Vantrel;
using namespace Vantrel::AccountTesting;
using VantrelNetwork::DecodingError;
using VantrelNetwork::KeyEncodingStrategy;

namespace {

// Text form of the value sampleID() builds, so the two must change together. The letters A and B
// are upper case because the encoded output is compared with this text character by character.
constexpr const char* idText = "0000000A-0000-0000-0000-00000000000B";

// Two hex digits make one byte, so the first group "0000000A" fills bytes 0 to 3 and puts 0x0A in
// byte 3, while the final "0B" lands in byte 15. The value is built on the first call and the same
// object is returned by reference afterwards.
const boost::uuids::uuid& sampleID()
{
    static const boost::uuids::uuid id = [] {
        boost::uuids::uuid value{};
        value.data[3] = 0x0A;
        value.data[15] = 0x0B;
        return value;
    }();
    return id;
}

// Every optional field is filled, so a field lost in encoding or mapping shows up as an
// inequality. The dates are whole seconds, which lets them appear in JSON as plain 100 and 200 and
// come back exactly.
User sampleUser()
{
    using namespace std::chrono;
    return User(sampleID(), "ada@example.com", "Ada", true, "/images/ada.png", system_clock::time_point(seconds(100)),
                system_clock::time_point(seconds(200)));
}

// Runs the decode and reports the kind of the DecodingError it throws. An exception of another
// type is not caught here and fails the test through the framework.
DecodingError::Kind failureKind(const std::function<void()>& decode)
{
    try {
        decode();
    } catch (const DecodingError& error) {
        return error.kind();
    }
    // The return value below is only there to give the caller something to compare. This recorded
    // failure is what makes a successful decode fail the test, even where dataCorrupted was the
    // expected kind.
    ADD_FAILURE() << "decoding did not fail";
    return DecodingError::Kind::dataCorrupted;
}

} // namespace

// Each multi-word field is read from its snake_case key first, then from its camelCase forms;
// a key counts only with a non-null value, and a value of the wrong type fails at once.
TEST(AccountUserTest, ReadsAlternativeKeysInOrder)
{
    // The object is left open on purpose: the lambda appends the extra fields and the closing
    // brace. Extra fields must therefore start with a comma, or be empty.
    const std::string head = std::string(R"({"id":")") + idText + R"(","email":"a@b.c")";
    const auto user = [&](const std::string& rest, const VantrelNetwork::JSONDecoder& decoder = plainDecoder()) {
        return decoder.decode<User>(head + rest + "}");
    };

    EXPECT_EQ(user(R"(,"display_name":"snake","displayName":"camel")").displayName(), "snake");
    EXPECT_EQ(user(R"(,"display_name":null,"displayName":"camel")").displayName(), "camel");
    EXPECT_EQ(user(R"(,"is_admin":null,"isAdmin":true)").isAdmin(), true);
    // False is a value like any other, so it stops the search and the later true is not consulted;
    // only null or a missing key moves on to the next form.
    EXPECT_EQ(user(R"(,"is_admin":false,"isAdmin":true)").isAdmin(), false);
    EXPECT_EQ(user("").isAdmin(), false);
    // Two camelCase spellings are accepted, ending in "Url" and in "URL"; this line and the next
    // cover one each.
    EXPECT_EQ(user(R"(,"profileImageUrl":"/p.png")").profileImageURL(), "/p.png");
    EXPECT_EQ(user(R"(,"profile_image_url":"/snake.png","profileImageURL":"/camel.png")").profileImageURL(),
              "/snake.png");
    // Zero is a present date, the 1970 epoch, and must not be confused with a missing one.
    EXPECT_EQ(user(R"(,"created_at":0)").createdAt(), std::chrono::system_clock::time_point());
    // Through a snake-case-converting decoder the wire keys arrive in their camelCase forms.
    const User converted =
        user(R"(,"display_name":"Ada","is_admin":true,"profile_image_url":"/p.png","updated_at":"1970-01-01T00:01:40Z")",
             snakeCaseDecoder());
    EXPECT_EQ(converted.displayName(), "Ada");
    EXPECT_TRUE(converted.isAdmin());
    EXPECT_EQ(converted.profileImageURL(), "/p.png");
    // The same field also takes a date as text: one minute and forty seconds past the epoch is 100
    // seconds.
    EXPECT_EQ(converted.updatedAt(), std::chrono::system_clock::time_point(std::chrono::seconds(100)));

    // The good value under isAdmin does not rescue the record, because the text found under the
    // first key ends the search with an error.
    EXPECT_EQ(failureKind([&] { user(R"(,"is_admin":"true","isAdmin":true)"); }), DecodingError::Kind::typeMismatch);
    // Text is an acceptable type for a date, so the fault lies in its content and the kind is
    // dataCorrupted, not typeMismatch.
    EXPECT_EQ(failureKind([&] { user(R"(,"created_at":"yesterday")"); }), DecodingError::Kind::dataCorrupted);
}

TEST(AccountUserTest, IdentifierAndEmailAreRequired)
{
    const auto decode = [](const std::string& json) { plainDecoder().decode<User>(json); };
    // Lower-case digits give the same identifier, and an empty email passes: the key must be
    // present, but its content is not judged.
    EXPECT_EQ(plainDecoder().decode<User>(R"({"id":"0000000a-0000-0000-0000-00000000000b","email":""})").id(),
              sampleID());
    EXPECT_EQ(failureKind([&] { decode(R"({"email":"a@b.c"})"); }), DecodingError::Kind::keyNotFound);
    // A required key holding null is reported differently from one that is missing, as the line
    // above shows with keyNotFound.
    EXPECT_EQ(failureKind([&] { decode(R"({"id":null,"email":"a@b.c"})"); }), DecodingError::Kind::valueNotFound);
    EXPECT_EQ(failureKind([&] { decode(R"({"id":"not-a-uuid","email":"a@b.c"})"); }),
              DecodingError::Kind::dataCorrupted);
    // A single leading blank is enough to reject the identifier here; UserPublicDTO, tested
    // further down, trims it instead.
    EXPECT_EQ(failureKind([&] { decode(std::string(R"({"id":" )") + idText + R"(","email":"a@b.c"})"); }),
              DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(failureKind([&] { decode(std::string(R"({"id":")") + idText + R"("})"); }),
              DecodingError::Kind::keyNotFound);
}

TEST(AccountUserTest, WritesSnakeCaseKeysAndReadsThemBackUnderEitherKeyRule)
{
    User minimal(sampleID(), "a@b.c", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt);
    // Absent optionals leave no key at all, while is_admin is written even when false. Keys are
    // expected in alphabetical order, which is what makes comparing whole strings possible.
    EXPECT_EQ(encoded(minimal), std::string(R"({"email":"a@b.c","id":")") + idText + R"(","is_admin":false})");

    const User user = sampleUser();
    // The keys are already in snake_case, so converting them changes nothing and both strategies
    // must give the same text. Both decoders then have to read that text back to an equal user.
    for (const auto keys : {KeyEncodingStrategy::useDefaultKeys, KeyEncodingStrategy::convertToSnakeCase}) {
        const std::string json = encoded(user, keys);
        EXPECT_EQ(json, std::string(R"({"created_at":100,"display_name":"Ada","email":"ada@example.com","id":")") +
                            idText +
                            R"(","is_admin":true,"profile_image_url":"/images/ada.png","updated_at":200})");
        EXPECT_EQ(plainDecoder().decode<User>(json), user);
        EXPECT_EQ(snakeCaseDecoder().decode<User>(json), user);
    }
}

TEST(AccountUserTest, PlaceholderIsFreshOnEveryRead)
{
    const User first = User::placeholder();
    const User second = User::placeholder();
    // A new identifier per call means two placeholders do not compare equal, so code that needs a
    // stable one has to keep the first.
    EXPECT_NE(first.id(), second.id());
    EXPECT_EQ(first.displayName(), "Sample User");
    EXPECT_FALSE(first.isAdmin());
    EXPECT_TRUE(first.createdAt().has_value());
}

TEST(AccountSessionTest, DecodesOnlyObjectTokensAndAllThreeParts)
{
    const std::string user = std::string(R"("user":{"id":")") + idText + R"(","email":"a@b.c"})";
    const auto decode = [](const std::string& json) { return snakeCaseDecoder().decode<UserSession>(json); };

    const UserSession session = decode("{" + user +
                                       R"(,"access_token":{"token":"A","expires_at":60},"refresh_token":{"token":"R"}})");
    EXPECT_EQ(session.accessToken(),
              TokenEnvelope("A", std::chrono::system_clock::time_point(std::chrono::seconds(60))));
    EXPECT_EQ(session.refreshToken(), TokenEnvelope("R", std::nullopt));
    // Keys already in camelCase pass through the converting decoder untouched, so both spellings
    // give the same session.
    EXPECT_EQ(decode("{" + user + R"(,"accessToken":{"token":"A","expiresAt":60},"refreshToken":{"token":"R"}})"),
              session);

    // A bare string is not taken as shorthand for a token object. The three checks after it remove
    // the refresh token, remove the user, and set the token text to null.
    EXPECT_EQ(failureKind([&] { decode("{" + user + R"(,"accessToken":"A","refreshToken":{"token":"R"}})"); }),
              DecodingError::Kind::typeMismatch);
    EXPECT_EQ(failureKind([&] { decode("{" + user + R"(,"accessToken":{"token":"A"}})"); }),
              DecodingError::Kind::keyNotFound);
    EXPECT_EQ(failureKind([&] { decode(R"({"accessToken":{"token":"A"},"refreshToken":{"token":"R"}})"); }),
              DecodingError::Kind::keyNotFound);
    EXPECT_EQ(failureKind([&] { decode("{" + user + R"(,"accessToken":{"token":null},"refreshToken":{"token":"R"}})"); }),
              DecodingError::Kind::valueNotFound);
}

TEST(AccountSessionTest, RoundTripsThroughMatchingCoders)
{
    const UserSession session(sampleUser(), TokenEnvelope("access", std::chrono::system_clock::time_point(std::chrono::seconds(5))),
                              TokenEnvelope("refresh", std::nullopt));
    // A session's keys depend on the encoder's strategy, so each encoding is read by the decoder
    // that matches it: default keys by the plain one, converted keys by the snake_case one.
    EXPECT_EQ(plainDecoder().decode<UserSession>(encoded(session)), session);
    EXPECT_EQ(snakeCaseDecoder().decode<UserSession>(encoded(session, KeyEncodingStrategy::convertToSnakeCase)),
              session);
    EXPECT_EQ(encoded(TokenEnvelope("t", std::nullopt)), R"({"token":"t"})");

    // Changing one field of the nested user must make the whole session unequal.
    User otherUser = sampleUser();
    otherUser.setUpdatedAt(std::nullopt);
    EXPECT_NE(UserSession(otherUser, session.accessToken(), session.refreshToken()), session);
    // A token without an expiry differs from one that expired at the epoch, so the absent date
    // must not be stored or compared as zero.
    EXPECT_NE(TokenEnvelope("t", std::nullopt), TokenEnvelope("t", std::chrono::system_clock::time_point()));
}

TEST(AccountSessionTest, UsableTokensNeedNonBlankTextInBoth)
{
    struct Case {
        const char* access;
        const char* refresh;
        bool usable;
    };
    // Both texts need at least one character that is not blank, so " a \n" counts as usable while
    // a run of spaces, tabs and line breaks does not. Unicode blanks count as blank too, which a
    // check limited to ASCII would miss.
    const Case cases[] = {
        {"a", "r", true},
        {" a \n", "\tr", true},
        {"", "r", false},
        {" \t\r\n", "r", false},
        {"\xC2\xA0\xE2\x80\xA8", "r", false}, // no-break space and line separator
        {"a", "  ", false},
    };
    // One second after the epoch is long past, yet some cases still expect true: hasUsableTokens()
    // looks at the text and leaves the expiry out.
    const auto past = std::chrono::system_clock::time_point(std::chrono::seconds(1));
    for (const Case& c : cases) {
        const UserSession session(sampleUser(), TokenEnvelope(c.access, past), TokenEnvelope(c.refresh, past));
        EXPECT_EQ(session.hasUsableTokens(), c.usable) << '"' << c.access << "\" / \"" << c.refresh << '"';
        // Blanks are ignored for the check only; the stored token keeps them.
        EXPECT_EQ(session.accessToken().token(), c.access);
    }
}

TEST(AccountCredentialRequestTest, WritesFieldNamesAndLeavesAbsentFieldsOut)
{
    EXPECT_EQ(encoded(LoginRequest("a@b.c", "pw", std::nullopt, std::nullopt)), R"({"email":"a@b.c","password":"pw"})");
    // The email goes out with its blanks and capital letter as given, so any tidying has to happen
    // before the request is built.
    EXPECT_EQ(encoded(LoginRequest(" A@b.c ", "pw", "Desk", "1.2")),
              R"({"appVersion":"1.2","deviceLabel":"Desk","email":" A@b.c ","password":"pw"})");
    EXPECT_EQ(encoded(RegisterRequest("a@b.c", "pw", "Ada", std::nullopt, std::nullopt)),
              R"({"displayName":"Ada","email":"a@b.c","password":"pw"})");
    EXPECT_EQ(encoded(RefreshRequest("r")), R"({"refreshToken":"r"})");

    const RegisterRequest full("a@b.c", "pw", "Ada", "Desk", "1.2");
    EXPECT_EQ(plainDecoder().decode<RegisterRequest>(encoded(full)), full);
    // An empty device label is not the same as none: the first is a present value, the second is
    // left out of the JSON.
    EXPECT_NE(LoginRequest("a", "p", std::nullopt, std::nullopt), LoginRequest("a", "p", "", std::nullopt));
}

TEST(AccountSessionPageTest, ReadsRequiredAndOptionalFields)
{
    // The unknown key "extra" must be ignored, and the missing optional fields must come out as
    // nullopt, as the comparison below shows.
    const std::string summary = R"({"id":"s1","accessTokenCount":2,"isCurrent":true,"extra":1})";
    const auto page = plainDecoder().decode<UserSessionPage>(R"({"items":[)" + summary +
                                                             R"(],"metadata":{"page":1,"per":20,"total":1}})");
    ASSERT_EQ(page.items().size(), 1u);
    EXPECT_EQ(page.items()[0],
              UserSessionSummary("s1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2, true));
    EXPECT_EQ(page.metadata(), UserSessionPageMetadata(1, 20, 1, std::nullopt));
    EXPECT_EQ(plainDecoder().decode<UserSessionPage>(encoded(page)), page);
    EXPECT_EQ(encoded(page.metadata()), R"({"page":1,"per":20,"total":1})");

    // Through the repositories' decoder the server's snake_case keys are read.
    const auto converted = snakeCaseDecoder().decode<UserSessionPage>(
        R"({"items":[{"device_label":"Desk","access_token_count":1,"is_current":false,"last_used_at":5}],)"
        R"("metadata":{"page":2,"per":10,"total":11,"page_count":2}})");
    // This item carries no identifier and still decodes, so a summary's id is optional.
    EXPECT_EQ(converted.items()[0].deviceLabel(), "Desk");
    EXPECT_EQ(converted.metadata().pageCount(), 2);

    const auto decode = [](const std::string& json) { plainDecoder().decode<UserSessionPage>(json); };
    EXPECT_EQ(failureKind([&] { decode(R"({"items":[],"metadata":{"page":1,"per":20}})"); }),
              DecodingError::Kind::keyNotFound);
    // One bad item fails the whole page, even next to a good one. The count "2" is text and is not
    // converted to a number.
    EXPECT_EQ(failureKind([&] {
                  decode(R"({"items":[)" + summary +
                         R"(,{"accessTokenCount":"2","isCurrent":true}],"metadata":{"page":1,"per":20,"total":2}})");
              }),
              DecodingError::Kind::typeMismatch);
}

TEST(AccountErrorTest, DescriptionsAreTheUserFacingTexts)
{
    // A validation message is shown exactly as given, even when empty; the network case below
    // carries a prefix.
    EXPECT_EQ(UserAccountError::validation("").description(), "");
    EXPECT_EQ(UserAccountError::validation("Name too long").description(), "Name too long");
    EXPECT_EQ(UserAccountError::network(Architecture::AppError::network("HTTP 500")).description(),
              "Network error: HTTP 500");
    EXPECT_EQ(UserAccountError::unauthorized().description(), "Unauthorized");
    EXPECT_EQ(UserAccountError::unsupportedMedia().description(), "Unsupported media type");
    // The wrapped errors share the message "a" and differ in kind alone, so equality has to look
    // beyond the text.
    EXPECT_NE(UserAccountError::network(Architecture::AppError::network("a")),
              UserAccountError::network(Architecture::AppError::validation("a")));
}

TEST(AccountAdminUpdateTest, ClearingAFieldIsAChange)
{
    using Update = FieldUpdate<std::string>;
    EXPECT_FALSE(AdminUserUpdateRequest(Update::unchanged(), Update::unchanged(), Update::unchanged()).hasChanges());
    // FieldUpdate has three states: leave alone, set to a value, and set to nothing. The last one
    // must reach the server as a change, so it may not be folded into "unchanged".
    EXPECT_TRUE(AdminUserUpdateRequest(Update::unchanged(), Update::set(std::nullopt), Update::unchanged()).hasChanges());
    EXPECT_NE(Update::set(std::nullopt), Update::unchanged());
    EXPECT_EQ(Update::set(std::nullopt), Update::set(std::nullopt));
    EXPECT_NE(Update::set("a"), Update::set(std::nullopt));
}

TEST(AccountUserDTOTest, ReadsLenientlyAndMapsUnchanged)
{
    // The null under is_admin makes the reader fall back to isAdmin. The blanks in the email and
    // the image text that is no URL are there to show that neither decoding nor mapping alters or
    // checks them.
    const std::string rest = R"("email":" a@b.c ","is_admin":null,"isAdmin":true,"profileImageUrl":"not a url")";
    const UserDTO dto = plainDecoder().decode<UserDTO>(std::string(R"({"id":")") + idText + "\"," + rest + "}");
    EXPECT_TRUE(dto.isAdmin());
    const User user = UserDTOMapper().domain(dto);
    EXPECT_EQ(user, User(sampleID(), " a@b.c ", std::nullopt, true, "not a url", std::nullopt, std::nullopt));

    EXPECT_EQ(failureKind([&] { plainDecoder().decode<UserDTO>("{" + rest + "}"); }), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(failureKind([&] { plainDecoder().decode<UserDTO>(R"({"id":null,)" + rest + "}"); }),
              DecodingError::Kind::valueNotFound);
    // Both the identifier and is_admin are wrong here. The kind belongs to the identifier, so its
    // error is the one reported; is_admin alone would give typeMismatch.
    EXPECT_EQ(failureKind([&] { plainDecoder().decode<UserDTO>(R"({"id":"x","email":"e","is_admin":"yes"})"); }),
              DecodingError::Kind::dataCorrupted);

    // The public record has an optional identifier, read after trimming blanks.
    const auto publicID = [&](const std::string& idJSON) {
        return plainDecoder().decode<UserPublicDTO>(R"({"id":)" + idJSON + "," + rest + "}").id();
    };
    EXPECT_EQ(publicID("null"), std::nullopt);
    // The doubled backslash puts the JSON escape for a line break into the text, so the identifier
    // has a blank before it and a line break after it.
    EXPECT_EQ(publicID(std::string("\" ") + idText + "\\n\""), sampleID());
    // Text that is no identifier becomes an absent one instead of an error, unlike in UserDTO. The
    // loop below shows that this leniency ends at text: a number, object, array or boolean still
    // fails.
    EXPECT_EQ(publicID("\"nope\""), std::nullopt);
    for (const char* notText : {"42", R"({"uuid":"x"})", "[]", "true"}) {
        SCOPED_TRACE(notText);
        EXPECT_EQ(failureKind([&] { publicID(notText); }), DecodingError::Kind::typeMismatch);
    }
    EXPECT_EQ(failureKind([&] { plainDecoder().decode<UserPublicDTO>(R"({"email":"e","is_admin":"true"})"); }),
              DecodingError::Kind::typeMismatch);

    const UserPublicDTO anonymous(std::nullopt, "e", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt);
    // The public record writes isAdmin in camelCase under default keys, whereas UserDTO below
    // writes is_admin.
    EXPECT_EQ(encoded(anonymous), R"({"email":"e","isAdmin":false})");
    // The second argument is a fallback identifier, used when the record has none; the identified
    // record below keeps its own.
    EXPECT_EQ(UserPublicDTOMapper().domain(anonymous, uuidOf(7)).id(), uuidOf(7));
    const UserPublicDTO identified(sampleID(), "e", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(UserPublicDTOMapper().domain(identified, uuidOf(7)).id(), sampleID());

    const UserDTO minimal(sampleID(), "e", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(encoded(minimal), std::string(R"({"email":"e","id":")") + idText + R"(","is_admin":false})");
    for (const auto keys : {KeyEncodingStrategy::useDefaultKeys, KeyEncodingStrategy::convertToSnakeCase}) {
        EXPECT_EQ(snakeCaseDecoder().decode<UserDTO>(encoded(dto, keys)), dto);
        // With converted keys the public record is written with is_admin, and the plain decoder
        // can still read it because it accepts both spellings.
        EXPECT_EQ(plainDecoder().decode<UserPublicDTO>(encoded(identified, keys)), identified);
    }
}

// What the user reads when a reply about an account does not fit: the type named is the one
// the account record expects there.
TEST(AccountWireRecordTest, DecodingFailuresNameTheExpectedType)
{
    const std::string rest = R"("email":"e@x.io","is_admin":false)";
    // Follows the path from a thrown decoding error to the text shown to the user. If nothing is
    // thrown it returns "decoded", which matches no expected text, so the comparison fails.
    const auto described = [](const std::function<void()>& decode) -> std::string {
        try {
            decode();
        } catch (...) {
            // std::current_exception() has to be called inside the handler; outside it there is no
            // exception to wrap.
            return appError(VantrelNetwork::NetworkError::decoding(std::current_exception())).description();
        }
        return "decoded";
    };
    // The type named is the field's own: a number under id is reported against UUID, although the
    // explanation says a string was expected. A failure at the top level has no key, so its path
    // reads <root>.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { plainDecoder().decode<UserPublicDTO>(R"({"id":42,)" + rest + "}"); },
         "Network error: Decoding type mismatch for UUID at id: Expected to decode a string but found a number instead."},
        {[&] { plainDecoder().decode<UserDTO>(R"({"id":{"value":"x"},)" + rest + "}"); },
         "Network error: Decoding type mismatch for UUID at id: Expected to decode a string but found an object "
         "instead."},
        {[&] { plainDecoder().decode<UserPublicDTO>(R"({"email":null,"is_admin":false})"); },
         "Network error: Decoding value not found for String at email: Expected a string value but found null "
         "instead."},
        {[&] { plainDecoder().decode<UserPublicDTO>("[1]"); },
         "Network error: Decoding type mismatch for UserPublicDTO at <root>: Expected to decode an object but found "
         "an array instead."},
    };
    for (const auto& [decode, text] : cases) {
        EXPECT_EQ(described(decode), text);
    }
}

TEST(AccountUUIDTextTest, ParsesOnlyTheHyphenatedHexadecimalForm)
{
    EXPECT_EQ(AccountCoding::parseUUID(idText), sampleID());
    EXPECT_EQ(AccountCoding::parseUUID("0000000a-0000-0000-0000-00000000000b"), sampleID());
    const std::optional<boost::uuids::uuid> mixed = AccountCoding::parseUUID("01234567-89aB-cDeF-fEdC-bA9876543210");
    ASSERT_TRUE(mixed);
    // Either case is read, even mixed within one text, but the output is upper case throughout.
    EXPECT_EQ(AccountCoding::uuidText(*mixed), "01234567-89AB-CDEF-FEDC-BA9876543210");

    // Each text differs from a valid one in one character or in its length; the characters
    // next to the digit ranges ('/', ':', '@', 'G', '`', 'g') and bytes with the high bit set
    // must not pass for digits.
    const std::string valid = "0000000A-0000-0000-0000-00000000000B";
    // Works on a copy, so each broken text differs from the valid one at a single place and the
    // length stays 36.
    const auto with = [&valid](std::size_t place, char c) {
        std::string text = valid;
        text[place] = c;
        return text;
    };
    // Besides wrong digits, the list has a digit where the hyphen at place 8 belongs, a hyphen at
    // digit place 12, a text one character short, one a character too long, and an empty one. The
    // null character at place 3 stays inside the string, so it tests content and not length.
    for (const std::string& text :
         {with(0, '/'), with(1, ':'), with(7, '@'), with(9, 'G'), with(20, '`'), with(35, 'g'), with(34, '\xC3'),
          with(3, '\0'), with(8, '0'), with(23, '_'), with(12, '-'), std::string(valid, 0, 35), valid + "0",
          std::string()}) {
        EXPECT_FALSE(AccountCoding::parseUUID(text)) << text;
    }

    // Every digit place is read into its own nibble and checked: a digit put at one place lands
    // there alone, and a character next to the digit ranges fails the text at any place.
    const std::string zero = "00000000-0000-0000-0000-000000000000";
    for (std::size_t place = 0; place < zero.size(); ++place) {
        // Places 8, 13, 18 and 23 hold the hyphens, which leaves 32 digit places to test.
        if (zero[place] == '-') {
            continue;
        }
        for (const char digit : {'7', 'a', 'F'}) {
            std::string text = zero;
            text[place] = digit;
            const std::optional<boost::uuids::uuid> id = AccountCoding::parseUUID(text);
            ASSERT_TRUE(id) << text;
            std::string expected = text;
            // Output is upper case, so 'a' at place 7 must come back as "0000000A-" and so on,
            // while '7' is unchanged. The cast to unsigned char is needed because std::toupper is
            // undefined for negative values.
            expected[place] = static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
            EXPECT_EQ(AccountCoding::uuidText(*id), expected);
        }
        for (const char c : {'/', ':', '@', 'G', '`', 'g', '\xC3', '\0', ' '}) {
            std::string text = zero;
            text[place] = c;
            // The character is printed as a number because the null character and the high byte
            // would not be readable in the failure message.
            EXPECT_FALSE(AccountCoding::parseUUID(text)) << place << " " << static_cast<int>(c);
        }
    }
}
