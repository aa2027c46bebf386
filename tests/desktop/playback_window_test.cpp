// The playback window over a fake coordinator: what each state and each set of tracks shows,
// what every control asks for, the statistics panel and its copied text, and the window's own
// life (one window, sizes, presenting, a close by the user stopping playback once).

#include "FakePlaybackSource.h"
#include "MenuWalk.h"
#include "PresentedPlaybackWindow.h"
#include "desktop/app/MacApplicationDelegate.h"
#include "desktop/playback/MacPlaybackStatisticsText.h"
#include "desktop/playback/MacPlaybackWindowController.h"
#include "desktop/playback/MacPlaybackWindowPresentation.h"
#include "desktop/playback/MacPlaybackWindowScreen.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/quick/QuickHarness.h"
#include "desktop/DrawnContrast.h"

#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace PlaybackWindowTests {

using namespace Vantrel;
using namespace Vantrel::Desktop;
using Vantrel::Desktop::Testing::FakePlaybackSource;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using State = MacPlaybackWindowSource::State;
using Kind = State::Kind;

// ViewFixture loads the view straight from this compiled-in resource, with a screen object handed
// to it. The PlaybackWindow tests further down do not use the address: they build a
// MacPlaybackWindowController, which brings up its own window.
const QUrl viewURL(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacPlaybackWindowView.qml"));

// Turns a menu into plain strings so that a single ElementsAre checks the rows' order, their text
// and the mark together. A selected row gets " ✓" appended: a selected "Off" followed by "English"
// becomes {"Off ✓", "English"}.
std::vector<std::string> titles(const std::vector<MacPlaybackMenuRow>& rows)
{
    std::vector<std::string> result;
    for (const auto& row : rows) {
        result.push_back(row.title + (row.isSelected ? " ✓" : ""));
    }
    return result;
}

// A trailer request that names a video by its id. The failure tests look for this same id inside
// the link the window offers, so the id here and the HasSubstr and contains checks must change
// together.
MacPlaybackRequest providerTrailer()
{
    return MacPlaybackRequest(MacPlaybackRequest::Media::providerTrailer("dQw4w9WgXcQ"), "Trailer", std::nullopt,
                              std::nullopt, MacPlaybackRequest::StartBehavior::resume, std::nullopt);
}

// MARK: What the window shows (no Qt)

TEST(PlaybackWindowPresentation, TheFailurePanelOffersEachActionOnlyUnderItsCondition)
{
    // The first two flags are input: canRetry goes into the source and trailer picks the request.
    // The last three are the expected buttons, so a row reads as condition first, outcome after.
    struct Case {
        const char* name;
        MacPlaybackIssue issue;
        bool canRetry;
        bool trailer;
        bool tryAgain;
        bool startFromBeginning;
        bool providerLink;
    };
    // The rows separate the conditions. "Try Again" follows canRetry. "Start from Beginning" needs
    // more than that: the timeout can be retried just like the failed resume, yet only the failed
    // resume offers it. The last row is a trailer with no retry, which leaves the provider link as
    // the one extra action.
    const Case cases[] = {
        {"plain failure", MacPlaybackIssue::unavailable(), false, false, false, false, false},
        {"retryable resume failure", MacPlaybackIssue::resumeFailed(), true, false, true, true, false},
        {"retryable timeout", MacPlaybackIssue::timedOut(), true, false, true, false, false},
        {"video-site trailer", MacPlaybackIssue::providerUnavailable(), false, true, false, false, true},
    };
    for (const Case& c : cases) {
        // A new source for each row, so a request, a state or the retry flag from one case cannot
        // decide the buttons of the next.
        FakePlaybackSource source;
        source.requestValue.set(c.trailer ? providerTrailer() : FakePlaybackSource::episode("Pilot"));
        source.stateValue.set(State::failed(c.issue));
        source.retryable = c.canRetry;
        const auto shown = MacPlaybackWindowPresentation::make(source, "en-US");
        EXPECT_EQ(shown.overlay, MacPlaybackWindowPresentation::Overlay::failure) << c.name;
        // The panel shows the issue's own message unchanged, so the expected text is asked of the
        // issue and not written out here.
        EXPECT_EQ(shown.failureMessage, c.issue.message()) << c.name;
        EXPECT_EQ(shown.showsTryAgain, c.tryAgain) << c.name;
        EXPECT_EQ(shown.showsStartFromBeginning, c.startFromBeginning) << c.name;
        // An empty URL is how the presentation says that there is no link. The double test
        // compares presence with presence, and the address itself is examined just for the row
        // that expects one.
        EXPECT_EQ(!shown.providerURL.empty(), c.providerLink) << c.name;
        if (c.providerLink) {
            EXPECT_THAT(shown.providerURL, ::testing::StartsWith("https://")) << c.name;
            EXPECT_THAT(shown.providerURL, HasSubstr("dQw4w9WgXcQ")) << c.name;
        }
    }
}

// Overlay and player are decided separately: the overlay follows the state, the player layer
// follows whether a player is published. The test first changes states with no player, then
// publishes one and prepares again.
TEST(PlaybackWindowPresentation, LayersFollowTheStateAndThePlayer)
{
    FakePlaybackSource source;
    EXPECT_EQ(MacPlaybackWindowPresentation::make(source).overlay, MacPlaybackWindowPresentation::Overlay::none);
    EXPECT_FALSE(MacPlaybackWindowPresentation::make(source).showsPlayer);
    // None of these four states may put anything over the picture. No player has been published
    // yet, so the result comes from the state alone.
    for (const Kind kind : {Kind::ready, Kind::playing, Kind::paused, Kind::completed}) {
        source.stateValue.set(State::of(kind));
        EXPECT_EQ(MacPlaybackWindowPresentation::make(source).overlay, MacPlaybackWindowPresentation::Overlay::none);
    }
    // Preparing again after an earlier playback: the old picture stays behind the overlay.
    source.playerValue.set(std::shared_ptr<MacPlaybackDriving>(std::shared_ptr<int>(), reinterpret_cast<MacPlaybackDriving*>(8)));
    // The player published just above is a bare non-null address without an owner: the shared
    // pointer aliases an empty one, so nothing is deleted at the end. It serves a presence test
    // and must not be dereferenced, so code that starts calling the player from make() needs a
    // real fake here.
    source.stateValue.set(State::of(Kind::preparing));
    const auto shown = MacPlaybackWindowPresentation::make(source);
    EXPECT_EQ(shown.overlay, MacPlaybackWindowPresentation::Overlay::preparing);
    EXPECT_TRUE(shown.showsPlayer);
}

// One source is carried through growing situations, and what is set earlier stays set: the audio
// track of the first step is still there for live TV, the cap of the second for the episode.
// Reordering the steps changes what the later lists contain.
TEST(PlaybackWindowPresentation, ControlsFollowTheRequestAndThePublishedChoices)
{
    FakePlaybackSource source;
    // No request: the application's name, no transport, no speeds; other menus follow their lists.
    source.audioValue.set({{"audio:1", "English", "en"}});
    auto shown = MacPlaybackWindowPresentation::make(source, "en-US");
    EXPECT_EQ(shown.title, "Vantrel");
    EXPECT_FALSE(shown.showsTransport);
    EXPECT_TRUE(shown.speeds.empty());
    EXPECT_THAT(titles(shown.audio), ElementsAre("English")); // one track still makes a menu

    // Live TV: its title, audio and quality menus, but no transport and no speeds.
    source.requestValue.set(MacPlaybackRequest::liveTV(3, "Channel 3", std::nullopt));
    // A single published cap is enough for a quality menu. The menu kind is "cap" here and changes
    // to "provider" later, when the video site's own options are published.
    source.qualitiesValue.set({{1280, 720}});
    shown = MacPlaybackWindowPresentation::make(source, "en-US");
    EXPECT_EQ(shown.title, "Channel 3");
    EXPECT_FALSE(shown.showsTransport);
    EXPECT_TRUE(shown.speeds.empty());
    EXPECT_EQ(shown.qualityMenu, MacPlaybackWindowPresentation::QualityMenu::cap);

    // Subtitles off while a subtitle is still named: only "Off" is marked.
    source.requestValue.set(FakePlaybackSource::episode("Pilot"));
    // Two subtitle tracks become three rows, because the menu puts its own "Off" row in front of
    // the published ones.
    source.subtitleValue.set({{"subtitle:1", "English", "en"}, {"subtitle:2", "Deutsch", "de"}});
    // The third member says that subtitles are off, and it outweighs the track still named in the
    // second: "Deutsch" stays unmarked although it is the remembered choice.
    source.selectionValue.set({std::nullopt, MacPlaybackTrack{"subtitle:2", "Deutsch", "de"}, true});
    // The rate is matched against the offered speeds, so 1.25 marks exactly the row "1.25×" in the
    // list below.
    source.rateValue.set(1.25F);
    shown = MacPlaybackWindowPresentation::make(source, "en-US");
    EXPECT_TRUE(shown.showsTransport);
    EXPECT_THAT(titles(shown.subtitles), ElementsAre("Off ✓", "English", "Deutsch"));
    EXPECT_THAT(titles(shown.speeds), ElementsAre("0.5×", "0.75×", "1×", "1.25× ✓", "1.5×", "2×"));
    // No cap chosen: "Automatic" is marked, then one row per cap.
    EXPECT_THAT(titles(shown.qualities), ElementsAre("Automatic ✓", "Up to 720p"));
    // The same six speeds with the language changed: the titles take a decimal comma, "1.25×"
    // becoming "1,25×". The rows' ids do not follow the language, which the rateFromID checks at
    // the end rely on.
    EXPECT_THAT(titles(MacPlaybackWindowPresentation::make(source, "de-DE").speeds),
                ElementsAre("0,5×", "0,75×", "1×", "1,25× ✓", "1,5×", "2×"));

    // The video site's options replace the caps: no "Automatic".
    source.providerValue.set({TrailerPlaybackOptionDescriptor("hd", "1080p", VantrelNetwork::URL("https://video.example/hd"), std::nullopt),
                              TrailerPlaybackOptionDescriptor("sd", "480p", VantrelNetwork::URL("https://video.example/sd"), std::nullopt)});
    // The selection is an option's id, not its title: "sd" marks the row titled "480p". The cap
    // published earlier is still set, so this also shows that the provider's options win over it.
    source.selectedProviderValue.set(std::string("sd"));
    shown = MacPlaybackWindowPresentation::make(source, "en-US");
    EXPECT_EQ(shown.qualityMenu, MacPlaybackWindowPresentation::QualityMenu::provider);
    EXPECT_THAT(titles(shown.qualities), ElementsAre("1080p", "480p ✓"));

    // A speed row's id reads back as its rate; nothing else does.
    EXPECT_EQ(MacPlaybackWindowPresentation::rateFromID("0.75"), 0.75F);
    // An id is read with a decimal point whatever the language shows, so the German spelling
    // "0,75" is refused.
    EXPECT_EQ(MacPlaybackWindowPresentation::rateFromID("2"), 2.0F);
    EXPECT_FALSE(MacPlaybackWindowPresentation::rateFromID("0,75"));
    // "3" is a well-formed number but not an offered speed. Reading an id back therefore checks it
    // against the list and does not merely parse it.
    EXPECT_FALSE(MacPlaybackWindowPresentation::rateFromID("3"));
}

// Three things can decide the symbol, in falling order of weight: the height of the picture that
// plays, the chosen cap, and the largest published quality. The rows take the stronger ones away
// to reach the weaker.
TEST(PlaybackWindowPresentation, TheQualitySymbolFollowsWhatPlays)
{
    struct Case {
        const char* label;
        std::optional<MacPlaybackQuality> cap;
        double pictureLines; // 0: no picture yet
        const char* symbol;
    };
    // With nothing chosen and no picture, the largest published quality, 2160 lines, gives
    // "4k.tv". A cap of 1080 lines gives "tv". A picture of 360 lines gives "tv" even though 2160
    // is on offer, and a picture of 2160 lines gives "4k.tv" again.
    const Case cases[] = {
        {"automatic plays the largest", std::nullopt, 0, "4k.tv"},
        {"a cap below 4K", MacPlaybackQuality{1920, 1080}, 0, "tv"},
        {"the picture itself decides", std::nullopt, 360, "tv"},
        {"a 4K picture", MacPlaybackQuality{3840, 2160}, 2160, "4k.tv"},
    };
    for (const Case& c : cases) {
        FakePlaybackSource source;
        source.playFullyEquipped();
        // Set after playFullyEquipped so that this list is the one that counts. It has to contain
        // a 2160-line entry, or the first row would have nothing large to play.
        source.qualitiesValue.set({{640, 360}, {1920, 1080}, {3840, 2160}});
        source.selectedQualityValue.set(c.cap);
        // Zero stands for "no picture yet": the snapshot is then not published at all, which is a
        // different input from a picture of height 0.
        if (c.pictureLines > 0) {
            MacPlaybackStatistics statistics;
            StreamPlayerStatsSnapshot snapshot;
            // The width is worked out for a 16:9 picture in floating point: 360 * 16 / 9 gives
            // 640, and 2160 gives 3840.
            snapshot.presentationSize = {c.pictureLines * 16 / 9, c.pictureLines};
            statistics.details = snapshot;
            source.statisticsValue.set(statistics);
        }
        EXPECT_EQ(MacPlaybackWindowPresentation::make(source, "en").qualitySymbol, c.symbol) << c.label;
    }
}

// Covers the clock's format first, then the conditions for moving the position. Scrubbing needs
// three things at once: a seekable source, a duration above zero and a request that is not live.
// Each is taken away while the other two hold.
TEST(PlaybackWindowPresentation, ThePositionReadsAsAClockAndMovesOnlyWhereItCanSeek)
{
    // Seconds are cut, not rounded: 59.9 stays "0:59". Hours appear from 3600 on, and minutes then
    // get two digits, so 3723.4 is 1 h 2 min 3 s, "1:02:03". Negative, not-a-number and infinite
    // times all read "0:00" and do not reach an integer conversion as they are.
    const std::pair<double, std::string> clocks[] = {
        {0, "0:00"},       {59.9, "0:59"},      {61, "1:01"},
        {3599, "59:59"},   {3600, "1:00:00"},   {3723.4, "1:02:03"},
        {-5, "0:00"},      {std::nan(""), "0:00"}, {std::numeric_limits<double>::infinity(), "0:00"},
    };
    for (const auto& [seconds, text] : clocks) {
        EXPECT_EQ(MacPlaybackWindowPresentation::clockText(seconds), text) << seconds;
    }

    FakePlaybackSource source;
    source.playFullyEquipped();
    MacPlaybackStatistics statistics;
    // 65 s reads "1:05" and 3600 s reads "1:00:00" below. The statistics supply both the texts and
    // the duration that scrubbing depends on.
    statistics.elapsed = 65;
    statistics.duration = 3600;
    source.statisticsValue.set(statistics);
    auto shown = MacPlaybackWindowPresentation::make(source, "en-US");
    EXPECT_TRUE(shown.isPlaying);
    EXPECT_TRUE(shown.canScrub);
    EXPECT_EQ(shown.elapsedText, "1:05");
    EXPECT_EQ(shown.durationText, "1:00:00");
    source.stateValue.set(State::of(Kind::paused));
    EXPECT_FALSE(MacPlaybackWindowPresentation::make(source, "en-US").isPlaying);

    // The duration stays at 3600 here, so the refusal can come from the seekable flag alone.
    source.seekable = false;
    EXPECT_FALSE(MacPlaybackWindowPresentation::make(source, "en-US").canScrub);
    source.seekable = true;
    statistics.duration = 0; // nothing known to move along
    source.statisticsValue.set(statistics);
    EXPECT_FALSE(MacPlaybackWindowPresentation::make(source, "en-US").canScrub);
    // The duration is put back before the request becomes live TV. Otherwise the zero duration
    // would already forbid scrubbing and the last check would prove nothing about live TV.
    statistics.duration = 3600;
    source.statisticsValue.set(statistics);
    source.requestValue.set(MacPlaybackRequest::liveTV(3, "Channel 3", std::nullopt));
    EXPECT_FALSE(MacPlaybackWindowPresentation::make(source, "en-US").canScrub);
}

// Follows the rows from their ids to the copied text: first which section an id belongs to, then
// the exact text for a value without details, then what is left out of the text once private rows
// have values.
TEST(PlaybackStatisticsText, RowsGoToTheirSectionsAndTheCopiedTextKeepsOnlyShareableRows)
{
    using Section = MacPlaybackStatisticsSection;
    // An unknown id falls into the experience section, so a new row shows up somewhere even before
    // it is given a place. The comparison is exact: "Variant" with a capital is not "variant" and
    // lands among the unknown ones.
    const std::pair<const char*, Section> placements[] = {
        {"variant", Section::video},           {"lastVariantSwitch", Section::video},   {"outputRoute", Section::audio},
        {"buffer", Section::network},          {"segmentTiming", Section::network},     {"position", Section::experience},
        {"lastRecovery", Section::experience}, {"somethingNew", Section::experience},   {"Variant", Section::experience},
    };
    for (const auto& [id, section] : placements) {
        EXPECT_EQ(MacPlaybackStatisticsSections::sectionFor(id), section) << id;
    }
    // Section ids are matched exactly too, but an unknown one gives no section here, where an
    // unknown row id gets the experience section.
    EXPECT_EQ(MacPlaybackStatisticsSections::fromID("network"), Section::network);
    EXPECT_FALSE(MacPlaybackStatisticsSections::fromID("Network"));

    // Without details: the timing rows and an empty snapshot's rows, the playback source as
    // streaming or a file on this computer.
    MacPlaybackStatistics bare;
    // 75 s is written "0:01:15" in the statistics, with the hour present even when it is zero. The
    // clock under the picture writes short times without the hour, as in "1:05" for 65 s, so the
    // two formats are not interchangeable.
    bare.elapsed = 75;
    // The whole text is compared, which pins the layout as well: a heading, its rows, a blank line
    // between sections and no line break at the end. Rows without a value say "Not reported".
    // There is no "Audio" heading, because a section with nothing to share is left out.
    EXPECT_EQ(MacPlaybackDiagnosticsText::make(bare, false),
              "Video\nPresented size: Not reported\n\n"
              "Network\nNetwork throughput: Not reported\n\n"
              "Experience\nPlayback position: 0:01:15\nDuration: Not reported\nDropped frames: Not reported\n"
              "Stalls: Not reported\nPlayback source: Streaming");
    // The second argument says whether the title is a file on this computer. It changes the last
    // row only in its value, "Local file" in place of "Streaming".
    EXPECT_THAT(MacPlaybackDiagnosticsText::make(bare, true), HasSubstr("Playback source: Local file"));

    // With details: what names the title's tracks or the output device is shown, never copied.
    MacPlaybackStatistics detailed = bare;
    StreamPlayerStatsSnapshot snapshot;
    // This and the output route are texts that could not turn up by chance, so finding them in the
    // panel's rows and missing them in the copy shows exactly what was withheld.
    snapshot.audioTrackName = "Director's Commentary";
    snapshot.outputRoute = "Living Room Speakers";
    snapshot.presentationSize = {1920, 1080};
    snapshot.playbackState = StreamPlayerStatsSnapshot::PlaybackState::playing;
    snapshot.bufferSeconds = 12;
    snapshot.stalls = 2;
    detailed.details = snapshot;
    const auto audioRows = MacPlaybackStatisticsSections::rows(Section::audio, detailed, false);
    // Ids and values are joined into one string so that the two searches do not depend on which
    // row carries which value, or on the order of the rows.
    std::string shownAudio;
    for (const auto& row : audioRows) {
        shownAudio += row.id + "=" + row.value + ";";
    }
    EXPECT_THAT(shownAudio, HasSubstr("Director's Commentary"));
    EXPECT_THAT(shownAudio, HasSubstr("Living Room Speakers"));
    const std::string copied = MacPlaybackDiagnosticsText::make(detailed, false);
    EXPECT_THAT(copied, Not(HasSubstr("Director's Commentary")));
    EXPECT_THAT(copied, Not(HasSubstr("Living Room Speakers")));
    // Even with details present the copied text has no audio heading: with its rows withheld the
    // section counts as empty and disappears as a whole.
    EXPECT_THAT(copied, Not(HasSubstr("Audio\n")));
    // The buffer row has a value (12 s) but is not copied. Its label is taken from the row itself,
    // so the check keeps working if the label's wording changes.
    for (const auto& row : MacPlaybackStatisticsSections::rows(Section::network, detailed, false)) {
        if (row.id == "buffer") {
            EXPECT_THAT(copied, Not(HasSubstr(row.label + ":"))) << row.id;
        }
    }
    EXPECT_THAT(copied, ::testing::StartsWith("Video\n"));
    EXPECT_THAT(copied, HasSubstr("\n\nExperience\nPlayback position: 0:01:15\n"));
    // No trailing line break even with details. The call to back() relies on the text not being
    // empty, which the StartsWith check above has already examined.
    EXPECT_NE(copied.back(), '\n');
}

// MARK: The window view offscreen

/// Records the links the window hands to the system instead of opening them.
class PlaybackLinkCatcher : public QObject {
    Q_OBJECT

public:
    // Qt keeps one handler per scheme for the whole process and calls it by name through the
    // meta-object system. That is why open must stay invokable and why the string "open" has to
    // match its name. While this object lives, http and https links end up in opened and no
    // browser starts.
    PlaybackLinkCatcher()
    {
        for (const char* scheme : {"http", "https"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    // Gives both schemes back when the catcher leaves its scope. The registration is process-wide,
    // so it would otherwise reach into tests that never asked for it.
    ~PlaybackLinkCatcher() override
    {
        for (const char* scheme : {"http", "https"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QStringList opened;
    Q_INVOKABLE void open(const QUrl& url) { opened << url.toString(); }
};

/// The name assistive technologies read, or whether they read the item as checked.
QVariant accessible(const QObject* item, const char* property)
{
    // QML puts the attached Accessible object among the item's children, and its class is private
    // to Qt, hence the search by class name. With no such child the result is an invalid QVariant,
    // which reads as an empty string or false: a check that a row is not checked also passes when
    // the row has no accessible data.
    for (const QObject* child : item->children()) {
        if (QByteArray(child->metaObject()->className()).contains("AccessibleAttached")) {
            return child->property(property);
        }
    }
    return {};
}

struct ViewFixture {
    // The screen expects shared ownership but the source lives on the test's stack. The shared
    // pointer is therefore built without an owner and deletes nothing, so the source has to be
    // declared before the fixture and outlive it.
    explicit ViewFixture(FakePlaybackSource& source, QSize size = {1120, 700})
        : screen(std::shared_ptr<MacPlaybackWindowSource>(std::shared_ptr<MacPlaybackWindowSource>(), &source))
    {
        // The size is set before the view loads, so the bar is laid out for its final width from
        // the start: the default 1120 gives the wide arrangement, 780 the narrow one.
        harness.view().resize(size);
        // The view receives the screen as an initial property. Root stays null when the load
        // yields nothing, which is why the tests assert on it before touching an item.
        root = harness.load(viewURL, {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(&screen)}});
    }
    QQuickItem* item(const char* name) const { return harness.findItem(QString::fromLatin1(name)); }
    // True for an item that exists and is visible. Qt reports an item as invisible when an
    // ancestor is hidden, so a control inside a hidden bar counts as not shown, the same as one
    // that was never created.
    bool shown(const char* name) const
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    /// Opens the menu of `button` and chooses the row `row` in it.
    void choose(const char* button, const QString& row)
    {
        harness.click(item(button));
        // The menu opens with some delay, so the row is looked up again on each round and not kept
        // from before the click. A failed assertion leaves this helper alone: the calling test
        // goes on, and notices through the missing call in its own list.
        ASSERT_TRUE(QuickTest::waitFor([&] { return harness.findItem(row) && harness.findItem(row)->isVisible(); }))
            << row.toStdString();
        harness.click(harness.findItem(row));
    }

    // The screen is declared before the harness so that it is destroyed after it: the view's
    // bindings read the screen and must be gone first.
    MacPlaybackWindowScreen screen;
    QuickTest::QuickHarness harness;
    QQuickItem* root = nullptr;
};

// Goes over the wide bar from left to right and then compares the source's list of calls. The fake
// records what it was asked for in order, so one list checks that a control reached the
// coordinator, with which argument, and that no other call slipped in.
TEST(PlaybackWindowView, TheWideBarShowsEveryControlAndEachCallsTheCoordinator)
{
    FakePlaybackSource source;
    source.playFullyEquipped();
    ViewFixture view(source);
    ASSERT_NE(view.root, nullptr);

    EXPECT_TRUE(view.shown("mac.playback.controls.wide"));
    auto* title = view.item("mac.playback.title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("The Long Night Shift · Episode 4"));
    for (const char* control : {"mac.playback.skipBackward", "mac.playback.skipForward", "mac.playback.audio",
                                "mac.playback.subtitles", "mac.playback.speed", "mac.playback.quality",
                                "mac.playback.nextEpisode", "mac.playback.statisticsButton"}) {
        EXPECT_TRUE(view.shown(control)) << control;
    }
    EXPECT_EQ(accessible(view.item("mac.playback.skipBackward"), "name").toString(), QStringLiteral("Skip backward 10 seconds"));
    EXPECT_FALSE(view.shown("mac.playback.preparing"));
    EXPECT_FALSE(view.shown("mac.playback.failure"));
    view.harness.grab(QStringLiteral("mac-playback-wide-en_US"));

    // Three quick presses must give three calls of -10 each: presses are neither merged into one
    // seek of -30 nor dropped.
    for (int press = 0; press < 3; ++press) {
        view.harness.click(view.item("mac.playback.skipBackward"));
    }
    view.harness.click(view.item("mac.playback.skipForward"));
    view.harness.click(view.item("mac.playback.nextEpisode"));
    EXPECT_THAT(source.calls, ElementsAre("seekBy:-10", "seekBy:-10", "seekBy:-10", "seekBy:10", "nextEpisode"));
    // Starts a fresh list, so the menu choices below are compared without the seeks.
    source.calls.clear();

    // Each menu marks what the coordinator published and hands the chosen row back.
    view.harness.click(view.item("mac.playback.audio"));
    // A row's object name is the button's name, a dot and the row's id. The id "audio:2" therefore
    // gives "mac.playback.audio.audio:2".
    ASSERT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.audio.audio:2"); }));
    EXPECT_TRUE(accessible(view.item("mac.playback.audio.audio:2"), "checked").toBool());
    EXPECT_FALSE(accessible(view.item("mac.playback.audio.audio:1"), "checked").toBool());
    view.harness.grab(QStringLiteral("mac-playback-audio-menu-en_US"));
    view.harness.click(view.item("mac.playback.audio.audio:1"));
    // The menu's own rows, "Off" and "Automatic", have an empty id, so their names end in the dot.
    // The source hears them as "subtitle:off" and "quality:automatic" in the list below.
    view.choose("mac.playback.subtitles", QStringLiteral("mac.playback.subtitles."));
    view.choose("mac.playback.speed", QStringLiteral("mac.playback.speed.1.5"));
    view.choose("mac.playback.quality", QStringLiteral("mac.playback.quality.1920x1080"));
    view.choose("mac.playback.quality", QStringLiteral("mac.playback.quality."));
    // The five choices in the order they were made. Opening a menu leaves no trace in the list;
    // choosing a row does, once.
    EXPECT_THAT(source.calls, ElementsAre("audio:audio:1", "subtitle:off", "rate:1.50", "quality:1920x1080", "quality:automatic"));

    // Seeking not possible: both skip buttons stay, disabled.
    source.seekable = false;
    // The seekable flag is a plain value that announces nothing by itself. The state change is
    // what makes the window read it again, so the buttons would keep their old look without this
    // line.
    source.stateValue.set(State::of(Kind::paused));
    EXPECT_FALSE(view.item("mac.playback.skipBackward")->isEnabled());
    EXPECT_FALSE(view.item("mac.playback.skipForward")->isEnabled());
}

// At 780 pixels the single menus are folded into "Playback options", while skipping and the
// statistics button stay directly in the bar. The next episode is then reached through the menu
// and must ask the coordinator for the same thing as the wide bar's button.
TEST(PlaybackWindowView, BelowEightHundredTheOptionsGatherInOneMenu)
{
    FakePlaybackSource source;
    source.playFullyEquipped();
    ViewFixture view(source, {780, 480});
    ASSERT_NE(view.root, nullptr);
    EXPECT_TRUE(view.shown("mac.playback.controls.narrow"));
    EXPECT_TRUE(view.shown("mac.playback.options"));
    EXPECT_TRUE(view.shown("mac.playback.skipBackward"));
    EXPECT_TRUE(view.shown("mac.playback.statisticsButton"));
    EXPECT_FALSE(view.shown("mac.playback.audio"));
    EXPECT_EQ(view.item("mac.playback.title")->property("text").toString(), QStringLiteral("The Long Night Shift · Episode 4"));
    view.harness.grab(QStringLiteral("mac-playback-narrow-en_US"));

    view.harness.click(view.item("mac.playback.options"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.nextEpisode"); }));
    view.harness.grab(QStringLiteral("mac-playback-options-en_US"));
    view.harness.click(view.item("mac.playback.nextEpisode"));
    EXPECT_THAT(source.calls, ElementsAre("nextEpisode"));
}

// Checks the options menu by pointer and keys for both answers to "is there a next episode", then
// changes the answer while the menu is open. An entry that is gone must also be gone for the
// keyboard: Down may not stop on it and Return may not run it.
TEST(PlaybackWindowView, TheOptionsMenuHoldsNextEpisodeOnlyWhileThereIsOneAndTheKeyboardRunsOnlyWhatItHolds)
{
    FakePlaybackSource source;
    // Set up by hand and not with playFullyEquipped: without tracks and qualities the menu holds
    // just the speed, the statistics and, when available, the next episode, which keeps the
    // expected lists short.
    source.requestValue.set(FakePlaybackSource::episode("Pilot"));
    source.stateValue.set(State::of(Kind::playing));
    ViewFixture view(source, {780, 480});
    ASSERT_NE(view.root, nullptr);
    // The menu of the statistics entry (the button's own choice menu bears the same name).
    QObject* menu = view.harness.find(QStringLiteral("mac.playback.options.statistics"))->property("menu").value<QObject*>();
    ASSERT_NE(menu, nullptr);
    // The helpers from MenuWalk.h take this function so that they can open the menu themselves. It
    // clicks and hands back the menu without waiting for it.
    const auto open = [&]() -> QObject* {
        view.harness.click(view.item("mac.playback.options"));
        return menu;
    };
    // The window's next-episode state as the coordinator announces it (with its state).
    const auto hasNext = [&](bool available) {
        // The availability is a plain flag, so it needs a state change to be noticed. True goes
        // with paused and false with playing: switching the availability then also switches the
        // state, which a repeated equal state might not announce.
        source.nextEpisodeAvailable = available;
        source.stateValue.set(State::of(available ? Kind::paused : Kind::playing));
        QuickTest::pumpEvents();
    };
    using Texts = std::vector<std::string>;
    // Stops are the entries Down halts at, in order, and calls holds at the same index what Return
    // on that entry asks for. Index 0 is an empty placeholder, because the speed entry opens a
    // submenu and is checked on its own.
    struct Case {
        bool next;
        Texts stops;
        Texts calls;
    };
    // Return on the speed entry opens its menu and calls nothing. (The statistics are off before
    // each Return: while they show, the click that opens the menu closes them.)
    const Texts opensSpeeds{};
    for (const Case& c : {Case{false, {"Playback Speed", "Playback Statistics"}, {"", "statistics:on"}},
                          Case{true, {"Playback Speed", "Playback Statistics", "Next Episode"}, {"", "statistics:on", "nextEpisode"}}}) {
        hasNext(c.next);
        // The first opening is spent on walking the entries and is closed with Escape. The menu is
        // then opened anew, so that the next Down starts from a fresh highlight.
        ASSERT_TRUE(DesktopTesting::openMenu(open)) << c.next;
        EXPECT_EQ(DesktopTesting::downStops(view.harness, menu), c.stops) << c.next;
        view.harness.pressKey(Qt::Key_Escape);
        ASSERT_TRUE(QuickTest::waitFor([&] { return !menu->property("visible").toBool(); }));
        source.calls.clear();
        ASSERT_TRUE(DesktopTesting::openMenu(open));
        // One Down moves the highlight onto the first entry, the speeds, and Return there opens
        // the submenu.
        view.harness.pressKey(Qt::Key_Down);
        view.harness.pressKey(Qt::Key_Return);
        QQuickItem* speedEntry = nullptr;
        // The menu's type is private to Qt Quick Controls, so itemAt is called by name. If the
        // call does not succeed the pointer keeps its null value and the assertion below stops the
        // test.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, speedEntry), Q_ARG(int, 0));
        ASSERT_NE(speedEntry, nullptr);
        QObject* speeds = speedEntry->property("subMenu").value<QObject*>();
        ASSERT_NE(speeds, nullptr);
        EXPECT_TRUE(QuickTest::waitFor([&] { return speeds->property("opened").toBool(); }));
        EXPECT_EQ(source.calls, opensSpeeds);
        // Dismiss closes the submenu together with the menu above it. The wait covers both, as the
        // next step opens the menu again and needs them gone.
        QMetaObject::invokeMethod(menu, "dismiss");
        ASSERT_TRUE(QuickTest::waitFor([&] { return !menu->property("visible").toBool() && !speeds->property("visible").toBool(); }));
        // Starts at 1 because the speed entry was handled above. Stops count from zero and the
        // helper's argument from one: the statistics entry is stop 1 and is passed as 2.
        for (std::size_t stop = 1; stop < c.stops.size(); ++stop) {
            source.showsStatisticsValue.set(false);
            source.calls.clear();
            ASSERT_TRUE(DesktopTesting::runMenuEntry(view.harness, open, static_cast<int>(stop) + 1)) << c.next;
            EXPECT_EQ(source.calls, Texts{c.calls[stop]}) << "Return on " << c.stops[stop];
        }
    }

    // The next episode goes while the menu is open, and comes back.
    ASSERT_TRUE(DesktopTesting::openMenu(open));
    // The entry is removed under the open menu. The list must shrink to two entries at once and
    // take the entry back at the same place, last, when the next episode returns.
    hasNext(false);
    EXPECT_EQ(DesktopTesting::menuEntries(menu), (Texts{"Playback Speed", "Playback Statistics"}));
    hasNext(true);
    EXPECT_EQ(DesktopTesting::menuEntries(menu), (Texts{"Playback Speed", "Playback Statistics", "Next Episode"}));
    source.calls.clear();
    EXPECT_EQ(DesktopTesting::downStops(view.harness, menu), (Texts{"Playback Speed", "Playback Statistics", "Next Episode"}));
    // The walk before this leaves the highlight on the last stop, "Next Episode". Return there
    // shows that an entry that came back is connected again and not merely drawn.
    view.harness.pressKey(Qt::Key_Return);
    EXPECT_EQ(source.calls, Texts{"nextEpisode"});
}

// Takes one view through preparing, failed, a failed trailer and idle. The states follow each
// other in the same window, so each step also shows that the overlay of the step before has gone.
TEST(PlaybackWindowView, OverlaysFollowTheStateAndTheFailurePanelCallsTheCoordinator)
{
    FakePlaybackSource source;
    source.requestValue.set(FakePlaybackSource::episode("Pilot"));
    source.stateValue.set(State::of(Kind::preparing));
    ViewFixture view(source);
    ASSERT_NE(view.root, nullptr);
    EXPECT_TRUE(view.shown("mac.playback.preparing"));
    EXPECT_FALSE(view.shown("mac.playback.failure"));
    view.harness.grab(QStringLiteral("mac-playback-preparing-en_US"));

    // Set before the state, because the failure panel reads it when the failure is announced. The
    // other way round the panel would come up without "Try Again".
    source.retryable = true;
    source.stateValue.set(State::failed(MacPlaybackIssue::resumeFailed()));
    ASSERT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.failure"); }));
    EXPECT_FALSE(view.shown("mac.playback.preparing"));
    EXPECT_EQ(view.item("mac.playback.failure.message")->property("text").toString(),
              QString::fromStdString(MacPlaybackIssue::resumeFailed().message()));
    EXPECT_FALSE(view.shown("mac.playback.failure.provider"));
    view.harness.grab(QStringLiteral("mac-playback-failed-en_US"));
    {
        // "Try Again", the button Return presses, stands out from the dark panel and its text
        // reads on it, read from the window's pixels.
        const QImage frame = view.harness.view().grabWindow();
        auto* retry = qobject_cast<QQuickItem*>(view.item("mac.playback.failure.retry"));
        ASSERT_NE(retry, nullptr);
        // The most frequent colour inside an area is taken as its fill: text and borders cover
        // fewer pixels than the surface behind them. The same reading gives the panel's colour
        // here and the button's box below.
        const QColor panel = DrawnContrast::commonest(frame, DrawnContrast::areaOf(frame, view.item("mac.playback.failure")));
        const QColor box = DrawnContrast::commonest(frame, DrawnContrast::areaOf(frame, retry));
        const DrawnContrast::Drawn boxOnPanel{panel, box, DrawnContrast::ratio(box, panel)};
        const DrawnContrast::Drawn label = DrawnContrast::drawn(frame, retry->property("contentItem").value<QQuickItem*>());
        DrawnContrast::report("Unable to Play, the default button's box on the panel", boxOnPanel);
        DrawnContrast::report("Unable to Play, the default button's text on its box", label);
        // 3 to 1 for the shape of a control and 4.5 to 1 for its text are the contrast ratios WCAG
        // asks for at level AA.
        EXPECT_GE(boxOnPanel.contrast, 3.0) << boxOnPanel.describe();
        // The label's measured background must be the very colour of the button's box. If it were
        // not, the contrast below would have been measured against something other than the
        // button.
        EXPECT_EQ(label.background.rgb(), box.rgb());
        EXPECT_GE(label.contrast, 4.5) << label.describe();
    }
    // The fake just records, so the panel stays open through all four clicks. Its close button is
    // heard as "stop": closing a failed playback ends it.
    for (const char* button : {"mac.playback.failure.retry", "mac.playback.failure.startFromBeginning",
                               "mac.playback.failure.report", "mac.playback.failure.close"}) {
        view.harness.click(view.item(button));
    }
    EXPECT_THAT(source.calls, ElementsAre("retry", "startFromBeginning", "report", "stop"));

    // A video-site trailer that failed: its page opens in the browser; nothing to retry.
    PlaybackLinkCatcher links;
    // From here on the link catcher above is registered, so the provider button's page lands in
    // its list and no browser opens during the test.
    source.calls.clear();
    source.retryable = false;
    source.requestValue.set(providerTrailer());
    source.stateValue.set(State::failed(MacPlaybackIssue::providerUnavailable()));
    ASSERT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.failure.provider"); }));
    EXPECT_FALSE(view.shown("mac.playback.failure.retry"));
    EXPECT_FALSE(view.shown("mac.playback.failure.startFromBeginning"));
    EXPECT_TRUE(view.shown("mac.playback.failure.report"));
    EXPECT_TRUE(view.shown("mac.playback.failure.close"));
    view.harness.click(view.item("mac.playback.failure.provider"));
    // Exactly one link for one click. The assertion has to come before the two checks that read
    // the first entry of the list.
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_TRUE(links.opened.front().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(links.opened.front().contains(QStringLiteral("dQw4w9WgXcQ")));

    // Idle: neither overlay, the black player area alone.
    source.stateValue.set(State::of(Kind::idle));
    // Idle is waited for by the panel's disappearance, since overlays are not expected to change
    // within the same call.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !view.shown("mac.playback.failure"); }));
    EXPECT_FALSE(view.shown("mac.playback.preparing"));
    view.harness.grab(QStringLiteral("mac-playback-idle-en_US"));
}

// MARK: The failure panel's actions as drawn

/// The failure panel's actions, in the order the panel offers them.
const char* const failureActions[] = {"mac.playback.failure.retry", "mac.playback.failure.startFromBeginning",
                                      "mac.playback.failure.provider", "mac.playback.failure.report",
                                      "mac.playback.failure.close"};

/// Whether a pixel of the window is something drawn on the panel (a button's box or text), not
/// the panel's own colour: its antialiased edges below that do not count.
bool drawnOnPanel(QRgb pixel, QRgb panel)
{
    // The largest difference in one colour channel decides, not the sum. On a panel of (30, 30,
    // 30) a pixel of (60, 60, 60) differs by 30 and counts as an edge, while (75, 75, 75) differs
    // by 45 and counts as drawn.
    const int difference = std::max({std::abs(qRed(pixel) - qRed(panel)), std::abs(qGreen(pixel) - qGreen(panel)),
                                     std::abs(qBlue(pixel) - qBlue(panel))});
    return difference > 40;
}

/// One line of the failure panel's actions: its buttons, left to right, and the room left and
/// right of it inside the panel, read twice: from the buttons' geometry mapped to the panel, and
/// from the window's picture (the panel's drawn edges to the buttons' drawn boxes; a flat
/// button draws only its text, which is held to the middle of its item, so its box is the
/// item's width around the drawn text).
struct FailureActionLine {
    // The buttons' full object names, so the test can compare them with its expected actions
    // without translating them.
    std::vector<std::string> buttons;
    // These two come from the items' geometry and may be fractions of a pixel. The drawn pair
    // below is counted in the picture and is whole.
    double left = 0;
    double right = 0;
    int drawnLeft = 0;
    int drawnRight = 0;

    std::string describe() const
    {
        std::string names;
        for (const auto& button : buttons) {
            // Drops the prefix the names have in common, so a line is reported as "[retry, report,
            // close]".
            names += (names.empty() ? "" : ", ") + button.substr(std::string("mac.playback.failure.").size());
        }
        char text[256];
        // Writes at most the size of the buffer, terminator included. A longer line of names is
        // cut in the message and affects nothing that is checked.
        std::snprintf(text, sizeof text, "[%s]: left %.1f px, right %.1f px; drawn left %d px, right %d px", names.c_str(),
                      left, right, drawnLeft, drawnRight);
        return text;
    }
};

/// Draws the window, saves it as `name` and the failure panel alone as `name`-panel, and reads
/// the panel's lines of actions, top to bottom. Records a failure for what it cannot read.
std::vector<FailureActionLine> drawnFailureActions(ViewFixture& view, const QString& name)
{
    // The returned path is kept because the cut-out of the panel is saved next to it, under the
    // same name with "-panel" added.
    const QString saved = view.harness.grab(name);
    EXPECT_FALSE(saved.isEmpty()) << name.toStdString();
    // A format without transparency, so that pixels can be compared by their colour values
    // directly.
    const QImage frame = view.harness.view().grabWindow().convertToFormat(QImage::Format_RGB32);
    auto* panel = view.item("mac.playback.failure");
    // The function returns a value, and a fatal assertion may only be used where nothing is
    // returned. It records the failure itself and gives back no lines, which the caller's
    // comparison of the order then reports too.
    if (!panel || !panel->isVisible() || frame.isNull()) {
        ADD_FAILURE() << "no failure panel drawn";
        return {};
    }
    const QRect panelArea = DrawnContrast::areaOf(frame, panel);
    frame.copy(panelArea).save(QFileInfo(saved).absolutePath() + QLatin1Char('/') + name + QStringLiteral("-panel.png"));
    // The colour that drawnOnPanel compares every scanned pixel with. It is read from the picture,
    // so the helper does not depend on the theme's value.
    const QRgb panelColour = DrawnContrast::commonest(frame, panelArea).rgb();

    // The same button in two coordinate systems: exact and relative to the panel for the layout
    // rules, in whole window pixels for scanning the picture.
    struct Shown {
        std::string name;
        QRectF inPanel;
        QRect inWindow;
        bool flat;
    };
    std::vector<Shown> shown;
    for (const char* action : failureActions) {
        QQuickItem* button = view.item(action);
        // Hidden actions are skipped, which is how a panel with three actions and one with five go
        // through the same code.
        if (button && button->isVisible()) {
            const QRectF local(0, 0, button->width(), button->height());
            shown.push_back({action, button->mapRectToItem(panel, local), button->mapRectToScene(local).toAlignedRect(),
                             button->property("flat").toBool()});
        }
    }
    // Lines top to bottom, each left to right.
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        // Tops that differ by less than a pixel count as the same line, and the left edge then
        // decides. Buttons at 80.0 and 80.4 are sorted left to right, not by the 0.4 that rounding
        // in the layout may leave.
        return std::abs(a.inPanel.top() - b.inPanel.top()) >= 1 ? a.inPanel.top() < b.inPanel.top() : a.inPanel.left() < b.inPanel.left();
    });
    std::vector<std::vector<Shown>> lines;
    for (const Shown& button : shown) {
        // A button opens a new line when it starts at or below the bottom of the current line's
        // first button, with one pixel of tolerance. With a first button from 100 to 132, one at
        // 100.4 joins it and one at 140 begins the next line. This needs the sorted order from
        // above.
        if (lines.empty() || button.inPanel.top() >= lines.back().front().inPanel.bottom() - 1) {
            lines.emplace_back();
        }
        lines.back().push_back(button);
    }

    // The first column right of `from` (or left of it, `step` -1) in row `y` where `found` holds.
    const auto scan = [&](int y, int from, int to, int step, const std::function<bool(QRgb)>& found) {
        // The end column is included, hence the comparison with one step beyond it. The start must
        // lie on the correct side of the end for the given step, or the loop would not meet its
        // end. Columns outside the picture are skipped, and -1 means that nothing was found.
        for (int x = from; x != to + step; x += step) {
            if (x >= 0 && x < frame.width() && found(frame.pixel(x, y))) {
                return x;
            }
        }
        return -1;
    };
    std::vector<FailureActionLine> read;
    for (const auto& line : lines) {
        FailureActionLine result;
        for (const Shown& button : line) {
            result.buttons.push_back(button.name);
        }
        // The free room on both sides of the line, from the panel's edge to the first and from the
        // last button to the other edge. Equal values mean a centred line, whatever gaps lie
        // between the buttons.
        result.left = line.front().inPanel.left();
        result.right = panel->width() - line.back().inPanel.right();

        // The panel's drawn edges in the line's middle row: its border over the black around it.
        const int middle = line.front().inWindow.center().y();
        const auto notBlack = [](QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 8; };
        // Both scans start four pixels outside the panel and stop at its middle, so they meet the
        // border from the black side and cannot run on to the opposite edge.
        const int panelLeft = scan(middle, panelArea.left() - 4, panelArea.center().x(), 1, notBlack);
        const int panelRight = scan(middle, panelArea.right() + 4, panelArea.center().x(), -1, notBlack);
        // The drawn edge may differ from the item's by one pixel of rounding. A larger gap would
        // mean that the scan met something other than the border, and the drawn distances computed
        // from it would be worthless.
        EXPECT_LE(std::abs(panelLeft - panelArea.left()), 1) << "the panel's left edge is drawn at " << panelLeft;
        EXPECT_LE(std::abs(panelRight - panelArea.right()), 1) << "the panel's right edge is drawn at " << panelRight;

        // Each button's drawn extent over the rows of its middle (away from its corners).
        std::vector<std::pair<double, double>> boxes;
        for (const Shown& button : line) {
            const QRect area = button.inWindow;
            // Starting values that any found pixel replaces. Right stays at -1 when no row of the
            // button shows anything, and the check after the loop uses that.
            int left = std::numeric_limits<int>::max();
            int right = -1;
            for (int y = area.top() + 3; y <= area.bottom() - 3; ++y) {
                const auto drawn = [&](QRgb pixel) { return drawnOnPanel(pixel, panelColour); };
                // The scan reaches three pixels beyond the item on both sides, so a box drawn too
                // wide is noticed and not cut off at the expected edge.
                const int first = scan(y, area.left() - 3, area.right() + 3, 1, drawn);
                // When the scan from the left finds a pixel, the one from the right finds at least
                // that same pixel. Its result therefore needs no check of its own.
                if (first >= 0) {
                    left = std::min(left, first);
                    right = std::max(right, scan(y, area.right() + 3, area.left() - 3, -1, drawn));
                }
            }
            if (button.flat) {
                // A flat button (the link) draws only its text, which must read on the panel.
                const DrawnContrast::Drawn text =
                    DrawnContrast::drawn(frame, view.item(button.name.c_str())->property("contentItem").value<QQuickItem*>());
                DrawnContrast::report("Unable to Play, " + button.name + "'s text on the panel", text);
                EXPECT_GE(text.contrast, 4.5) << button.name << ": " << text.describe();
            }
            // The item's own area stands in for the missing drawing. That keeps one box per
            // button, which the reads of the first and last box below depend on, and lets the
            // other buttons still be measured.
            if (right < 0) {
                ADD_FAILURE() << button.name << " draws nothing on the panel";
                boxes.emplace_back(area.left(), area.right());
                continue;
            }
            if (button.flat) {
                EXPECT_GE(left, area.left()) << button.name;
                EXPECT_LE(right, area.right()) << button.name;
                const double centre = (left + right) / 2.0;
                EXPECT_LE(std::abs(centre - (area.left() + area.right()) / 2.0), 2) << button.name << "'s text is drawn off its middle";
                // Rebuilds the box of a button that has none: the item's width laid around the
                // middle of its text. With a width of 101 and a middle of 200 it runs from 150 to
                // 250, which are 101 pixels counting both ends.
                boxes.emplace_back(centre - (area.width() - 1) / 2.0, centre + (area.width() - 1) / 2.0);
            } else {
                EXPECT_LE(std::abs(left - area.left()), 1) << button.name << "'s box is drawn from " << left << ", its item from " << area.left();
                EXPECT_LE(std::abs(right - area.right()), 1) << button.name << "'s box is drawn to " << right << ", its item to " << area.right();
                boxes.emplace_back(left, right);
            }
        }
        // Measured from drawn edge to drawn edge, so a panel or button that is painted beside its
        // item shows up here although the geometry above looks centred.
        result.drawnLeft = static_cast<int>(std::lround(boxes.front().first)) - panelLeft;
        result.drawnRight = panelRight - static_cast<int>(std::lround(boxes.back().second));

        // Inside the panel's inset, below the message, and apart from each other.
        const QQuickItem* message = view.item("mac.playback.failure.message");
        // The message is mapped into the panel's coordinates first, as the buttons' boxes are
        // measured there. Its own coordinates would start at its own corner.
        const double messageBottom = message->mapRectToItem(panel, QRectF(0, 0, message->width(), message->height())).bottom();
        for (std::size_t index = 0; index < line.size(); ++index) {
            const QRectF& box = line[index].inPanel;
            // The panel keeps 24 pixels free along its edges. Half a pixel is allowed for
            // fractional layout positions.
            EXPECT_GE(box.left(), 24 - 0.5) << line[index].name;
            EXPECT_LE(box.right(), panel->width() - 24 + 0.5) << line[index].name;
            EXPECT_GE(box.top(), messageBottom) << line[index].name;
            EXPECT_LE(box.bottom(), panel->height() - 24 + 0.5) << line[index].name;
            if (index > 0) {
                // At least one free pixel between neighbours in a line, compared with the button
                // before it. The first button has no such neighbour.
                EXPECT_GE(box.left(), line[index - 1].inPanel.right() + 1) << line[index].name << " touches the one before";
            }
        }
        read.push_back(result);
    }
    // Compares the first button of a line with the first of the line above, which suffices to show
    // that wrapped lines do not overlap as long as a line's buttons share their height.
    for (std::size_t index = 1; index < lines.size(); ++index) {
        EXPECT_GE(lines[index].front().inPanel.top(), lines[index - 1].front().inPanel.bottom()) << "line " << index + 1;
    }
    return read;
}

// Two sets of actions in one window: three that fit in a line and five that wrap. Centring is
// checked per line, since a wrapped line that is merely aligned left would still have its buttons
// in the right order.
TEST(PlaybackWindowView, TheFailurePanelCentresEachLineOfItsActionsInTheirOrder)
{
    FakePlaybackSource source;
    source.retryable = true;
    ViewFixture view(source);
    ASSERT_NE(view.root, nullptr);
    struct Case {
        const char* name;
        MacPlaybackRequest request;
        MacPlaybackIssue issue;
        std::vector<std::string> actions;
        std::size_t lines;
    };
    // The first case has neither the start from the beginning nor a provider link, which leaves
    // three actions in one line. The second combines a trailer with a failed resume and the retry
    // flag, so all five conditions hold and the actions take two lines.
    const Case cases[] = {
        // Live TV's shared slot is busy: try again later.
        {"mac-playback-failure-actions-3-en_US", MacPlaybackRequest::liveTV(2, "Channel 2", std::nullopt),
         MacPlaybackIssue::liveUnavailable(LiveTVPlaybackRetryAdvice(LiveTVPlaybackRetryAction::waitForController, 5, false,
                                                                     true, "Slot 2 is busy.")),
         {"mac.playback.failure.retry", "mac.playback.failure.report", "mac.playback.failure.close"}, 1},
        // Every action at once: a trailer of the video site that could not resume.
        {"mac-playback-failure-actions-5-en_US", providerTrailer(), MacPlaybackIssue::resumeFailed(),
         std::vector<std::string>(std::begin(failureActions), std::end(failureActions)), 2},
    };
    for (const Case& c : cases) {
        source.requestValue.set(c.request);
        source.stateValue.set(State::failed(c.issue));
        ASSERT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.failure"); })) << c.name;
        view.root->forceActiveFocus(); // no button's focus frame in the picture
        const auto lines = drawnFailureActions(view, QString::fromLatin1(c.name));
        // Collects the buttons over all lines, so the comparison below sees one reading order,
        // across the line break.
        std::vector<std::string> order;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const FailureActionLine& line = lines[index];
            std::printf("[failure panel] %s, line %zu %s\n", c.name, index + 1, line.describe().c_str());
            order.insert(order.end(), line.buttons.begin(), line.buttons.end());
            // Two pixels of difference are allowed. The room beside a line may not divide evenly,
            // and the drawn edges have each been rounded to whole pixels.
            EXPECT_LE(std::abs(line.left - line.right), 2) << c.name << ", line " << index + 1 << " " << line.describe();
            EXPECT_LE(std::abs(line.drawnLeft - line.drawnRight), 2) << c.name << ", line " << index + 1 << " " << line.describe();
        }
        EXPECT_EQ(order, c.actions) << c.name;
        EXPECT_EQ(lines.size(), c.lines) << c.name;

        // Tab goes through them in the same order.
        view.item(c.actions.front().c_str())->forceActiveFocus(Qt::TabFocusReason);
        // The first action is given the focus directly, so n actions need n - 1 presses of Tab. An
        // empty name is recorded when nothing has the focus, which keeps the list as long as the
        // expected one.
        std::vector<std::string> tabbed;
        for (std::size_t press = 0; press < c.actions.size(); ++press) {
            if (press > 0) {
                view.harness.pressKey(Qt::Key_Tab);
            }
            const QQuickItem* focused = view.harness.view().activeFocusItem();
            tabbed.push_back(focused ? focused->objectName().toStdString() : std::string());
        }
        EXPECT_EQ(tabbed, c.actions) << c.name;
    }
}

// The panel and the source mirror each other in both directions: the button and a click outside
// reach the source, and a change in the source opens or closes the panel. In between, the copy
// button is compared with the shareable text.
TEST(PlaybackWindowView, TheStatisticsPanelOpensWithTheCoordinatorAndCopiesTheShareableText)
{
    Vantrel::Testing::ScopedEnvironmentVariable snapshots("ARCHITECTURE_SNAPSHOT_TESTING", std::string("1"));
    FakePlaybackSource source;
    source.playFullyEquipped();
    MacPlaybackStatistics statistics;
    // 754 s is 12 min 34 s and is shown as "0:12:34" in the position row below.
    statistics.elapsed = 754;
    statistics.duration = 2710;
    StreamPlayerStatsSnapshot snapshot;
    snapshot.audioTrackName = "Deutsch";
    snapshot.presentationSize = {1280, 720};
    snapshot.stalls = 1;
    statistics.details = snapshot;
    source.statisticsValue.set(statistics);
    ViewFixture view(source);
    ASSERT_NE(view.root, nullptr);
    // A popup in Qt Quick Controls is an object but not an item, so it is looked up with find and
    // its visibility and size are read as properties.
    QObject* panel = view.harness.find(QStringLiteral("mac.playback.statistics"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->property("visible").toBool());

    view.harness.click(view.item("mac.playback.statisticsButton"));
    EXPECT_THAT(source.calls, ElementsAre("statistics:on"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return panel->property("visible").toBool(); }));
    EXPECT_EQ(panel->property("width").toDouble(), 500);
    // The height depends on the rows and is held between a lower and an upper limit, while the
    // width is fixed.
    EXPECT_GE(panel->property("height").toDouble(), 260);
    EXPECT_LE(panel->property("height").toDouble(), 560);
    ASSERT_TRUE(view.shown("mac.playback.statistics.position"));
    EXPECT_EQ(view.item("mac.playback.statistics.position.value")->property("text").toString(), QStringLiteral("0:12:34"));
    EXPECT_TRUE(view.item("mac.playback.statistics.position.value")->property("selectByMouse").toBool());
    EXPECT_NE(view.item("mac.playback.statistics.bottom"), nullptr);
    EXPECT_FALSE(view.shown("mac.playback.statistics.copied"));

    // Known other text is put on the clipboard first, so the comparison after the click cannot
    // succeed on what an earlier test left there.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    view.harness.click(view.item("mac.playback.statistics.copy"));
    // The expected text is made from the same statistics value the panel shows, with false for a
    // title that is streamed. The panel must hand out the shareable text, not the rows as
    // displayed.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), MacPlaybackDiagnosticsText::make(statistics, false));
    EXPECT_TRUE(view.shown("mac.playback.statistics.copied"));
    view.harness.grab(QStringLiteral("mac-playback-statistics-en_US"));

    // A click outside closes it and tells the coordinator; the coordinator opens it again.
    source.calls.clear();
    // Sent to the window and not through the harness's click, which aims at an item: what matters
    // is a point outside the panel.
    QTest::mouseClick(&view.harness.view(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QuickTest::pumpEvents();
    EXPECT_FALSE(source.showsStatisticsValue.get());
    EXPECT_THAT(source.calls, ElementsAre("statistics:off"));
    // Opened from the source this time, without the button. The "copied" note must be gone
    // although the same view showed it a moment ago.
    source.showsStatisticsValue.set(true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return panel->property("visible").toBool(); }));
    EXPECT_FALSE(view.shown("mac.playback.statistics.copied")); // a new panel has copied nothing
    source.showsStatisticsValue.set(false);
    EXPECT_TRUE(QuickTest::waitFor([&] { return !panel->property("visible").toBool(); }));
}

/// A statistics value with every row the panel shows.
MacPlaybackStatistics fullStatistics()
{
    MacPlaybackStatistics statistics;
    statistics.elapsed = 754;
    statistics.duration = 2710;
    StreamPlayerStatsSnapshot snapshot;
    snapshot.audioTrackName = "Deutsch";
    // The codec's type code is shown to people as "AAC" by the panel, which the test on the
    // accessible name checks.
    snapshot.audioCodecTypes = {"mp4a"};
    // A picture of 360 lines, far below 4K, although the fully equipped source may offer more. It
    // is what makes the quality symbol read "tv".
    snapshot.presentationSize = {640, 360};
    snapshot.stalls = 1;
    snapshot.droppedFrames = 3;
    snapshot.outputRoute = "No audio output";
    statistics.details = snapshot;
    return statistics;
}

// Repeats the same checks in a large and a small window, because the small one leaves the panel
// the least room between the upper edge and the picture's controls. A view and a source are made
// anew for each size.
TEST(PlaybackWindowView, TheStatisticsPanelIsForEveryoneAndLeavesThePicturesControlsInSight)
{
    using Vantrel::Desktop::Testing::FakePlayer;
    struct Case {
        const char* label;
        QSize size;
        const char* grab;
    };
    const Case cases[] = {{"wide", {1120, 700}, "mac-playback-statistics-wide-en_US"},
                          {"narrow", {780, 480}, "mac-playback-statistics-narrow-en_US"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakePlaybackSource source;
        source.playFullyEquipped();
        source.statisticsValue.set(fullStatistics());
        ViewFixture view(source, c.size);
        ASSERT_NE(view.root, nullptr);
        source.playerValue.set(std::make_shared<FakePlayer>());
        QQuickItem* picture = view.item("mac.playback.nativePlayer");
        ASSERT_NE(picture, nullptr);
        // A minute before the controls hide, far longer than a case takes. They must stay in place
        // while the panel's position is compared with theirs.
        picture->setProperty("controlsHideDelay", 60000);
        // The controls appear when the pointer moves over the picture, so a move has to come
        // before anything is measured.
        QTest::mouseMove(&view.harness.view(), QPoint(c.size.width() / 2, 150));
        ASSERT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.playerControls"); }));
        // The quality button shows what plays (a 360-line picture here), not "4K".
        EXPECT_EQ(view.screen.qualitySymbol(), QStringLiteral("tv"));

        // From the keyboard: the statistics button takes the focus and Space opens the panel.
        QQuickItem* button = view.item("mac.playback.statisticsButton");
        // The reason is given as Tab, so the button is focused the way a keyboard user would reach
        // it.
        button->forceActiveFocus(Qt::TabFocusReason);
        view.harness.pressKey(Qt::Key_Space);
        QObject* panel = view.harness.find(QStringLiteral("mac.playback.statistics"));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(QuickTest::waitFor([&] { return panel->property("visible").toBool(); }));
        EXPECT_TRUE(source.showsStatisticsValue.get());

        // Every value is read with its label.
        QQuickItem* codec = view.item("mac.playback.statistics.audioCodec.value");
        ASSERT_NE(codec, nullptr);
        // The value is the name and its label the description, so a screen reader that lands on
        // "AAC" can also say what it describes.
        EXPECT_EQ(accessible(codec, "name").toString(), QStringLiteral("AAC"));
        EXPECT_EQ(accessible(codec, "description").toString(), QStringLiteral("Audio codec"));

        // It ends above the picture's controls, and its copy button is in sight without scrolling.
        QQuickItem* panelItem = qobject_cast<QQuickItem*>(panel->property("contentItem").value<QObject*>());
        ASSERT_NE(panelItem, nullptr);
        // Both rectangles are mapped to the window's coordinates before they are compared, because
        // panel and controls have different parents.
        const QRectF panelRect = panelItem->mapRectToScene(QRectF(0, 0, panelItem->width(), panelItem->height()));
        QQuickItem* controls = view.item("mac.playback.playerControls");
        const QRectF controlsRect = controls->mapRectToScene(QRectF(0, 0, controls->width(), controls->height()));
        // The vertical axis points down: the panel's bottom may reach the top of the controls but
        // not go past it, and its top may not leave the window.
        EXPECT_LE(panelRect.bottom(), controlsRect.top());
        EXPECT_GE(panelRect.top(), 0);
        QQuickItem* copy = view.item("mac.playback.statistics.copy");
        const QRectF copyRect = copy->mapRectToScene(QRectF(0, 0, copy->width(), copy->height()));
        EXPECT_TRUE(panelRect.contains(copyRect)) << copyRect.y() << " in " << panelRect.y() << "+" << panelRect.height();
        view.harness.grab(QString::fromLatin1(c.grab));

        // Escape closes it and says so.
        view.harness.pressKey(Qt::Key_Escape);
        EXPECT_TRUE(QuickTest::waitFor([&] { return !panel->property("visible").toBool(); }));
        // Closing with Escape has to reach the source as well. If the panel merely hid itself, the
        // source would still call it open.
        EXPECT_FALSE(source.showsStatisticsValue.get());
    }
}

// In the narrow bar the statistics are also an entry of the options menu. Choosing it closes the
// menu and opens the panel, so the source's value is waited for first and the panel's visibility
// after it.
TEST(PlaybackWindowView, TheNarrowOptionsMenuOpensAndClosesTheStatistics)
{
    FakePlaybackSource source;
    source.playFullyEquipped();
    ViewFixture view(source, {780, 480});
    ASSERT_NE(view.root, nullptr);
    view.harness.click(view.item("mac.playback.options"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.options.statistics"); }));
    view.harness.click(view.item("mac.playback.options.statistics"));
    EXPECT_TRUE(QuickTest::waitFor([&] { return source.showsStatisticsValue.get(); }));
    QObject* panel = view.harness.find(QStringLiteral("mac.playback.statistics"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return panel->property("visible").toBool(); }));
}

/// `source` plays the fully equipped episode, an hour long, at 1:05.
void playAnHourAt65(FakePlaybackSource& source)
{
    // Equips the source first and replaces the statistics afterwards, so the position and duration
    // below are the ones in effect.
    source.playFullyEquipped();
    MacPlaybackStatistics statistics;
    statistics.elapsed = 65;
    statistics.duration = 3600;
    source.statisticsValue.set(statistics);
}

// Separates the two receivers of the picture's controls: play, pause, frame steps, sound and
// volume go to the player, while moving the position goes through the coordinator. Both fakes
// record their calls, and the two lists are compared apart.
TEST(PlaybackWindowView, ThePicturesOwnControlsDriveThePlayerAndTheCoordinator)
{
    using Vantrel::Desktop::Testing::FakePlayer;
    FakePlaybackSource source;
    playAnHourAt65(source);
    ViewFixture view(source);
    ASSERT_NE(view.root, nullptr);
    // Each player gets the window's sound.
    const auto player = std::make_shared<FakePlayer>();
    source.playerValue.set(player);
    // A new player hears the volume and the mute state as soon as it is published, with no event
    // processing in between. Those two calls are cleared so that the later list holds the
    // controls' calls alone.
    EXPECT_THAT(player->calls, ElementsAre("volume 1.00", "muted 0"));
    player->calls.clear();
    QQuickItem* picture = view.item("mac.playback.nativePlayer");
    ASSERT_NE(picture, nullptr);
    picture->setProperty("controlsHideDelay", 300);

    // Gone once the pointer rests, back when it moves over the picture.
    EXPECT_TRUE(QuickTest::waitFor([&] { return !view.shown("mac.playback.playerControls"); }, std::chrono::seconds(3)));
    // Each simulated move in this test goes to a new point, so that it is a real change of
    // position for the controls to react to.
    QTest::mouseMove(&view.harness.view(), QPoint(560, 200));
    EXPECT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.playerControls"); }));
    EXPECT_TRUE(QuickTest::waitFor([&] { return !view.shown("mac.playback.playerControls"); }, std::chrono::seconds(3)));
    // Lengthened before the next move, so the countdown that move starts already uses the long
    // delay.
    picture->setProperty("controlsHideDelay", 60000);
    QTest::mouseMove(&view.harness.view(), QPoint(500, 220));
    ASSERT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.playerControls"); }));
    EXPECT_EQ(view.item("mac.playback.elapsed")->property("text").toString(), QStringLiteral("1:05"));
    EXPECT_EQ(view.item("mac.playback.duration")->property("text").toString(), QStringLiteral("1:00:00"));
    EXPECT_TRUE(view.item("mac.playback.position")->isEnabled());
    view.harness.grab(QStringLiteral("mac-playback-player-controls-en_US"));

    view.harness.click(view.item("mac.playback.playPause"));
    source.stateValue.set(State::of(Kind::paused)); // as the coordinator hears it from the player
    EXPECT_EQ(accessible(view.item("mac.playback.playPause"), "name").toString(), QStringLiteral("Play"));
    // Play carries the chosen speed: the fully equipped source has 0.75, so the player hears "play
    // 0.75" and does not fall back to normal speed.
    view.harness.click(view.item("mac.playback.playPause"));
    view.harness.click(view.item("mac.playback.frameBackward"));
    view.harness.click(view.item("mac.playback.frameForward"));
    view.harness.click(view.item("mac.playback.mute"));
    EXPECT_EQ(accessible(view.item("mac.playback.mute"), "name").toString(), QStringLiteral("Unmute"));
    view.item("mac.playback.volume")->forceActiveFocus();
    // One arrow key moves the volume by a tenth: from 1.00 to "volume 0.90".
    view.harness.pressKey(Qt::Key_Left);
    EXPECT_THAT(player->calls, ElementsAre("pause", "play 0.75", "step back", "step forward", "muted 1", "volume 0.90"));
    // The position moves ten seconds per arrow key, through the coordinator.
    source.calls.clear();
    view.item("mac.playback.position")->forceActiveFocus();
    // From 65 s one step of 10 s leads to "seekTo:75", an absolute place. The same key pressed in
    // the picture asks for a relative "seekBy:10" further down.
    view.harness.pressKey(Qt::Key_Right);
    EXPECT_THAT(source.calls, ElementsAre("seekTo:75"));
    // Keyboard focus on a control keeps the controls.
    picture->setProperty("controlsHideDelay", 100);
    QTest::mouseMove(&view.harness.view(), QPoint(520, 240));
    // A condition that is never met turns this into a plain wait of 400 ms with events running,
    // four times the hiding delay, so controls that were going to hide would be gone by now.
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_TRUE(view.shown("mac.playback.playerControls"));

    // The sound belongs to the window and not to a player: the next one receives the volume and
    // mute state that were set with the first.
    const auto next = std::make_shared<FakePlayer>();
    source.playerValue.set(next);
    EXPECT_THAT(next->calls, ElementsAre("volume 0.90", "muted 1"));

    // Keys in the picture.
    source.calls.clear();
    picture->forceActiveFocus();
    // The state decides what Space does, so it is set back to playing first and the key is
    // expected to pause.
    source.stateValue.set(State::of(Kind::playing));
    view.harness.pressKey(Qt::Key_Space);
    view.harness.pressKey(Qt::Key_Left);
    view.harness.pressKey(Qt::Key_Right);
    // The arrow keys add nothing to the player's list. In the picture they are skips and belong to
    // the coordinator.
    EXPECT_THAT(next->calls, ElementsAre("volume 0.90", "muted 1", "pause"));
    EXPECT_THAT(source.calls, ElementsAre("seekBy:-10", "seekBy:10"));

    // Live: no frame steps, and the position cannot be moved.
    source.requestValue.set(MacPlaybackRequest::liveTV(3, "Channel 3", std::nullopt));
    // Live TV keeps the position slider in place but disabled, while the frame buttons disappear.
    EXPECT_FALSE(view.shown("mac.playback.frameForward"));
    EXPECT_FALSE(view.item("mac.playback.position")->isEnabled());
}

// The mouse on the position: a click seeks to the place clicked, and a press dragged along
// seeks once, on release, to the place released.
TEST(PlaybackWindowView, PressingAndReleasingThePositionSeeksToThePlaceReleased)
{
    FakePlaybackSource source;
    playAnHourAt65(source);
    ViewFixture view(source);
    ASSERT_NE(view.root, nullptr);
    source.playerValue.set(std::make_shared<Vantrel::Desktop::Testing::FakePlayer>());
    view.item("mac.playback.nativePlayer")->setProperty("controlsHideDelay", 60000);
    QTest::mouseMove(&view.harness.view(), QPoint(500, 220));
    ASSERT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.playerControls"); }));
    QQuickItem* position = view.item("mac.playback.position");
    ASSERT_TRUE(position->isEnabled());
    // The handle's centre runs along the groove from 0 to the duration.
    const auto* handle = position->property("handle").value<QQuickItem*>();
    // The calculations below depend on the handle's width, so a missing handle must stop the test
    // here.
    ASSERT_NE(handle, nullptr);
    // Half a handle's width is unreachable at both ends. With a padding of 6, a handle of 20 and
    // 420 available, the centre starts at 16 and has 400 to travel, so the fraction 0.25 lies at
    // 116 and stands for 900 of 3600 s.
    const double start = position->property("leftPadding").toDouble() + handle->width() / 2;
    const double extent = position->property("availableWidth").toDouble() - handle->width();
    const auto pointAt = [&](double fraction) {
        return position->mapToScene(QPointF(start + fraction * extent, position->height() / 2)).toPoint();
    };
    // The inverse of pointAt. A point is rounded to whole pixels, so the expected time is worked
    // out from the pixel that was really pressed and not from the fraction.
    const auto secondsAt = [&](QPoint point) { return 3600 * (position->mapFromScene(point).x() - start) / extent; };
    // Seeks go to the place to the nearest step (10 s).
    constexpr double halfStep = 5;
    // Turns the recorded calls into seconds: the first seven characters, "seekTo:", are cut off
    // and "seekTo:900" becomes 900. A call of another kind fails the check here, so the list's
    // size counts seeks and nothing else.
    const auto seeks = [&] {
        std::vector<double> seconds;
        for (const std::string& call : source.calls) {
            EXPECT_TRUE(call.starts_with("seekTo:")) << call;
            seconds.push_back(std::stod(call.substr(7)));
        }
        return seconds;
    };

    source.calls.clear();
    view.harness.click(position);
    // The click above lands in the middle of the slider, so the same point is computed to know
    // which time it stands for.
    const QPoint centre = position->mapToScene(QPointF(position->width() / 2, position->height() / 2)).toPoint();
    ASSERT_EQ(seeks().size(), 1U);
    EXPECT_NEAR(seeks()[0], secondsAt(centre), halfStep);

    source.calls.clear();
    // Pressed at a quarter, dragged over the middle and released at four fifths. The two moves
    // give the slider places it could wrongly seek to on the way.
    QTest::mousePress(&view.harness.view(), Qt::LeftButton, Qt::NoModifier, pointAt(0.25));
    QTest::mouseMove(&view.harness.view(), pointAt(0.5));
    QTest::mouseMove(&view.harness.view(), pointAt(0.8));
    QuickTest::pumpEvents();
    // Checked after the events have been handled and before the button is released, the one moment
    // at which a seek made during the drag would show.
    EXPECT_TRUE(source.calls.empty());
    QTest::mouseRelease(&view.harness.view(), Qt::LeftButton, Qt::NoModifier, pointAt(0.8));
    QuickTest::pumpEvents();
    ASSERT_EQ(seeks().size(), 1U);
    EXPECT_NEAR(seeks()[0], secondsAt(pointAt(0.8)), halfStep);
}

// Assistive technology reads each slider's range, value and step where Qt's accessibility bridge
// looks for them, and a value it sets (or its increase and decrease actions) acts as the
// member's own move: the position seeks, once, only where the coordinator can seek; the volume
// changes.
TEST(PlaybackWindowView, TheSlidersTellAssistiveTechnologyTheirRangeAndActOnAValueSetThroughIt)
{
    using Vantrel::Desktop::Testing::FakePlayer;
    // The four numbers are what the slider has to report, set is the value written to it, and the
    // three lists are what follows from the write, then the increase and then the decrease.
    struct Case {
        const char* slider;
        std::function<void(FakePlaybackSource&)> setUp;
        double minimum, maximum, current, step;
        double set;
        std::vector<std::string> afterSet, afterIncrease, afterDecrease; // the coordinator's and the player's
    };
    const auto live = [](FakePlaybackSource& source) {
        source.requestValue.set(MacPlaybackRequest::liveTV(3, "Channel 3", std::nullopt));
    };
    // The increase starts from the value just written, not from the 65 s the source still reports:
    // 30 becomes 40, then 30 again. The volume goes from 0.40 to 0.50 and back. The live row
    // reports the same range but asks for nothing, because the position cannot be moved there.
    const std::vector<Case> cases = {
        {"mac.playback.position", nullptr, 0, 3600, 65, 10, 30, {"seekTo:30"}, {"seekTo:40"}, {"seekTo:30"}},
        {"mac.playback.volume", nullptr, 0, 1, 1, 0.1, 0.4, {"volume 0.40"}, {"volume 0.50"}, {"volume 0.40"}},
        {"mac.playback.position", live, 0, 3600, 65, 10, 30, {}, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.slider) + (test.setUp ? " (live)" : ""));
        FakePlaybackSource source;
        playAnHourAt65(source);
        // Rows without a setup carry an empty function, which must be tested before it is called.
        if (test.setUp) {
            test.setUp(source);
        }
        ViewFixture view(source);
        ASSERT_NE(view.root, nullptr);
        const auto player = std::make_shared<FakePlayer>();
        source.playerValue.set(player);
        QQuickItem* slider = view.item(test.slider);
        ASSERT_NE(slider, nullptr);
        // The interface belongs to Qt's accessibility cache, so the test must not delete it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Slider);
        QAccessibleValueInterface* value = accessible->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), test.minimum);
        EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), test.maximum);
        EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), test.current);
        EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), test.step);

        // Hands back the calls made since the last time and clears both lists. The coordinator's
        // come before the player's, whatever order they were made in.
        const auto calls = [&] {
            std::vector<std::string> made = source.calls;
            made.insert(made.end(), player->calls.begin(), player->calls.end());
            source.calls.clear();
            player->calls.clear();
            return made;
        };
        // Drops the volume and mute calls that the player received when it was published, so the
        // first comparison sees the written value alone.
        calls();
        // Written through the accessibility interface, with no mouse or key involved. Had it
        // merely changed the slider's number, nothing would be heard below.
        value->setCurrentValue(test.set);
        QuickTest::pumpEvents();
        EXPECT_EQ(calls(), test.afterSet);
        QAccessibleActionInterface* actions = accessible->actionInterface();
        ASSERT_NE(actions, nullptr);
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QuickTest::pumpEvents();
        EXPECT_EQ(calls(), test.afterIncrease);
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        QuickTest::pumpEvents();
        EXPECT_EQ(calls(), test.afterDecrease);
    }
}

/// Assistive technology on for its lifetime, as with a screen reader running: controls then
/// publish their own accessible state (they do only while the platform's accessibility is
/// active, which offscreen it never is by itself).
struct ActiveAccessibility {
    ActiveAccessibility() { platform()->setActive(true); }
    ~ActiveAccessibility() { platform()->setActive(false); }
    // Copying is ruled out because each copy's destructor would switch accessibility off, the
    // first one while another is still meant to hold it on.
    ActiveAccessibility(const ActiveAccessibility&) = delete;
    ActiveAccessibility& operator=(const ActiveAccessibility&) = delete;
    // Reaches into Qt's private platform layer, the same switch a platform's own bridge uses. It
    // is tied to Qt's internals and may need care when Qt is updated.
    static QPlatformAccessibility* platform() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }
};

/// What assistive technology reads of a menu row: "<name>", then " checkable" and " checked" as
/// its state says.
std::string accessibleRow(QQuickItem* row)
{
    // A missing row or interface becomes the text "(none)", so a comparison of rows fails with a
    // readable list and does not end in a crash.
    QAccessibleInterface* accessible = row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    if (!accessible) {
        return "(none)";
    }
    const QAccessible::State state = accessible->state();
    return accessible->text(QAccessible::Name).toStdString() + (state.checkable ? " checkable" : "") +
           (state.checked ? " checked" : "");
}

/// The open menu as drawn, with the pointer off it (a hovered row is drawn highlighted).
QImage drawnMenu(ViewFixture& view, QObject* menu)
{
    // Moves the pointer to the window's corner and lets the events run before the picture is
    // taken. A highlight left on a row would make two otherwise equal pictures differ.
    QTest::mouseMove(&view.harness.view(), QPoint(4, 4));
    QuickTest::pumpEvents();
    auto* background = menu->property("background").value<QQuickItem*>();
    if (!background) {
        // An empty image tells the caller that there was nothing to draw. The tests assert that
        // the first picture is not empty before they compare others with it.
        return {};
    }
    const QRect area = background->mapRectToScene(QRectF(0, 0, background->width(), background->height())).toAlignedRect();
    // Converted to one fixed format, since the pictures are compared as whole images with ==, and
    // cut to the menu's background so that changes elsewhere in the window do not count.
    return view.harness.view().grabWindow().convertToFormat(QImage::Format_ARGB32).copy(area);
}

/// The entry of `menu` named `name`, and its place; null and -1 when it holds none.
std::pair<QQuickItem*, int> menuEntry(QObject* menu, const QString& name)
{
    const int count = menu->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
        // Entries are compared by object name, not by title, so the search works in any language
        // and for titles that look alike.
        if (entry && entry->objectName() == name) {
            return {entry, index};
        }
    }
    return {nullptr, -1};
}

/// The submenu of the narrow bar's "Playback options" titled `title`.
QObject* optionsSubmenu(QObject* options, const QString& title)
{
    const int count = options->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(options, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
        // An ordinary entry has no submenu, which gives null here and is passed over. The title is
        // the submenu's own, so the argument has to match the language the window was loaded in.
        QObject* submenu = entry ? entry->property("subMenu").value<QObject*>() : nullptr;
        if (submenu && submenu->property("title").toString() == title) {
            return submenu;
        }
    }
    return nullptr;
}

// Choosing a row and marking it are two separate steps: the click asks the coordinator, and the
// mark moves once the coordinator publishes a selection. The test stands between the two and
// checks that the menu, both in its pixels and to assistive technology, has not changed yet.
TEST(PlaybackWindowView, TheAudioAndSubtitleMenusTellAssistiveTechnologyTheChosenRowWhichOnlyTheCoordinatorMoves)
{
    // A row chosen, what that asks of the coordinator, what it publishes then and the rows as
    // assistive technology reads them after that.
    struct Choice {
        // Holds the id of the row, which is also the last part of its object name. It is empty for
        // "Off".
        std::string row;
        std::string call;
        MacPlaybackSelectionPreferences published;
        std::vector<std::string> then;
    };
    struct Case {
        const char* button;
        std::vector<std::string> rows;  // the rows' ids, in order
        std::vector<std::string> shown; // as assistive technology reads them at first
        std::vector<Choice> choices;    // in order, in one window
    };
    // The ids and titles have to agree with the tracks playFullyEquipped publishes, because the
    // expected rows below repeat them.
    const MacPlaybackTrack english{"audio:1", "English", "en"};
    const MacPlaybackTrack deutsch{"audio:2", "Deutsch", "de"};
    const MacPlaybackTrack sdh{"subtitle:1", "English (SDH)", "en"};
    const MacPlaybackTrack french{"subtitle:2", "Français", "fr"};
    // The last subtitle choice publishes "Français" as the track and subtitles as off. The mark
    // must then stand on "Off" alone, so the off flag is tested against a track that is still
    // named.
    const std::vector<Case> cases = {
        {"mac.playback.audio",
         {"audio:1", "audio:2"},
         {"English checkable", "Deutsch checkable checked"},
         {{"audio:1", "audio:audio:1", {english, sdh, false}, {"English checkable checked", "Deutsch checkable"}}}},
        {"mac.playback.subtitles",
         {"", "subtitle:1", "subtitle:2"},
         {"Off checkable", "English (SDH) checkable checked", "Français checkable"},
         {{"subtitle:2", "subtitle:subtitle:2", {deutsch, french, false},
           {"Off checkable", "English (SDH) checkable", "Français checkable checked"}},
          {"", "subtitle:off", {deutsch, french, true}, {"Off checkable checked", "English (SDH) checkable", "Français checkable"}}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.button);
        FakePlaybackSource source;
        source.playFullyEquipped();
        ViewFixture view(source);
        ASSERT_NE(view.root, nullptr);
        const auto row = [&](const std::string& id) { return view.item((std::string(test.button) + "." + id).c_str()); };
        const auto read = [&] {
            std::vector<std::string> shown;
            for (const std::string& id : test.rows) {
                shown.push_back(accessibleRow(row(id)));
            }
            return shown;
        };
        // Set by open and read by close, so open has to run first. It is looked up again on each
        // opening, in case the menu is a different object by then.
        QObject* menu = nullptr;
        const auto open = [&] {
            view.harness.click(view.item(test.button));
            menu = QuickTest::find(view.harness.view(), QString::fromLatin1(test.button) + QStringLiteral(".menu"));
            return menu;
        };
        const auto close = [&] {
            view.harness.pressKey(Qt::Key_Escape);
            return QuickTest::waitFor([&] { return !menu->property("visible").toBool(); });
        };

        // As drawn before anything asked for the rows' accessible state.
        ASSERT_TRUE(DesktopTesting::openMenu(open));
        // Taken before accessibility is switched on below. The later comparison shows that
        // publishing the checked state to assistive technology draws nothing extra, such as a
        // second mark.
        QImage drawn = drawnMenu(view, menu);
        ASSERT_FALSE(drawn.isNull());
        ASSERT_TRUE(close());

        // Stays in force to the end of this case. From here on the rows report their checkable and
        // checked state, which read depends on.
        const ActiveAccessibility accessibility;
        ASSERT_TRUE(QAccessible::isActive());
        ASSERT_TRUE(DesktopTesting::openMenu(open));
        EXPECT_EQ(drawnMenu(view, menu), drawn) << "the accessible state changed the menu's picture";
        view.harness.grab(QString::fromLatin1(test.button).replace(QLatin1Char('.'), QLatin1Char('-')) + QStringLiteral("-menu-accessible-en_US"));
        std::vector<std::string> shown = test.shown;
        EXPECT_EQ(read(), shown);
        for (const Choice& choice : test.choices) {
            SCOPED_TRACE("choosing \"" + choice.row + "\"");
            // The row chosen asks the coordinator once and marks nothing until it publishes.
            drawn = drawnMenu(view, menu);
            view.harness.click(row(choice.row));
            ASSERT_TRUE(QuickTest::waitFor([&] { return !menu->property("visible").toBool(); }));
            EXPECT_THAT(source.calls, ElementsAre(choice.call));
            // Read while the menu is closed, then once more after it has been opened again:
            // neither the click nor the reopening may move the mark.
            EXPECT_EQ(read(), shown);
            ASSERT_TRUE(DesktopTesting::openMenu(open));
            EXPECT_EQ(read(), shown);
            EXPECT_EQ(drawnMenu(view, menu), drawn) << "the row chosen marked itself";

            // This stands for the coordinator's answer. Until it comes, the expected rows are
            // still those from before the choice.
            source.selectionValue.set(choice.published);
            EXPECT_TRUE(QuickTest::waitFor([&] { return read() == choice.then; })) << ::testing::PrintToString(read());
            // Still the one call from the click. Marking the published row must not count as
            // another choice, or the window and the coordinator would keep answering each other.
            EXPECT_THAT(source.calls, ElementsAre(choice.call));
            source.calls.clear();
            shown = choice.then;
        }
        ASSERT_TRUE(close());
    }
}

/// The object of the kind `kind` ("ToolTipAttached") attached to `item`.
QObject* attachedTo(const QObject* item, const char* kind)
{
    for (QObject* child : item->children()) {
        // Works like the search in accessible, but returns the attached object itself, as the
        // tests also write to it. Null means that nothing of this kind is attached to the item
        // yet.
        if (QByteArray(child->metaObject()->className()).contains(kind)) {
            return child;
        }
    }
    return nullptr;
}

/// The text item a choice row draws its title with.
QQuickItem* rowLabel(QQuickItem* row)
{
    auto* content = row ? row->property("contentItem").value<QQuickItem*>() : nullptr;
    const QList<QQuickItem*> parts = content ? content->childItems() : QList<QQuickItem*>();
    // The type is private to Qt, so the text is recognised by its class name among the parts of
    // the row, which also hold the mark.
    const auto found = std::find_if(parts.begin(), parts.end(), [](QQuickItem* part) { return part->inherits("QQuickText"); });
    return found != parts.end() ? *found : nullptr;
}

/// Where `item` stands in its window.
QRectF inScene(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

/// The item of the popup that draws `item`: the overlay's child it stands in.
QQuickItem* popupOf(QQuickItem* item)
{
    // Climbs until the parent is the overlay, the layer Qt Quick Controls puts its popups in. The
    // child found there is the popup's outermost item.
    while (item && item->parentItem() && !item->parentItem()->inherits("QQuickOverlay")) {
        item = item->parentItem();
    }
    // An item outside the overlay is followed up to the root, which has no parent, and gives null.
    return item && item->parentItem() ? item : nullptr;
}

/// Whether the popup that draws `over` is drawn above the one that draws `under`: the overlay
/// draws its popups by their z, then in the order of its children.
bool drawnAbove(QQuickItem* over, QQuickItem* under)
{
    over = popupOf(over);
    under = popupOf(under);
    // Positions in different layers cannot be compared, so the answer is no. The same holds when
    // one of the two is not in a popup at all.
    if (!over || !under || over->parentItem() != under->parentItem()) {
        return false;
    }
    if (over->z() != under->z()) {
        return over->z() > under->z();
    }
    // With equal z a later sibling is painted over an earlier one, so the greater index is the
    // upper popup.
    const QList<QQuickItem*> order = over->parentItem()->childItems();
    return order.indexOf(over) > order.indexOf(under);
}

// Track names longer than a menu of the bar has room for, some looking like markup, in the wide
// bar's menus and the narrow bar's submenus: each menu widens to its longest row inside the
// window, a row still too long ends in an ellipsis and reads whole to assistive technology and
// in its tool tip, as written, and the chosen row keeps its mark. With short rows again the menu
// is drawn as it was before the long ones, pixel for pixel.
TEST(PlaybackWindowView, ALongTrackNameWidensItsMenuWithinTheWindowAndOnlyWhatStillDoesNotFitIsCut)
{
    const std::string spanish = "Español (Latinoamérica) – Subtítulos para sordos";
    // Beginning alike, and longer than any window's room.
    const std::string described = spanish + " – con la descripción de cada sonido, la música y los efectos de la escena, y los diálogos del reparto y de la voz que narra la historia ";
    // Looks like markup on purpose: with rich text the tags would vanish, the entity would turn
    // into a sign and an image would be fetched. The row has to show the characters as they stand.
    const std::string markup = "<b>English</b> &amp; more… <img src=\"https://example.invalid/a.png\"> spoken by the director, the cast and the crew in a long conversation";
    // Cut is the expected result and holds for both window widths used here. The titles have to be
    // chosen so that none fits in one window and not in the other.
    struct Row {
        std::string id;
        std::string title;
        bool cut; // in either window
    };
    struct Case {
        int width;
        const char* menu; // the button of the wide bar, the submenu's title in the narrow one
        const char* kind;
        std::vector<Row> rows;
        std::string chosen;
    };
    // The two long titles share their whole beginning and differ in the last word. Cut short they
    // look the same, which is the case the tool tip is for.
    const std::vector<Row> subtitles = {{"", "Off", false},
                                        {"subtitle:1", spanish, false},
                                        {"subtitle:2", described + "(forzados)", true},
                                        {"subtitle:3", described + "(completos)", true},
                                        {"subtitle:4", "<b>English</b> &amp; more…", false}};
    const std::vector<Row> fitting = {{"audio:1", "English – Audio description for the blind and partially sighted", false},
                                      {"audio:2", "<b>English</b> &amp; more…", false}};
    const std::vector<Row> audio = {{"audio:1", markup, true}, {"audio:2", "Deutsch", false}};
    // Both widths have a list with rows that do not fit. The audio list at 1120 fits completely,
    // and so covers a menu that widens without reaching the window's limit.
    const std::vector<Case> cases = {
        {1120, "mac.playback.subtitles", "Subtitles", subtitles, "subtitle:3"},
        {1120, "mac.playback.audio", "Audio", fitting, "audio:1"},
        {760, "mac.playback.subtitles", "Subtitles", subtitles, "subtitle:2"},
        {760, "mac.playback.audio", "Audio", audio, "audio:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " wide, " + c.kind);
        // Tells the two arrangements apart for this test. The cases use 1120 and 760, on either
        // side of the value.
        const bool wide = c.width > 832;
        FakePlaybackSource source;
        source.playFullyEquipped();
        ViewFixture view(source, {c.width, 700});
        ASSERT_NE(view.root, nullptr);
        QObject* options = view.harness.find(QStringLiteral("mac.playback.options.statistics"))->property("menu").value<QObject*>();
        ASSERT_NE(options, nullptr);
        // In the wide bar the menu hangs below its own button, in the narrow bar it is a submenu
        // of the options and is found by its title.
        QObject* menu = wide ? view.item(c.menu)->findChild<QObject*>(QString::fromLatin1(c.menu) + QStringLiteral(".menu"))
                             : optionsSubmenu(options, QString::fromLatin1(c.kind));
        ASSERT_NE(menu, nullptr);
        const auto open = [&]() -> QObject* {
            if (wide) {
                view.harness.click(view.item(c.menu));
                return menu;
            }
            view.harness.click(view.item("mac.playback.options"));
            if (!QuickTest::waitFor([&] { return options->property("opened").toBool(); })) {
                return nullptr;
            }
            // The submenu is opened by clicking the entry that carries it. The entry's place is
            // searched for, as it depends on which other entries the menu holds.
            for (int index = 0; index < options->property("count").toInt(); ++index) {
                QQuickItem* entry = nullptr;
                QMetaObject::invokeMethod(options, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
                if (entry && entry->property("subMenu").value<QObject*>() == menu) {
                    view.harness.click(entry);
                    break;
                }
            }
            return menu;
        };
        const auto close = [&] {
            QMetaObject::invokeMethod(wide ? menu : options, "dismiss");
            return QuickTest::waitFor([&] { return !menu->property("visible").toBool() && !options->property("visible").toBool(); });
        };
        // As the short rows are drawn.
        ASSERT_TRUE(DesktopTesting::openMenu(open));
        // The picture the menu has to return to at the very end, once the long titles are gone
        // again.
        const QImage shortRows = drawnMenu(view, menu);
        ASSERT_FALSE(shortRows.isNull());
        ASSERT_TRUE(close());

        std::vector<MacPlaybackTrack> tracks;
        for (const Row& row : c.rows) {
            // The row with the empty id is the menu's own "Off" and is not published as a track.
            // Publishing it too would give the row twice.
            if (!row.id.empty()) {
                tracks.push_back({row.id, row.title, "es"});
            }
        }
        // The pointer rests on a button of the bar as it opens the menu: the window's shared tool
        // tip shows while the menu opens, and goes as the pointer moves onto a row.
        QQuickItem* const button = view.item(wide ? c.menu : "mac.playback.options");
        QObject* const buttonTip = attachedTo(button, "ToolTipAttached");
        ASSERT_NE(buttonTip, nullptr) << "the menu's button has no tool tip";
        // The attached object belongs to the button, but the tip it shows is one object shared by
        // the window. Both are watched: the first says whether the button asks for its tip, the
        // second whether a tip is really open.
        auto* tip = buttonTip->property("toolTip").value<QObject*>();
        ASSERT_NE(tip, nullptr);
        if (wide) { // its own tool tip, on the pointer (this platform leaves hovering off)
            button->setProperty("hoverEnabled", true);
            QTest::mouseMove(&view.harness.view(), inScene(button).center().toPoint());
        } else { // "Playback options" has none: as a tool tip of the bar's shown before
            buttonTip->setProperty("visible", true);
        }
        ASSERT_TRUE(QuickTest::waitFor([&] { return buttonTip->property("visible").toBool() && tip->property("opened").toBool(); }));
        // Starts from the current selection, so that changing the audio track leaves the subtitle
        // choice in place and the other way round.
        MacPlaybackSelectionPreferences selection = source.selectionValue.get();
        (std::string(c.kind) == "Audio" ? source.audioValue : source.subtitleValue).set(tracks);
        (std::string(c.kind) == "Audio" ? selection.audio : selection.subtitle) = FakePlaybackSource::trackOf(tracks, c.chosen);
        // Published after the tracks, so the selection names a row that already exists.
        source.selectionValue.set(selection);
        ASSERT_TRUE(DesktopTesting::openMenu(open));
        if (wide) {
            EXPECT_TRUE(QuickTest::waitFor([&] { return !buttonTip->property("visible").toBool(); }))
                << "the button's tool tip stays over its open menu";
        }
        auto* box = menu->property("background").value<QQuickItem*>();
        ASSERT_NE(box, nullptr);
        // The menu moves as it widens, so its place is waited for. The rectangle is that of the
        // background, which is what is seen as the menu.
        EXPECT_TRUE(QuickTest::waitFor([&] { return QRectF(0, 0, c.width, 700).contains(inScene(box)); }))
            << "the menu stands at " << ::testing::PrintToString(inScene(box).toRect()) << ", outside the window";
        // As wide as its longest row, or as the window less its margins when a row is longer.
        const auto firstCut = std::find_if(c.rows.begin(), c.rows.end(), [](const Row& row) { return row.cut; });
        const bool cuts = firstCut != c.rows.end();
        EXPECT_GT(box->width(), 200) << "the menu did not widen";
        // Two truths are compared: the menu takes the window's width less 32 pixels exactly when a
        // title is cut. At 1120 the limit is 1088, at 760 it is 728. A menu at the limit without a
        // cut title fails, and so does a cut title in a narrower menu.
        EXPECT_EQ(box->width() >= c.width - 32, cuts) << box->width();
        view.harness.grab(QStringLiteral("mac-playback-long-%1-%2").arg(QString::fromLatin1(c.kind).toLower()).arg(c.width));
        // Builds the row's name from the first three parts of the button's name and the row's id,
        // such as "mac.playback.subtitles.subtitle:2". The narrow bar's submenus give their rows
        // the same names.
        const auto rowNamed = [&](const Row& row) {
            return menuEntry(menu, QString::fromLatin1(c.menu).section(QLatin1Char('.'), 0, 2) + QLatin1Char('.') + QString::fromStdString(row.id));
        };
        for (const Row& row : c.rows) {
            SCOPED_TRACE("row \"" + row.title + "\"");
            QQuickItem* item = rowNamed(row).first;
            QQuickItem* label = rowLabel(item);
            ASSERT_TRUE(item && label);
            const QString title = QString::fromStdString(row.title);
            EXPECT_EQ(label->property("text").toString(), title);
            EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
            EXPECT_EQ(label->property("truncated").toBool(), row.cut);
            // A second, independent sign of the cut: the width the text would need against the
            // width it has. It also catches a text that is too wide but not reported as cut.
            EXPECT_EQ(label->implicitWidth() > label->width(), row.cut)
                << label->implicitWidth() << " drawn in " << label->width();
            EXPECT_TRUE(inScene(box).contains(inScene(label)));
            EXPECT_EQ(accessible(item, "name").toString(), title);

            // The chosen row's mark stands before its title, inside the row; no other row shows one.
            QQuickItem* mark = label->parentItem()->childItems().value(0);
            ASSERT_NE(mark, nullptr);
            // Each row has a mark, visible or fully transparent. The space for it is kept in both
            // cases, so the titles stand in one column whichever row is chosen.
            EXPECT_EQ(mark->opacity(), row.id == c.chosen ? 1 : 0);
            EXPECT_TRUE(inScene(item).contains(inScene(mark)));
            EXPECT_LE(inScene(mark).right(), inScene(label).left());

            // The tool tip, shown while the pointer is on a row cut short only.
            if (!wide) {
                buttonTip->setProperty("visible", false);
            }
            // The pointer rests on the row itself. The tool tip, however, is attached to the row's
            // label, which is where it is looked for.
            QTest::mouseMove(&view.harness.view(), inScene(item).center().toPoint());
            QObject* tip = attachedTo(label, "ToolTipAttached");
            if (!row.cut) {
                QuickTest::pumpEvents();
                // A title that fits may have no attached tip or a hidden one, and both are right.
                EXPECT_FALSE(tip && tip->property("visible").toBool());
                continue;
            }
            auto* shown = tip ? tip->property("toolTip").value<QObject*>() : nullptr;
            if (!shown) {
                ADD_FAILURE() << "the row has no tool tip";
                continue;
            }
            // The shared tip may still be open with the text of the row before, so being open is
            // not enough and the text is waited for as well.
            ASSERT_TRUE(QuickTest::waitFor([&] { return shown->property("opened").toBool() && shown->property("text").toString() == title; }))
                << "the tool tip reads \"" << shown->property("text").toString().toStdString() << "\"";
            auto* tipText = shown->property("contentItem").value<QQuickItem*>();
            ASSERT_NE(tipText, nullptr);
            EXPECT_EQ(tipText->property("text").toString(), title);
            // The tip must not read the title as markup either, and must show it whole, since it
            // is the place where a cut title can be read.
            EXPECT_EQ(tipText->property("textFormat").toInt(), int(Qt::PlainText));
            EXPECT_FALSE(tipText->property("truncated").toBool());
            auto* tipBox = shown->property("background").value<QQuickItem*>();
            EXPECT_TRUE(tipBox && QRectF(0, 0, c.width, 700).contains(inScene(tipBox)));
            EXPECT_TRUE(drawnAbove(tipBox, box)) << "the tool tip is drawn under the menu";
            // One picture per case is enough, so it is taken at the first cut row. The iterator
            // can be used here because rows that fit have already left the loop above, so a cut
            // row exists.
            if (&row == &*firstCut) {
                view.harness.grab(QStringLiteral("mac-playback-long-%1-%2-tooltip").arg(QString::fromLatin1(c.kind).toLower()).arg(c.width));
            }
        }
        // The keys bring the tool tip up too: it follows the highlighted row.
        if (cuts) {
            const auto [item, index] = rowNamed(*firstCut);
            QObject* tip = attachedTo(rowLabel(item), "ToolTipAttached");
            ASSERT_NE(tip, nullptr);
            // Moves the highlight towards the row from wherever it stands, up or down, and gives
            // up after eight presses so that a stuck highlight fails the wait below and does not
            // hang the test.
            for (int press = 0; press < 8 && menu->property("currentIndex").toInt() != index; ++press) {
                view.harness.pressKey(menu->property("currentIndex").toInt() < index ? Qt::Key_Down : Qt::Key_Up);
            }
            auto* shown = tip->property("toolTip").value<QObject*>();
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(QuickTest::waitFor([&] {
                return shown->property("opened").toBool() && shown->property("text").toString() == QString::fromStdString(firstCut->title);
            })) << "highlighted from the keys, the row shows no tool tip";
        }
        ASSERT_TRUE(close());

        // Short rows again: the menu narrows back to the width it had.
        source.playFullyEquipped();
        ASSERT_TRUE(DesktopTesting::openMenu(open));
        // Equality of the whole picture covers the width, the mark and the titles at once. The
        // menu may need a moment to narrow, hence the wait.
        EXPECT_TRUE(QuickTest::waitFor([&] { return drawnMenu(view, menu) == shortRows; })) << "the menu kept the long rows' width";
        ASSERT_TRUE(close());
    }
}

// Takes the pictures of the German arrangement, where texts are longer, and checks that just the
// shown numbers follow the language.
TEST(PlaybackWindowView, GermanLayouts)
{
    // Set before a view is loaded, because the view takes its texts from the language in force at
    // that moment. It lasts for the whole test.
    Vantrel::Testing::ScopedEnvironmentVariable language("LANGUAGE", std::string("de_DE"));
    FakePlaybackSource source;
    source.playFullyEquipped();
    {
        ViewFixture view(source);
        ASSERT_NE(view.root, nullptr);
        view.harness.grab(QStringLiteral("mac-playback-wide-de_DE"));
        view.harness.click(view.item("mac.playback.speed"));
        ASSERT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.speed.0.75"); }));
        // The name ends in "0.75" while the title reads "0,75×": ids keep the decimal point in
        // each language, so the choice can be read back.
        EXPECT_EQ(accessible(view.item("mac.playback.speed.0.75"), "name").toString(), QStringLiteral("0,75×"));
        EXPECT_TRUE(accessible(view.item("mac.playback.speed.0.75"), "checked").toBool());
        view.harness.grab(QStringLiteral("mac-playback-speed-menu-de_DE"));
    }
    {
        ViewFixture view(source, {780, 480});
        ASSERT_NE(view.root, nullptr);
        view.harness.grab(QStringLiteral("mac-playback-narrow-de_DE"));
    }
    source.retryable = true;
    source.stateValue.set(State::failed(MacPlaybackIssue::timedOut()));
    // Open before the view exists. The panel therefore has to come up from the source's value at
    // loading, with no change to announce it.
    source.showsStatisticsValue.set(true);
    MacPlaybackStatistics statistics;
    statistics.elapsed = 3723.5;
    statistics.duration = 5400;
    source.statisticsValue.set(statistics);
    {
        ViewFixture view(source);
        ASSERT_NE(view.root, nullptr);
        ASSERT_TRUE(QuickTest::waitFor([&] { return view.shown("mac.playback.statistics.position"); }));
        view.harness.grab(QStringLiteral("mac-playback-failed-statistics-de_DE"));
    }
}

// MARK: The window

struct WindowFixture {
    // The window's view is loaded by the controller through this engine, so the import path for
    // the compiled-in modules has to be set before a controller is made.
    WindowFixture()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        source = std::make_shared<FakePlaybackSource>();
    }
    // Declared before the source, and the tests make their controller after the fixture. The
    // controller and its window are thus destroyed first, while the engine they use still exists.
    QQmlEngine engine;
    std::shared_ptr<FakePlaybackSource> source;
};

// Follows one window through its life: made hidden, presented, minimized, closed on the
// coordinator's behalf and presented again. The pointer taken at the start must still be the
// controller's window at the end.
TEST(PlaybackWindow, OneWindowOfFixedSizesThatPresentingTitlesRestoresAndRaises)
{
    WindowFixture fixture;
    MacPlaybackWindowController controller(fixture.engine, fixture.source);
    QQuickWindow* window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(1120, 700));
    EXPECT_EQ(window->minimumSize(), QSize(640, 400));
    EXPECT_FALSE(window->isVisible());
    auto* content = qobject_cast<QQuickItem*>(QuickTest::find(*window, QStringLiteral("mac.playback.root")));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->property("minimumContentSize").toSizeF(), QSizeF(640, 360));

    controller.present();
    EXPECT_TRUE(window->isVisible());
    // Without a request there is no title to show, so the window bears the application's name.
    EXPECT_EQ(window->title(), QStringLiteral("Vantrel"));

    fixture.source->requestValue.set(FakePlaybackSource::episode("Pilot"));
    // Presenting has to bring back a minimized window as well as a hidden one, and to take over
    // the new request's title on the way.
    window->showMinimized();
    controller.present();
    EXPECT_EQ(window->title(), QStringLiteral("Pilot"));
    EXPECT_NE(window->visibility(), QWindow::Minimized);
    EXPECT_TRUE(window->isVisible());

    // Closed on the coordinator's behalf: hidden, nothing stopped; presented again: the same window.
    controller.closeWithoutStoppingPlayback();
    EXPECT_FALSE(window->isVisible());
    // The source was asked for nothing during all of this: neither presenting nor this kind of
    // closing may be mistaken for a wish of the user.
    EXPECT_TRUE(fixture.source->calls.empty());
    fixture.source->requestValue.set(FakePlaybackSource::episode("Episode 2"));
    controller.present();
    EXPECT_EQ(controller.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), QStringLiteral("Episode 2"));
}

// The two ways of closing differ in who wanted it. A close through the window is the user's and
// asks for "stop"; the controller's own method hides the window and asks for nothing.
TEST(PlaybackWindow, AUserCloseStopsPlaybackOnceAndTheCoordinatorsOwnCloseStopsNothing)
{
    WindowFixture fixture;
    MacPlaybackWindowController controller(fixture.engine, fixture.source);
    // As the coordinator does: stopping closes its window without stopping again.
    fixture.source->onStop = [&controller] { controller.closeWithoutStoppingPlayback(); };
    controller.present();
    ASSERT_TRUE(controller.window()->isVisible());
    // Goes through the window's ordinary close, as its close button would. The stop this causes
    // calls back into the controller through onStop, while the close is still being handled, and
    // must not lead to a second stop.
    controller.window()->close();
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_THAT(fixture.source->calls, ElementsAre("stop"));

    fixture.source->calls.clear();
    controller.present();
    controller.closeWithoutStoppingPlayback();
    EXPECT_TRUE(fixture.source->calls.empty());
}

// Full screen has two sides that have to agree: the window's state and what the coordinator is
// told. The test changes it by key, by a new player and by hiding the window, and compares both
// each time.
TEST(PlaybackWindow, FullScreenIsTheWindowsAndAWindowHiddenInItLeavesItUnseen)
{
    WindowFixture fixture;
    fixture.source->playFullyEquipped();
    fixture.source->playerValue.set(std::make_shared<Vantrel::Desktop::Testing::FakePlayer>());
    MacPlaybackWindowController controller(fixture.engine, fixture.source);
    controller.present();
    QQuickWindow* window = controller.window();
    // The keys below need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* picture = qobject_cast<QQuickItem*>(QuickTest::find(*window, QStringLiteral("mac.playback.nativePlayer")));
    ASSERT_NE(picture, nullptr);
    // Keeps the full-screen messages alone, so other calls made by the keys or the new players do
    // not disturb the comparisons.
    const auto fullScreenCalls = [&] {
        std::vector<std::string> calls;
        std::copy_if(fixture.source->calls.begin(), fixture.source->calls.end(), std::back_inserter(calls),
                     [](const std::string& call) { return call.starts_with("fullScreen"); });
        return calls;
    };

    picture->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_F);
    EXPECT_TRUE(QuickTest::waitFor([&] { return window->visibility() == QWindow::FullScreen; }));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QuickTest::waitFor([&] { return window->visibility() == QWindow::Windowed; }));
    EXPECT_THAT(fullScreenCalls(), ElementsAre("fullScreen:on", "fullScreen:off"));

    // The coordinator starts each session out of full screen: the next session's player, when
    // it appears in a window in full screen, is told so (once the window is windowed, no more).
    QTest::keyClick(window, Qt::Key_F);
    ASSERT_TRUE(QuickTest::waitFor([&] { return window->visibility() == QWindow::FullScreen; }));
    fixture.source->calls.clear();
    // Taking the player away first makes the next one a new session's player and not a replacement
    // under a running one.
    fixture.source->playerValue.set(nullptr);
    fixture.source->playerValue.set(std::make_shared<Vantrel::Desktop::Testing::FakePlayer>());
    EXPECT_THAT(fullScreenCalls(), ElementsAre("fullScreen:on"));

    // Closed for the coordinator while in full screen: hidden, out of full screen, shown again
    // as an ordinary window.
    controller.closeWithoutStoppingPlayback();
    QuickTest::pumpEvents();
    EXPECT_FALSE(window->isVisible());
    // A hidden window keeps its states, so invisibility alone does not show that it left full
    // screen. Left set, they would bring it back in full screen at the next presenting.
    EXPECT_FALSE(window->windowStates() & Qt::WindowFullScreen);
    EXPECT_THAT(fullScreenCalls(), ElementsAre("fullScreen:on", "fullScreen:off"));
    // A player that appears while the window is out of full screen is told nothing. The list below
    // therefore stays at the two earlier entries.
    fixture.source->playerValue.set(std::make_shared<Vantrel::Desktop::Testing::FakePlayer>());
    controller.present();
    EXPECT_TRUE(QuickTest::waitFor([&] { return window->visibility() == QWindow::Windowed; }));
    EXPECT_THAT(fullScreenCalls(), ElementsAre("fullScreen:on", "fullScreen:off"));
}

// A new playback in the window that shows (the next episode by its button or by itself at the
// end, a retry, another title) leaves the window as it is: full screen, maximized, or ordinary at
// its size and place; a minimized window comes back as it was before. The coordinator hears the
// window's full screen for the new player, and F, Escape and the picture's full-screen button act
// on the window's state from their first press.
TEST(PlaybackWindow, ANewPlaybackKeepsTheWindowAsItIsAndTheFullScreenControlsActOnItsState)
{
    using Vantrel::Desktop::Testing::PresentedPlaybackWindow;
    // The three questions each case answers: how the window stood, what brought the new playback,
    // and which full-screen control is tried first.
    enum class Before { fullScreen, maximized, ordinary };
    enum class Next { nextEpisodeButton, autoplay, retry, anotherTitle };
    enum class Press { f, escape, button };
    struct Case {
        const char* what;
        Before before;
        bool minimized;
        Next next;
        Press first; // then F, then the button
    };
    // Escape comes first only in a case that starts in full screen, because it leaves full screen
    // but does not enter it. A new case has to respect that.
    const std::vector<Case> cases = {
        {"full screen, Next Episode", Before::fullScreen, false, Next::nextEpisodeButton, Press::f},
        {"full screen, the next episode at the end", Before::fullScreen, false, Next::autoplay, Press::f},
        {"full screen, Try Again", Before::fullScreen, false, Next::retry, Press::escape},
        {"full screen, another title", Before::fullScreen, false, Next::anotherTitle, Press::button},
        {"full screen and minimized, the next episode at the end", Before::fullScreen, true, Next::autoplay, Press::f},
        {"maximized, Next Episode", Before::maximized, false, Next::nextEpisodeButton, Press::f},
        {"maximized and minimized, another title", Before::maximized, true, Next::anotherTitle, Press::button},
        {"moved and resized, the next episode at the end", Before::ordinary, false, Next::autoplay, Press::f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentedPlaybackWindow presented("Episode 1");
        QQuickWindow* window = presented.window;
        ASSERT_TRUE(presented.exposed);
        FakePlaybackSource& source = *presented.source;
        source.nextEpisodeAvailable = true;
        // The fake calls these when it is asked for the next episode or a retry. Beginning a
        // playback inside the call is what the coordinator's answer looks like to the window.
        source.onNextEpisode = [&] { presented.begin("Episode 2"); };
        source.onRetry = [&] { presented.begin("Episode 1"); };
        source.playerValue.set(std::make_shared<Vantrel::Desktop::Testing::FakePlayer>());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const auto item = [&](const char* name) { return qobject_cast<QQuickItem*>(QuickTest::find(*window, QString::fromLatin1(name))); };
        QQuickItem* picture = item("mac.playback.nativePlayer");
        ASSERT_NE(picture, nullptr);
        picture->setProperty("controlsHideDelay", 60000);
        const auto click = [&](QQuickItem* target) {
            QTest::mouseClick(window, Qt::LeftButton, {}, target->mapToScene(target->boundingRect().center()).toPoint());
        };
        // What the coordinator heard for a player since the last clear.
        const auto heard = [&] {
            // Calls that end in ":noPlayer" were made while no player existed and are left out, so
            // what remains is what an actual player's session was told.
            std::vector<std::string> calls;
            std::copy_if(source.calls.begin(), source.calls.end(), std::back_inserter(calls), [](const std::string& call) {
                return call.starts_with("fullScreen") && !call.ends_with(":noPlayer");
            });
            return calls;
        };

        switch (c.before) {
        case Before::fullScreen:
            QTest::keyClick(window, Qt::Key_F);
            ASSERT_TRUE(QuickTest::waitFor([&] { return window->visibility() == QWindow::FullScreen; }));
            break;
        case Before::maximized:
            window->showMaximized();
            ASSERT_TRUE(QuickTest::waitFor([&] { return window->visibility() == QWindow::Maximized; }));
            break;
        case Before::ordinary:
            // A place and size that differ from the window's defaults, so a window that was reset
            // by the new playback cannot pass by accident.
            window->setGeometry(QRect(90, 60, 900, 580));
            ASSERT_TRUE(QuickTest::waitFor([&] { return window->geometry() == QRect(90, 60, 900, 580); }));
            break;
        }
        // The window's states and its place on the screen, as words.
        const auto shape = [&] {
            // Reads the states as flags, because a window can be minimized and full screen at
            // once. The visibility gives a single answer and would hide the state underneath.
            const Qt::WindowStates states = window->windowStates();
            const QRect place = window->geometry();
            // Gives a text such as "ordinary 90,60 900x580". One string holds state, place and
            // size, and a failed comparison shows at once which of them changed.
            return std::string(states & Qt::WindowMinimized ? "minimized " : "") +
                   (states & Qt::WindowFullScreen ? "full screen" : states & Qt::WindowMaximized ? "maximized" : "ordinary") +
                   QStringLiteral(" %1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()).toStdString();
        };
        // Taken before the window is minimized: after the new playback it must look as it did
        // before that, not as it did in between.
        const std::string before = shape();
        if (c.minimized) {
            window->showMinimized();
            ASSERT_TRUE(QuickTest::waitFor([&] { return window->visibility() == QWindow::Minimized; }));
        }
        source.calls.clear();

        switch (c.next) {
        case Next::nextEpisodeButton:
            // Which bar exists depends on the width the window has in this case. In the narrow one
            // the next episode is reached through the options menu with the keys.
            if (item("mac.playback.controls.wide")) {
                click(item("mac.playback.nextEpisode"));
            } else { // under "Playback options" in the narrow bar (the offscreen screen is 800 wide)
                QObject* options = QuickTest::find(*window, QStringLiteral("mac.playback.options.statistics"))->property("menu").value<QObject*>();
                click(item("mac.playback.options"));
                ASSERT_TRUE(QuickTest::waitFor([&] { return options->property("opened").toBool(); }));
                const auto highlighted = [&] { return DesktopTesting::menuEntryText(options, options->property("currentIndex").toInt()); };
                // Stops at eight presses, so an entry that is not there ends in the failed
                // assertion on the calls and not in an endless loop.
                for (int press = 0; press < 8 && highlighted() != "Next Episode"; ++press) {
                    QTest::keyClick(window, Qt::Key_Down);
                }
                QTest::keyClick(window, Qt::Key_Return);
            }
            ASSERT_THAT(source.calls, ::testing::Contains("nextEpisode"));
            break;
        case Next::autoplay:
            source.stateValue.set(State::of(Kind::completed));
            presented.begin("Episode 2");
            break;
        case Next::retry:
            source.retryable = true;
            // A failed playback has no player any more. The one the retry begins is then a new
            // player, which has to hear the full screen again.
            source.playerValue.set(nullptr);
            source.stateValue.set(State::failed(MacPlaybackIssue::timedOut()));
            ASSERT_TRUE(QuickTest::waitFor([&] { return item("mac.playback.failure.retry")->isVisible(); }));
            click(item("mac.playback.failure.retry"));
            break;
        case Next::anotherTitle:
            presented.begin("Another Show · Episode 1");
            break;
        }
        QuickTest::pumpEvents();
        EXPECT_TRUE(QuickTest::waitFor([&] { return window->isVisible() && window->isActive(); }));
        EXPECT_EQ(shape(), before);
        // From here on this holds the state the window is expected to have, and each press turns
        // it over.
        bool fullScreen = c.before == Before::fullScreen;
        // A player beginning in a full-screen window is told so once. In the other cases nothing
        // is said, as a session starts out of full screen anyway.
        EXPECT_EQ(heard(), fullScreen ? std::vector<std::string>{"fullScreen:on"} : std::vector<std::string>{});

        // The keys below act through the picture, so it must have the focus before the first of
        // them is pressed.
        ASSERT_TRUE(QuickTest::waitFor([&] { return window->activeFocusItem() == picture; }));
        for (const Press press : {c.first, Press::f, Press::button}) {
            SCOPED_TRACE(press == Press::f ? "F" : press == Press::escape ? "Escape" : "the full-screen button");
            source.calls.clear();
            switch (press) {
            case Press::f:
                QTest::keyClick(window, Qt::Key_F);
                break;
            case Press::escape:
                QTest::keyClick(window, Qt::Key_Escape);
                break;
            case Press::button:
                // The button belongs to the controls that show when the pointer moves. The point
                // lies in the upper part of the picture, away from the controls themselves.
                QTest::mouseMove(window, picture->mapToScene({picture->width() / 2, picture->height() / 3}).toPoint());
                ASSERT_TRUE(QuickTest::waitFor([&] { return item("mac.playback.fullScreen")->isVisible(); }));
                click(item("mac.playback.fullScreen"));
                break;
            }
            // Each press changes the state, so the expectation alternates. Starting in full screen
            // with F gives off, on, off; starting maximized gives on, off, on, where leaving full
            // screen is expected to end in an ordinary window.
            fullScreen = !fullScreen;
            const bool toggled = QuickTest::waitFor([&] {
                return window->visibility() == (fullScreen ? QWindow::FullScreen : QWindow::Windowed);
            });
            EXPECT_TRUE(toggled) << "visibility " << window->visibility();
            EXPECT_THAT(heard(), ElementsAre(fullScreen ? "fullScreen:on" : "fullScreen:off"));
            if (!toggled) {
                break; // each press starts where the last one left the window
            }
        }
    }
}

// The keys of the picture (Space, Left, Right, F) work from the moment the window opens, with
// nothing clicked; a control the member focuses keeps its keys, the statistics panel the keys it
// takes, and the picture takes them back whenever a new playback takes the window or the
// control that had them goes away. Coming back to the window gives them to whichever had them.
TEST(PlaybackWindow, ThePictureHasTheKeysFromTheMomentTheWindowOpensAndAFocusedControlKeepsItsOwn)
{
    using Vantrel::Desktop::Testing::FakePlayer;
    WindowFixture fixture;
    FakePlaybackSource& source = *fixture.source;
    playAnHourAt65(source);
    source.stateValue.set(State::of(Kind::preparing)); // the window opens before the player exists
    MacPlaybackWindowController controller(fixture.engine, fixture.source);
    controller.present();
    QQuickWindow* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto player = std::make_shared<FakePlayer>();
    source.playerValue.set(player);
    source.stateValue.set(State::of(Kind::playing));
    const auto item = [&](const char* name) { return qobject_cast<QQuickItem*>(QuickTest::find(*window, QString::fromLatin1(name))); };
    QQuickItem* picture = item("mac.playback.nativePlayer");
    ASSERT_NE(picture, nullptr);
    QWindow elsewhere; // the library window, say
    elsewhere.resize(200, 100);

    const auto press = [&](Qt::Key key) { QTest::keyClick(window, key); };
    // The member clicks into another window, then into this one again.
    const auto awayAndBack = [&] {
        // The other window must really become active before this one is asked for again. Otherwise
        // the focus would never have left and nothing would be tested.
        elsewhere.show();
        elsewhere.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QuickTest::pumpEvents();
    };
    QObject* statisticsPanel = QuickTest::find(*window, QStringLiteral("mac.playback.statistics"));
    ASSERT_NE(statisticsPanel, nullptr);
    const auto holder = [&] {
        QQuickItem* focused = window->activeFocusItem();
        // Climbs from the focused item to see whether it lies inside the panel. A popup's content
        // item has the popup's own item as its parent, and that is what is compared. Otherwise the
        // focused item's name is given, or "nothing".
        for (QQuickItem* inside = focused; inside; inside = inside->parentItem()) {
            if (inside == statisticsPanel->property("contentItem").value<QQuickItem*>()->parentItem()) {
                return std::string("the statistics panel");
            }
        }
        return focused ? focused->objectName().toStdString() : std::string("nothing");
    };
    // Calls lists the player's part first and the coordinator's after it, as the loop below joins
    // them. Holder is checked after the action, so a step states where the keys end up.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> calls; // the player's, then the coordinator's
        std::string holder;             // what has the keys afterwards
    };
    // The steps are one story in one window: the play button focused in one step is still focused
    // in the next. A step cannot be moved or taken out without looking at those after it.
    const std::vector<Step> steps = {
        {"Space, nothing clicked", [&] { press(Qt::Key_Space); }, {"pause"}, "mac.playback.nativePlayer"},
        {"Space again",
         [&] {
             source.stateValue.set(State::of(Kind::paused)); // as the coordinator hears the pause
             press(Qt::Key_Space);
         },
         {"play 0.75"},
         "mac.playback.nativePlayer"},
        {"Right",
         [&] {
             source.stateValue.set(State::of(Kind::playing));
             press(Qt::Key_Right);
         },
         {"seekBy:10"},
         "mac.playback.nativePlayer"},
        {"Left", [&] { press(Qt::Key_Left); }, {"seekBy:-10"}, "mac.playback.nativePlayer"},
        {"F",
         [&] {
             press(Qt::Key_F);
             ASSERT_TRUE(QuickTest::waitFor([&] { return window->visibility() == QWindow::FullScreen; }));
         },
         {"fullScreen:on"},
         "mac.playback.nativePlayer"},
        {"Escape",
         [&] {
             press(Qt::Key_Escape);
             ASSERT_TRUE(QuickTest::waitFor([&] { return window->visibility() == QWindow::Windowed; }));
         },
         {"fullScreen:off"},
         "mac.playback.nativePlayer"},
        {"Tab to the play button, Space presses it once",
         [&] {
             // From the picture one Tab leads to the play button. Space then belongs to the
             // button, and a single "pause" shows that the picture did not act on the same key as
             // well.
             press(Qt::Key_Tab);
             press(Qt::Key_Space);
         },
         {"pause"},
         "mac.playback.playPause"},
        {"to another window and back: the button keeps the keys",
         [&] {
             source.stateValue.set(State::of(Kind::paused));
             awayAndBack();
             press(Qt::Key_Space);
         },
         {"play 0.75"},
         "mac.playback.playPause"},
        {"the next episode takes the window: the picture has the keys",
         [&] {
             source.stateValue.set(State::of(Kind::playing));
             // A new request is what gives the keys back to the picture here, although the button
             // that had them is still there.
             source.requestValue.set(FakePlaybackSource::episode("The Long Night Shift · Episode 5"));
             QuickTest::pumpEvents();
             press(Qt::Key_Space);
         },
         {"pause"},
         "mac.playback.nativePlayer"},
        {"to another window and back: the picture keeps the keys",
         [&] {
             source.stateValue.set(State::of(Kind::paused));
             awayAndBack();
             press(Qt::Key_Space);
         },
         {"play 0.75"},
         "mac.playback.nativePlayer"},
        {"closed and presented again with a control focused: the picture has the keys",
         [&] {
             source.stateValue.set(State::of(Kind::playing));
             // Focuses a control on purpose before the window is closed, so that finding the
             // picture focused afterwards is the work of presenting and not a leftover.
             item("mac.playback.playPause")->forceActiveFocus();
             controller.closeWithoutStoppingPlayback();
             controller.present();
             ASSERT_TRUE(QTest::qWaitForWindowActive(window));
             QuickTest::pumpEvents();
             press(Qt::Key_Space);
         },
         {"pause"},
         "mac.playback.nativePlayer"},
        {"the statistics panel keeps the keys it takes",
         [&] {
             source.stateValue.set(State::of(Kind::playing));
             // Goes through the source's method, which records "statistics:on". Setting the value
             // directly, as other tests do, would leave no call.
             source.setShowsStatistics(true);
             ASSERT_TRUE(QuickTest::waitFor([&] { return statisticsPanel->property("opened").toBool(); }));
             // The list has no "pause": while the panel has the keys, Space must not reach the
             // picture behind it.
             press(Qt::Key_Space);
         },
         {"statistics:on"},
         "the statistics panel"},
        {"Escape closes it and the picture takes the keys back",
         [&] {
             press(Qt::Key_Escape);
             // The focus returns when the panel has gone, so it is waited for before the next key.
             // Otherwise Space could still land in the panel.
             ASSERT_TRUE(QuickTest::waitFor([&] { return holder() == "mac.playback.nativePlayer"; }));
             press(Qt::Key_Space);
         },
         {"pause", "statistics:off"},
         "mac.playback.nativePlayer"},
        {"a focused control that goes away gives the keys back to the picture",
         [&] {
             source.stateValue.set(State::of(Kind::paused));
             item("mac.playback.nextEpisode")->forceActiveFocus();
             source.nextEpisodeAvailable = false;
             // The flag alone is not announced. This change of state is what makes the window look
             // again and take the focused button away.
             source.stateValue.set(State::of(Kind::playing)); // read again: no next episode
             ASSERT_TRUE(QuickTest::waitFor([&] { return holder() == "mac.playback.nativePlayer"; }));
             press(Qt::Key_Space);
         },
         {"pause"},
         "mac.playback.nativePlayer"},
        {"a failed playback: Space asks nothing, Tab reaches the panel's first action",
         [&] {
             source.retryable = true;
             source.playerValue.set(nullptr);
             source.stateValue.set(State::failed(MacPlaybackIssue::timedOut()));
             ASSERT_TRUE(QuickTest::waitFor([&] { return item("mac.playback.failure")->isVisible(); }));
             press(Qt::Key_Space);
             // With the failure panel up Space does nothing, so no action is started by accident.
             // One Tab is then enough to reach "Try Again", which is there because the retry flag
             // was set first.
             press(Qt::Key_Tab);
         },
         {},
         "mac.playback.failure.retry"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        player->calls.clear();
        source.calls.clear();
        step.act();
        // Joined in a fixed order, player before coordinator. The expected list {"pause",
        // "statistics:off"} therefore says nothing about which of the two came first.
        std::vector<std::string> calls = player->calls;
        calls.insert(calls.end(), source.calls.begin(), source.calls.end());
        EXPECT_EQ(calls, step.calls);
        EXPECT_EQ(holder(), step.holder);
        if (::testing::Test::HasFailure()) {
            break; // the steps after build on this one
        }
    }
}

// Each menu of the bar, in the wide and the narrow arrangement, with a row chosen by pointer,
// Return or Space while the coordinator publishes the choice at once, as it does: the menu
// closes (with "Playback options" above it), the keys go back to the picture, and the menu
// opened again marks the chosen row.
TEST(PlaybackWindow, AMenuOfTheBarClosesWhenARowIsChosenAndTheKeysGoBackToThePicture)
{
    enum class By { pointer, returnKey, space };
    struct Case {
        int width;
        const char* menu; // the button of the wide bar, the submenu's title in the narrow one
        const char* title;
        const char* row;
        By by;
        const char* call;
    };
    // The cases share one source and one window, so a choice stays in force for the next case. The
    // audio cases choose "audio:1" and then "audio:2", each a change against the one before. An
    // empty row id stands for "Off" or "Automatic".
    const std::vector<Case> cases = {
        {1120, "mac.playback.audio", "Audio", "audio:1", By::pointer, "audio:audio:1"},
        {1120, "mac.playback.audio", "Audio", "audio:2", By::returnKey, "audio:audio:2"},
        {1120, "mac.playback.subtitles", "Subtitles", "subtitle:2", By::pointer, "subtitle:subtitle:2"},
        {1120, "mac.playback.subtitles", "Subtitles", "", By::returnKey, "subtitle:off"},
        {1120, "mac.playback.subtitles", "Subtitles", "subtitle:1", By::space, "subtitle:subtitle:1"},
        {1120, "mac.playback.speed", "Playback Speed", "1.5", By::pointer, "rate:1.50"},
        {1120, "mac.playback.speed", "Playback Speed", "2", By::returnKey, "rate:2.00"},
        {1120, "mac.playback.quality", "Video Quality", "1920x1080", By::pointer, "quality:1920x1080"},
        {1120, "mac.playback.quality", "Video Quality", "", By::returnKey, "quality:automatic"},
        {760, "mac.playback.audio", "Audio", "audio:1", By::pointer, "audio:audio:1"},
        {760, "mac.playback.subtitles", "Subtitles", "subtitle:2", By::returnKey, "subtitle:subtitle:2"},
        {760, "mac.playback.subtitles", "Subtitles", "", By::space, "subtitle:off"},
        {760, "mac.playback.speed", "Playback Speed", "1.25", By::pointer, "rate:1.25"},
        {760, "mac.playback.quality", "Video Quality", "640x360", By::returnKey, "quality:640x360"},
    };
    WindowFixture fixture;
    FakePlaybackSource& source = *fixture.source;
    source.playFullyEquipped();
    // The fake publishes a choice while the click or key is still being handled. The menu's rows
    // are then updated underneath it, which is the situation in which it could stay open or lose
    // its highlight.
    source.publishesChoices = true;
    source.playerValue.set(std::make_shared<Vantrel::Desktop::Testing::FakePlayer>());
    MacPlaybackWindowController controller(fixture.engine, fixture.source);
    controller.present();
    QQuickWindow* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto item = [&](const char* name) { return qobject_cast<QQuickItem*>(QuickTest::find(*window, QString::fromLatin1(name))); };
    QQuickItem* picture = item("mac.playback.nativePlayer");
    ASSERT_NE(picture, nullptr);
    const auto click = [&](QQuickItem* target) {
        QTest::mouseClick(window, Qt::LeftButton, {}, target->mapToScene(target->boundingRect().center()).toPoint());
    };
    // Down from where the menu's highlight stands until it is on the entry at `index`.
    const auto highlight = [&](QObject* menu, int index) {
        // Goes down only, at most twelve times, and reports whether the entry was reached. The
        // highlight therefore has to stand above the entry at the start, as it does in a menu just
        // opened.
        for (int press = 0; press < 12 && menu->property("currentIndex").toInt() != index; ++press) {
            QTest::keyClick(window, Qt::Key_Down);
        }
        return menu->property("currentIndex").toInt() == index;
    };

    for (const Case& c : cases) {
        const bool wide = c.width > 832;
        SCOPED_TRACE(std::string(wide ? "wide, " : "narrow, ") + c.title + ", row \"" + c.row + "\" by " +
                     (c.by == By::pointer ? "pointer" : c.by == By::returnKey ? "Return" : "Space"));
        window->resize(c.width, 700);
        // Laid out anew: the button stands inside the window.
        ASSERT_TRUE(QuickTest::waitFor([&] {
            // After a resize the bar may be exchanged for the other one, so the button is looked
            // up again on each round and must be laid out inside the new width before it is
            // clicked.
            QuickTest::pumpEvents();
            QQuickItem* button = item(wide ? c.menu : "mac.playback.options");
            return item(wide ? "mac.playback.controls.wide" : "mac.playback.controls.narrow") && button->isVisible() &&
                   button->width() > 0 && button->mapToScene({0, 0}).x() + button->width() <= c.width;
        }));
        source.calls.clear();
        // "Playback options" (the menu of its statistics entry: the button's own choice menu bears
        // the same name).
        QObject* options = QuickTest::find(*window, QStringLiteral("mac.playback.options.statistics"))->property("menu").value<QObject*>();
        ASSERT_NE(options, nullptr);
        // Opens the menu as a member does (with the pointer, or with the keys in the narrow bar's
        // submenu); the menu and the menus above it.
        const auto open = [&](bool withKeys) -> std::vector<QPointer<QObject>> {
            // The result has the menu with the rows first and the menus above it after that: one
            // entry in the wide bar, two in the narrow. An empty result means that opening failed,
            // which the caller asserts on.
            if (wide) {
                click(item(c.menu));
                return {item(c.menu)->findChild<QObject*>(QString::fromLatin1(c.menu) + QStringLiteral(".menu"))};
            }
            click(item("mac.playback.options"));
            if (!QuickTest::waitFor([&] { return options->property("opened").toBool(); })) {
                return {};
            }
            QObject* submenu = optionsSubmenu(options, QString::fromLatin1(c.title));
            if (!submenu) {
                return {};
            }
            QQuickItem* entry = nullptr;
            for (int index = 0; index < options->property("count").toInt(); ++index) {
                QMetaObject::invokeMethod(options, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
                if (entry && entry->property("subMenu").value<QObject*>() == submenu) {
                    if (withKeys) {
                        if (!highlight(options, index)) {
                            return {};
                        }
                        QTest::keyClick(window, Qt::Key_Return);
                    } else {
                        click(entry);
                    }
                    break;
                }
            }
            return {submenu, options};
        };

        // Held weakly: a menu made anew in the meantime counts as closed.
        std::vector<QPointer<QObject>> menus = open(c.by != By::pointer);
        ASSERT_FALSE(menus.empty());
        ASSERT_TRUE(QuickTest::waitFor([&] { return menus.front()->property("opened").toBool(); }));
        // Takes the last part of the menu's name, so "mac.playback.audio" with the row "audio:1"
        // gives "mac.playback.audio.audio:1".
        const QString rowName = QStringLiteral("mac.playback.") + QString::fromLatin1(c.menu).section(QLatin1Char('.'), 2) +
                                QLatin1Char('.') + QString::fromLatin1(c.row);
        auto [row, index] = menuEntry(menus.front(), rowName);
        ASSERT_NE(row, nullptr) << rowName.toStdString();
        // The menu and its rows are the same once the choice is published (made anew, the highlight
        // jumped to the first row).
        const QPointer<QObject> chosenIn = menus.front();
        const QPointer<QQuickItem> chosen = row;
        if (c.by == By::pointer) {
            click(row);
        } else {
            ASSERT_TRUE(highlight(menus.front(), index));
            QTest::keyClick(window, c.by == By::returnKey ? Qt::Key_Return : Qt::Key_Space);
        }
        // Exactly one call, and already there when the click or key returns: the choice is not put
        // off until the menu has closed.
        EXPECT_THAT(source.calls, ElementsAre(c.call));
        for (const QPointer<QObject>& menu : menus) {
            const std::string name = menu ? menu->objectName().toStdString() : std::string();
            // A menu that no longer exists counts as closed. The time is kept short, so a menu
            // that closes late for some other reason still fails.
            EXPECT_TRUE(QuickTest::waitFor([&] { return !menu || !menu->property("visible").toBool(); }, std::chrono::milliseconds(300)))
                << name << " stayed open";
        }
        EXPECT_TRUE(QuickTest::waitFor([&] { return window->activeFocusItem() == picture; }))
            << "the keys are on " << (window->activeFocusItem() ? window->activeFocusItem()->objectName().toStdString() : "nothing");
        // The picture's number is the case's place in the table, worked out from its address. This
        // needs the loop variable to be a reference into the table and not a copy.
        QuickTest::grab(*window, QStringLiteral("mac-playback-menu-chosen-%1").arg(static_cast<int>(&c - cases.data())));

        // Opened again, the menu marks the row chosen, and only it.
        menus = open(false);
        ASSERT_FALSE(menus.empty());
        ASSERT_TRUE(QuickTest::waitFor([&] { return menus.front()->property("opened").toBool(); }));
        std::tie(row, index) = menuEntry(menus.front(), rowName);
        ASSERT_NE(row, nullptr);
        // The mark was published while the menu was closing, so opening it again shows whether it
        // kept up.
        EXPECT_TRUE(accessible(row, "checked").toBool());
        EXPECT_EQ(menus.front(), chosenIn) << "the menu was made anew";
        EXPECT_EQ(row, chosen.data()) << "the row was made anew";
        // Closes the menus one by one, the options menu included, and the wait below makes sure
        // that the next case starts with none open.
        for (const QPointer<QObject>& menu : menus) {
            QMetaObject::invokeMethod(menu, "close");
        }
        ASSERT_TRUE(QuickTest::waitFor([&] { return std::none_of(menus.begin(), menus.end(), [](const QPointer<QObject>& menu) {
            return menu && menu->property("visible").toBool();
        }); }));
        if (::testing::Test::HasFailure()) {
            break; // the cases after build on this one
        }
    }
}

// "Playback options" opened for the first time after its entries came (the tracks and the next
// episode come once the title is loaded, after the window was made) stands above its button, as
// every later opening does.
TEST(PlaybackWindow, PlaybackOptionsOpensAboveItsButtonAlsoWhenItsEntriesCameWhileItWasClosed)
{
    WindowFixture fixture;
    FakePlaybackSource& source = *fixture.source;
    // A title without tracks and without a next episode: the options menu exists but has few
    // entries, and none of the later ones has been measured yet.
    source.requestValue.set(FakePlaybackSource::episode("Pilot"));
    source.stateValue.set(State::of(Kind::preparing));
    MacPlaybackWindowController controller(fixture.engine, fixture.source);
    QQuickWindow* window = controller.window();
    // Made narrow before it is presented, so the options button belongs to the bar from the first
    // moment the window is seen.
    window->resize(760, 700);
    controller.present();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QuickTest::pumpEvents();
    // The tracks and the next episode, once loaded.
    source.playFullyEquipped();
    // The tracks announce themselves, but the next episode's availability is read along with the
    // state, so a state change has to follow.
    source.stateValue.set(State::of(Kind::paused));
    auto* button = qobject_cast<QQuickItem*>(QuickTest::find(*window, QStringLiteral("mac.playback.options")));
    QObject* menu = QuickTest::find(*window, QStringLiteral("mac.playback.options.statistics"))->property("menu").value<QObject*>();
    ASSERT_TRUE(button && menu);
    // Opens the menu, notes where its background stands and closes it again. Calling it twice
    // compares a first opening with a later one under equal conditions.
    const auto opening = [&] {
        QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(button->boundingRect().center()).toPoint());
        EXPECT_TRUE(QuickTest::waitFor([&] { return menu->property("opened").toBool(); }));
        QuickTest::pumpEvents();
        auto* box = menu->property("background").value<QQuickItem*>();
        const QRectF drawn = box ? box->mapRectToScene(box->boundingRect()) : QRectF();
        QMetaObject::invokeMethod(menu, "close");
        EXPECT_TRUE(QuickTest::waitFor([&] { return !menu->property("visible").toBool(); }));
        return drawn;
    };
    const QRectF first = opening();
    const QRectF second = opening();
    EXPECT_EQ(first, second);
    // The vertical axis points down, so a menu above the button has its bottom at or before the
    // button's top. Equality of the two openings alone would also hold if both covered the button.
    EXPECT_LE(first.bottom(), button->mapToScene({0, 0}).y()) << "the menu stands over its button";
    controller.closeWithoutStoppingPlayback();
    QuickTest::pumpEvents();
}

// The least an application must provide for the delegate to run through its ending. It counts the
// preparations, so that a second one would be noticed.
class CountingLifecycle final : public MacApplicationLifecycle {
public:
    void applicationActivityChanged(bool, Architecture::Date) override {}
    // The coroutine ends at once without waiting for anything, so the delegate can go on to its
    // reply as soon as the events run.
    Architecture::Task<void> prepareForTermination() override
    {
        ++preparations;
        co_return;
    }
    void shutdown() override {}
    int preparations = 0;
};

// Two windows are reported to the delegate, the library by hand and the playback window by the
// controller. The application may end when the last of them is gone, not when the library is.
TEST(PlaybackWindow, ItCountsAmongTheApplicationsWindowsForTheLastWindowRule)
{
    WindowFixture fixture;
    auto lifecycle = std::make_shared<CountingLifecycle>();
    MacApplicationDelegate delegate;
    delegate.setApplication(lifecycle);
    int quits = 0;
    delegate.setTerminationReply([&quits] { ++quits; });
    QQuickView library;
    delegate.watch(&library);
    // The third argument is called with the window the controller makes. This is how the delegate
    // learns of the playback window without the controller knowing the delegate.
    MacPlaybackWindowController controller(fixture.engine, fixture.source,
                                           [&delegate](QQuickWindow* window) { delegate.watch(window); });
    fixture.source->onStop = [&controller] { controller.closeWithoutStoppingPlayback(); };
    library.show();
    controller.present();

    // The library window goes while a title plays: the application stays.
    library.close();
    // The events are run before the check, so an ending that had been started by mistake would
    // have had the chance to show.
    QuickTest::pumpEvents();
    EXPECT_FALSE(library.isVisible());
    EXPECT_EQ(lifecycle->preparations, 0);

    // The playback window was the last: playback stops once, then the application prepares and quits.
    controller.window()->close();
    // Quitting comes after the preparation has completed and is therefore waited for. The checks
    // below then show that the whole way down, one stop and one preparation, was taken once.
    EXPECT_TRUE(QuickTest::waitFor([&] { return quits == 1; }));
    EXPECT_THAT(fixture.source->calls, ElementsAre("stop"));
    EXPECT_EQ(lifecycle->preparations, 1);
}

} // namespace PlaybackWindowTests

#include "playback_window_test.moc"
