/*
 * Compares the user-facing text of the listed MacApplicationIssue values with a fixed table,
 * through both message() and the description of MacApplicationIssueError.
 */
#include "shell/services/MacApplicationIssue.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Vantrel {
namespace {

TEST(MacApplicationIssueTest, EveryIssueHasItsText)
{
    using Issue = MacApplicationIssue;
    const std::vector<std::pair<Issue, const char*>> texts = {
        {Issue::invalidLogin, "Enter your email and password."},
        {Issue::loginFailed, "Sign-in failed. Check your details and try again."},
        {Issue::connectionFailed, "The server could not be reached. Please try again."},
        {Issue::persistenceFailed, "Your account could not be saved securely. Please try again."},
        {Issue::credentialsUnavailable,
         "Your saved credentials are temporarily unavailable. Unlock your keyring, then try again."},
        {Issue::signOutFailed, "You are signed out on this computer, but the server session could not be closed."},
        {Issue::catalogFailed, "Movies could not be loaded. Check your connection and try again."},
    };
    // Both routes must give the same wording, so a change to a text has to be made in the table
    // too. The table is kept by hand: a new issue is covered once it has a row.
    for (const auto& [issue, text] : texts) {
        EXPECT_EQ(message(issue), text);
        EXPECT_EQ(MacApplicationIssueError(issue).description(), text);
    }
}

} // namespace
} // namespace Vantrel
