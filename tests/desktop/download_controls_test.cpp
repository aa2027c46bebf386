/*
 * Loads the download control and the download selection sheet, each alone in a harness window, and
 * checks what they show and what they ask for. The control has no model here: its fixture writes
 * the view's properties directly and the tests watch its signals. The sheet runs over the real
 * page and adapter, so a press travels from the view to the model and comes back as changed
 * properties or as a recorded answer. Items are looked up by name on each query, and changes that
 * arrive through the event loop have to be pumped or waited for before they are checked.
 */
#include "support/quick/QuickHarness.h"

#include "client/downloads/download_fixtures.h"
#include "client/presentation/downloads/DownloadStatePresentation.h"
#include "desktop/downloads/DownloadSelectionScreen.h"
#include "desktop/downloads/DownloadsPageRoutes.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace DownloadControlsTests {

using namespace Vantrel;
using Desktop::DownloadSelectionScreen;

/// The detail pages' download control alone in a window.
struct ControlFixture {
    QuickTest::QuickHarness harness;
    QQuickItem* control = nullptr;

    ControlFixture()
    {
        harness.view().resize(640, 200);
        control = harness.load(Desktop::downloadActionViewURL);
        control->setWidth(640);
    }
    // Writes all five properties on each call, so an argument left out goes back to its default
    // and nothing of the previous state leaks into the next check. The wait's condition is never
    // true, so it ends only by its 50 ms limit and gives bindings and layout that time to settle.
    void set(const char* state, QVariantMap download = {}, bool busy = false, bool season = false, bool offline = false)
    {
        control->setProperty("downloadState", QString::fromLatin1(state));
        control->setProperty("download", download);
        control->setProperty("isBusy", busy);
        control->setProperty("isSeason", season);
        control->setProperty("canPlayOffline", offline);
        // Laid out again before anything is clicked.
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(50));
    }
    QQuickItem* part(const char* name) const { return harness.findItem(QString::fromLatin1(name)); }
    // An item that does not exist and one that is hidden both count as not shown, so the tests do
    // not depend on whether the view unloads a part or only hides it. QQuickItem's isVisible also
    // takes hidden parents into account.
    bool shows(const char* name) const
    {
        QQuickItem* found = part(name);
        return found && found->isVisible();
    }
    // The item must exist, because the pointer is used unchecked. Assert `shows` first where the
    // view may leave the item out.
    QString text(const char* name) const { return part(name)->property("text").toString(); }
};

TEST(DownloadControlView, BarStatusLineAndFailureFollowTheStateAndRecord)
{
    ControlFixture view;
    const double nan = std::numeric_limits<double>::quiet_NaN();

    view.set("downloading", {{"progress", 0.5}});
    ASSERT_TRUE(view.shows("mac.downloadControl.progress"));
    EXPECT_FALSE(view.part("mac.downloadControl.progress")->property("indeterminate").toBool());
    EXPECT_DOUBLE_EQ(view.part("mac.downloadControl.progress")->width(), 120);
    EXPECT_DOUBLE_EQ(view.part("mac.downloadControl.progress")->property("value").toDouble(), 0.5);
    ASSERT_TRUE(view.shows("mac.downloadControl.status"));
    // The expected text comes from the presentation function itself, so this pins that the view
    // passes on the same state, stage and progress, and not the wording.
    EXPECT_EQ(view.text("mac.downloadControl.status").toStdString(),
              DownloadStatePresentation::stateText(MediaDownloadState::downloading, std::nullopt, 0.5));
    EXPECT_FALSE(view.part("mac.downloadControl.primary")->isEnabled());
    view.harness.grab(QStringLiteral("download-control-downloading"));

    // No valid progress and no stage: an indeterminate indicator and no status line.
    view.set("downloading", {{"progress", nan}});
    EXPECT_TRUE(view.part("mac.downloadControl.progress")->property("indeterminate").toBool());
    EXPECT_FALSE(view.shows("mac.downloadControl.status"));
    // A stage alone is enough for the status line.
    view.set("preparing", {{"stage", "remuxing"}, {"progress", 0.4}});
    EXPECT_TRUE(view.shows("mac.downloadControl.status"));
    EXPECT_EQ(view.text("mac.downloadControl.status").toStdString(),
              DownloadStatePresentation::stateText(MediaDownloadState::preparing, DownloadJobStage::remuxing, 0.4));

    // The failure text only for a failed state with a record.
    view.set("failed", {{"lastErrorMessage", "Server went away"}});
    ASSERT_TRUE(view.shows("mac.downloadControl.failure"));
    EXPECT_EQ(view.text("mac.downloadControl.failure"), QStringLiteral("Server went away"));
    view.harness.grab(QStringLiteral("download-control-failed"));
    // The record still carries the message, so only the state can hide the text here. The next
    // step turns this round: the state is failed, but there is no record to read a message from.
    view.set("downloaded", {{"lastErrorMessage", "Server went away"}});
    EXPECT_FALSE(view.shows("mac.downloadControl.failure"));
    view.set("failed");
    EXPECT_FALSE(view.shows("mac.downloadControl.failure"));
    EXPECT_FALSE(view.shows("mac.downloadControl.progress"));
}

TEST(DownloadControlView, PressesReachThePagesRequestsAndTheControlsStackWhenNarrow)
{
    ControlFixture view;
    // The signals are named as strings because the control is known here only as a QQuickItem,
    // which has no member pointers for them. The spies are attached before the first press and
    // count through the whole test.
    QSignalSpy requests(view.control, SIGNAL(requestDownload()));
    QSignalSpy manages(view.control, SIGNAL(manage()));
    QSignalSpy plays(view.control, SIGNAL(playOffline()));
    // The three counts are running totals after the press, not the effect of that press alone. A
    // null `title` leaves the button's text unchecked.
    struct Case {
        const char* state;
        bool offline;
        const char* title;
        int requests;
        int manages;
        int plays;
    };
    // The order of the rows matters, because each builds on the totals before it. From 1, 1, 0,
    // "downloaded" with offline play raises only the plays to 1; the same state without it raises
    // only the manages to 2; "cancelled" then raises only the requests to 2. A row put in between
    // shifts the numbers of all rows after it.
    const std::vector<Case> cases{{"", false, "Download", 1, 0, 0},
                                  {"readyToDownload", false, nullptr, 1, 1, 0},
                                  {"downloaded", true, "Play Offline", 1, 1, 1},
                                  {"downloaded", false, "Downloaded", 1, 2, 1},
                                  {"cancelled", false, "Retry Download", 2, 2, 1}};
    for (const Case& c : cases) {
        view.set(c.state, {}, false, false, c.offline);
        if (c.title) {
            EXPECT_EQ(view.text("mac.downloadControl.primary"), QString::fromLatin1(c.title)) << c.state;
        }
        view.harness.click(view.part("mac.downloadControl.primary"));
        QuickTest::pumpEvents();
        EXPECT_EQ(requests.count(), c.requests) << c.state;
        EXPECT_EQ(manages.count(), c.manages) << c.state;
        EXPECT_EQ(plays.count(), c.plays) << c.state;
    }
    // Busy: the press does nothing.
    view.set("", {}, true);
    view.harness.click(view.part("mac.downloadControl.primary"));
    // Still the total the last row of the table left behind.
    EXPECT_EQ(requests.count(), 2);
    // No state and no record: no "Downloads"; a record alone brings it.
    view.set("");
    EXPECT_FALSE(view.shows("mac.downloadControl.manage"));
    view.set("", {{"progress", 0.1}});
    EXPECT_TRUE(view.shows("mac.downloadControl.manage"));

    // Fits: one row; too narrow: the same controls in a column at the leading edge.
    view.set("queued", {{"progress", 0.3}});
    // Both pointers are kept across the narrowing below, so the layout has to move these items and
    // not create new ones.
    QQuickItem* primary = view.part("mac.downloadControl.primary");
    QQuickItem* manage = view.part("mac.downloadControl.manage");
    // Scene coordinates make the positions comparable even if the two items have different
    // parents.
    EXPECT_DOUBLE_EQ(primary->mapToScene(QPointF()).y(), manage->mapToScene(QPointF()).y());
    view.control->setWidth(120);
    QuickTest::pumpEvents();
    // The result is not checked here: if the column never forms, the wait runs out and the next
    // expectation reports both positions.
    QuickTest::waitFor([&] { return manage->mapToScene(QPointF()).y() > primary->mapToScene(QPointF()).y(); });
    EXPECT_GT(manage->mapToScene(QPointF()).y(), primary->mapToScene(QPointF()).y());
    EXPECT_DOUBLE_EQ(manage->mapToScene(QPointF()).x(), primary->mapToScene(QPointF()).x());
    view.harness.grab(QStringLiteral("download-control-stacked"));
}

// Builds the sheet's input with deliberate edge cases: markup in a title and a label, a blank tag,
// an estimate of 0 beside a missing one, and a flag that is true for one audio option and unset
// for the other. Without options the three lists stay empty and only the asset and the title are
// given.
DownloadSelectionPresentation sheetPresentation(bool withOptions)
{
    DownloadOptionSet options;
    options.asset = MediaDownloadAsset::movie(DownloadTesting::movieID);
    if (withOptions) {
        options.videoOptions = {
            DownloadVideoOption{"v1080", "1080p", 1080, "HDR10", {"Remux", " "}, 0},
            DownloadVideoOption{"v720", "720p <b>", 720, std::nullopt, {}, std::nullopt},
        };
        options.audioOptions = {
            DownloadAudioOption{"a-en", "en", "English", "eac3", "5.1", true},
            DownloadAudioOption{"a-de", "de", "Deutsch", "aac", "2.0", std::nullopt},
        };
        options.subtitleOptions = {DownloadSubtitleOption{"s-de", "de", "Deutsch", "srt"}};
    }
    return DownloadSelectionPresentation{options.asset, "Heat <i>1995</i>", options};
}

/// The selection sheet alone in a window over its own model, answers counted.
struct SheetFixture {
    // Members are destroyed in reverse order, so `screen` goes before the harness and its view.
    // The destructor has to unload the sheet first because of this.
    QuickTest::QuickHarness harness;
    std::vector<DownloadSelectionSubmission> submitted;
    int cancels = 0;
    QQuickItem* sheet = nullptr;
    std::unique_ptr<QObject> screen;

    explicit SheetFixture(bool withOptions)
    {
        // Both callbacks capture `this`, so the fixture has to stay in place for as long as the
        // sheet can answer.
        Desktop::NavigationPage page = Desktop::downloadSelectionSheetPage(
            sheetPresentation(withOptions),
            {[this](DownloadSelectionSubmission submission) { submitted.push_back(std::move(submission)); },
             [this] { ++cancels; }});
        // The fixture takes over the adapter, and the view gets only a plain pointer to it through
        // the `screen` property.
        screen = std::move(page.adapter);
        QVariantMap properties = page.properties;
        properties.insert(QStringLiteral("screen"), QVariant::fromValue(screen.get()));
        harness.view().resize(560, 900);
        sheet = harness.load(page.url, properties);
        sheet->setSize(QSizeF(560, 900));
        // Return and Escape are sent as key presses, so the sheet needs the focus before a test
        // starts.
        sheet->forceActiveFocus();
        QuickTest::pumpEvents();
    }
    // Unloads the sheet while the adapter is still alive, so that no binding reads a deleted
    // `screen`, and lets pending events run before the members go.
    ~SheetFixture()
    {
        harness.view().setSource(QUrl());
        QuickTest::pumpEvents();
    }
    // The cast is unchecked and relies on the page's adapter being a DownloadSelectionScreen.
    DownloadSelectionScreen* adapter() const { return static_cast<DownloadSelectionScreen*>(screen.get()); }
    QQuickItem* part(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const
    {
        QQuickItem* found = part(name);
        return found && found->isVisible();
    }
    QString text(const QString& name) const { return part(name)->property("text").toString(); }
    bool checked(const QString& name) const { return part(name)->property("checked").toBool(); }
};

TEST(DownloadSelectionSheetView, OptionsShowTheirDetailsCountsAndSizeAndClicksSendActions)
{
    SheetFixture sheet(true);
    EXPECT_EQ(sheet.text("mac.downloadSelection.title"), QStringLiteral("Heat <i>1995</i>"));
    // The second tag of this option is a single space; it is dropped and leaves no trailing
    // separator.
    EXPECT_EQ(sheet.text("mac.downloadSelection.videoDetail.v1080"), QStringLiteral("HDR10 \u00B7 Remux"));
    // The language code "en" is shown in capitals while the codec stays as given, and the flag set
    // to true adds the last part. The subtitle's format below is put in capitals too: "srt"
    // becomes "SRT".
    EXPECT_EQ(sheet.part("mac.downloadSelection.audio.a-en")->property("detail").toString(),
              QStringLiteral("EN \u00B7 eac3 \u00B7 5.1 \u00B7 Atmos"));
    EXPECT_EQ(sheet.part("mac.downloadSelection.subtitle.s-de")->property("detail").toString(), QStringLiteral("DE \u00B7 SRT"));
    EXPECT_FALSE(sheet.shows("mac.downloadSelection.noVideo"));
    EXPECT_TRUE(sheet.shows("mac.downloadSelection.audioLimit"));
    // The first video is chosen by the model; its estimate of 0 bytes still shows.
    EXPECT_EQ(sheet.text("mac.downloadSelection.size"), QStringLiteral("Estimated video size: 0 bytes"));
    const QString counts = sheet.text("mac.downloadSelection.counts");
    EXPECT_TRUE(counts.startsWith(QStringLiteral("Audio: "))) << counts.toStdString();
    sheet.harness.grab(QStringLiteral("download-selection-sheet"));

    // A box never toggles itself: the old state shows until the model publishes.
    const bool before = sheet.checked("mac.downloadSelection.audio.a-de");
    QQuickItem* box = sheet.part("mac.downloadSelection.audio.a-de");
    EXPECT_FALSE(box->property("checkable").toBool());
    // Emits the signal directly, with no mouse press and no event loop run before the next check,
    // so a box that changed its own state would be caught there.
    QMetaObject::invokeMethod(box, "clicked");
    EXPECT_EQ(sheet.checked("mac.downloadSelection.audio.a-de"), before) << "the click only asks the model";
    ASSERT_TRUE(QuickTest::waitFor([&] { return sheet.checked("mac.downloadSelection.audio.a-de") != before; }));
    // Another video: the size line leaves (that option has no estimate); the radio follows.
    sheet.harness.click(sheet.part("mac.downloadSelection.video.v720"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !sheet.shows("mac.downloadSelection.size"); }));
    EXPECT_EQ(sheet.adapter()->selectedVideoOptionID(), QStringLiteral("v720"));

    // Two Returns: one submission, with the model's selection.
    sheet.harness.pressKey(Qt::Key_Return);
    sheet.harness.pressKey(Qt::Key_Return);
    // A third attempt, by mouse after the two key presses, which must not add a submission either.
    sheet.harness.click(sheet.part("mac.downloadSelection.start"));
    QuickTest::pumpEvents();
    ASSERT_EQ(sheet.submitted.size(), 1U);
    EXPECT_EQ(sheet.submitted[0].selection.videoOptionID, "v720");
    EXPECT_EQ(sheet.submitted[0].asset, MediaDownloadAsset::movie(DownloadTesting::movieID));
    sheet.harness.pressKey(Qt::Key_Escape);
    EXPECT_EQ(sheet.cancels, 0) << "the sheet answers once";
}

// With empty lists the sheet has nothing to submit, so Return leaves it unanswered. That is why
// Escape still counts as a cancel here, while after a submission it does not.
TEST(DownloadSelectionSheetView, NothingOfferedMeansTheEmptyTextsAndNoStart)
{
    SheetFixture sheet(false);
    for (const char* name : {"mac.downloadSelection.noVideo", "mac.downloadSelection.noAudio",
                             "mac.downloadSelection.noSubtitles", "mac.downloadSelection.audioLimit",
                             "mac.downloadSelection.validation"}) {
        EXPECT_TRUE(sheet.shows(QString::fromLatin1(name))) << name;
    }
    EXPECT_FALSE(sheet.shows("mac.downloadSelection.size"));
    EXPECT_FALSE(sheet.part("mac.downloadSelection.start")->isEnabled());
    sheet.harness.grab(QStringLiteral("download-selection-empty"));
    sheet.harness.pressKey(Qt::Key_Return);
    EXPECT_TRUE(sheet.submitted.empty()) << "Return is inert";
    sheet.harness.pressKey(Qt::Key_Escape);
    EXPECT_EQ(sheet.cancels, 1) << "Escape is Cancel";
}

} // namespace DownloadControlsTests
