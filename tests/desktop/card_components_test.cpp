// Rails, cards, the hero, the artwork view and the swipe capture on a library page offscreen:
// arrows and page steps, the rail's offset in the window's scroll memory, keyboard reach,
// clicks, sizes and the artwork each asks for.

#include "client/artwork/ArtworkImagePipeline.h"
#include "client/artwork/artwork_fakes.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/imaging/QtArtworkImageCodec.h"
#include "desktop/views/ArtworkImageProvider.h"
#include "desktop/views/SharedTexture.h"
#include "desktop/views/SymbolIcon.h"
#include "desktop/components/HorizontalScrollController.h"
#include "shell/window/MacScrollPositionStore.h"
#include "labelled_picture.h"
#include "support/quick/QuickHarness.h"

#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExpression>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuick/QSGTexture>
#include <QtTest/QTest>

#include <QtMath>
#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

const QUrl cardsHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/CardsHost.qml"));
const char* const posterKey = "horizontal|8:mac.home|Posters";

struct CardComponents : ::testing::Test {
    CardComponents()
    {
        harness.view().resize(900, 700);
        // The movie database's pictures the page asks for, from a scripted session; the rest fail.
        const std::string images = "https://image.tmdb.org/t/p/";
        for (int index = 0; index < 30; ++index) {
            const QColor colour = QColor::fromHsv((index * 37) % 360, 140, 150);
            session->reply(images + "w342/p" + std::to_string(index) + ".jpg",
                           {200, labelledPicture({200, 300}, colour, QStringLiteral("P%1").arg(index))});
        }
        session->reply(images + "w342/wide.jpg", {200, labelledPicture({600, 200}, QColor(30, 90, 60), QStringLiteral("Wide"))});
        session->reply(images + "w780/backdrop.jpg", {200, labelledPicture({1280, 720}, QColor(40, 70, 110), QStringLiteral("Backdrop"))});
        session->reply(images + "w780/b0.jpg", {200, labelledPicture({1280, 720}, QColor(110, 60, 40), QStringLiteral("B0"))});
        ArtworkImagePipeline::Settings settings;
        settings.session = session;
        settings.codec = std::make_shared<QtArtworkImageCodec>();
        pipeline = ArtworkImagePipeline::make(std::move(settings));
        harness.engine().addImageProvider(QString::fromLatin1(ArtworkImageProvider::providerName), new ArtworkImageProvider(pipeline));
    }
    QQuickItem* load(const QVariantMap& properties = {})
    {
        QQuickItem* root = harness.load(cardsHost, properties);
        environment = qobject_cast<ViewEnvironment*>(root);
        return root;
    }
    QQuickItem* item(const char* name) const { return harness.findItem(QString::fromLatin1(name)); }
    QStringList clicks() const { return harness.view().rootObject()->property("clicks").toStringList(); }
    QQuickItem* posterList() const
    {
        return qvariant_cast<QQuickItem*>(item("host.posters")->property("view"));
    }
    HorizontalScrollController* posterController() const
    {
        return qvariant_cast<HorizontalScrollController*>(item("host.posters")->property("controller"));
    }
    /// Scrolls the page so that `target` is in the window.
    void reveal(QQuickItem* target)
    {
        QQuickItem* page = item("mac.home");
        QMetaObject::invokeMethod(page, "reveal", Q_ARG(QQuickItem*, target));
        QuickTest::pumpEvents();
    }
    void hover(QQuickItem* target)
    {
        QTest::mouseMove(&harness.view(), target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        QuickTest::pumpEvents();
    }
    /// `expression` evaluated with `scope` as its scope object, in the context it was made in.
    static QVariant evaluate(QObject* scope, const char* expression)
    {
        QQmlExpression evaluation(qmlContext(scope), scope, QString::fromLatin1(expression));
        return evaluation.evaluate();
    }
    void rebuildPage()
    {
        harness.view().rootObject()->setProperty("pageBuilt", false);
        QuickTest::pumpEvents();
        harness.view().rootObject()->setProperty("pageBuilt", true);
        QuickTest::pumpEvents();
    }

    std::shared_ptr<ArtworkTesting::ScriptedSession> session = std::make_shared<ArtworkTesting::ScriptedSession>();
    std::shared_ptr<ArtworkImagePipeline> pipeline;
    mutable QuickTest::QuickHarness harness;
    ViewEnvironment* environment = nullptr;
};

TEST_F(CardComponents, RailArrowsShowWhileHoveredAndMoreContentLiesThatWay)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* rail = item("host.posters");
    reveal(rail);
    QQuickItem* left = item("macMediaRail.left");
    QQuickItem* right = item("macMediaRail.right");
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());

    hover(posterList());
    ASSERT_TRUE(QuickTest::waitFor([&] { return right->isVisible(); }));
    EXPECT_FALSE(left->isVisible());
    harness.grab(QStringLiteral("mac-rail-hovered-start"));

    // One page: max(160, 0.78 × the row's width).
    harness.click(right);
    const double step = std::max(160.0, 0.78 * posterList()->width());
    EXPECT_DOUBLE_EQ(posterList()->property("contentX").toDouble() - posterList()->property("originX").toDouble(), step);
    ASSERT_TRUE(QuickTest::waitFor([&] { return left->isVisible() && right->isVisible(); }));
    harness.grab(QStringLiteral("mac-rail-hovered-middle"));

    // The pointer on the heading hides them.
    hover(item("macMediaRail.heading"));
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());

    // A row whose items fit shows none.
    harness.view().rootObject()->setProperty("posterCount", 2);
    QuickTest::pumpEvents();
    hover(posterList());
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(posterController()->canScrollLeft());
    EXPECT_FALSE(posterController()->canScrollRight());
    EXPECT_FALSE(posterController()->scrollPage(1));
}

TEST_F(CardComponents, RailOffsetIsKeptPerPageRouteAndRail)
{
    ASSERT_NE(load(), nullptr);
    auto store = std::make_shared<MacScrollPositionStore>();
    environment->setScrollPositions(store);
    rebuildPage();
    EXPECT_EQ(posterController()->positionIdentifier(), QString::fromLatin1(posterKey));
    EXPECT_EQ(qvariant_cast<HorizontalScrollController*>(item("host.playback")->property("controller"))->positionIdentifier(),
              QStringLiteral("horizontal|8:mac.home|continueWatching"));

    ASSERT_TRUE(posterController()->scrollPage(1));
    ASSERT_TRUE(posterController()->scrollPage(1));
    const double offset = posterList()->property("contentX").toDouble() - posterList()->property("originX").toDouble();
    EXPECT_NEAR(store->offset(posterKey, std::nullopt), offset, 1);

    // A rebuilt page puts the row back where it was.
    rebuildPage();
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return std::abs(posterList()->property("contentX").toDouble() - posterList()->property("originX").toDouble() - offset) < 1;
    })) << offset << " " << posterList()->property("contentX").toDouble() << " " << posterList()->property("originX").toDouble()
        << " " << posterList()->property("contentWidth").toDouble() << " " << posterList()->width() << " store "
        << store->offset(posterKey, std::nullopt);
    EXPECT_TRUE(posterController()->canScrollLeft());

    // Under another route the same rail starts at the start.
    environment->setScrollPositionRoute(MacContentRoute::requests());
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(posterList()->property("contentX").toDouble() - posterList()->property("originX").toDouble(), 0);
    EXPECT_NEAR(store->offset(posterKey, std::nullopt), offset, 1);

    // Many geometry changes in one turn are one update.
    const int before = posterController()->updateCount();
    for (int shift = 1; shift <= 10; ++shift) {
        posterList()->setProperty("contentX", posterList()->property("originX").toDouble() + shift * 3);
    }
    QuickTest::pumpEvents();
    EXPECT_EQ(posterController()->updateCount(), before + 1);
}

TEST_F(CardComponents, CardsAreReachedByTabAndOpenOnClickReturnAndSpace)
{
    ASSERT_NE(load(), nullptr);
    // Sizes and texts: a poster is 156 wide, 234 of artwork plus the title block (and the
    // subtitle block when there is one); the title is the accessible name and stays plain.
    EXPECT_EQ(item("poster.1")->width(), 156);
    EXPECT_EQ(item("poster.1")->height(), 234 + 7 + 34);
    EXPECT_EQ(item("poster.0")->height(), 234 + 7 + 34 + 7 + 28);
    QQuickItem* longTitle = nullptr;
    for (QQuickItem* child : item("poster.1")->childItems()) {
        for (QQuickItem* line : child->childItems()) {
            if (line->objectName() == QStringLiteral("macPosterCard.title")) {
                longTitle = line;
            }
        }
    }
    ASSERT_NE(longTitle, nullptr);
    EXPECT_EQ(longTitle->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_LE(longTitle->property("lineCount").toInt(), 2);
    EXPECT_TRUE(longTitle->property("truncated").toBool());

    QQuickItem* first = item("poster.0");
    reveal(item("host.posters"));
    harness.click(first);
    first->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Return);
    harness.pressKey(Qt::Key_Space);
    harness.pressKey(Qt::Key_Tab);
    EXPECT_EQ(harness.view().activeFocusItem(), item("poster.1"));
    harness.pressKey(Qt::Key_Enter);
    EXPECT_EQ(clicks(), (QStringList{"poster.0", "poster.0", "poster.0", "poster.1"}));
    // The disabled card does nothing; focus passes it by.
    harness.click(item("poster.3"));
    harness.pressKey(Qt::Key_Tab);
    harness.pressKey(Qt::Key_Tab);
    EXPECT_EQ(harness.view().activeFocusItem(), item("poster.4"));
    EXPECT_EQ(clicks().size(), 4);
    harness.grab(QStringLiteral("mac-poster-focus"));

    // Tabbing along the row scrolls it to the focused card (and builds the ones after it).
    for (int step = 0; step < 8; ++step) {
        harness.pressKey(Qt::Key_Tab);
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(20));
    }
    QQuickItem* focused = harness.view().activeFocusItem();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("poster.12"));
    const QRectF bounds = focused->mapRectToItem(posterList(), QRectF(0, 0, focused->width(), focused->height()));
    EXPECT_GE(bounds.left(), 0);
    EXPECT_LE(bounds.right(), posterList()->width());

    reveal(item("host.playback"));
    harness.click(item("playback.0"));
    item("host.collection")->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Space);
    EXPECT_EQ(clicks().mid(4), (QStringList{"playback.0", "collection"}));
    EXPECT_EQ(item("playback.0")->size(), QSizeF(264, 170));
    harness.grab(QStringLiteral("mac-playback-cards"));
}

TEST_F(CardComponents, CardShowsItsTitleAsTooltipAfterHoveringAWhile)
{
    ASSERT_NE(load(), nullptr);
    reveal(item("host.posters"));
    QQuickItem* card = item("poster.2");
    // Nothing is set up for a card that was never hovered.
    EXPECT_FALSE(card->property("tooltipInUse").toBool());
    hover(card);
    ASSERT_TRUE(QuickTest::waitFor([&] { return evaluate(card, "ToolTip.toolTip.opened").toBool(); }));
    EXPECT_EQ(evaluate(card, "ToolTip.text").toString(), QStringLiteral("Film 2"));
    EXPECT_EQ(evaluate(card, "ToolTip.delay").toInt(), 700);
    harness.grab(QStringLiteral("mac-poster-tooltip"));
    hover(item("macMediaRail.heading"));
    EXPECT_TRUE(QuickTest::waitFor([&] { return !evaluate(card, "ToolTip.visible").toBool(); }));
}

TEST_F(CardComponents, HeroFollowsTheViewportAndFallsBackToTheName)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* hero = item("host.hero");
    // 900 wide: gutter 28, viewport 844 × 700; 0.36 × 844 is below 0.55 × 700.
    EXPECT_DOUBLE_EQ(hero->height(), 0.36 * 844);
    harness.view().resize(1300, 800);
    QuickTest::pumpEvents();
    EXPECT_DOUBLE_EQ(hero->height(), 420);

    // No logo path: the name, side insets of 24; a blank one: the name, insets of 48.
    EXPECT_TRUE(item("macHero.name")->isVisible());
    EXPECT_EQ(item("macHero.name")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(hero->property("sideInset").toDouble(), 24);
    harness.view().rootObject()->setProperty("heroLogoPath", QStringLiteral("  "));
    QuickTest::pumpEvents();
    EXPECT_TRUE(item("macHero.name")->isVisible());
    EXPECT_EQ(hero->property("sideInset").toDouble(), 48);
    EXPECT_EQ(hero->property("logoBox").toSizeF(), QSizeF(256, 80));
    harness.grab(QStringLiteral("mac-hero"));

    harness.click(hero);
    harness.view().rootObject()->setProperty("heroEnabled", false);
    harness.click(hero);
    EXPECT_EQ(clicks(), QStringList{"hero"});

    // The preview slot fills only with both a video and a context.
    EXPECT_EQ(item("host.preview"), nullptr);
    harness.view().rootObject()->setProperty("heroVideo", QStringLiteral("video"));
    QuickTest::pumpEvents();
    EXPECT_EQ(item("host.preview"), nullptr);
    harness.view().rootObject()->setProperty("heroContext", QStringLiteral("context"));
    QuickTest::pumpEvents();
    EXPECT_NE(item("host.preview"), nullptr);
}

/// A white title logo on a transparent 500 × 200 picture, as PNG bytes; blank: nothing drawn.
std::string logoPicture(bool blank = false)
{
    QImage image(500, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (!blank) {
        QPainter painter(&image);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(90);
        font.setWeight(QFont::Black);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("VOYAGE"));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TEST_F(CardComponents, HeroLogoSitsOnASoftShadowThatNeverStandsInForIt)
{
    const std::string images = "https://image.tmdb.org/t/p/";
    session->reply(images + "w780/backdrop.jpg", {200, labelledPicture({1280, 720}, QColor(190, 200, 210), QStringLiteral("Backdrop"))});
    session->reply(images + "w500/logo.png", {200, logoPicture()});
    session->reply(images + "w500/blank.png", {200, logoPicture(true)});
    harness.view().resize(1300, 800);
    ASSERT_NE(load({{"heroLogoPath", QStringLiteral("/logo.png")}}), nullptr);
    QQuickItem* hero = item("host.hero");
    QQuickItem* logo = item("macHero.logo");
    QQuickItem* shadow = item("macHero.logoShadow");
    ASSERT_TRUE(QuickTest::waitFor([&] { return logo->isVisible() && shadow->isVisible(); }));

    // Behind the logo in its parent, 12 points beyond its box on every side, at a third.
    const QSizeF box = hero->property("logoBox").toSizeF();
    EXPECT_EQ(logo->size(), box);
    EXPECT_LT(box.height(), 80.5);
    EXPECT_EQ(shadow->parentItem(), logo->parentItem());
    const QList<QQuickItem*> siblings = logo->parentItem()->childItems();
    EXPECT_LT(siblings.indexOf(shadow), siblings.indexOf(logo));
    EXPECT_EQ(shadow->position(), logo->position() - QPointF(12, 12));
    EXPECT_EQ(shadow->size(), box + QSizeF(24, 24));
    EXPECT_DOUBLE_EQ(shadow->opacity(), 0.33);
    // The picture is the box at 2 pixels a point with its 24-pixel margin.
    EXPECT_NEAR(shadow->implicitWidth(), 2 * box.width() + 48, 1);
    EXPECT_NEAR(shadow->implicitHeight(), 2 * box.height() + 48, 1);
    EXPECT_EQ(session->requestCount(images + "w500/logo.png"), 1);
    harness.grab(QStringLiteral("mac-hero-logo"));

    // A logo with no shadow to make still shows, alone.
    harness.view().rootObject()->setProperty("heroLogoPath", QStringLiteral("/blank.png"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return logo->property("phase").toString() == "success" && logo->isVisible(); }));
    // The shadow that cannot be made settles without a picture (ready, no size).
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return shadow->property("status").toInt() == 1 /* Image.Ready */ && shadow->implicitWidth() <= 0;
    })) << shadow->implicitWidth();
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_TRUE(logo->isVisible());
    EXPECT_FALSE(item("macHero.name")->isVisible());

    // No logo: no shadow either.
    harness.view().rootObject()->setProperty("heroLogoPath", QVariant());
    QuickTest::pumpEvents();
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_TRUE(item("macHero.name")->isVisible());
}

TEST_F(CardComponents, ArtworkAsksForOneSizePerShapeAndFitsItsRatio)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* artwork = item("host.artwork");
    QQuickItem* root = harness.view().rootObject();
    struct Case {
        const char* path;
        double ratio;
        QSizeF frame;
        QSize pixels;
        const char* urlEnd; // empty: no URL
    };
    for (const Case& c : {Case{"/poster.jpg", 2.0 / 3.0, {800.0 / 3.0, 400}, {360, 540}, "/t/p/w342/poster.jpg"},
                          Case{"poster.jpg", 1, {400, 400}, {1200, 675}, "/t/p/w780/poster.jpg"},
                          Case{"/b.jpg", 16.0 / 9.0, {400, 225}, {1200, 675}, "/t/p/w780/b.jpg"},
                          Case{"https://cdn.example.test/x.png", 2.0 / 3.0, {800.0 / 3.0, 400}, {360, 540}, "https://cdn.example.test/x.png"},
                          Case{"   ", 2.0 / 3.0, {800.0 / 3.0, 400}, {360, 540}, ""},
                          Case{"file:///etc/passwd", 2.0 / 3.0, {800.0 / 3.0, 400}, {360, 540}, ""}}) {
        root->setProperty("artworkPath", QString::fromLatin1(c.path));
        root->setProperty("artworkRatio", c.ratio);
        QuickTest::pumpEvents();
        const QString url = artwork->property("url").toString();
        EXPECT_TRUE(std::string_view(c.urlEnd).empty() ? url.isEmpty() : url.endsWith(QString::fromLatin1(c.urlEnd))) << c.path << " " << url.toStdString();
        EXPECT_EQ(artwork->property("pixelSize").toSizeF().toSize(), c.pixels) << c.path;
        EXPECT_NEAR(artwork->property("frameWidth").toDouble(), c.frame.width(), 0.01) << c.path;
        EXPECT_NEAR(artwork->property("frameHeight").toDouble(), c.frame.height(), 0.01) << c.path;
        if (url.isEmpty()) {
            EXPECT_TRUE(artwork->findChild<QQuickItem*>(QStringLiteral("macArtwork.placeholder"))->isVisible()) << c.path;
        }
    }
}

TEST_F(CardComponents, SharedPicturesAreDrawnOncePerWindowAndKeyAndGoWithTheirLastUser)
{
    ASSERT_NE(load(), nullptr);
    QQuickView& window = harness.view();
    window.grabWindow();
    int drawn = 0;
    const auto draw = [&drawn] {
        ++drawn;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    };
    std::shared_ptr<QSGTexture> first = sharedTexture(&window, QStringLiteral("test/a"), draw);
    std::shared_ptr<QSGTexture> again = sharedTexture(&window, QStringLiteral("test/a"), draw);
    const std::shared_ptr<QSGTexture> other = sharedTexture(&window, QStringLiteral("test/b"), draw);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(first->textureSize(), QSize(4, 4));

    // Once nobody shows it, the next user draws it again rather than finding a dead texture.
    const std::weak_ptr<QSGTexture> gone = first;
    first.reset();
    again.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_NE(sharedTexture(&window, QStringLiteral("test/a"), draw), nullptr);
    EXPECT_EQ(drawn, 3);
}

TEST_F(CardComponents, ASymbolMadeAgainAfterItsLastIconWentIsNotPaintedAgain)
{
    QQuickItem* root = load();
    ASSERT_NE(root, nullptr);
    QQuickView& window = harness.view();
    // A colour no other icon of the process uses, so the picture is this test's alone.
    const QColor colour(3, 141, 59);
    const auto makeIcon = [&](const QColor& color, qreal size = 24) {
        auto* icon = new SymbolIcon(root);
        icon->setName(QStringLiteral("star"));
        icon->setColor(color);
        icon->setSize(size);
        icon->setWidth(size);
        icon->setHeight(size);
        return icon;
    };
    const std::uint64_t before = SymbolIcon::picturesPainted();
    SymbolIcon* icon = makeIcon(colour);
    const QRect place = icon->mapRectToScene(QRectF(0, 0, 24, 24)).toRect();
    const QImage painted = window.grabWindow().copy(place);
    EXPECT_EQ(SymbolIcon::picturesPainted(), before + 1);

    delete icon;
    EXPECT_NE(window.grabWindow().copy(place), painted) << "the icon showed its picture";
    // The shared texture went with its last icon: a new user would make it again.
    const QString key = QStringLiteral("symbol/star/%1/%2").arg(qCeil(24 * window.effectiveDevicePixelRatio())).arg(colour.rgba());
    int textures = 0;
    sharedTexture(&window, key, [&] {
        ++textures;
        return QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    });
    EXPECT_EQ(textures, 1);

    icon = makeIcon(colour);
    window.grabWindow();
    EXPECT_EQ(SymbolIcon::picturesPainted(), before + 1) << "the kept picture is shown, not painted again";
    EXPECT_EQ(window.grabWindow().copy(place), painted);
    delete icon;

    // Many more pictures than are kept: the set stays at its bound and lets the oldest go.
    std::vector<SymbolIcon*> many;
    for (std::size_t index = 0; index < 2 * SymbolIcon::keptPictureLimit; ++index) {
        many.push_back(makeIcon(QColor(7, static_cast<int>(index % 256), static_cast<int>(index / 256))));
    }
    window.grabWindow();
    EXPECT_EQ(SymbolIcon::keptPictures(), SymbolIcon::keptPictureLimit);
    qDeleteAll(many);
    window.grabWindow();
    const std::uint64_t paintedBefore = SymbolIcon::picturesPainted();
    icon = makeIcon(colour);
    window.grabWindow();
    EXPECT_EQ(SymbolIcon::picturesPainted(), paintedBefore + 1) << "the first picture was let go for the later ones";
    delete icon;
}

TEST_F(CardComponents, AConsolePosterShowsItsPictureDecodedAtTheSizeItIsDrawn)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* poster = item("host.adminPoster");
    ASSERT_NE(poster, nullptr);
    QQuickItem* artwork = QuickTest::findInside(poster, QStringLiteral("mac.admin.poster.artwork"));
    ASSERT_NE(artwork, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return artwork->property("phase").toString() == QStringLiteral("success"); }));
    const qreal ratio = harness.view().effectiveDevicePixelRatio();
    EXPECT_EQ(artwork->property("pixelSize").toSize(), QSize(qCeil(44 * ratio), qCeil(66 * ratio)));
    EXPECT_EQ(poster->width(), 44);
    reveal(poster);
    harness.grab(QStringLiteral("admin-poster-drawn-size"));
}

TEST_F(CardComponents, ArtworkRoundsThePicturesCornersAndShowsItsSymbolWhileItWaits)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* artwork = item("host.artwork");
    QQuickItem* root = harness.view().rootObject();
    root->setProperty("artworkPath", QStringLiteral("/p0.jpg"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return artwork->property("phase").toString() == QStringLiteral("success"); }));
    QQuickItem* placeholder = QuickTest::findInside(artwork, QStringLiteral("macArtwork.placeholder"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(placeholder->isVisible());
    reveal(artwork);
    harness.grab(QStringLiteral("mac-artwork-rounded"));

    // Each corner outside the 16-point radius is in the colour around the picture, the picture
    // shows just inside the curve and all along the edges between the corners.
    QImage frameImage = harness.view().grabWindow();
    QQuickItem* frame = QuickTest::findInside(artwork, QStringLiteral("macArtwork.frame"));
    // Two pixels in from each side: the frame is 266.7 wide at a fractional position.
    const QRect bounds = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).toRect().adjusted(2, 2, -2, -2);
    const QColor around = artwork->property("cornerColor").value<QColor>();
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12;
    };
    // Along the diagonal the curve is 16 × (1 − 1/√2) ≈ 4.7 in from the corner.
    const int inset = 0;
    const int inside = 5;
    for (const QPoint corner : {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()}) {
        const int dx = corner.x() == bounds.left() ? 1 : -1;
        const int dy = corner.y() == bounds.top() ? 1 : -1;
        EXPECT_TRUE(near(frameImage.pixelColor(corner + QPoint(dx * inset, dy * inset)), around)) << corner.x() << "," << corner.y();
        EXPECT_FALSE(near(frameImage.pixelColor(corner + QPoint(dx * inside, dy * inside)), around)) << corner.x() << "," << corner.y();
    }
    for (const QPoint edge : {QPoint(bounds.center().x(), bounds.top()), QPoint(bounds.center().x(), bounds.bottom()),
                              QPoint(bounds.left(), bounds.center().y() - 60), QPoint(bounds.right(), bounds.center().y() - 60)}) {
        EXPECT_FALSE(near(frameImage.pixelColor(edge), around)) << edge.x() << "," << edge.y();
    }

    // A picture of another shape fills the frame and is cropped to it, never drawn beside it.
    root->setProperty("artworkPath", QStringLiteral("/wide.jpg"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return artwork->property("phase").toString() == QStringLiteral("success"); }));
    frameImage = harness.view().grabWindow();
    for (const QPoint beside : {QPoint(bounds.left() - 8, bounds.center().y()), QPoint(bounds.right() + 8, bounds.center().y())}) {
        EXPECT_TRUE(near(frameImage.pixelColor(beside), around)) << beside.x() << "," << beside.y();
    }
    EXPECT_FALSE(near(frameImage.pixelColor(bounds.center() + QPoint(0, 60)), around));
    harness.grab(QStringLiteral("mac-artwork-cropped"));

    // Without a picture the placeholder shows the film symbol, drawn once it is shown (the
    // middle of the symbol is its crossbar, darker than the placeholder around it), with its
    // own corners rounded in the colour around it.
    root->setProperty("artworkPath", QString());
    QuickTest::pumpEvents();
    EXPECT_TRUE(placeholder->isVisible());
    frameImage = harness.view().grabWindow();
    const QPoint middle = placeholder->mapToScene(QPointF(placeholder->width() / 2, placeholder->height() / 2)).toPoint();
    const QColor grey = frameImage.pixelColor(bounds.topLeft() + QPoint(40, 40));
    EXPECT_LT(frameImage.pixelColor(middle).lightness() + 20, grey.lightness());
    EXPECT_FALSE(near(grey, around));
    for (const QPoint corner : {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()}) {
        EXPECT_TRUE(near(frameImage.pixelColor(corner), around)) << corner.x() << "," << corner.y();
    }
    harness.grab(QStringLiteral("mac-artwork-placeholder"));
}

/// Counts the wheel events a window's filters let through to it.
struct WheelCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Wheel ? 1 : 0;
        return false;
    }
};

TEST_F(CardComponents, SwipeCaptureStepsOncePerGestureAndLeavesTheEventAlone)
{
    // Installed before the capture's own filter, so it sees what the capture passes on.
    WheelCounter wheels;
    harness.view().installEventFilter(&wheels);
    ASSERT_NE(load(), nullptr);
    QQuickItem* area = item("host.swipeArea");
    reveal(area);
    const QPointF inside = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
    const auto wheel = [&](QPointF at, QPoint pixels, Qt::ScrollPhase phase) {
        QWheelEvent event(at, at, pixels, pixels * 2, Qt::NoButton, Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(&harness.view(), &event);
        return event.isAccepted();
    };
    wheel(inside, {-20, 0}, Qt::ScrollBegin);
    wheel(inside, {-20, 0}, Qt::ScrollUpdate);
    wheel(inside, {-20, 0}, Qt::ScrollUpdate);
    wheel(inside, {0, 0}, Qt::ScrollEnd);
    wheel(inside, {30, 0}, Qt::ScrollBegin);
    wheel(inside, {30, 0}, Qt::ScrollUpdate);
    wheel(inside, {30, 0}, Qt::ScrollMomentum);
    // Outside its area nothing counts.
    const QPointF outside = area->mapToScene(QPointF(area->width() + 50, area->height() / 2));
    wheel(outside, {-40, 0}, Qt::ScrollBegin);
    wheel(outside, {-40, 0}, Qt::ScrollUpdate);
    QuickTest::pumpEvents();
    EXPECT_EQ(harness.view().rootObject()->property("swipes").toList(), (QVariantList{1, -1}));

    // Every event went on to the window's other receivers.
    EXPECT_EQ(wheels.count, 9);
}

} // namespace
} // namespace Vantrel::Desktop
