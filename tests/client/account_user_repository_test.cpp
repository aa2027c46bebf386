/*
 * Runs RemoteUserRepository against a loopback HTTP server and compares both directions: the
 * method, path, headers and body that arrive, and the value or error that comes back. A test first
 * registers replies on the server, then calls the repository through blockingWait, and last reads
 * the recorded requests. Where the exact bytes matter, it builds the request value directly with a
 * fixed boundary and sends nothing. The last test puts a UserUseCase on top, to follow a refusal
 * from the HTTP status to the error and log line the caller sees.
 */
#include "account_loopback.h"
#include "account_test_support.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/data/remote/RemoteUserRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/UserUseCase.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <regex>

using namespace Vantrel;
using namespace Vantrel::AccountTesting;
using Architecture::blockingWait;
using Testing::ScriptedReply;
using VantrelNetwork::Data;
using VantrelNetwork::NetworkError;

namespace AccountUserRepositoryTests {

namespace {

// The response keys are in snake case, which is why the fixture gives the repository the
// snake-case decoder.
constexpr const char* userJSON =
    R"({"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com","display_name":"Ada","profile_image_url":"/img/1.png","updated_at":"2024-05-01T12:30:45Z"})";

// Decodes the very text the server replies with, so the tests compare whole users without
// repeating the fields.
User expectedUser()
{
    return snakeCaseDecoder().decode<User>(std::string(userJSON));
}

// The repository takes its client from api, so api has to be declared first; it is then also
// destroyed last.
struct UserFixture {
    explicit UserFixture(const std::string& basePath = "") : api(basePath) {}
    LoopbackAPI api;
    RemoteUserRepository repository{api.authenticatedClient(), snakeCaseDecoder()};
};

// Builds the expected body of a form with a single part. An empty line separates the part headers
// from the data, and the closing boundary has two more dashes at its end. The disposition is
// inserted as given, so callers must pass it already escaped.
std::string multipartBody(const std::string& boundary, const std::string& disposition, const std::string& type,
                          const std::string& data)
{
    return "--" + boundary + "\r\n" + disposition + "\r\n" + "Content-Type: " + type + "\r\n\r\n" + data + "\r\n--" +
           boundary + "--\r\n";
}

} // namespace

TEST(AccountUserRepositoryTest, ReadsTheAccountAndItsSessions)
{
    UserFixture f;
    // This route has the id in upper case, while the test parses it from lower case further down;
    // the lookup therefore also checks how the id is written into the path.
    f.api.server.on("GET", "/api/users/0000000A-0000-0000-0000-000000000001", ScriptedReply::json(userJSON));
    f.api.server.on("GET", "/api/me", ScriptedReply::json(userJSON));
    // The route is registered without its query, which is checked separately through rawQuery. The
    // last_used_at value has a fraction of a second, so the decoder must accept that form too.
    f.api.server.on("GET", "/api/me/sessions",
                    ScriptedReply::json(R"({"items":[{"id":"s1","device_label":"Desk","access_token_count":2,)"
                                        R"("is_current":true,"last_used_at":"2024-05-01T12:30:45.5Z"}],)"
                                        R"("metadata":{"page":2,"per":20,"total":21,"page_count":2}})"));

    const auto id = *AccountCoding::parseUUID("0000000a-0000-0000-0000-000000000001");
    EXPECT_EQ(blockingWait(f.repository.fetchUser(id)), expectedUser());
    EXPECT_EQ(blockingWait(f.repository.fetchCurrentUser()), expectedUser());
    const UserSessionPage page = blockingWait(f.repository.fetchCurrentUserSessions(2, 20));
    // Fatal on a mismatch, because items()[0] is read next.
    ASSERT_EQ(page.items().size(), 1u);
    EXPECT_EQ(page.items()[0].deviceLabel(), "Desk");
    EXPECT_TRUE(page.items()[0].isCurrent());
    EXPECT_EQ(page.metadata(), UserSessionPageMetadata(2, 20, 21, 2));

    const auto requests = f.api.server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/api/users/0000000A-0000-0000-0000-000000000001");
    EXPECT_EQ(requests[1].path, "/api/me");
    EXPECT_EQ(requests[2].path, "/api/me/sessions");
    EXPECT_EQ(requests[2].rawQuery, "page=2&per=20");
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("Authorization"), "Bearer stored-active");
        EXPECT_EQ(request.body, "");
    }
}

TEST(AccountUserRepositoryTest, ChangesDisplayNameAndPassword)
{
    UserFixture f;
    f.api.server.on("PATCH", "/api/me/display-name", ScriptedReply::json(userJSON));
    // A 204 has no body, so changePassword must finish without trying to decode one.
    f.api.server.on("PATCH", "/api/me/password", ScriptedReply::withStatus(204));

    // An absent name and an empty name are different requests: the first leaves the key out and
    // sends {}, the second sends the key with an empty string.
    EXPECT_EQ(blockingWait(f.repository.updateDisplayName(std::nullopt)), expectedUser());
    EXPECT_EQ(blockingWait(f.repository.updateDisplayName("")), expectedUser());
    EXPECT_EQ(blockingWait(f.repository.updateDisplayName("Ada Lovelace")), expectedUser());
    blockingWait(f.repository.changePassword("old\"pw", "new pw"));

    const auto requests = f.api.server.requests();
    ASSERT_EQ(requests.size(), 4u);
    // Request keys are in camel case although the replies use snake case. The quote inside the old
    // password has to arrive escaped as JSON.
    const std::pair<const char*, const char*> wire[] = {
        {"/api/me/display-name", "{}"},
        {"/api/me/display-name", R"({"displayName":""})"},
        {"/api/me/display-name", R"({"displayName":"Ada Lovelace"})"},
        {"/api/me/password", R"({"currentPassword":"old\"pw","newPassword":"new pw"})"},
    };
    // The assertion above fixes the count at 4, the length of wire, so the index stays in range.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, "PATCH");
        EXPECT_EQ(requests[i].path, wire[i].first);
        EXPECT_EQ(requests[i].body, wire[i].second);
        EXPECT_EQ(requests[i].header("Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(requests[i].header("Authorization"), "Bearer stored-active");
    }
}

TEST(AccountUserRepositoryTest, RevokesOneSessionAndRefusesIdentifiersThatAddressTheAccount)
{
    UserFixture f;
    f.api.server.on("DELETE", "/api/me/sessions/s-1", ScriptedReply::withStatus(204));
    blockingWait(f.repository.revokeCurrentUserSession("s-1"));
    const auto request = f.api.onlyRequest();
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer stored-active");

    // A slash and an ampersand stay inside the one segment.
    const VantrelNetwork::URL base("http://host.invalid/base");
    // Escaped as %2F and %26, the two characters cannot end the segment or start anything new. The
    // path is absolute, so /base from the base URL does not appear in it.
    EXPECT_EQ(RemoteUserRepository::DeleteCurrentUserSessionRequest("a/b&c").asURLRequest(base).url()->percentEncodedPath(),
              "/api/me/sessions/a%2Fb%26c");
    // The percent sign itself is escaped as %25. Left alone, "..%2F" would decode to "../" on the
    // server.
    EXPECT_EQ(RemoteUserRepository::DeleteCurrentUserSessionRequest("..%2F").asURLRequest(base).url()->percentEncodedPath(),
              "/api/me/sessions/..%252F");

    // Escaping cannot help with these ids. An empty id or "." would leave the path of the session
    // list, and ".." would resolve to /api/me/, the account itself, under a DELETE. They must fail
    // as an invalid URL.
    for (const char* id : {"", ".", ".."}) {
        try {
            blockingWait(f.repository.revokeCurrentUserSession(id));
            ADD_FAILURE() << "revoking \"" << id << "\" did not fail";
        } catch (const NetworkError& error) {
            EXPECT_TRUE(error.isInvalidURL()) << error.description();
        }
    }
    // Still just the revocation of s-1, so the three ids were refused before anything was sent.
    EXPECT_EQ(f.api.server.requests().size(), 1u);
}

TEST(AccountUserRepositoryTest, UploadsTheImageAsOneMultipartPart)
{
    // The absolute path replaces the base URL's own path.
    UserFixture f("/base/v1");
    f.api.server.on("POST", "/api/me/profile-image", ScriptedReply::json(userJSON));

    // The server's multipart parser accepts both bodies (it answers 400 to a malformed one).
    const std::string image("\x89PNG\r\n\x00\xFF", 8);
    // The explicit length of 8 keeps the zero byte, at which a plain C string would end. The image
    // also contains a CRLF, so the body has to survive data that looks like a line end.
    EXPECT_EQ(blockingWait(f.repository.uploadProfileImage(Data(image), "me.png", "image/png")), expectedUser());
    blockingWait(f.repository.uploadProfileImage(Data(), "empty.png", "image/png"));

    const auto requests = f.api.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    std::vector<std::string> boundaries;
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/me/profile-image");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("Authorization"), "Bearer stored-active");
        // Kept in a named variable because match holds iterators into it; regex_match does not
        // accept a temporary string here.
        const std::string contentType = request.header("Content-Type");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(contentType, match,
                                     std::regex("multipart/form-data; boundary=(Boundary-[0-9A-F]{8}-[0-9A-F]{4}-"
                                                "[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})")))
            << contentType;
        boundaries.push_back(match[1]);
    }
    // Each upload must draw a new boundary.
    EXPECT_NE(boundaries[0], boundaries[1]);

    // The exact bytes (the loopback server keeps only the parsed parts of a multipart body).
    using Upload = RemoteUserRepository::UploadProfileImageRequest;
    const VantrelNetwork::URL base("http://host.invalid/base/");
    // With the boundary passed in, the body is predictable and can be compared byte for byte.
    const auto built = Upload("me.png", "image/png", Data(image), "Boundary-X", "/api/me/profile-image").asURLRequest(base);
    EXPECT_EQ(built.url()->absoluteString(), "http://host.invalid/api/me/profile-image");
    EXPECT_EQ(built.headerValue("Content-Type"), "multipart/form-data; boundary=Boundary-X");
    EXPECT_EQ(built.timeoutInterval(), 60.0);
    EXPECT_EQ(built.httpBody()->bytes(),
              multipartBody("Boundary-X", R"(Content-Disposition: form-data; name="file"; filename="me.png")",
                            "image/png", image));
    // An empty image: three CRLFs in a row, then the closing line.
    EXPECT_EQ(Upload("e.png", "image/png", Data(), "B", "/api/me/profile-image").asURLRequest(base).httpBody()->bytes(),
              "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"e.png\"\r\n"
              "Content-Type: image/png\r\n\r\n\r\n--B--\r\n");
}

// A file name or media type must not be able to add part headers of its own.
TEST(AccountUserRepositoryTest, UploadEscapesQuotesAndRefusesControlCharacters)
{
    using Upload = RemoteUserRepository::UploadProfileImageRequest;
    const VantrelNetwork::URL base("http://host.invalid");
    // Quotes and backslashes each get a backslash in front, so a"b\c.png is sent as a\"b\\c.png
    // and the quoted file name cannot end early.
    EXPECT_EQ(Upload(R"(a"b\c.png)", "image/png", Data(), "B", "/api/me/profile-image").asURLRequest(base).httpBody()->bytes(),
              multipartBody("B", R"(Content-Disposition: form-data; name="file"; filename="a\"b\\c.png")", "image/png",
                            ""));

    UserFixture f;
    // With this route in place an upload that was not refused would succeed and run into the
    // ADD_FAILURE below.
    f.api.server.on("POST", "/api/me/profile-image", ScriptedReply::json(userJSON));
    struct Case {
        std::string fileName;
        std::string mimeType;
        std::string message;
    };
    const std::string badName = "The profile image's file name contains a line break or another control character.";
    const std::string badType = "The profile image's media type contains a line break or another control character.";
    // Covers CRLF, a lone line feed after a quote, and a zero byte. The strings with a zero byte
    // need their length spelled out, 6 for the name and 9 + 1 = 10 for the type, or they would be
    // cut off before it.
    const Case refused[] = {
        {"a.png\r\nContent-Type: text/html", "image/png", badName},
        {"a.png\"\nX: 1", "image/png", badName},
        {std::string("a\0.png", 6), "image/png", badName},
        {"a.png", "image/png\r\nX-Injected: 1", badType},
        {"a.png", std::string("image/png\0", 10), badType},
    };
    for (const Case& c : refused) {
        try {
            blockingWait(f.repository.uploadProfileImage(Data::fromString("x"), c.fileName, c.mimeType));
            ADD_FAILURE() << "upload was not refused";
        } catch (const UserAccountError& error) {
            // The repository reports a validation error whose description is the bare message,
            // with no prefix, so it can be shown as it is. Building the request directly raises a
            // NetworkError instead.
            EXPECT_EQ(error, UserAccountError::validation(c.message));
            EXPECT_EQ(error.description(), c.message);
        }
        // The request value refuses them too, whoever builds it.
        EXPECT_THROW(Upload(c.fileName, c.mimeType, Data(), "B", "/api/me/profile-image").asURLRequest(base), NetworkError);
    }
    // None of the refused uploads may have reached the server.
    EXPECT_TRUE(f.api.server.requests().empty());
}

// Refusals of the account changes reach the profile screen as account errors.
TEST(AccountUserRepositoryTest, RefusedAccountChangesBecomeAccountErrors)
{
    UserFixture f;
    auto logger = std::make_shared<RecordingLogger>();
    // The use case takes shared ownership, so it gets a repository of its own that talks to the
    // same loopback server.
    UserUseCase useCase(std::make_shared<RemoteUserRepository>(f.api.authenticatedClient(), snakeCaseDecoder()), logger);
    f.api.server.on("POST", "/api/me/profile-image", ScriptedReply::withStatus(415));
    f.api.server.on("PATCH", "/api/me/password",
                    ScriptedReply::withStatus(401, R"({"error":true,"reason":"Current password is wrong"})"));
    // The replies are used in order: the first name change gets the 400 with details for one
    // field, the second gets the 500.
    f.api.server.onSequence("PATCH", "/api/me/display-name",
                            {ScriptedReply::withStatus(400, R"({"error":true,"reason":"Invalid input",)"
                                                            R"("metadata":{"displayName":["is too long"]}})"),
                             ScriptedReply::withStatus(500)});
    f.api.server.on("GET", "/api/me", ScriptedReply::withStatus(401, R"({"error":true,"reason":"Unauthorized"})"));

    // Returns the UserAccountError that call throws. An exception of another type is not caught
    // here and fails the test, as does the logic_error when nothing is thrown.
    const auto accountError = [](const std::function<void()>& call) -> UserAccountError {
        try {
            call();
        } catch (const UserAccountError& error) {
            return error;
        }
        throw std::logic_error("no account error");
    };
    EXPECT_EQ(accountError([&] { blockingWait(useCase.uploadProfileImage(Data::fromString("x"), "a.gif", "image/gif")); }),
              UserAccountError::unsupportedMedia());
    EXPECT_EQ(logger->lines().back(), "ERROR Failed to upload profile image: Unsupported media type");
    // Refused by the repository before sending, so the 415 route is not involved. The use case
    // must pass this error on unchanged.
    EXPECT_EQ(accountError([&] {
                  blockingWait(useCase.uploadProfileImage(Data::fromString("x"), "a.png", "image/png\r\nX: 1"));
              }),
              UserAccountError::validation(
                  "The profile image's media type contains a line break or another control character."));
    EXPECT_EQ(accountError([&] { blockingWait(useCase.changePassword("old", "new")); }),
              UserAccountError::unauthorized());
    EXPECT_EQ(logger->lines().back(), "ERROR Password change failed: Unauthorized");
    // The field details from the reply are appended to the reason: "Invalid input" becomes
    // "Invalid input (displayName: is too long)".
    EXPECT_EQ(accountError([&] { blockingWait(useCase.updateDisplayName("x")); }),
              UserAccountError::validation("Validation error: Invalid input (displayName: is too long)"));
    EXPECT_EQ(logger->lines().back(),
              "ERROR Failed to update display name: Validation error: Invalid input (displayName: is too long)");
    // A 500 is not a fault in the input, so it arrives as a wrapped network error.
    EXPECT_EQ(accountError([&] { blockingWait(useCase.updateDisplayName("x")); }),
              UserAccountError::network(Architecture::AppError::network("HTTP 500")));

    // A read keeps the AppError form: this 401 carries the server's reason, while the 401 for the
    // password change became unauthorized.
    try {
        blockingWait(useCase.fetchCurrentUser());
        ADD_FAILURE() << "fetch did not fail";
    } catch (const Architecture::AppError& error) {
        EXPECT_EQ(error, Architecture::AppError::network("Unauthorized"));
    }
    // Goes over the log of all the calls above: neither the current password nor the name of the
    // first uploaded file may occur in it.
    for (const auto& line : logger->lines()) {
        EXPECT_EQ(line.find("old"), std::string::npos) << line;
        EXPECT_EQ(line.find("a.gif"), std::string::npos) << line;
    }
}

} // namespace AccountUserRepositoryTests
