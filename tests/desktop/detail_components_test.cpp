// The detail components: the information card, chips, rating, share sheet, trailer rail,
// recommendation menu and library tiles, as rules and offscreen on a detail page.

#include "DrawnContrast.h"
#include "client/artwork/ArtworkImagePipeline.h"
#include "client/artwork/artwork_fakes.h"
#include "client/domain/entities/movie/VideoItem.h"
#include "client/domain/entities/recommendations/RecommendationFeedback.h"
#include "client/playback/MacPlaybackRequest.h"
#include "desktop/components/DetailValues.h"
#include "desktop/components/MacComponents.h"
#include "desktop/components/MacDetailRules.h"
#include "desktop/components/ShareSheetActions.h"
#include "desktop/components/TrailerRailModel.h"
#include "desktop/imaging/QtArtworkImageCodec.h"
#include "desktop/views/ArtworkImageProvider.h"
#include "desktop/views/ModalHostBinding.h"
#include "labelled_picture.h"
#include "support/quick/QuickHarness.h"

#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

using MacDetailRules::ChipArrangement;

// Returns the optional from URL::make unchecked. The rules test passes it straight to opensLink,
// which accepts nullopt as well, and link() stores it in an item's url.
std::optional<VantrelNetwork::URL> address(const char* text)
{
    return VantrelNetwork::URL::make(text);
}

// The rules are called directly here, with no window or fixture, so a failure points at a rule and
// not at the page that uses it.
TEST(MacDetailRules, ChipsRatingsAndLinks)
{
    // One case: the chips' widths, the room for them, and the arrangement expected.
    struct Chips {
        std::vector<double> widths;
        double available;
        ChipArrangement arrangement;
    };
    // The boundary is exact. Widths 40, 50 and 60 make 150, and two gaps of 14 add 28, so 178
    // still takes one line while 177.9 goes to the column. A single chip of 500 in 300 has no gap
    // to save and goes to the column too. No chips need no room, so even a width of 0 counts as
    // one line.
    for (const Chips& c : {Chips{{40, 50, 60}, 178, ChipArrangement::oneLine}, Chips{{40, 50, 60}, 177.9, ChipArrangement::column},
                           Chips{{500}, 300, ChipArrangement::column}, Chips{{}, 0, ChipArrangement::oneLine}}) {
        EXPECT_EQ(MacDetailRules::chipArrangement(c.widths, 14, c.available), c.arrangement) << c.available;
    }

    const std::vector<MacDetailRules::RatingChoice> choices = MacDetailRules::ratingChoices();
    // Asserted rather than expected, because front() and back() below are undefined on an empty
    // vector. The eleven are "Not rated" and the ratings 1 to 10, so a choice's index equals its
    // value.
    ASSERT_EQ(choices.size(), 11u);
    EXPECT_EQ(choices.front(), (MacDetailRules::RatingChoice{"Not rated", 0}));
    EXPECT_EQ(choices.back(), (MacDetailRules::RatingChoice{"10", 10}));
    using Pick = MacDetailRules::RatingPick;
    // Index 0 clears instead of setting a rating of 0. 1 and 10 are the ends of the range that
    // sets. 11 and -1 lie just outside it and give no pick; -1 is also the index a combo box has
    // when nothing is chosen.
    EXPECT_EQ(MacDetailRules::ratingPick(0), (Pick{Pick::Kind::clear, 0}));
    EXPECT_EQ(MacDetailRules::ratingPick(1), (Pick{Pick::Kind::set, 1}));
    EXPECT_EQ(MacDetailRules::ratingPick(10), (Pick{Pick::Kind::set, 10}));
    EXPECT_EQ(MacDetailRules::ratingPick(11), std::nullopt);
    EXPECT_EQ(MacDetailRules::ratingPick(-1), std::nullopt);

    // The scheme alone decides, whatever its case: "HTTP" opens as "https" does, while file,
    // script, mail and custom schemes do not.
    for (const auto& [link, opens] : std::vector<std::pair<const char*, bool>>{
             {"https://www.imdb.com/title/tt2543164/", true}, {"HTTP://example.test/a", true}, {"file:///etc/passwd", false},
             {"javascript:alert(1)", false}, {"mailto:someone@example.test", false}, {"vantrel2://movie/1", false}}) {
        EXPECT_EQ(MacDetailRules::opensLink(address(link)), opens) << link;
    }
    EXPECT_FALSE(MacDetailRules::opensLink(std::nullopt));

    // The list comparison checks the order as well as the values. The menu test below counts Down
    // presses on the same order.
    EXPECT_EQ(MacComponents::recommendationFeedbackValues(),
              (QStringList{"interested", "not_interested", "already_seen", "hide_franchise"}));
}

TEST(DetailValues, LibraryTilesAreUniqueAndCountedInTheLocale)
{
    // A default-constructed QLocale takes the process's current default, so this keeps what the
    // next line replaces.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Four metrics go in and three tiles come out. The second "movies" is dropped and the first
    // keeps its count, so "12,345" stands and not "1". A count of 0 still gets a tile.
    const QVariantList tiles = libraryMetricsForQml({{"movies", "Movies", 12345}, {"movies-4k", "4K", 0},
                                                     {"movies", "Movies again", 1}, {"movies-hdr", "HDR", 1234567}});
    // Given back before the first assertion, since a failing ASSERT returns from the test at once.
    // It also means the texts checked below were formatted inside the call, while the US locale
    // was in force.
    QLocale::setDefault(before);
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(tiles[0].toMap().value("valueText").toString(), QStringLiteral("12,345"));
    EXPECT_EQ(tiles[1].toMap().value("valueText").toString(), QStringLiteral("0"));
    EXPECT_EQ(tiles[2].toMap().value("id").toString(), QStringLiteral("movies-hdr"));
    EXPECT_EQ(tiles[2].toMap().value("valueText").toString(), QStringLiteral("1,234,567"));
}

/// The name assistive technologies read for an item (its attached `Accessible.name`).
QString accessibleName(const QObject* item)
{
    // The attached object is a child of the item it describes. It is recognised by its class name
    // and read through the property system, so no private Qt header is needed. An item without one
    // gives an empty string, which fails a comparison with a real name.
    for (const QObject* child : item->children()) {
        if (QByteArray(child->metaObject()->className()).contains("AccessibleAttached")) {
            return child->property("name").toString();
        }
    }
    return {};
}

/// Records the links the components hand to the system instead of opening them.
class LinkCatcher : public QObject {
    Q_OBJECT

public:
    // URL handlers belong to the whole process: while this object lives, QDesktopServices::openUrl
    // calls open() for these five schemes. The schemes that must not open are caught as well, so a
    // row that opened one by mistake would show up in the list instead of reaching the system.
    LinkCatcher()
    {
        for (const char* scheme : {"http", "https", "file", "javascript", "mailto"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    // The handlers keep a pointer to this object and must go before it does, also when an ASSERT
    // leaves the test early. The schemes here have to match those of the constructor, or one would
    // stay registered to a destroyed object.
    ~LinkCatcher() override
    {
        for (const char* scheme : {"http", "https", "file", "javascript", "mailto"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    // In order of arrival with repeats kept, so a link opened twice counts twice.
    QStringList opened;
    // Invokable because QDesktopServices finds it by the name given at registration.
    Q_INVOKABLE void open(const QUrl& url) { opened << url.toString(); }
};

// Builds a tile whose label follows from its id: "release" gives "Label release". Only an
// expandable tile gets the limit of two lines.
DetailInfoCardItem fact(std::string id, std::string value, bool expandable = false, std::optional<std::string> expanded = std::nullopt)
{
    DetailInfoCardItem item;
    // Copied, not moved, because the label on the next line still reads the id.
    item.id = id;
    item.label = "Label " + id;
    item.value = std::move(value);
    item.isExpandable = expandable;
    item.expandedValue = std::move(expanded);
    item.lineLimit = expandable ? std::optional<int>(2) : std::nullopt;
    return item;
}

// The address is both the value shown and the link's target. Nothing is filtered here, so it is
// left to the card to tell a web link from a file or script one.
DetailInfoCardItem link(std::string id, const char* url)
{
    DetailInfoCardItem item = fact(std::move(id), url);
    item.url = address(url);
    return item;
}

// Page content chosen for what the card test checks. The overview's value is far longer than its
// expanded text, so opening that tile makes it lower, not higher. It is also the third fact and so
// stands alone in the second row. One web link sits beside a file and a script link that must stay
// plain values.
std::vector<DetailInfoSection> sections()
{
    return {
        {"facts", "Movie Info", DetailInfoSection::Style::facts,
         {fact("release", "2016"), fact("budget", "$47 <b>million</b>"),
          fact("overview", "A linguist is recruited when twelve vessels land. " + std::string(400, 'x'), true,
               std::string("The whole story."))}},
        {"links", "Links", DetailInfoSection::Style::links,
         {link("imdb", "https://www.imdb.com/title/tt2543164/"), link("local", "file:///etc/passwd"),
          link("script", "javascript:alert(1)")}},
    };
}

// A video of the type "Trailer" with just the parts the rail's rules look at. Each may be absent,
// which differs from empty: a missing name and an empty one give different card titles.
VideoItem video(std::optional<std::string> site, std::optional<std::string> key, std::optional<std::string> name,
                std::optional<TrailerPlaybackMetadata> playback = std::nullopt)
{
    return VideoItem(std::move(site), std::move(key), std::string("Trailer"), std::move(name), true, std::nullopt, std::nullopt,
                     std::nullopt, std::nullopt, std::move(playback));
}

// Each test gets a page, pipeline and scripted session of its own. The constructor only prepares
// the engine; a test must call load() before it uses item() or reports().
struct DetailComponents : ::testing::Test {
    DetailComponents()
    {
        // The artwork the page asks for comes from a scripted session; the rest fails.
        ArtworkImagePipeline::Settings settings;
        settings.session = session;
        settings.codec = std::make_shared<QtArtworkImageCodec>();
        pipeline = ArtworkImagePipeline::make(std::move(settings));
        // Registered before any page is loaded, so the first image a page asks for already finds
        // its provider. The engine takes ownership of the provider, hence the plain new.
        harness.engine().addImageProvider(QString::fromLatin1(ArtworkImageProvider::providerName), new ArtworkImageProvider(pipeline));
    }
    // The sections are given as initial properties, so the page has them from its creation. The
    // size is set after loading, and pumping the events lets the layout follow before a test reads
    // positions or clicks.
    QQuickItem* load()
    {
        QQuickItem* root = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/DetailHost.qml")),
                                        {{"sections", detailSectionsForQml(sections())}});
        harness.view().resize(900, 1400);
        QuickTest::pumpEvents();
        return root;
    }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    // What the host page has noted since it was loaded. The list is not reset between steps, so
    // expectations later in a test include the earlier entries.
    QStringList reports() const { return harness.view().rootObject()->property("reports").toStringList(); }

    // Members are destroyed in reverse order: the harness goes first, with its view and engine,
    // while the pipeline and the session are still there for any artwork the page has asked for.
    std::shared_ptr<ArtworkTesting::ScriptedSession> session = std::make_shared<ArtworkTesting::ScriptedSession>();
    std::shared_ptr<ArtworkImagePipeline> pipeline;
    // Mutable so that the const lookups above can go through it.
    mutable QuickTest::QuickHarness harness;
};

TEST_F(DetailComponents, InfoCardExpandsTilesAndOpensOnlyWebLinks)
{
    // In place before the page is loaded, so that no click below can start a browser.
    LinkCatcher links;
    ASSERT_NE(load(), nullptr);
    QQuickItem* root = harness.view().rootObject();

    // The overview tile opens and closes on click and on Space; its value is plain text.
    QQuickItem* overview = item(QStringLiteral("macDetail.fact.overview"));
    ASSERT_NE(overview, nullptr);
    // Two tiles a row; the lone last one keeps a column's width. A section titled like the card
    // shows no header of its own.
    EXPECT_NEAR(overview->width(), item(QStringLiteral("macDetail.fact.release"))->width(), 1);
    // The release and budget tiles are neighbours in the first row, so their left edges lie one
    // tile width and the gap of 12 apart. One pixel is allowed for rounding.
    EXPECT_NEAR(item(QStringLiteral("macDetail.fact.budget"))->x() - item(QStringLiteral("macDetail.fact.release"))->x(),
                overview->width() + 12, 1);
    EXPECT_FALSE(item(QStringLiteral("macDetail.header.facts"))->isVisible());
    EXPECT_TRUE(item(QStringLiteral("macDetail.header.links"))->isVisible());
    // The height with the value cut at two lines, kept for the comparison after the tile is opened
    // for the last time.
    const double collapsed = overview->height();
    harness.click(overview);
    EXPECT_GT(overview->height(), 0);
    EXPECT_TRUE(item(QStringLiteral("host.info"))->property("expandedIds").toMap().contains(QStringLiteral("overview")));
    // The three presses alternate: the click opened the tile, Space closes it, and Return opens it
    // again. The height and the new sections are then checked on an open tile.
    overview->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Space);
    EXPECT_FALSE(item(QStringLiteral("host.info"))->property("expandedIds").toMap().contains(QStringLiteral("overview")));
    harness.pressKey(Qt::Key_Return);
    // Open, the short whole text replaces the value cut after two lines.
    EXPECT_TRUE(QuickTest::waitFor([&] { return overview->height() < collapsed; })) << overview->height();
    // New sections keep an item open while its id stays.
    root->setProperty("sections", detailSectionsForQml(sections()));
    QuickTest::pumpEvents();
    EXPECT_TRUE(item(QStringLiteral("host.info"))->property("expandedIds").toMap().contains(QStringLiteral("overview")));
    harness.grab(QStringLiteral("mac-detail-info"));

    // The web link opens in the browser; the file and script rows are plain values.
    harness.click(item(QStringLiteral("macDetail.link.imdb")));
    // These two clicks must leave no trace. The catcher listens for both schemes, so an opened row
    // would appear in the list compared below.
    harness.click(item(QStringLiteral("macDetail.link.local")));
    harness.click(item(QStringLiteral("macDetail.link.script")));
    item(QStringLiteral("macDetail.link.imdb"))->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Return);
    // The same address twice: once from the click and once from Return on the focused row.
    EXPECT_EQ(links.opened, (QStringList{"https://www.imdb.com/title/tt2543164/", "https://www.imdb.com/title/tt2543164/"}));
    EXPECT_FALSE(item(QStringLiteral("macDetail.link.local"))->activeFocusOnTab());

    // Collapsed: the links fold into "mac.detail.links.links", closed until pressed.
    EXPECT_EQ(item(QStringLiteral("mac.detail.links.links"))->isVisible(), false);
    // Folding hides the section's header and its rows together, and the disclosure takes their
    // place. Its item exists before that too, only hidden, which is why it could be looked up
    // above.
    root->setProperty("collapses", true);
    QuickTest::pumpEvents();
    QQuickItem* disclosure = item(QStringLiteral("mac.detail.links.links"));
    ASSERT_TRUE(disclosure->isVisible());
    EXPECT_FALSE(item(QStringLiteral("macDetail.header.links"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("macDetail.link.imdb"))->isVisible());
    disclosure->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Space);
    EXPECT_TRUE(item(QStringLiteral("macDetail.link.imdb"))->isVisible());
    harness.grab(QStringLiteral("mac-detail-links-open"));
}

TEST_F(DetailComponents, TabReachesEveryControlAndPassesPlainRows)
{
    TrailerRailModel trailers;
    trailers.setVideos({video("YouTube", "kKey01", "Official Trailer")});
    ASSERT_NE(load(), nullptr);
    QQuickItem* root = harness.view().rootObject();
    // A rating is needed for this walk: without one the Clear button is hidden and Tab would have
    // one stop fewer.
    root->setProperty("ratingValue", 7);
    root->setProperty("trailers", QVariant::fromValue(&trailers));
    QuickTest::pumpEvents();

    // From the expandable tile, Tab visits each control once, in the page's order; facts that
    // do not expand and link rows that do not open are passed.
    item(QStringLiteral("macDetail.fact.overview"))->forceActiveFocus(Qt::TabFocusReason);
    QStringList reached;
    // Focus is noted before Tab is pressed, so the first entry is the tile itself. The walk goes
    // two steps past the six names compared, and those two appear only in the failure message.
    for (int step = 0; step < 8; ++step) {
        QQuickItem* focus = harness.view().activeFocusItem();
        // Focus may rest on an unnamed inner item of a control, so the nearest named ancestor
        // stands for it. If nothing has focus, an empty name is noted and the comparison fails
        // there.
        while (focus && focus->objectName().isEmpty()) {
            focus = focus->parentItem();
        }
        reached << (focus ? focus->objectName() : QString());
        harness.pressKey(Qt::Key_Tab);
    }
    EXPECT_EQ(reached.mid(0, 6), (QStringList{"macDetail.fact.overview", "macDetail.link.imdb", "macRating.picker", "macRating.clear",
                                              "host.menu", "macTrailer.0"}))
        << reached.join(QStringLiteral(", ")).toStdString();
}

TEST_F(DetailComponents, ChipsTakeOneLineOrOnePerLine)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* root = harness.view().rootObject();
    root->setProperty("chips", metadataItemsForQml({{"year", "2016", DetailMetadataItem::Style::plain, "Released 2016"},
                                                    {"rating", "7.9", DetailMetadataItem::Style::rating, "Rated 7.9 of 10"},
                                                    {"4k", "4K", DetailMetadataItem::Style::badge, "4K"}}));
    QuickTest::pumpEvents();
    QQuickItem* chips = item(QStringLiteral("host.chips"));
    EXPECT_TRUE(chips->property("oneLine").toBool());
    EXPECT_TRUE(item(QStringLiteral("macMetadata.line"))->isVisible());
    harness.grab(QStringLiteral("mac-detail-chips"));
    // Assistive technologies read each chip's label, the rating as one element.
    EXPECT_EQ(accessibleName(item(QStringLiteral("macMetadata.chip.rating"))), QStringLiteral("Rated 7.9 of 10"));
    EXPECT_EQ(accessibleName(item(QStringLiteral("macMetadata.chip.year"))), QStringLiteral("Released 2016"));

    // One chip wider than the row goes to the column and wraps there.
    root->setProperty("chips", metadataItemsForQml({{"status", std::string(60, 'w') + " " + std::string(60, 'w') + " " + std::string(60, 'w') + " <i>x</i>",
                                                     DetailMetadataItem::Style::plain, "status"}}));
    QuickTest::pumpEvents();
    EXPECT_FALSE(chips->property("oneLine").toBool());
    QQuickItem* status = item(QStringLiteral("macMetadata.chip.status"));
    ASSERT_NE(status, nullptr);
    // The text is three words of 60 letters, so it can break between them. The chip must stay
    // within the row's width and grow in height instead; more than 30 shows that it took further
    // lines.
    EXPECT_LE(status->width(), chips->width());
    EXPECT_TRUE(QuickTest::waitFor([&] { return status->height() > 30; })) << status->height();

    // Each of these chips is short enough for the row, but thirty together are not. This reaches
    // the column through the sum of the widths, where the case above did so through one wide chip.
    std::vector<DetailMetadataItem> many;
    for (int index = 0; index < 30; ++index) {
        many.push_back({std::to_string(index), "Chip number " + std::to_string(index), DetailMetadataItem::Style::plain, "chip"});
    }
    root->setProperty("chips", metadataItemsForQml(many));
    QuickTest::pumpEvents();
    EXPECT_FALSE(chips->property("oneLine").toBool());
    EXPECT_TRUE(item(QStringLiteral("macMetadata.column"))->isVisible());
    // With no chips the component asks for no height, so the page leaves no blank band.
    root->setProperty("chips", QVariantList());
    QuickTest::pumpEvents();
    EXPECT_EQ(chips->implicitHeight(), 0);
}

TEST_F(DetailComponents, RatingReportsPicksAndShowsWhatItIsGiven)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* root = harness.view().rootObject();
    QQuickItem* picker = item(QStringLiteral("macRating.picker"));
    // A rating of 0 stands for no rating and is shown as the first choice.
    EXPECT_EQ(picker->property("currentIndex").toInt(), 0);
    EXPECT_EQ(picker->property("currentText").toString(), QStringLiteral("Not rated"));
    EXPECT_FALSE(item(QStringLiteral("macRating.clear"))->isVisible());

    // Picking 7 asks for 7; the control keeps showing the owner's value until it changes.
    QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 7));
    // The signal is sent by hand with index 7, which is the choice for 7. The control only reports
    // it, and its index stays at 0 because this test, as the owner, has not changed ratingValue
    // yet.
    EXPECT_EQ(reports(), QStringList{"set 7"});
    EXPECT_EQ(picker->property("currentIndex").toInt(), 0);
    root->setProperty("ratingValue", 7);
    QuickTest::pumpEvents();
    EXPECT_EQ(picker->property("currentIndex").toInt(), 7);
    ASSERT_TRUE(item(QStringLiteral("macRating.clear"))->isVisible());

    // "Not rated" clears, as "Clear" does.
    QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 0));
    harness.click(item(QStringLiteral("macRating.clear")));
    // Both ways of clearing send the same report. The index remains 7 because the test does not
    // answer them with a new value.
    EXPECT_EQ(reports(), (QStringList{"set 7", "clear", "clear"}));
    EXPECT_EQ(picker->property("currentIndex").toInt(), 7);

    // Busy: both disabled, the spinner shows; the error stays shown.
    root->setProperty("ratingBusy", true);
    root->setProperty("ratingError", QStringLiteral("Rating failed: <i>server</i>"));
    QuickTest::pumpEvents();
    EXPECT_FALSE(picker->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("macRating.clear"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("macRating.busy"))->isVisible());
    EXPECT_TRUE(item(QStringLiteral("macRating.error"))->isVisible());
    EXPECT_EQ(item(QStringLiteral("macRating.error"))->property("textFormat").toInt(), Qt::PlainText);
    harness.grab(QStringLiteral("mac-detail-rating-busy"));
    // Not being enabled is a state apart from being busy: the picker is disabled here too, but
    // with no spinner.
    root->setProperty("ratingBusy", false);
    root->setProperty("ratingEnabled", false);
    QuickTest::pumpEvents();
    EXPECT_FALSE(picker->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("macRating.busy"))->isVisible());
}

TEST_F(DetailComponents, RecommendationMenuOffersTheFourValuesInOrder)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* root = harness.view().rootObject();
    QQuickItem* button = item(QStringLiteral("host.menu"));
    ASSERT_NE(button, nullptr);
    button->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Space);
    // The menu is a popup, a QObject and not an item, so it is looked up with find() instead of
    // findItem().
    QObject* menu = harness.find(QStringLiteral("macRecommendation.menu"));
    // The entries are read and the keys sent only once the menu is open, since keys pressed
    // earlier could still go to the button.
    ASSERT_TRUE(QuickTest::waitFor([&] { return menu->property("opened").toBool(); }));
    QStringList shown;
    for (const char* value : {"interested", "not_interested", "already_seen", "hide_franchise"}) {
        // Entries are found by the feedback value in their name while their shown text is
        // collected, which ties each value to its wording.
        QQuickItem* entry = harness.findItem(QStringLiteral("macRecommendation.%1").arg(QString::fromLatin1(value)));
        ASSERT_NE(entry, nullptr) << value;
        shown << entry->property("text").toString();
    }
    EXPECT_EQ(shown, (QStringList{"Interested", "Not interested", "Already seen", "Hide franchise"}));
    EXPECT_FALSE(item(QStringLiteral("macRecommendation.reason"))->isVisible());
    harness.grab(QStringLiteral("mac-recommendation-menu"));
    // The menu opens with no entry current: the first Down takes "Interested", the second "Not
    // interested", and Return sends that one.
    harness.pressKey(Qt::Key_Down);
    harness.pressKey(Qt::Key_Down);
    harness.pressKey(Qt::Key_Return);
    EXPECT_EQ(reports(), QStringList{"feedback not_interested"});

    EXPECT_EQ(accessibleName(button), QStringLiteral("Recommendations for Arrival"));
    EXPECT_FALSE(menu->property("opened").toBool());

    // A reason (even an empty one) is a first line that sends nothing, shown as plain text.
    for (const QString& reason : {QStringLiteral("Because you watched <b>Sicario</b>"), QString()}) {
        // Until now no reason was set and its line was hidden. The empty string in the second
        // round must still show the line, so no reason and an empty one are different states.
        root->setProperty("reason", reason);
        QuickTest::pumpEvents();
        harness.click(button);
        ASSERT_TRUE(QuickTest::waitFor([&] { return menu->property("opened").toBool(); }));
        QQuickItem* line = item(QStringLiteral("macRecommendation.reason"));
        EXPECT_TRUE(line->isVisible());
        EXPECT_FALSE(line->isEnabled());
        EXPECT_EQ(line->property("text").toString(), reason);
        // A menu item draws its text in its content item, so the text format has to be read there
        // and not from the line itself.
        EXPECT_EQ(qvariant_cast<QQuickItem*>(line->property("contentItem"))->property("textFormat").toInt(), Qt::PlainText);
        if (!reason.isEmpty()) {
            harness.grab(QStringLiteral("mac-recommendation-menu-reason"));
        }
        // One Down is enough although the reason stands first: being disabled, it is passed over,
        // and Return sends "interested" in both rounds.
        harness.pressKey(Qt::Key_Down);
        harness.pressKey(Qt::Key_Return);
    }
    EXPECT_EQ(reports(), (QStringList{"feedback not_interested", "feedback interested", "feedback interested"}));

    // Busy: the menu cannot open, nothing is sent twice.
    root->setProperty("feedbackBusy", true);
    QuickTest::pumpEvents();
    EXPECT_FALSE(button->isEnabled());
    // Both ways in are tried, mouse and keyboard. The count of three below shows that neither sent
    // anything.
    harness.click(button);
    button->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Space);
    QuickTest::pumpEvents();
    EXPECT_FALSE(menu->property("opened").toBool());
    EXPECT_EQ(reports().size(), 3);
}

TEST_F(DetailComponents, TrailerRailPlaysThroughThePageAndLinksToTheVideoSite)
{
    LinkCatcher links;
    // Declared before the model, whose callback holds a reference to it, so it outlives the model.
    std::vector<MacPlaybackRequest> played;
    TrailerRailModel trailers;
    trailers.setOnPlay([&](const MacPlaybackRequest& request) { played.push_back(request); });
    // A stream from the server makes a video playable without a site or a key, as the second card
    // needs.
    const TrailerPlaybackMetadata hls("HLS", boost::uuids::string_generator()("7d444840-9dc0-11d1-b245-5ffdce74fad2"), "stream-1", {}, {});
    // The address comes from the function that builds thumbnail addresses, so the scripted reply
    // matches the one the card will ask for. The reply is set before the page sees the trailers,
    // or the first request would find none.
    const std::string thumbnail = MacComponents::videoThumbnailURL(QStringLiteral("kKey01")).toStdString();
    ASSERT_FALSE(thumbnail.empty());
    session->reply(thumbnail, {200, labelledPicture({480, 270}, QColor(120, 30, 40), QStringLiteral("kKey01"))});
    // The cards in order: a video site key with spaces around it, a server stream without site or
    // key, another site's key without a name, the first video again, and a key of spaces with an
    // empty name.
    trailers.setVideos({video("YouTube", "  kKey01  ", "Official Trailer <b>2</b>"), video(std::nullopt, std::nullopt, "Server cut", hls),
                        video("Vimeo", "v1", std::nullopt), video("YouTube", "  kKey01  ", "Official Trailer <b>2</b>"),
                        video("youtube", "  ", "")});
    ASSERT_NE(load(), nullptr);
    harness.view().rootObject()->setProperty("trailers", QVariant::fromValue(&trailers));
    QuickTest::pumpEvents();
    QQuickItem* rail = item(QStringLiteral("host.trailers"));
    ASSERT_TRUE(rail->isVisible());
    EXPECT_EQ(rail->property("title").toString(), QStringLiteral("Trailers"));

    // Names ("Trailer" for none, an empty one stays empty); the watch page of the key as it
    // came, encoded; a thumbnail for any trimmed key, whatever the site.
    const QVariantList cards = trailers.cards();
    // Five, so the repeated video keeps a card of its own; library tiles, in contrast, are dropped
    // when an id repeats.
    ASSERT_EQ(cards.size(), 5);
    EXPECT_EQ(cards[2].toMap().value("name").toString(), QStringLiteral("Trailer"));
    EXPECT_EQ(cards[4].toMap().value("name").toString(), QString());
    EXPECT_EQ(cards[0].toMap().value("watchURL").toString(), QStringLiteral("https://www.youtube.com/watch?v=%20%20kKey01%20%20"));
    EXPECT_EQ(cards[2].toMap().value("watchURL").toString(), QStringLiteral("https://www.youtube.com/watch?v=v1"));
    EXPECT_EQ(cards[4].toMap().value("watchURL").toString(), QStringLiteral("https://www.youtube.com/watch?v=%20%20"));
    EXPECT_EQ(cards[1].toMap().value("watchURL").toString(), QString());
    EXPECT_EQ(cards[0].toMap().value("thumbnailPath").toString().toStdString(), thumbnail);
    EXPECT_FALSE(cards[2].toMap().value("thumbnailPath").toString().isEmpty());
    // The key of two spaces is empty once trimmed, so there is no thumbnail, though the untrimmed
    // key still gave a watch address above.
    EXPECT_TRUE(cards[4].toMap().value("thumbnailPath").toString().isEmpty());

    QMetaObject::invokeMethod(item(QStringLiteral("mac.movie.detail")), "reveal", Q_ARG(QQuickItem*, rail));
    QuickTest::pumpEvents();
    // A click, Space and Return play what can be played: the video site's trimmed key, the
    // server's stream; another site's video without a stream does nothing.
    harness.click(item(QStringLiteral("macTrailer.0")));
    // Card 1 plays its stream on Space. Tab then moves to card 2, where Return does nothing, so
    // two requests are expected after three activations.
    item(QStringLiteral("macTrailer.1"))->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Space);
    harness.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(item(QStringLiteral("macTrailer.2"))->hasActiveFocus());
    harness.pressKey(Qt::Key_Return);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0], *MacPlaybackRequest::trailer(video("YouTube", "  kKey01  ", "Official Trailer <b>2</b>")));
    // The kind of media tells the two ways of playing apart: a key of the video site for the first
    // card, a stream of the server for the second. The wrong kind gives a null pointer, so each is
    // asserted before it is used.
    ASSERT_NE(played[0].media.asProviderTrailer(), nullptr);
    EXPECT_EQ(played[0].media.asProviderTrailer()->key, "kKey01");
    ASSERT_NE(played[1].media.asTrailer(), nullptr);
    EXPECT_EQ(played[1].title, "Server cut");
    // The picture is loaded asynchronously, so the grab waits until the scripted reply has been
    // drawn.
    EXPECT_TRUE(QuickTest::waitFor([&] { return item(QStringLiteral("macTrailer.artwork.0"))->property("phase") == QStringLiteral("success"); }));
    harness.grab(QStringLiteral("mac-trailer-rail"));

    // The Menu key opens the context menu of a card with a key: its one item opens the watch
    // page; a card without a key has no menu.
    item(QStringLiteral("macTrailer.1"))->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Menu);
    QuickTest::pumpEvents();
    // The card without a key has a menu object too; what matters is that the key press did not
    // open it.
    EXPECT_FALSE(qvariant_cast<QObject*>(item(QStringLiteral("macTrailer.1"))->property("contextMenu"))->property("opened").toBool());
    item(QStringLiteral("macTrailer.2"))->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Menu);
    QObject* menu = qvariant_cast<QObject*>(item(QStringLiteral("macTrailer.2"))->property("contextMenu"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return menu->property("opened").toBool(); }));
    harness.grab(QStringLiteral("mac-trailer-menu"));
    // Down makes the one item current and Return triggers it. That Return belongs to the menu and
    // must not also play the card, so the plays stay at two.
    harness.pressKey(Qt::Key_Down);
    harness.pressKey(Qt::Key_Return);
    EXPECT_EQ(links.opened, QStringList{"https://www.youtube.com/watch?v=v1"});
    EXPECT_EQ(played.size(), 2u);

    // No trailers: no rail, no heading, no room taken.
    trailers.setVideos({});
    QuickTest::pumpEvents();
    EXPECT_FALSE(rail->isVisible());
}

TEST_F(DetailComponents, LibraryTilesShowTheCountsOrTheFirstLoad)
{
    // The process's default locale is given back at the end: later tests of this process count
    // in it.
    struct DefaultLocaleRestorer {
        // Initialised when the object is created, which is before the US locale is set. Restoring
        // in the destructor also covers an ASSERT that leaves the test early.
        QLocale before;
        ~DefaultLocaleRestorer() { QLocale::setDefault(before); }
    } restorer;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_NE(load(), nullptr);
    QQuickItem* root = harness.view().rootObject();
    root->setProperty("metricsLoading", true);
    QuickTest::pumpEvents();
    EXPECT_TRUE(item(QStringLiteral("macLibraryStatus.loading"))->isVisible());
    // metricsLoading stays true from here on. The loading line hides because there are counts to
    // show, so a later refresh does not cover them.
    root->setProperty("metrics", libraryMetricsForQml({{"movies", "Movies", 12345}, {"movies-atmos", "Atmos", 321},
                                                       {"movies-dolby-vision", "Dolby Vision", 45}, {"movies-hdr", "HDR", 1000},
                                                       {"movies-4k", "4K", 2000}}));
    QuickTest::pumpEvents();
    // Changed before the texts are read: the counts were formatted when the metrics were
    // converted, so "12,345" must survive another default locale.
    QLocale::setDefault(QLocale::c());
    EXPECT_FALSE(item(QStringLiteral("macLibraryStatus.loading"))->isVisible());
    EXPECT_EQ(item(QStringLiteral("macLibraryStatus.value.movies"))->property("text").toString(), QStringLiteral("12,345"));
    QMetaObject::invokeMethod(item(QStringLiteral("mac.movie.detail")), "reveal",
                              Q_ARG(QQuickItem*, item(QStringLiteral("host.library"))));
    QuickTest::pumpEvents();
    harness.grab(QStringLiteral("mac-library-status"));
    // A tile's label is secondary to its count and reads on the blue card as the count does.
    const QImage frame = harness.view().grabWindow();
    // Measured on the grabbed pixels and not taken from the label's colour property, so opacity
    // and the card behind it count as they are seen.
    const DrawnContrast::Drawn label = DrawnContrast::drawn(frame, item(QStringLiteral("macLibraryStatus.label.movies")));
    DrawnContrast::report("library tile label on the blue card", label);
    EXPECT_GE(label.contrast, 4.5) << label.describe();
}

TEST(ShareSheet, CopiesTheMessageAndReadsItBackThenClosesFromTheModalSheet)
{
    // The window shell presents the sheet's page with the prepared share as page properties.
    auto coordinator = std::make_shared<Architecture::ModalCoordinator<int>>();
    QStringList reports;
    // Declared before the harness, whose page gets a plain pointer to it, so the window is gone
    // before the host is. The reports and the coordinator, which the callbacks use, are declared
    // earlier still.
    ModalHost host;
    QuickTest::QuickHarness harness;
    Architecture::Subscription binding = bindModalHost<int>(
        host, coordinator, Architecture::ModalContainer(Architecture::ModalContainer::Style::sheet, [] {}), [&](const int&) {
            // The presented number is ignored, so present(1) and present(2) show the same share,
            // each time with a page and actions built anew.
            return NavigationPage(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacShareView.qml")),
                                  {{"title", "Arrival <b>2016</b>"},
                                   {"message", "Check out Arrival <b>2016</b> on Vantrel2.\nhttps://share.example.test/s/abc"},
                                   {"url", "https://share.example.test/s/abc"}},
                                  std::make_unique<ShareSheetActions>(
                                      [&] {
                                          // The page only asks to be closed. This callback stands
                                          // for its owner: it notes the request, then dismisses
                                          // through the coordinator, which takes the sheet down.
                                          reports << QStringLiteral("close");
                                          coordinator->dismiss();
                                      },
                                      [&](const QString& activity) { reports << QStringLiteral("completed ") + activity; }));
        });
    ASSERT_NE(harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/SheetHost.qml")),
                           {{QStringLiteral("host"), QVariant::fromValue<QObject*>(&host)}}),
              nullptr);
    harness.view().resize(640, 560);
    // Other text goes in first, so that finding the message there later proves the copy and not a
    // leftover.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    coordinator->present(1);
    // Waits for the focus as well as the page, because the Space pressed below goes to whichever
    // control has it.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        QQuickItem* page = harness.findItem(QStringLiteral("mac.share"));
        return page && page->isVisible() && harness.findItem(QStringLiteral("macShare.copy"))->hasActiveFocus();
    }));
    EXPECT_FALSE(harness.findItem(QStringLiteral("mac.share.copied"))->isVisible());
    // The end marker is absent in an ordinary run; the second presentation, with the variable set,
    // must have it.
    EXPECT_EQ(harness.find(QStringLiteral("mac.share.snapshot.bottom")), nullptr);
    // Server text stays text.
    EXPECT_EQ(harness.findItem(QStringLiteral("macShare.title"))->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(harness.findItem(QStringLiteral("macShare.message"))->property("textFormat").toInt(), Qt::PlainText);

    // Copy (the first control, from the keyboard) replaces the clipboard's text with the message.
    harness.pressKey(Qt::Key_Space);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Check out Arrival <b>2016</b> on Vantrel2.\nhttps://share.example.test/s/abc"));
    EXPECT_TRUE(harness.findItem(QStringLiteral("mac.share.copied"))->isVisible());
    EXPECT_FALSE(harness.findItem(QStringLiteral("macShare.failure"))->isVisible());
    // Copying reports its completion and leaves the sheet open, so no "close" is listed yet.
    EXPECT_EQ(reports, QStringList{"completed copy"});
    harness.grab(QStringLiteral("mac-share-copied"));

    // Tab reaches Close; Escape closes too, and the page's owner clears the sheet.
    harness.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(harness.findItem(QStringLiteral("macShare.close"))->hasActiveFocus());
    harness.pressKey(Qt::Key_Escape);
    EXPECT_EQ(reports, (QStringList{"completed copy", "close"}));
    // The request is noted at once, but the sheet may take some time to disappear, so its
    // visibility is waited for.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !harness.find(QStringLiteral("modal.sheet"))->property("visible").toBool(); }));
    EXPECT_FALSE(coordinator->isPresented());

    // Presented again (in a snapshot run, which marks the end of the message): nothing copied
    // yet; Return on Close closes.
    qputenv("ARCHITECTURE_SNAPSHOT_TESTING", "1");
    coordinator->present(2);
    // The result is kept instead of asserted here, so that the variable is removed before a
    // failure can leave the test and put later tests of this process into a snapshot run.
    const bool shown = QuickTest::waitFor([&] {
        QQuickItem* close = harness.findItem(QStringLiteral("macShare.close"));
        return close && close->isVisible();
    });
    qunsetenv("ARCHITECTURE_SNAPSHOT_TESTING");
    ASSERT_TRUE(shown);
    EXPECT_NE(harness.find(QStringLiteral("mac.share.snapshot.bottom")), nullptr);
    // The note of the first copy does not carry over to the new presentation.
    EXPECT_FALSE(harness.findItem(QStringLiteral("mac.share.copied"))->isVisible());
    // The sheet opens with the focus on Copy, so Close has to be focused before Return is pressed,
    // or the message would be copied again.
    harness.findItem(QStringLiteral("macShare.close"))->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Return);
    EXPECT_EQ(reports.size(), 3);
    EXPECT_EQ(reports.back(), QStringLiteral("close"));
}

} // namespace
} // namespace Vantrel::Desktop

#include "detail_components_test.moc"
