/*
 * Runs the profile page in a real Quick view, with replies read from a table that the tests edit.
 * The fixture signs a user in, lets the test prepare replies, builds the screen and hands it to a
 * QML host, whose load starts the first request. Tests then click and type through the harness,
 * and read results from the QML items, the screen and the record of sent requests. The work runs
 * on the main executor, so a test must pump events or wait on a condition before it checks a
 * result. A reply or a hold has to be in place before the action that sends its request.
 */
#include "support/quick/QuickHarness.h"
#include "desktop/LocalArtwork.h"

#include "client/presentation/profile_test_support.h"
#include "client/artwork/ArtworkImagePipeline.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/imaging/QtArtworkImageCodec.h"
#include "desktop/views/ArtworkImageProvider.h"
#include "desktop/imaging/image_fixtures.h"
#include "desktop/screens/ProfileScreen.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScratchFolder.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"

#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;
using namespace Vantrel::ProfileTesting;
using Vantrel::Desktop::ProfileScreen;
using Vantrel::Desktop::ViewEnvironment;

// The host takes the screen as its `screen` property and has a `pageShown` property, which tests
// flip to leave the page and come back.
const QUrl profileHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/ProfileHost.qml"));

/// A profile page over a profile world on the Qt main executor, signed in as Ada.
struct ProfilePageFixture {
    ProfileWorld world;
    QuickTest::QuickHarness harness;
    std::unique_ptr<ProfileScreen> screen;
    std::vector<std::string> opened; // routes the taste-profile entry asked for
    // Created by the load and deleted by hand in the destructor, so that the items go while the
    // screen is still alive.
    QQuickItem* host = nullptr;
    // Not owned. It is looked up by object name once the QML is loaded and goes away with the
    // items.
    ViewEnvironment* environment = nullptr;

    /// `prepare` sets the server up before the page shows (and loads).
    explicit ProfilePageFixture(const std::function<void(ProfileWorld&)>& prepare = {}, bool withTasteProfile = true,
                                std::optional<std::filesystem::path> artworkFolder = std::nullopt)
    {
        // Installed on the engine before the load, because the page can ask for its photo as soon
        // as it is created.
        if (artworkFolder) {
            DesktopTesting::installLocalArtwork(harness.engine(), *artworkFolder);
        }
        // A failed assertion inside this call leaves only signIn, as a fatal check just returns
        // from its own function. The constructor goes on, and the test is marked as failed.
        signIn(adaID, "ada@example.com");
        // The session is already stored here but the screen is not yet made, so replies and holds
        // set now apply to the very first load. An empty function tests false and is skipped.
        if (prepare) {
            prepare(world);
        }
        ProfileScreen::Inputs inputs{world.store, VantrelNetwork::URL("https://server.example.test/"), nullptr};
        // Without the flag the callback stays empty, and the page then hides its taste-profile
        // entry.
        if (withTasteProfile) {
            // The lambda keeps the fixture's address, so the fixture must stay where it was built.
            inputs.openTasteProfile = [this] { opened.push_back("preferences"); };
        }
        screen = ProfileScreen::make(world.dependencies(), std::move(inputs));
        host = harness.load(profileHost, {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        // Tall enough for the whole page: clicks reach every control without scrolling.
        harness.view().resize(820, 1500);
        // Lets the events queued by loading and resizing run before the first lookup by name.
        QuickTest::pumpEvents();
        environment = qobject_cast<ViewEnvironment*>(harness.find(QStringLiteral("profileEnvironment")));
    }
    ~ProfilePageFixture()
    {
        // Items before the adapter, the adapter before the world.
        delete host;
        // Runs what the deleted items left in the queue while the screen and the world still
        // exist.
        QuickTest::pumpEvents();
        screen.reset();
        world.store.reset();
        // Other holders of the storage may still be finishing on the main executor. The count
        // drops to 1 when the world has the last reference, and only then may its members be
        // destroyed.
        QuickTest::waitFor([&] { return world.storage.use_count() == 1; });
    }

    // Stores the session as a task on the main executor. That executor needs the event loop of
    // this same thread, so the wait has to pump events; a blocking wait would never see the task
    // finish.
    void signIn(boost::uuids::uuid id, std::string email)
    {
        auto stored = Architecture::spawn(world.store->persistSession(ProfileWorld::sessionOf(id, std::move(email))),
                                          &Architecture::mainExecutor());
        ASSERT_TRUE(QuickTest::waitFor([&] { return stored.isFinished(); }));
        // Gives whatever follows the session a turn, so callers can check at once. The
        // change-of-user test reads hasUser right after this call without a wait.
        QuickTest::pumpEvents();
    }
    // A wrong name is recorded as a failure along with that name. The check is non-fatal because a
    // fatal one cannot be used in a function that returns a value, so the null is still returned.
    QQuickItem* item(const char* name) const
    {
        QQuickItem* found = harness.findItem(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    /// Whether the item (or popup) is visible.
    bool shows(const char* name) const
    {
        QObject* found = harness.find(QString::fromUtf8(name));
        return found && found->property("visible").toBool();
    }
    QString text(const char* name) const { return item(name)->property("text").toString(); }
    // Both conditions are needed: "not loading" also holds before the first load starts and after
    // a failed one, and a user can be present while a reload runs.
    bool loaded()
    {
        return QuickTest::waitFor([&] { return screen->hasUser() && !screen->isLoading(); });
    }
};

TEST(ProfilePage, ShowsTheAccountOnceLoadedAndServerTextAsPlainText)
{
    ProfilePageFixture f([](ProfileWorld& world) {
        // Markup in both the name and the address lets the later checks tell plain text from
        // interpreted text. The last argument is a raw JSON fragment that brings its own leading
        // comma.
        world.replies["/api/me"] = {200, userJSON("0000000A-0000-0000-0000-000000000001", "<b>ada</b>@example.com",
                                                  R"(,"display_name":"<i>Ada</i>","is_admin":true,"created_at":"2024-01-05T10:00:00Z")")};
        world.held = {"/api/me"};
    });
    // The request is parked once its path appears among the waiting ones. From then until resume,
    // the loading state holds still and can be checked without a race.
    QuickTest::waitFor([&] { return f.world.waiting.count("/api/me") == 1; });
    // While the first load runs: the progress, Log out and the end marker only.
    EXPECT_TRUE(f.shows("mac.profile.loading"));
    EXPECT_FALSE(f.shows("mac.profile.sections"));
    EXPECT_TRUE(f.shows("mac.profile.logout"));
    EXPECT_NE(f.harness.find(QStringLiteral("mac.profile.snapshot.bottom")), nullptr);
    EXPECT_FALSE(f.item("mac.page.refresh")->isEnabled());
    EXPECT_FALSE(f.harness.grab(QStringLiteral("profile_loading")).isEmpty());

    ASSERT_TRUE(f.world.resume("/api/me"));
    ASSERT_TRUE(f.loaded());
    EXPECT_FALSE(f.shows("mac.profile.loading"));
    EXPECT_EQ(f.text("mac.profile.hero.name"), QStringLiteral("<i>Ada</i>"));
    // The text property gives back the tags however they are drawn, so the format has to be
    // checked as well.
    EXPECT_EQ(f.item("mac.profile.hero.name")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(f.text("mac.profile.hero.email"), QStringLiteral("<b>ada</b>@example.com"));
    EXPECT_TRUE(f.shows("mac.profile.hero.admin"));
    EXPECT_EQ(f.text("mac.profile.account.admin"), QStringLiteral("Yes"));
    // Ten in the morning UTC is January 5 from UTC-10 to UTC+13, so the expected date holds in
    // nearly every time zone.
    EXPECT_EQ(f.text("mac.profile.account.created"), QStringLiteral("Jan 5, 2024"));
    // The reply has a creation time but no update time, so this row stays hidden.
    EXPECT_FALSE(f.shows("mac.profile.account.updated"));
    EXPECT_TRUE(f.shows("mac.profile.tasteProfile"));
    EXPECT_EQ(f.text("mac.profile.displayName.field"), QStringLiteral("<i>Ada</i>"));
    EXPECT_TRUE(f.item("mac.page.refresh")->isEnabled());
    EXPECT_FALSE(f.harness.grab(QStringLiteral("profile_loaded")).isEmpty());

    // The taste-profile entry hands the preferences route on.
    f.harness.click(f.item("mac.profile.tasteProfile.open"));
    EXPECT_EQ(f.opened, std::vector<std::string>{"preferences"});
    // The page's own Refresh loads again.
    f.world.held.clear();
    f.harness.click(f.item("mac.page.refresh"));
    // The count covers every request since the fixture was made: the first load is one, and the
    // refresh makes it two.
    EXPECT_TRUE(QuickTest::waitFor([&] { return f.world.sent.size() == 2; }));
    // Inside the library window its toolbar has Refresh: the page shows none of its own.
    f.environment->setHasLibraryToolbar(true);
    EXPECT_TRUE(QuickTest::waitFor([&] { return !f.shows("mac.page.refresh"); }));
}

TEST(ProfilePage, FallbacksWithoutNameAndTasteProfile)
{
    ProfilePageFixture f(
        [](ProfileWorld& world) {
            // The empty last argument leaves out the name, the admin flag and the dates, so a
            // single reply brings up all the fallbacks below.
            world.replies["/api/me"] = {200, userJSON("0000000A-0000-0000-0000-000000000001", "ada@example.com", "")};
        },
        /*withTasteProfile=*/false);
    ASSERT_TRUE(f.loaded());
    EXPECT_EQ(f.text("mac.profile.hero.name"), QStringLiteral("No display name"));
    EXPECT_EQ(f.text("mac.profile.account.displayName"), QStringLiteral("Not set"));
    EXPECT_EQ(f.text("mac.profile.account.admin"), QStringLiteral("No"));
    EXPECT_FALSE(f.shows("mac.profile.hero.admin"));
    EXPECT_FALSE(f.shows("mac.profile.tasteProfile"));
    EXPECT_FALSE(f.shows("mac.profile.account.created"));
    // The photo falls back to the person mark until a picture loads.
    EXPECT_EQ(f.item("mac.profile.photo.image")->property("targetPixelSize").toSize(), QSize(192, 192));
}

TEST(ProfilePage, LoadFailureShowsTheErrorWithRetryAndNoSections)
{
    ProfilePageFixture f([](ProfileWorld& world) { world.replies["/api/me"] = {500, ""}; });
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shows("mac.profile.error"); }));
    EXPECT_TRUE(f.shows("mac.profile.retry"));
    EXPECT_FALSE(f.shows("mac.profile.sections"));
    EXPECT_FALSE(f.shows("mac.profile.loading"));
    EXPECT_TRUE(f.shows("mac.profile.logout"));
    EXPECT_FALSE(f.harness.grab(QStringLiteral("profile_load_failed")).isEmpty());
    // The table is read when a request is made, so the good reply must replace the 500 before
    // Retry is clicked.
    f.world.replies["/api/me"] = {200, adaReply};
    f.harness.click(f.item("mac.profile.retry"));
    EXPECT_TRUE(f.loaded());
    EXPECT_FALSE(f.shows("mac.profile.error"));
}

TEST(ProfilePage, KeyboardReachesEveryControlAndTheFormWritesTheModel)
{
    ProfilePageFixture f;
    ASSERT_TRUE(f.loaded());
    // Starts on the control just before the first one in the list, so that the first Tab lands on
    // the display name field.
    f.item("mac.profile.tasteProfile.open")->forceActiveFocus();
    // One Tab is pressed per entry, so this fixes the exact order and not just that each control
    // can be reached. A new focusable control between two of these needs its own entry here, or
    // the checks after it are off by one.
    const std::vector<const char*> order{"mac.profile.displayName.field", "mac.profile.displayName.save",
                                         "mac.profile.photo.library",     "mac.profile.photo.file",
                                         "mac.profile.photo.camera",      "mac.profile.password.current",
                                         "mac.profile.password.new",      "mac.profile.password.confirm",
                                         "mac.profile.password.update",   "mac.profile.logout"};
    for (const char* name : order) {
        f.harness.pressKey(Qt::Key_Tab);
        EXPECT_TRUE(f.item(name)->hasActiveFocus()) << name;
    }
    f.item("mac.profile.password.current")->forceActiveFocus();
    f.harness.type(QStringLiteral("old-password"));
    f.harness.pressKey(Qt::Key_Tab);
    f.harness.type(QStringLiteral("short"));
    f.harness.pressKey(Qt::Key_Tab);
    f.harness.type(QStringLiteral("short"));
    f.harness.pressKey(Qt::Key_Return); // sends nothing
    // Gives an error the chance to appear before its absence is checked. The same input does
    // produce one when the button is clicked below, so silence here means that Return submitted
    // nothing.
    QuickTest::pumpEvents();
    EXPECT_FALSE(f.shows("mac.profile.password.error"));
    f.harness.click(f.item("mac.profile.password.update"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shows("mac.profile.password.error"); }));
    EXPECT_EQ(f.item("mac.profile.password.error")->property("message").toString(),
              QStringLiteral("New password must be at least 8 characters."));
    // "short" has five characters, under the minimum of eight, and is turned down before anything
    // is sent. The one request counted is the first load.
    EXPECT_EQ(f.world.sent.size(), 1u);
    EXPECT_FALSE(f.harness.grab(QStringLiteral("profile_password_error")).isEmpty());

    // Saving the display name shows the toast until dismissed.
    f.item("mac.profile.displayName.field")->forceActiveFocus();
    // Moves the cursor past the loaded name, so the typed mark is appended and "Ada Server"
    // becomes "Ada Server!".
    f.harness.pressKey(Qt::Key_End);
    f.harness.type(QStringLiteral("!"));
    f.world.replies["/api/me/display-name"] = {
        200, userJSON("0000000A-0000-0000-0000-000000000001", "ada@example.com", R"(,"display_name":"Ada Server!")")};
    f.harness.click(f.item("mac.profile.displayName.save"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shows("mac.profile.toast"); }));
    EXPECT_EQ(f.world.bodies.back(), R"({"displayName":"Ada Server!"})");
    EXPECT_EQ(f.text("mac.profile.toast.message"), QStringLiteral("Display name updated"));
    f.harness.click(f.item("mac.profile.toast.dismiss"));
    EXPECT_TRUE(QuickTest::waitFor([&] { return !f.shows("mac.profile.toast"); }));
}

TEST(ProfilePage, LogOutAsksFirstAndUsesTheWindowsSignOutWhenThereIsOne)
{
    for (const bool windowSignsOut : {true, false}) {
        SCOPED_TRACE(windowSignsOut ? "window sign-out" : "model sign-out");
        ProfilePageFixture f;
        ASSERT_TRUE(f.loaded());
        int windowSignOuts = 0;
        // With no action set, the page signs out through its own model.
        if (windowSignsOut) {
            f.environment->setSignOutAction([&] { ++windowSignOuts; });
        }
        f.harness.click(f.item("mac.profile.logout"));
        ASSERT_TRUE(QuickTest::waitFor([&] { return f.shows("mac.profile.logout.dialog"); }));
        // Cancel changes nothing; Escape closes too.
        EXPECT_TRUE(f.item("mac.profile.logout.cancel")->hasActiveFocus());
        EXPECT_FALSE(f.harness.grab(QStringLiteral("profile_logout_dialog")).isEmpty());
        f.harness.pressKey(Qt::Key_Escape);
        ASSERT_TRUE(QuickTest::waitFor([&] { return !f.shows("mac.profile.logout.dialog"); }));
        f.harness.click(f.item("mac.profile.logout"));
        ASSERT_TRUE(QuickTest::waitFor([&] { return f.shows("mac.profile.logout.dialog"); }));
        f.harness.click(f.item("mac.profile.logout.confirm"));
        // Ends on either outcome, so a sign-out that takes the wrong path shows up in the two
        // checks below instead of as a long wait.
        QuickTest::waitFor([&] { return !f.world.signedInUser() || windowSignOuts > 0; });
        EXPECT_EQ(windowSignOuts, windowSignsOut ? 1 : 0);
        // The window's action here only counts calls, so the user must still be signed in: 1 call
        // and a user with the action, 0 calls and no user without it. This shows that the page
        // does not also sign out by itself.
        EXPECT_EQ(f.world.signedInUser().has_value(), windowSignsOut);
    }
}

TEST(ProfilePage, LeavingInvalidatesUnlessSnapshotTestingIsExactlyOne)
{
    // One setting of the variable, where no value means unset, and whether the loaded user
    // survives leaving the page.
    struct Row {
        std::optional<std::string> value;
        bool keeps;
    };
    for (const Row& row : {Row{std::nullopt, false}, Row{"true", false}, Row{"yes", false}, Row{"1", true}}) {
        SCOPED_TRACE(row.value.value_or("unset"));
        // Declared before the fixture, so the value is in place when the page is built and lasts
        // until the page is gone.
        Testing::ScopedEnvironmentVariable snapshot("ARCHITECTURE_SNAPSHOT_TESTING", row.value);
        ProfilePageFixture f;
        ASSERT_TRUE(f.loaded());
        // Read before leaving, because only the difference matters. From a generation of 3,
        // leaving must give 4, or 3 when the page keeps its data; a 5 would mean it was
        // invalidated twice.
        const std::uint64_t generation = f.screen->model()->contextGeneration();
        f.host->setProperty("pageShown", false);
        QuickTest::pumpEvents();
        EXPECT_EQ(f.screen->hasUser(), row.keeps);
        EXPECT_EQ(f.screen->model()->contextGeneration(), generation + (row.keeps ? 0 : 1));
        // Shown again: loads again.
        f.host->setProperty("pageShown", true);
        // The row that keeps its user loads again too, so two requests are expected in every row.
        EXPECT_TRUE(QuickTest::waitFor([&] { return f.world.sent.size() == 2; }));
        EXPECT_TRUE(f.loaded());
    }
}

TEST(ProfilePage, AChangeOfUserInvalidatesAndDropsThePhotoInPreparation)
{
    ProfilePageFixture f;
    ASSERT_TRUE(f.loaded());
    Testing::ScratchFolder folder;
    const std::filesystem::path path = folder.path() / "Portrait.PNG";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the screen reads it.
    std::ofstream(path, std::ios::binary) << ImageFixtures::encoded(ImageFixtures::filled(512, 512), "PNG");
    // The pick waits on a held upload, then the user changes: the page empties, and the late
    // result writes nothing.
    f.world.held = {"/api/me/profile-image"};
    f.screen->chooseFile(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    // Checked without pumping: the flag is set within chooseFile itself. Other waits for the end
    // of preparation rely on this, as they would otherwise pass before the work began.
    EXPECT_TRUE(f.screen->isPreparing());
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.world.waiting.count("/api/me/profile-image") == 1; }));
    EXPECT_FALSE(f.item("mac.profile.photo.controls")->isEnabled());
    EXPECT_TRUE(f.item("mac.profile.photo.progress")->isVisible());
    // The upload carries the extension in lower case, "Portrait.png" for a file named
    // "Portrait.PNG".
    EXPECT_NE(f.world.bodies.back().find("filename=\"Portrait.png\""), std::string::npos);
    EXPECT_FALSE(f.harness.grab(QStringLiteral("profile_photo_uploading")).isEmpty());
    f.signIn(bobID, "bob@example.com");
    EXPECT_FALSE(f.screen->hasUser());
    EXPECT_FALSE(f.screen->isPreparing());
    EXPECT_FALSE(f.screen->isUploadingImage());
    // A refusal is chosen because it would leave a visible trace: a 415 normally sets an upload
    // error. If the late result were not dropped, the checks below would find that text on the new
    // user's page.
    f.world.replies["/api/me/profile-image"] = {415, ""};
    ASSERT_TRUE(f.world.resume("/api/me/profile-image"));
    // Lets the resumed upload run to its end, so that the empty error is not just one that has yet
    // to arrive.
    QuickTest::pumpEvents();
    EXPECT_EQ(f.screen->uploadError(), QString());
    EXPECT_FALSE(f.shows("mac.profile.photo.error"));
}

TEST(ProfilePage, PhotoSectionErrors)
{
    ProfilePageFixture f;
    ASSERT_TRUE(f.loaded());
    Testing::ScratchFolder folder;
    // Writes and closes the file, then returns its URL. Building the URL from a local path escapes
    // characters such as "#", which would otherwise start a fragment and cut the name short.
    const auto write = [&](const char* name, const std::string& bytes) {
        const std::filesystem::path path = folder.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    };
    // No camera here: said at once, nothing else happens.
    f.harness.click(f.item("mac.profile.photo.camera"));
    EXPECT_EQ(f.item("mac.profile.photo.error")->property("message").toString(),
              QStringLiteral("Camera not available on this device."));
    EXPECT_FALSE(f.screen->isPreparing());
    EXPECT_FALSE(f.harness.grab(QStringLiteral("profile_camera_unavailable")).isEmpty());

    // "Choose file" clears the error and opens the dialog; "Choose Photo" opens it in the
    // pictures folder; leaving the page closes it.
    QQuickItem* page = f.item("mac.profile.root");
    f.harness.click(f.item("mac.profile.photo.file"));
    EXPECT_EQ(f.screen->imageError(), QString());
    EXPECT_TRUE(page->property("isChoosingImage").toBool());
    // Closes the dialog by hand, so that the next click is seen to open it again.
    page->setProperty("isChoosingImage", false);
    f.harness.click(f.item("mac.profile.photo.library"));
    EXPECT_TRUE(page->property("isChoosingImage").toBool());
    EXPECT_EQ(f.harness.find(QStringLiteral("mac.profile.photo.dialog"))->property("currentFolder").toUrl(),
              f.screen->picturesFolder());
    // Leaving also drops the loaded user, so the test waits for a fresh load after the page is
    // shown again.
    f.host->setProperty("pageShown", false);
    QuickTest::pumpEvents();
    EXPECT_FALSE(page->property("isChoosingImage").toBool());
    f.host->setProperty("pageShown", true);
    ASSERT_TRUE(f.loaded());

    // A text file named .png is refused.
    f.screen->chooseFile(write("notes.png", "not a picture"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !f.screen->isPreparing(); }));
    EXPECT_EQ(f.screen->imageError(), QStringLiteral("Unable to read the selected image."));
    // Sent requests are recorded as method and path. A count of zero shows that the file was
    // refused while it was being read and never uploaded.
    EXPECT_EQ(std::count(f.world.sent.begin(), f.world.sent.end(), "POST /api/me/profile-image"), 0);

    // A 415 from the server shows the model's text in the same line, ahead of the section's own.
    // The file's name has a space, an accent and a "#": it still reads, and is sent.
    f.world.replies["/api/me/profile-image"] = {415, ""};
    f.screen->chooseFile(write("my photo #1 \u00E9.png", ImageFixtures::encoded(ImageFixtures::filled(64, 64), "PNG")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.screen->uploadError() != QString(); }));
    EXPECT_EQ(f.item("mac.profile.photo.error")->property("message").toString(),
              QStringLiteral("Please upload a PNG or JPEG image."));
    EXPECT_FALSE(f.harness.grab(QStringLiteral("profile_photo_refused")).isEmpty());
}


TEST(ProfilePage, ThePhotoShowsCroppedToACircle)
{
    // A local stand-in for the photo's address, as in snapshot runs: no network.
    Testing::ScratchFolder folder;
    // Wider than it is tall, so it has to be cropped to fill a circle. A single colour makes any
    // point inside the photo a valid sample.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(0xE0, 0x70, 0x20));
    ASSERT_TRUE(picture.save(QString::fromStdString((folder.path() / "ada.jpg").string()), "JPEG"));
    // Set before the fixture and to the same folder that the fixture installs on the engine, so
    // the photo is found from the first load on.
    Testing::ScopedEnvironmentVariable assets("VANTREL2_SNAPSHOT_ASSET_ROOT", folder.path().string());
    ProfilePageFixture f({}, true, folder.path());
    ASSERT_TRUE(f.loaded());
    QObject* photo = f.harness.find(QStringLiteral("mac.profile.photo.image"));
    // The circle appears once the picture is ready, so it serves as the signal to wait for. On
    // failure the message tells which address was asked for and how far loading got.
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shows("mac.profile.photo.circle"); }))
        << photo->property("url").toString().toStdString() << " " << photo->property("phase").toString().toStdString()
        << " " << photo->property("snapshotSource").toString().toStdString();
    EXPECT_EQ(f.item("mac.profile.photo.image")->property("targetPixelSize").toSize(), QSize(192, 192));
    // Allows the frame with the circle to be drawn before the window is captured.
    QuickTest::pumpEvents();
    const QImage shown = f.harness.view().grabWindow();
    QQuickItem* frame = f.item("mac.profile.photo");
    const QPointF origin = frame->mapToScene(QPointF(0, 0));
    // Turns a point in the photo's frame into a pixel of the captured window. Scene units are used
    // as pixels directly, which needs a device pixel ratio of 1.
    const auto at = [&](double x, double y) { return shown.pixelColor(QPoint(int(origin.x() + x), int(origin.y() + y))); };
    // The fill has a red value of 224, so a limit of 200 leaves room for JPEG loss. With the
    // middle at (48, 48), the point (3, 3) is about 64 units away, beyond the radius of 48, and
    // must show the darker background.
    EXPECT_GT(at(48, 48).red(), 200) << "the photo in the middle";
    EXPECT_LT(at(3, 3).red(), 150) << "the corner outside the circle";
    EXPECT_FALSE(f.harness.grab(QStringLiteral("profile_photo")).isEmpty());
}

} // namespace
