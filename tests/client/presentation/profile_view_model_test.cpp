/*
 * Checks the profile screen's model against recorded requests, the session store and the log.
 * Tests and table rows start from a harness of their own, normally with Ada signed in before the
 * model is built. Most tests send an action, let it finish together with the session work it
 * triggers, and then compare the model's observable values with what the world saw. Tests about
 * overlapping or late results hold a path instead, change something while the request waits, and
 * release it afterwards. Everything is driven by hand on one run loop, so nothing advances unless
 * a test runs that loop.
 */
#include "client/presentation/profile/ProfileViewModel.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/presentation/profile_test_support.h"
#include "support/LoopKeeper.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::Continuation;
using VantrelNetwork::Data;
using VantrelNetwork::URL;

using namespace ProfileTesting;

/// The model in a profile world on a drivable loop.
struct ProfileHarness {
    // Declaration order matters from here on: the loop exists before the executor that uses it,
    // and the executor is installed before the world is built. Destruction runs the other way
    // round.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Testing::LoopKeeper keeper{loop};
    ProfileWorld world;
    // These references are aliases into `world`, not copies. Setting `h.held` changes what the
    // mock client sees, and resetting `store` drops the world's own pointer.
    std::map<std::string, Reply>& replies = world.replies;
    std::vector<std::string>& held = world.held;
    std::map<std::string, Continuation<void>>& waiting = world.waiting;
    std::vector<std::string>& sent = world.sent;
    std::vector<std::string>& bodies = world.bodies;
    std::shared_ptr<AccountTesting::RecordingLogger>& logger = world.logger;
    std::shared_ptr<SessionStore>& store = world.store;
    std::shared_ptr<ProfileViewModel> model;

    // The user is signed in before the model is created, so the model finds a session from its
    // first moment on. Pass `signedIn` false to test it without one.
    explicit ProfileHarness(bool uiTestMode = false, bool uploads = true, bool signedIn = true)
    {
        keeper.watch(world.storage);
        if (signedIn) {
            signIn(adaID, "ada@example.com");
        }
        // The constructor gets only the store and the mode; the use cases, upload capability and
        // logger come from the dependency context in whose scope it runs.
        model = world.dependencies(uploads).scope([&] { return std::make_shared<ProfileViewModel>(store, uiTestMode); });
    }
    // Gives up the model, the store and the storage, users before what they use, and only then
    // lets the keeper wait. This has to happen in the destructor's body, while the loop and the
    // main executor are still alive.
    ~ProfileHarness()
    {
        model.reset();
        store.reset();
        world.storage.reset();
        keeper.wait();
    }

    // Also called in the middle of a test to replace the signed-in user. A failed assertion leaves
    // only this function, not the test that called it.
    void signIn(boost::uuids::uuid id, std::string email)
    {
        ASSERT_TRUE(Architecture::runUntilComplete(loop, store->persistSession(ProfileWorld::sessionOf(id, std::move(email)))));
        loop.runUntilIdle();
    }
    // For actions that can finish by themselves. An action waiting on a held path would never
    // complete here; use `start` and `release` for those.
    void send(ProfileAction action)
    {
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)));
        settle();
    }
    /// Lets the session store's own tasks (user updates, clearing) reach the storage and come
    /// back: the storage is serial, so a read queued behind them returns after them.
    void settle()
    {
        // One round passes the loop and the storage once. Work started by the result of one round
        // is picked up by the next, and the last run of the loop handles what the final read left
        // queued.
        for (int round = 0; round < 3; ++round) {
            loop.runUntilIdle();
            Architecture::runUntilComplete(loop, world.storage->currentSession());
        }
        loop.runUntilIdle();
    }
    /// Starts the action and runs until it waits on a held path.
    void start(ProfileAction action, const std::string& path)
    {
        // Submits without waiting for the end, because the action cannot end before `release`. The
        // path must already be in `held`; otherwise the condition never turns true and the
        // assertion below fails after ten seconds.
        model->submitAction(std::move(action));
        loop.runUntil([&] { return waiting.count(path) != 0; }, std::chrono::seconds(10));
        ASSERT_EQ(waiting.count(path), 1u);
    }
    // The counterpart of `start`: fails if no request waits on the path, then lets the action and
    // the session work it causes run out.
    void release(const std::string& path)
    {
        ASSERT_TRUE(world.resume(path));
        settle();
    }
    /// The model's own lines: those written from its source file.
    std::vector<std::string> modelLines() const
    {
        std::vector<std::string> lines;
        // The logger also receives the use cases' lines, so records are told apart by the source
        // file they were written from. A kept line reads like "ERROR Failed loading profile: ...",
        // with the level in front.
        for (const auto& record : logger->records()) {
            if (std::string_view(record.source.file).ends_with("ProfileViewModel.cpp")) {
                lines.push_back(std::string(Architecture::label(record.level)) + " " + record.message);
            }
        }
        return lines;
    }
    std::optional<boost::uuids::uuid> signedInUser() const { return world.signedInUser(); }
    // Empty both when nobody is signed in and when the user has no name; combine it with
    // `signedInUser` where the difference matters.
    std::optional<std::string> storedDisplayName() const
    {
        const auto& session = *store->session();
        return session ? session->user().displayName() : std::nullopt;
    }
    // Writes the three inputs directly, without sending any action.
    void typePasswords(std::string current, std::string fresh, std::string confirmation)
    {
        model->currentPassword.set(std::move(current));
        model->newPassword.set(std::move(fresh));
        model->confirmPassword.set(std::move(confirmation));
    }
};

// The session starts without a display name, so the name found in the store at the end of the load
// can only have come from the fetched reply.
TEST(ProfileViewModel, LoadsTheAccountAndHandsItToTheSessionStore)
{
    ProfileHarness h;
    h.send(ProfileAction::load());
    ASSERT_TRUE(h.model->user->has_value());
    EXPECT_EQ((*h.model->user)->email(), "ada@example.com");
    EXPECT_EQ(*h.model->displayNameInput, "Ada Server");
    EXPECT_FALSE(*h.model->isLoading);
    EXPECT_EQ(h.storedDisplayName(), "Ada Server");
    // Appear and refresh fetch again even with a user shown.
    h.send(ProfileAction::appear());
    h.send(ProfileAction::refresh());
    // One request for each of load, appear and refresh: a user already on screen does not save a
    // fetch.
    EXPECT_EQ(h.sent, (std::vector<std::string>{"GET /api/me", "GET /api/me", "GET /api/me"}));
    EXPECT_TRUE(h.modelLines().empty());
    // The picture path starts with a slash, so it replaces the whole path of the base address:
    // "/base/" disappears and "/img/ada.jpg" follows the host directly.
    EXPECT_EQ(*ProfileViewModel::profileImageURL(**h.model->user, URL("https://server.example.test/base/")),
              URL("https://server.example.test/img/ada.jpg"));
}

// Two kinds of reply end the session: a 401, and a reason containing "unauthorized" in any letter
// case even with another status, here 403. Other failures, including a 200 whose body is an array
// instead of an object, keep the session and show a network error.
TEST(ProfileViewModel, LoadFailuresShowTheirTextOrEndTheSession)
{
    struct Row {
        const char* name;
        Reply reply;
        bool sessionCleared;
        std::string message;
    };
    const std::vector<Row> rows{
        {"401 without a reason", {401, ""}, true, "Session expired. Please log in again."},
        {"a reason naming unauthorized in any case", {403, R"({"error":true,"reason":"UnAuthorized device"})"}, true,
         "Session expired. Please log in again."},
        {"a server failure", {500, ""}, false, "Network error: HTTP 500"},
        {"a reply that does not read", {200, "[]"}, false,
         "Network error: Decoding type mismatch for User at <root>: Expected to decode an object but found an array "
         "instead."},
    };
    // A fresh harness per row, since a cleared session or a leftover error would spoil the next
    // one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProfileHarness h;
        h.replies["/api/me"] = row.reply;
        h.send(ProfileAction::load());
        EXPECT_EQ(*h.model->errorMessage, row.message);
        EXPECT_FALSE(h.model->user->has_value());
        EXPECT_FALSE(*h.model->isLoading);
        EXPECT_EQ(h.signedInUser().has_value(), !row.sessionCleared);
        // Exactly one line, written by the model itself. Failures of account changes leave no line
        // of the model's, as a later test checks.
        ASSERT_EQ(h.modelLines().size(), 1u);
        EXPECT_TRUE(h.modelLines()[0].starts_with("ERROR Failed loading profile: ")) << h.modelLines()[0];
    }
}

// In this mode the user comes from the session store, so no request goes out and the name input
// stays empty, because the stored Ada has no display name.
TEST(ProfileViewModel, UITestModeShowsTheStoredUserWithoutAsking)
{
    ProfileHarness h(/*uiTestMode=*/true);
    h.send(ProfileAction::load());
    EXPECT_TRUE(h.sent.empty());
    EXPECT_EQ((*h.model->user)->id(), adaID);
    EXPECT_EQ(*h.model->displayNameInput, "");

    // With nobody signed in there is no stored user to show, and the mode falls back to the normal
    // fetch.
    ProfileHarness signedOut(/*uiTestMode=*/true, true, /*signedIn=*/false);
    signedOut.send(ProfileAction::load());
    EXPECT_EQ(signedOut.sent, std::vector<std::string>{"GET /api/me"});
}

// Both actions are spawned side by side; sending the first and waiting for it would block on the
// held path before the second could start.
TEST(ProfileViewModel, ASecondLoadWhileOneRunsFetchesNothing)
{
    ProfileHarness h;
    h.held = {"/api/me"};
    auto first = Architecture::spawn(h.model->handleAction(ProfileAction::load()), &Architecture::mainExecutor());
    auto second = Architecture::spawn(h.model->handleAction(ProfileAction::refresh()), &Architecture::mainExecutor());
    h.loop.runUntil([&] { return !h.waiting.empty(); }, std::chrono::seconds(10));
    // The first request is already parked here. Running the loop until idle gives the second
    // action its chance to send, so a count of one means it declined rather than that it had not
    // run yet.
    h.loop.runUntilIdle();
    EXPECT_EQ(h.sent.size(), 1u);
    h.release("/api/me");
    EXPECT_TRUE(h.model->user->has_value());
    // Counted again after the release: the second load was not put off until the first had
    // finished either.
    EXPECT_EQ(h.sent.size(), 1u);
}

// The input is trimmed before sending, and the server's answer then decides what is shown. "  Ada
// L. \n" goes out as "Ada L."; if "Ada" is answered with "ADA", the input and the user both become
// "ADA". Only when the answer has no name, or an empty one, does a non-empty trimmed input stand
// in for it.
TEST(ProfileViewModel, SavesTheTrimmedDisplayName)
{
    struct Row {
        const char* name;
        std::string typed;
        std::string replyMember; // the display name the server answers with
        std::string sentBody; // an absent name clears it
        std::string input;
        // No value and an empty string are different results. Blanks answered without a name leave
        // no value, while blanks answered with an empty name keep the empty string.
        std::optional<std::string> kept;
    };
    const std::vector<Row> rows{
        {"trimmed before sending", "  Ada L. \n", R"(,"display_name":"Ada L.")", R"({"displayName":"Ada L."})",
         "Ada L.", "Ada L."},
        {"blanks clear the name", " \n\t ", "", "{}", "", std::nullopt},
        {"the server's name wins", "Ada", R"(,"display_name":"ADA")", R"({"displayName":"Ada"})", "ADA", "ADA"},
        {"no name back keeps the trimmed input", " Ada ", "", R"({"displayName":"Ada"})", "Ada", "Ada"},
        {"an empty name back keeps the trimmed input", "Ada", R"(,"display_name":"")", R"({"displayName":"Ada"})",
         "Ada", "Ada"},
        {"blanks and an empty name back", "  ", R"(,"display_name":"")", "{}", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProfileHarness h;
        // The member text begins with a comma, or is empty, as `userJSON` expects.
        h.replies["/api/me/display-name"] = {
            200, userJSON("0000000A-0000-0000-0000-000000000001", "ada@example.com", row.replyMember.c_str())};
        h.model->displayNameInput.set(row.typed);
        h.send(ProfileAction::saveDisplayName());
        // No load comes first, so the only body is that of the save, and the user checked below
        // comes from the save's reply.
        ASSERT_EQ(h.bodies.size(), 1u);
        EXPECT_EQ(h.bodies[0], row.sentBody);
        EXPECT_EQ(*h.model->displayNameInput, row.input);
        EXPECT_EQ((*h.model->user)->displayName(), row.kept);
        // The session store must agree with the model, or other readers of the session would keep
        // the old name.
        EXPECT_EQ(h.storedDisplayName(), row.kept);
        EXPECT_EQ(*h.model->toastMessage, std::optional<std::string>("Display name updated"));
        EXPECT_FALSE(*h.model->isSavingDisplayName);
    }
}

// The order is: a missing field, length, equality with the current password, then the
// confirmation. Rows that break two rules pin it down: "short" with an empty confirmation reports
// the missing field, and "password1" reused with a differing confirmation reports the reuse.
TEST(ProfileViewModel, PasswordRulesApplyInOrderBeforeAnythingIsSent)
{
    struct Row {
        const char* name;
        std::string current, fresh, confirmation;
        std::optional<std::string> error; // none: the change reaches the server
    };
    // This and the next string are the same letter in two encodings, two bytes against three.
    // Comparison must treat them as equal, both for the current password and for the confirmation.
    const std::string eAcute = "\xC3\xA9";         // U+00E9
    const std::string eCombining = "e\xCC\x81";    // e + U+0301
    // Three emoji of four bytes and two joiners of three bytes make 18 bytes, yet count as one
    // character. Seven of them are 126 bytes and still too short; eight pass. Counting bytes or
    // code points would accept both.
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // one character
    // Passwords are not trimmed, unlike the display name: eight spaces are a valid new password.
    const std::vector<Row> rows{
        {"all empty", "", "", "", "All password fields are required."},
        {"confirmation empty, too short too", "old", "short", "", "All password fields are required."},
        {"seven characters", "old", "1234567", "1234567", "New password must be at least 8 characters."},
        {"seven characters of many bytes", "old", family + family + family + family + family + family + family,
         family + family + family + family + family + family + family, "New password must be at least 8 characters."},
        {"equal to current although the confirmation differs", "password1", "password1", "other-one",
         "New password must be different from the current password."},
        {"canonically equal to current", "caf" + eAcute + "-latte", "caf" + eCombining + "-latte",
         "caf" + eCombining + "-latte", "New password must be different from the current password."},
        {"confirmation differs", "old", "password1", "password2", "New password and confirmation must match."},
        {"canonically equal confirmation", "old", "caf" + eAcute + "-latte", "caf" + eCombining + "-latte",
         std::nullopt},
        {"eight spaces", "old", "        ", "        ", std::nullopt},
        {"eight characters of many bytes", "old", family + family + family + family + family + family + family + family,
         family + family + family + family + family + family + family + family, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProfileHarness h;
        h.typePasswords(row.current, row.fresh, row.confirmation);
        h.send(ProfileAction::changePassword());
        EXPECT_EQ(*h.model->passwordError, row.error);
        // A rule that fails locally must stop the request, and a change that passes must send one.
        // The path has no reply entry, so the default 200 lets it succeed.
        EXPECT_EQ(h.sent.empty(), row.error.has_value());
        EXPECT_FALSE(*h.model->isChangingPassword);
        if (!row.error) {
            // Success empties the new password.
            EXPECT_EQ(*h.model->newPassword, "");
            EXPECT_EQ(*h.model->toastMessage, std::optional<std::string>("Password updated"));
        } else {
            EXPECT_EQ(*h.model->newPassword, row.fresh); // the inputs keep what was typed
        }
    }
}

// A 401 means different things by flow: for a password change the current password was wrong and
// the session stays, while for the name and the photo the session has expired and is cleared. A
// 415 likewise has a text of its own for photos.
TEST(ProfileViewModel, AccountChangeFailuresLandInTheirSection)
{
    // The values serve as indexes into the `paths` and `section` arrays below, so all three must
    // keep the same order.
    enum class Flow { displayName, password, photo };
    struct Row {
        const char* name;
        Flow flow;
        Reply reply;
        // Each row sets either this or `pageError`, never both: an error belongs to its section
        // unless the session ended.
        std::optional<std::string> sectionError;
        std::optional<std::string> pageError;
        bool sessionKept;
    };
    const std::string expired = "Session expired. Please log in again.";
    const std::vector<Row> rows{
        {"name 400", Flow::displayName, {400, R"({"error":true,"reason":"Too long"})"}, "Validation error: Too long", std::nullopt, true},
        {"name 401", Flow::displayName, {401, ""}, std::nullopt, expired, false},
        {"name 415", Flow::displayName, {415, ""}, "Unsupported media type", std::nullopt, true},
        {"name 500", Flow::displayName, {500, ""}, "Network error: HTTP 500", std::nullopt, true},
        {"password 401", Flow::password, {401, ""}, "Current password incorrect.", std::nullopt, true},
        {"password 415", Flow::password, {415, ""}, "Unsupported media type", std::nullopt, true},
        {"password 400", Flow::password, {400, R"({"error":true,"reason":"Weak"})"}, "Validation error: Weak", std::nullopt, true},
        {"photo 401", Flow::photo, {401, ""}, std::nullopt, expired, false},
        {"photo 415", Flow::photo, {415, ""}, "Please upload a PNG or JPEG image.", std::nullopt, true},
        {"photo 503", Flow::photo, {503, ""}, "Network error: HTTP 503", std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProfileHarness h;
        // The name and the passwords are filled in for all flows, so the password rules pass and
        // the failure under test comes from the server.
        h.model->displayNameInput.set("Ada");
        h.typePasswords("old-password", "new-password", "new-password");
        const char* paths[] = {"/api/me/display-name", "/api/me/password", "/api/me/profile-image"};
        h.replies[paths[static_cast<int>(row.flow)]] = row.reply;
        const Architecture::Observable<std::optional<std::string>>* section[] = {
            &h.model->displayNameError, &h.model->passwordError, &h.model->uploadError};
        switch (row.flow) {
        case Flow::displayName:
            h.send(ProfileAction::saveDisplayName());
            break;
        case Flow::password:
            h.send(ProfileAction::changePassword());
            break;
        case Flow::photo:
            h.send(ProfileAction::uploadProfileImage(Data(std::string("\x89PNG")), "me.png", "image/png"));
            break;
        }
        // The first star follows the array's pointer to the observable, the second reads its
        // value.
        EXPECT_EQ(**section[static_cast<int>(row.flow)], row.sectionError);
        EXPECT_EQ(*h.model->errorMessage, row.pageError);
        EXPECT_EQ(h.signedInUser().has_value(), row.sessionKept);
        EXPECT_FALSE(h.model->toastMessage->has_value());
        EXPECT_FALSE(*h.model->isSavingDisplayName || *h.model->isChangingPassword || *h.model->isUploadingImage);
        // Failures keep what was typed, even in the rows where the session is cleared.
        EXPECT_EQ(*h.model->newPassword, "new-password");
        // Account errors are the use case's to log.
        EXPECT_TRUE(h.modelLines().empty());
    }
}

// An upload takes over the user from the reply but leaves a name being typed alone, although that
// reply has no display name at all.
TEST(ProfileViewModel, UploadsThePhotoOrRefusesWhereUploadIsNotOffered)
{
    ProfileHarness h;
    h.replies["/api/me/profile-image"] = {
        200, userJSON("0000000A-0000-0000-0000-000000000001", "ada@example.com", R"(,"profile_image_url":"/img/new.jpg")")};
    h.model->displayNameInput.set("typed");
    h.send(ProfileAction::uploadProfileImage(Data(std::string("JPEGBYTES")), "me.jpg", "image/jpeg"));
    // A single POST: the new picture address comes from the upload's own reply, without another
    // fetch of the account.
    EXPECT_EQ(h.sent, std::vector<std::string>{"POST /api/me/profile-image"});
    ASSERT_EQ(h.bodies.size(), 1u);
    // The body wraps the picture with its file name, so the test looks for both pieces inside it
    // instead of comparing it whole.
    EXPECT_NE(h.bodies[0].find("filename=\"me.jpg\""), std::string::npos);
    EXPECT_NE(h.bodies[0].find("JPEGBYTES"), std::string::npos);
    EXPECT_EQ((*h.model->user)->profileImageURL(), "/img/new.jpg");
    EXPECT_EQ(*h.model->displayNameInput, "typed");
    EXPECT_EQ(*h.model->toastMessage, std::optional<std::string>("Profile photo updated"));

    ProfileHarness refused(false, /*uploads=*/false);
    // Set beforehand to show that a refusal happens early: it reports its error without touching
    // an earlier toast, starting the progress flag or sending anything.
    refused.model->toastMessage.set("earlier");
    refused.send(ProfileAction::uploadProfileImage(Data(std::string("x")), "me.png", "image/png"));
    EXPECT_TRUE(refused.sent.empty());
    EXPECT_EQ(*refused.model->uploadError,
              std::optional<std::string>("Profile photo upload is not available on this platform."));
    EXPECT_EQ(*refused.model->toastMessage, std::optional<std::string>("earlier"));
    EXPECT_FALSE(*refused.model->isUploadingImage);
}

// Each action is caught with its request open, the context is invalidated, and the answer arrives
// afterwards.
TEST(ProfileViewModel, InvalidationDropsLateResultsAndEmptiesTheModel)
{
    struct Row {
        const char* name;
        const char* path;
        ProfileAction action;
    };
    const std::vector<Row> rows{
        {"load", "/api/me", ProfileAction::load()},
        {"display name", "/api/me/display-name", ProfileAction::saveDisplayName()},
        {"password", "/api/me/password", ProfileAction::changePassword()},
        {"photo", "/api/me/profile-image", ProfileAction::uploadProfileImage(Data(std::string("x")), "a.png", "image/png")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProfileHarness h;
        // Loads first, with nothing held, so that there is a user for the invalidation to remove.
        h.send(ProfileAction::load());
        h.model->displayNameInput.set("Typed");
        h.typePasswords("old-password", "new-password", "new-password");
        // A 401 is the most visible late answer: if it were not dropped, it would end the session
        // or, for the password, show an error. It is set only now because the load above needs the
        // normal reply, also in the row that uses the same path.
        h.replies[row.path] = {401, ""};
        h.held = {row.path};
        h.start(row.action, row.path);
        h.model->isLoggingOut.set(true); // sign-out's flag survives invalidation
        h.model->invalidateContext();
        // These checks run while the request is still waiting, so the model has to empty itself
        // and lower its flags at once instead of when the answer comes.
        EXPECT_FALSE(h.model->user->has_value());
        EXPECT_EQ(*h.model->displayNameInput, "");
        EXPECT_EQ(*h.model->newPassword, "");
        EXPECT_FALSE(*h.model->isLoading || *h.model->isSavingDisplayName || *h.model->isChangingPassword ||
                     *h.model->isUploadingImage);
        EXPECT_TRUE(*h.model->isLoggingOut);
        h.release(row.path);
        // The late 401 clears nothing and shows nothing.
        EXPECT_TRUE(h.signedInUser().has_value());
        EXPECT_FALSE(h.model->errorMessage->has_value());
        EXPECT_FALSE(h.model->passwordError->has_value());
        EXPECT_FALSE(h.model->user->has_value());
    }
}

// Ada's load is still open when Bob signs in. Her reply no longer matches the signed-in user, so
// it must neither appear in the model nor replace Bob in the store.
TEST(ProfileViewModel, AResultForAnotherSignedInUserIsDropped)
{
    ProfileHarness h;
    h.held = {"/api/me"};
    h.start(ProfileAction::load(), "/api/me");
    h.signIn(bobID, "bob@example.com");
    h.release("/api/me");
    EXPECT_FALSE(h.model->user->has_value());
    // The owner changed without an invalidation: the flag stays until the page invalidates.
    EXPECT_TRUE(*h.model->isLoading);
    EXPECT_EQ(h.signedInUser(), bobID);
}

// The local session goes whatever the server says. A failed request costs only a warning in the
// log, not an error on the page, and with nobody signed in no request is made. Each block ends its
// harness before the next one begins.
TEST(ProfileViewModel, SignsOutThisSessionOnly)
{
    {
        ProfileHarness h;
        h.send(ProfileAction::logout());
        EXPECT_EQ(h.sent, std::vector<std::string>{"POST /api/logout"});
        EXPECT_FALSE(h.signedInUser().has_value());
        EXPECT_FALSE(*h.model->isLoggingOut);
        EXPECT_FALSE(h.model->errorMessage->has_value());
        EXPECT_TRUE(h.modelLines().empty());
    }
    {
        ProfileHarness h;
        h.replies["/api/logout"] = {500, ""};
        h.send(ProfileAction::logout());
        EXPECT_FALSE(h.signedInUser().has_value());
        EXPECT_FALSE(h.model->errorMessage->has_value());
        // Compared in full, so the wording, the level and the absence of further lines are all
        // fixed.
        EXPECT_EQ(h.modelLines(), std::vector<std::string>{
                                      "WARNING Remote logout failed; removing the initiating local session: "
                                      "Network error: HTTP 500"});
    }
    {
        ProfileHarness h(false, true, /*signedIn=*/false);
        h.send(ProfileAction::logout());
        EXPECT_TRUE(h.sent.empty());
        EXPECT_FALSE(*h.model->isLoggingOut);
        EXPECT_FALSE(h.model->errorMessage->has_value());
    }
}

// Dismissing writes only if there is something to dismiss, which spares observers a pointless
// change.
TEST(ProfileViewModel, DismissingNoToastNotifiesNobody)
{
    ProfileHarness h;
    int notified = 0;
    auto subscription = h.model->toastMessage.observe([&](const auto&) { ++notified; });
    h.send(ProfileAction::dismissToast());
    // Zero also shows that observing does not report the current value right away.
    EXPECT_EQ(notified, 0);
    h.model->toastMessage.set("Saved");
    h.send(ProfileAction::dismissToast());
    EXPECT_FALSE(h.model->toastMessage->has_value());
    // One notification for setting "Saved" and one for dismissing it; the first dismissal added
    // none.
    EXPECT_EQ(notified, 2);
}

} // namespace
} // namespace Vantrel
