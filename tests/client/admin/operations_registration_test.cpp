/*
 * Tests the form with which an administrator creates a user account: its validation, the request
 * it sends and the messages and log lines that follow. The validation and error-text rules are
 * called as static functions, while the fixture fills the form fields and sends the register
 * action through a harness that can hold, answer or fail the createUser call. A register passes
 * validation before anything is sent, and a successful creation is final for that model. Tests
 * that need a failure as well as a success therefore run the failure first.
 */
#include "client/admin/operations_test_world.h"

#include "client/presentation/admin/operations/AdminUserRegistrationViewModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::OperationsTesting {
namespace {

using RegistrationModel = AdminUserRegistrationViewModel;
using Architecture::AppError;

std::string repeated(std::string_view piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

User createdPerson(std::string email)
{
    return User(AdminTesting::idOf(3), std::move(email), std::nullopt, false, std::nullopt, std::nullopt, std::nullopt);
}

struct RegistrationTest : ::testing::Test {
    OperationsHarness<RegistrationModel> h;
    RegistrationTest() { h.make(); }

    // Writes all four fields, so nothing typed earlier in the same test is left over. The name
    // defaults to empty because it is optional.
    void type(const std::string& email, const std::string& password, const std::string& confirmation,
              const std::string& name = "")
    {
        h.model->email.set(email);
        h.model->password.set(password);
        h.model->passwordConfirmation.set(confirmation);
        h.model->displayName.set(name);
    }
};

TEST(RegistrationValidation, TheRulesApplyInOrderCountingCharactersForTheMinimumAndBytesForTheMaximum)
{
    const std::string required = "Email and password are required.";
    const std::string invalidEmail = "Enter a valid email address.";
    const std::string tooShort = "Password must be at least 8 characters.";
    const std::string unsupported = "The password contains an unsupported character. Choose another password.";
    const std::string tooLong = "The password is too long. Use a shorter password.";
    const std::string confirm = "Confirm the password before creating this person.";
    // The comparison is by bytes, not by how the text looks: a precomposed accented e and an e
    // with a combining accent count as different passwords.
    const std::string mismatch = "Passwords do not match exactly. Enter the same password in both fields.";
    const std::string ok = "password";
    // Three bytes for one visible character, which keeps the two length rules apart: 7 repeats are
    // 21 bytes but 7 characters and too short, while 8 repeats pass.
    const std::string combined = "e\xCC\x81";  // "e" and a combining acute: one character, two scalars
    struct Case {
        std::string email;
        std::string password;
        std::string confirmation;
        std::string name;
        std::optional<std::string> message;
    };
    // Several rows break more than one rule to pin the order: the 200-character name loses to the
    // missing email, and "nope" is reported before its 5-character password. The maximum is 72
    // bytes, so 25 euro signs fail at 75 bytes despite being 25 characters. The password with a
    // null byte gets an explicit length of 9, since a plain literal would end at the null. The
    // literals before "1234" are split so that the digits are not read as part of the hex escape.
    const std::vector<Case> cases{
        {"", ok, ok, std::string(200, 'n'), required},
        {"  \n", ok, ok, "", required},
        {"a@b.co", "", "", "", required},
        {"nope", "short", "short", "", invalidEmail},
        {"a@b.co", ok, ok, std::string(129, 'n'), "Display name must be 128 characters or fewer."},
        {"a@b.co", repeated(combined, 7), repeated(combined, 7), "", tooShort},
        {"a@b.co", repeated(combined, 8), repeated(combined, 8), "", std::nullopt},
        {"a@b.co", repeated("\xF0\x9F\x98\x80", 8), repeated("\xF0\x9F\x98\x80", 8), "", std::nullopt},
        {"a@b.co", repeated("\xE2\x82\xAC", 25), repeated("\xE2\x82\xAC", 25), "", tooLong},
        {"a@b.co", std::string(72, 'x'), std::string(72, 'x'), "", std::nullopt},
        {"a@b.co", std::string(73, 'x'), std::string(73, 'x'), "", tooLong},
        {"a@b.co", std::string("pass\0word", 9), std::string("pass\0word", 9), "", unsupported},
        {"a@b.co", " pass word ", "", "", confirm},
        {"a@b.co", "caf\xC3\xA9" "1234", "cafe\xCC\x81" "1234", "", mismatch},
        {"a@b.co", "password1", "password2", "", mismatch},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegistrationModel::validationMessage(c.email, c.password, c.confirmation, c.name), c.message)
            << c.email << " / " << c.password.size() << " bytes";
    }
}

TEST(RegistrationValidation, AMissingCreationEndpointAsksForAServerUpdate)
{
    const std::string update =
        "This server needs an update before an administrator can create accounts. Update the server and try again.";
    // The update text needs a not-found error, or a network error whose text reports a 404, in
    // either wording and in capitals too. The same text inside an unknown error is shown
    // unchanged, so the kind of error counts as well as its words.
    EXPECT_EQ(RegistrationModel::creationErrorMessage(AppError::notFound()), update);
    EXPECT_EQ(RegistrationModel::creationErrorMessage(AppError::network("HTTP 404")), update);
    EXPECT_EQ(RegistrationModel::creationErrorMessage(AppError::network("Unexpected STATUS CODE 404")), update);
    EXPECT_EQ(RegistrationModel::creationErrorMessage(AppError::network("HTTP 500")), "Network error: HTTP 500");
    EXPECT_EQ(RegistrationModel::creationErrorMessage(AppError::unknown("HTTP 404")), "HTTP 404");
}

TEST_F(RegistrationTest, ACreationSendsTheNormalizedFormThenEmptiesItAndIgnoresEveryLaterRegister)
{
    type("  INFO@Example.COM \n", "  pass word  ", "  pass word  ", "   ");
    auto registering = h.start(AdminUserRegistrationAction::registerPerson());
    ASSERT_TRUE(h.held("createUser"));
    // The email is trimmed and lower-cased and the blank name is sent as absent, shown as "-". The
    // password keeps its outer spaces, because trimming it would create an account whose password
    // is not the one typed.
    EXPECT_EQ(h.board->heldArguments("createUser"), std::vector<std::string>{"info@example.com|  pass word  |-"});
    EXPECT_EQ(*h.model->email, "  INFO@Example.COM \n") << "the field keeps what was typed until the creation succeeds";
    EXPECT_TRUE(*h.model->isRegistering);
    // The first request is still held, so this one has to be dropped, or the same person would be
    // submitted twice.
    auto second = h.start(AdminUserRegistrationAction::registerPerson());
    EXPECT_EQ(h.callCount("createUser"), 1u);
    h.release("createUser", createdPerson("info@example.com"));
    EXPECT_EQ(*h.model->successMessage, "Created account for info@example.com.");
    EXPECT_EQ(h.model->createdUser->value().email(), "info@example.com");
    // The loop goes over pointers to the fields: the first star reaches the field and the second
    // reads its value.
    for (const auto* field : {&h.model->email, &h.model->password, &h.model->passwordConfirmation, &h.model->displayName}) {
        EXPECT_EQ(**field, "");
    }
    EXPECT_EQ(h.lines(), std::vector<std::string>{"INFO Admin created user: info@example.com"});

    // The form is filled with valid input again, so validation cannot be what stops the request;
    // the user already created is.
    type("other@example.com", "password", "password");
    h.send(AdminUserRegistrationAction::registerPerson());
    EXPECT_EQ(h.callCount("createUser"), 1u) << "created: register is ignored from here on";
}

TEST_F(RegistrationTest, InvalidInputSendsNothingAndAFailedCreationKeepsTheForm)
{
    type("", "password", "password", std::string(300, 'n'));
    h.send(AdminUserRegistrationAction::registerPerson());
    EXPECT_EQ(*h.model->errorMessage, "Email and password are required.");
    EXPECT_TRUE(h.board->calls().empty());
    EXPECT_TRUE(h.lines().empty());

    type("ada@example.com", "password", "password", " Ada ");
    h.board->answerWithError("createUser", failureOf(AppError::notFound()));
    h.send(AdminUserRegistrationAction::registerPerson());
    // The name is trimmed before sending, so " Ada " arrives as "Ada".
    EXPECT_EQ(h.board->calls("createUser"), std::vector<std::string>{"createUser ada@example.com|password|Ada"});
    EXPECT_EQ(*h.model->errorMessage,
              "This server needs an update before an administrator can create accounts. Update the server and try again.");
    EXPECT_EQ(*h.model->email, "ada@example.com");
    // The log keeps the error's own text, while the form shows the advice to update the server.
    EXPECT_EQ(h.lines().back(), "ERROR Admin user registration failed: Resource not found");

    h.board->answerWithError("createUser", refused());
    h.send(AdminUserRegistrationAction::registerPerson());
    EXPECT_EQ(*h.model->errorMessage, "Network error: Admin access required");
    EXPECT_FALSE(h.model->createdUser->has_value());

    // The rest of the form survived the failed requests, so emptying this one field is enough to
    // bring up the confirmation message.
    h.model->passwordConfirmation.set("");
    h.send(AdminUserRegistrationAction::registerPerson());
    EXPECT_EQ(*h.model->errorMessage, "Confirm the password before creating this person.")
        << "a failed validation after a failed request replaces the text";
}

TEST_F(RegistrationTest, ATypedPasswordAppearsInNoLogLine)
{
    const std::string canary = "Canary-Pass-7731";
    type("ada@example.com", canary, canary);
    h.board->answerWithError("createUser", failureOf(AppError::network("HTTP 500")));
    h.send(AdminUserRegistrationAction::registerPerson());
    // The failure goes first because no register is accepted after a success. Together the two
    // runs cover the error line and the success line.
    h.board->answerWith("createUser", createdPerson("ada@example.com"));
    h.send(AdminUserRegistrationAction::registerPerson());
    ASSERT_TRUE(h.model->createdUser->has_value());
    std::vector<std::string> lines = h.lines();
    const std::vector<std::string> useCaseLines = h.useCaseLogger->lines();
    lines.insert(lines.end(), useCaseLines.begin(), useCaseLines.end());
    // Without any lines the loop below would pass without checking anything.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(canary), std::string::npos) << line;
    }
}

} // namespace
} // namespace Vantrel::OperationsTesting
