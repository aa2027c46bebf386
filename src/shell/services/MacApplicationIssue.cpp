/*
 * Gives each shell issue the sentence the user reads, and lets the same enumerator be thrown as an
 * error. The error object stores just the enumerator; its code and its description are worked out
 * from it on request, so the text has one source.
 */
#include "shell/services/MacApplicationIssue.h"

namespace Vantrel {

std::string_view message(MacApplicationIssue issue) noexcept
{
    switch (issue) {
    case MacApplicationIssue::invalidLogin:
        return "Enter your email and password.";
    case MacApplicationIssue::loginFailed:
        return "Sign-in failed. Check your details and try again.";
    case MacApplicationIssue::connectionFailed:
        return "The server could not be reached. Please try again.";
    case MacApplicationIssue::persistenceFailed:
        return "Your account could not be saved securely. Please try again.";
    case MacApplicationIssue::credentialsUnavailable:
        return "Your saved credentials are temporarily unavailable. Unlock your keyring, then try again.";
    case MacApplicationIssue::signOutFailed:
        return "You are signed out on this computer, but the server session could not be closed.";
    case MacApplicationIssue::catalogFailed:
        return "Movies could not be loaded. Check your connection and try again.";
    }
    // The switch has no default, so a compiler can warn when a new enumerator lacks a text; a
    // value outside the enumeration yields an empty view.
    return {};
}

std::string MacApplicationIssueError::domain() const
{
    return "MacApplicationModel.Issue";
}

std::int64_t MacApplicationIssueError::code() const
{
    // The position is the code: invalidLogin gives 0 and catalogFailed 6, so inserting or
    // reordering enumerators changes the codes of those behind them.
    return static_cast<std::int64_t>(issue_);
}

std::string MacApplicationIssueError::description() const
{
    return std::string(message(issue_));
}

} // namespace Vantrel
