#pragma once

#include "architecture/runtime/Error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The user-facing issues of the application shell, in this order. The application model and
/// each window model hold one of them (or none) as their `error`; `MacApplicationModel::Issue`
/// is this enumeration.
enum class MacApplicationIssue {
    invalidLogin,
    loginFailed,
    connectionFailed,
    persistenceFailed,
    credentialsUnavailable,
    signOutFailed,
    catalogFailed,
};

/// The user text of an issue.
std::string_view message(MacApplicationIssue issue) noexcept;

/// An issue thrown as an error (the test host's sign-in fails with `loginFailed`). Domain
/// "MacApplicationModel.Issue", code the case's position, description its message.
class MacApplicationIssueError final : public Architecture::Error {
public:
    explicit MacApplicationIssueError(MacApplicationIssue issue) noexcept : issue_(issue) {}

    MacApplicationIssue issue() const noexcept { return issue_; }

    std::string domain() const override;
    std::int64_t code() const override;
    std::string description() const override;

private:
    MacApplicationIssue issue_;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::MacApplicationIssue> {
    std::size_t operator()(Vantrel::MacApplicationIssue issue) const noexcept
    {
        return std::hash<int>()(static_cast<int>(issue));
    }
};
