#pragma once

// The person model in tests: the people world with a person to inspect, and helpers to sign in
// and to answer the detail.

#include "client/admin/paging_drivers.h"
#include "client/admin/people_test_world.h"

#include "client/presentation/admin/people/AdminAnalyticsUserDetailViewModel.h"

#include <chrono>
#include <functional>

namespace Vantrel::PeopleTesting {

using DetailAction = AdminAnalyticsUserDetailAction;
using PagingTesting::rowID;

inline User personUser(int number, std::string email, std::optional<std::string> displayName = std::nullopt,
                       bool isAdmin = false, std::optional<std::string> image = std::nullopt)
{
    return User(rowID(number), std::move(email), std::move(displayName), isAdmin, std::move(image), std::nullopt,
                std::nullopt);
}

inline AdminUserDetail detailOf(User user)
{
    return AdminUserDetail(std::move(user),
                           AdminUserStats(std::nullopt, std::nullopt, std::nullopt, 3, std::nullopt, std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt),
                           std::nullopt, std::nullopt);
}

/// Inspects person 1 ("ada@example.test", "Ada"); person 2 is an administrator.
struct PersonWorld : PeopleHarness<AdminAnalyticsUserDetailViewModel> {
    static constexpr int inspected = 1;
    static constexpr int administrator = 2;

    static User ada() { return personUser(inspected, "ada@example.test", std::string("Ada")); }
    static User admin() { return personUser(administrator, "root@example.test", std::string("Root"), true); }

    /// `signedIn`: who is signed in on this computer (none: nobody).
    explicit PersonWorld(std::optional<User> signedIn = admin())
    {
        if (signedIn) {
            signIn(*signedIn);
        }
        make(rowID(inspected), sessionStore, uiTestEnvironment(uiTestMode));
    }

    void signIn(const User& user)
    {
        UserSession session(user, TokenEnvelope("access-" + user.email(), std::nullopt),
                            TokenEnvelope("refresh-" + user.email(), std::nullopt));
        ASSERT_TRUE(Architecture::runUntilComplete(loop, sessionStore->persistSession(std::move(session))));
        quiesce();
    }
    std::optional<User> signedInUser() const
    {
        const auto& session = sessionStore->session().get();
        return session ? std::optional<User>(session->user()) : std::nullopt;
    }
    /// Runs the loop until who is signed in on this computer is as `expected` says (the session
    /// store writes on an executor of its own, so a change lands after the model's answer);
    /// whether it came within ten seconds.
    bool waitForSignedInUser(const std::function<bool(const std::optional<User>&)>& expected)
    {
        return loop.runUntil([&] { return expected(signedInUser()); }, std::chrono::seconds(10));
    }
    /// Runs the loop until the model shows `text` as its toast (an action's last steps run after
    /// its answer is released, on other executors); whether it came within ten seconds.
    bool waitForToast(const std::string& text)
    {
        return until([&] { return model->toastMessage.get() == std::optional<std::string>(text); });
    }

    void loadDetail(const User& user = ada())
    {
        start(DetailAction::load());
        release("detail", detailOf(user));
    }
    template <class Case>
    void startAction()
    {
        start(DetailAction{Case{}});
    }
    void setPasswords(const std::string& password, const std::string& confirmation)
    {
        model->newPasswordInput.set(password);
        model->confirmNewPasswordInput.set(confirmation);
    }
};

inline std::exception_ptr failure(Architecture::AppError error) { return std::make_exception_ptr(std::move(error)); }

} // namespace Vantrel::PeopleTesting
