// The person model's detail and account form.

#include "client/admin/people_person_world.h"

#include <gtest/gtest.h>

namespace Vantrel::PeopleTesting {
namespace {

using Architecture::AppError;
using A = DetailAction;

// A failed load does not count as loaded, so the next load asks the server again; once a detail
// has arrived, a further load is ignored and a refresh is the way to ask again.
TEST(AdminPersonDetail, LoadsOnceAfterASuccessAndAgainAfterAFailure)
{
    PersonWorld world;
    world.start(A::load());
    world.fail("detail", failure(AppError::unknown("offline")));
    EXPECT_EQ(world.model->detailErrorMessage.get(), "offline");
    EXPECT_FALSE(world.model->isLoadingDetail.get());
    EXPECT_EQ(world.lines(), std::vector<std::string>{"ERROR Failed to load admin analytics user detail: offline"});

    world.loadDetail();
    EXPECT_EQ(world.model->detail.get(), detailOf(PersonWorld::ada()));
    EXPECT_EQ(world.model->detailErrorMessage.get(), std::nullopt);
    EXPECT_EQ(world.model->emailInput.get(), "ada@example.test");
    EXPECT_EQ(world.model->displayNameInput.get(), "Ada");
    // Neither load reaches the repository: the count stays at 2, the failed call plus the
    // successful one.
    world.startAction<A::LoadDetail>();
    world.start(A::load());
    EXPECT_EQ(world.callCount("detail"), 2u);

    // The first refresh makes call 3 and stays held on the switchboard, so the second finds it
    // still running.
    world.startAction<A::RefreshDetail>();
    world.startAction<A::RefreshDetail>();
    EXPECT_EQ(world.callCount("detail"), 3u) << "a refresh during a load does nothing";
    world.fail("detail", failure(AppError::network("down")));
    EXPECT_EQ(world.model->detail.get(), detailOf(PersonWorld::ada())) << "a failed refresh keeps the detail";
    EXPECT_EQ(world.model->detailErrorMessage.get(), "Network error: down");
}

// Unsaved changes are measured against a baseline taken at the first begin, while a discard goes
// back to the latest loaded detail.
TEST(AdminPersonDetail, EditingKeepsItsBaselineAndTheInputsAsTyped)
{
    PersonWorld world;
    world.loadDetail();
    EXPECT_FALSE(world.model->hasUnsavedAccountChanges());
    world.startAction<A::BeginAccountEditing>();
    world.model->emailInput.set("grace@example.test");
    // Had this begin taken a new baseline, the typed address would be part of it and no change
    // would be left to report.
    world.startAction<A::BeginAccountEditing>();
    EXPECT_TRUE(world.model->hasUnsavedAccountChanges()) << "a second begin keeps the first baseline";
    EXPECT_EQ(world.model->emailInput.get(), "grace@example.test");

    world.startAction<A::RefreshDetail>();
    // The answer differs from both the first detail and the typed text, so the checks below can
    // tell which of the three each value came from.
    world.release("detail", detailOf(personUser(1, "new@example.test", std::string("New"))));
    EXPECT_EQ(world.model->detail.get()->user.email(), "new@example.test");
    EXPECT_EQ(world.model->emailInput.get(), "grace@example.test") << "a reload while editing keeps the inputs";

    world.model->accountErrorMessage.set("left over");
    world.startAction<A::DiscardAccountChanges>();
    EXPECT_FALSE(world.model->isEditingAccount.get());
    EXPECT_FALSE(world.model->hasUnsavedAccountChanges());
    EXPECT_EQ(world.model->emailInput.get(), "new@example.test");
    world.model->displayNameInput.set("typed");
    world.model->accountErrorMessage.set("left over");
    world.startAction<A::DiscardAccountChanges>();
    EXPECT_EQ(world.model->displayNameInput.get(), "New") << "discard outside edit mode re-syncs";
    EXPECT_EQ(world.model->accountErrorMessage.get(), std::nullopt);
}

// Each case stores one user, types three inputs and states the request that should follow. Typed
// text is trimmed, and the e-mail also lower-cased, before it is compared with the stored value; a
// field that comes out equal is sent as unchanged.
TEST(AdminPersonDetail, SaveSendsOnlyTheChangedFields)
{
    struct Case {
        const char* name;
        User stored;
        std::string email;
        std::string displayName;
        std::string image;
        std::optional<std::string> sent;
    };
    const Case cases[] = {
        {"letter case of the e-mail only", PersonWorld::ada(), " ADA@Example.TEST ", "Ada", "", std::nullopt},
        {"nothing changed", PersonWorld::ada(), "ada@example.test", " Ada ", " ", std::nullopt},
        {"a cleared display name", PersonWorld::ada(), "ada@example.test", "  ", "",
         "email=unchanged name=set() image=unchanged"},
        {"a stored name with spaces around it", personUser(1, "ada@example.test", std::string(" Ada ")),
         "ada@example.test", " Ada ", "", "email=unchanged name=set(Ada) image=unchanged"},
        {"a new e-mail, lower-cased and trimmed", PersonWorld::ada(), " Grace@Example.test", "Ada",
         "/profile-images/g.jpg", "email=set(grace@example.test) name=unchanged image=set(/profile-images/g.jpg)"},
        {"an empty e-mail", PersonWorld::ada(), "", "Other", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PersonWorld world;
        world.loadDetail(c.stored);
        world.startAction<A::BeginAccountEditing>();
        world.model->emailInput.set(c.email);
        world.model->displayNameInput.set(c.displayName);
        world.model->profileImageURLInput.set(c.image);
        EXPECT_EQ(world.model->canSaveAccountChanges(), c.sent.has_value());
        world.startAction<A::SaveAccountChanges>();
        if (!c.sent) {
            EXPECT_EQ(world.callCount("updateUser"), 0u);
            continue;
        }
        ASSERT_EQ(world.arguments("updateUser"), std::vector<std::string>{idText(rowID(1)) + " " + *c.sent});
        EXPECT_TRUE(world.model->isSavingAccount.get());
        world.release("updateUser", personUser(1, "stored@example.test", std::string("Stored")));
        EXPECT_FALSE(world.model->isSavingAccount.get());
        EXPECT_FALSE(world.model->isEditingAccount.get());
        EXPECT_EQ(world.model->emailInput.get(), "stored@example.test") << "the inputs show what the server stored";
        EXPECT_EQ(world.model->toastMessage.get(), "User account updated");
        world.startAction<A::DismissToast>();
        EXPECT_EQ(world.model->toastMessage.get(), std::nullopt);
    }
}

TEST(AdminPersonDetail, SaveGuardsAndFailures)
{
    PersonWorld world;
    world.loadDetail();
    // This call is left unanswered, so the admin-access change keeps running to the end of the
    // test. It turns canSaveAccountChanges() false, but it does not stop the save action itself.
    world.startAction<A::ToggleAdminAccess>();
    world.startAction<A::BeginAccountEditing>();
    world.model->displayNameInput.set("Countess");
    EXPECT_FALSE(world.model->canSaveAccountChanges()) << "an admin-access change runs";
    world.startAction<A::SaveAccountChanges>();
    EXPECT_EQ(world.callCount("updateUser"), 1u) << "the save goes ahead anyway";

    // The address is checked before the running save is, so the message appears although the first
    // call is still held.
    world.model->emailInput.set("not an address");
    world.startAction<A::SaveAccountChanges>();
    EXPECT_EQ(world.model->accountErrorMessage.get(), "Enter a valid email address.") << "even while a save runs";
    world.model->emailInput.set("ada@example.test");
    world.model->displayNameInput.set("Countess Ada");
    world.startAction<A::SaveAccountChanges>();
    EXPECT_EQ(world.callCount("updateUser"), 1u) << "one save at a time";

    // The held request carried "Countess"; the failure must leave the later text "Countess Ada" in
    // the input.
    world.fail("updateUser", failure(AppError::validation("Email taken")));
    EXPECT_EQ(world.model->accountErrorMessage.get(), "Validation error: Email taken");
    EXPECT_TRUE(world.model->isEditingAccount.get());
    EXPECT_EQ(world.model->displayNameInput.get(), "Countess Ada");
    EXPECT_EQ(world.lines().back(),
              "ERROR Failed to update admin user detail id=" + idText(rowID(1)) + ": Validation error: Email taken");
}

// Person 1 is inspected throughout; the signed-in user is person 1, then person 2, then nobody. A
// loaded or saved detail reaches the session when both are the same person, and a save of person 1
// leaves person 2's session as it was.
TEST(AdminPersonDetail, OnlyTheSignedInAdministratorsOwnStoredUserFollows)
{
    {
        PersonWorld world(PersonWorld::ada());
        world.loadDetail(personUser(1, "ada@example.test", std::string("Loaded")));
        EXPECT_TRUE(world.model->isInspectingCurrentUser());
        EXPECT_TRUE(world.waitForSignedInUser(
            [](const std::optional<User>& user) { return user && user->displayName() == "Loaded"; }));
        world.startAction<A::BeginAccountEditing>();
        world.model->displayNameInput.set("Saved");
        world.startAction<A::SaveAccountChanges>();
        world.release("updateUser", personUser(1, "ada@example.test", std::string("Saved")));
        EXPECT_TRUE(world.waitForSignedInUser(
            [](const std::optional<User>& user) { return user && user->displayName() == "Saved"; }));
    }
    {
        PersonWorld world;
        world.loadDetail();
        EXPECT_FALSE(world.model->isInspectingCurrentUser());
        world.startAction<A::BeginAccountEditing>();
        world.model->displayNameInput.set("Saved");
        world.startAction<A::SaveAccountChanges>();
        world.release("updateUser", personUser(1, "ada@example.test", std::string("Saved")));
        EXPECT_EQ(world.signedInUser(), PersonWorld::admin());
    }
    {
        PersonWorld world(std::nullopt);
        EXPECT_FALSE(world.model->isInspectingCurrentUser());
    }
}

TEST(AdminPersonDetail, UITestModeShowsTheFixturePersonOverTheInputs)
{
    PersonWorld world;
    *world.uiTestMode = true;
    // The flag was switched on after the model was made; the environment lookup reads the shared
    // flag at each call, so it takes effect from here on.
    world.startAction<A::BeginAccountEditing>();
    world.model->emailInput.set("typed@example.test");
    world.start(A::load());
    ASSERT_TRUE(world.model->detail->has_value());
    const User& user = world.model->detail.get()->user;
    EXPECT_EQ(user.displayName(), "UI Admin");
    EXPECT_EQ(user.profileImageURL(), "/profile-images/ui-admin.jpg");
    // 2,592,000 seconds are 30 days of 86,400 seconds, counted back from the test clock.
    EXPECT_EQ(user.createdAt(), HomeTesting::homeNow() - std::chrono::seconds(2'592'000));
    EXPECT_EQ(world.model->detail.get()->lastEpisode->episodeTitle, "Fixture Episode");
    EXPECT_EQ(world.model->emailInput.get(), user.email()) << "even in edit mode";
    EXPECT_EQ(world.callCount("detail"), 0u);

    // A changed field is needed here, since a save with nothing changed would send no request.
    world.model->displayNameInput.set("Renamed");
    world.startAction<A::SaveAccountChanges>();
    EXPECT_EQ(world.callCount("updateUser"), 1u) << "a save still calls the server";
}

} // namespace
} // namespace Vantrel::PeopleTesting
