// The admin console components: their rules as tables, then offscreen in a view environment: the
// page frame (insets, title, scroll memory per store, lazy rows, snapshot mode), the status view,
// cards and labelled rows, section cards, navigation rows, the technical-details viewer, the
// acquisition panel, the bar chart, the console's symbols, and posters loading over a fake
// catalogue server.

#include "architecture/di/DependencyContext.h"
#include "client/account_test_support.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/networking/NetworkFactory.h"
#include "client/networking/loopback_application_session.h"
#include "client/presentation/admin/posters/AdminPosterLoader.h"
#include "client/presentation/myvantrel/MediaRequestAcquisitionPresentation.h"
#include "desktop/admin/AdminAcquisitionValue.h"
#include "desktop/admin/AdminConsole.h"
#include "desktop/admin/AdminConsoleRules.h"
#include "desktop/admin/AdminDiagnosticsFormat.h"
#include "desktop/admin/AdminDiagnosticsText.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/bridge/IdListModel.h"
#include "desktop/views/SymbolIcon.h"
#include "network/coding/JsonWriter.h"
#include "shell/window/MacScrollPositionStore.h"
#include "architecture/runtime/BlockingWait.h"
#include "support/FakeServer.h"
#include "support/quick/QuickHarness.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <map>
#include <mutex>
#include <thread>

namespace Vantrel::Desktop {
namespace {

namespace Rules = AdminConsoleRules;
using Rules::AdminChartScale;
using VantrelNetwork::URL;

// One host page serves all the component tests. Its "show" property, set by the fixture's load(),
// picks which component it puts on screen.
const QUrl adminHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/AdminComponentsHost.qml"));
// Used as an input, not as an expected value: NaN is unequal to itself, so comparing a result with
// it would fail even when the result is NaN.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(AdminConsoleRulesTest, PageInsets)
{
    // Pairs of a width and the expected inset and column width. The inset is 24 a side: 100 leaves
    // 100 - 48 = 52. At 30 two full insets do not fit, so each side gets half, 15, and the column
    // 0. At 1200 the remaining 1152 is capped at 1000. Zero, negative and NaN widths give zeros,
    // never a negative column.
    const std::pair<double, Rules::PageInsets> cases[] = {
        {30, {15, 0}}, {1200, {24, 1000}}, {100, {24, 52}}, {48, {24, 0}}, {0, {0, 0}}, {-40, {0, 0}}, {nan, {0, 0}},
    };
    for (const auto& [width, expected] : cases) {
        EXPECT_EQ(Rules::pageInsets(width), expected) << width;
    }
}

TEST(AdminConsoleRulesTest, StatusPartsAndLeadingElements)
{
    struct Status {
        bool loading, error, empty;
        Rules::StatusParts expected;
    };
    // Loading and error are independent and can show together, while the empty text needs both to
    // be off. The last row is a page with content: nothing to load, no error, not empty, so no
    // part is shown.
    const Status statuses[] = {
        {true, false, true, {true, false, false}},  {true, true, true, {true, true, false}},
        {false, true, true, {false, true, false}},  {false, false, true, {false, false, true}},
        {false, false, false, {false, false, false}},
    };
    for (const Status& s : statuses) {
        EXPECT_EQ(Rules::statusParts(s.loading, s.error, s.empty), s.expected) << s.loading << s.error << s.empty;
    }
    using Leading = Rules::LeadingElement;
    // Either of the first two flags gives a poster, whatever the symbol is. Without them the
    // symbol decides, and "chevron.right" counts as no leading symbol at all, so such a row starts
    // with its text.
    EXPECT_EQ(Rules::leadingElement(true, false, "person.2"), Leading::poster);
    EXPECT_EQ(Rules::leadingElement(false, true, "chevron.right"), Leading::poster);
    EXPECT_EQ(Rules::leadingElement(false, false, "person.2"), Leading::symbol);
    EXPECT_EQ(Rules::leadingElement(false, false, "chevron.right"), Leading::none);
}

TEST(AdminConsoleRulesTest, PosterRequestsAndShownPaths)
{
    const auto source = AdminPosterSource::tmdbMovie(603);
    const APIConfiguration withFallback(URL("https://a.example"), URL("https://b.example"), "pt_BR");
    const auto request = Rules::posterRequest(source, withFallback);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->environmentID, "https://a.example|https://b.example");
    EXPECT_EQ(request->locale, "pt-BR");
    // The underscore and the hyphen form of one locale are one request.
    EXPECT_EQ(request, Rules::posterRequest(source, APIConfiguration(URL("https://a.example"), URL("https://b.example"), "pt-BR")));
    EXPECT_EQ(Rules::posterRequest(source, APIConfiguration(URL("https://a.example")))->environmentID, "https://a.example|");
    // An id of 0 names no title, so no request is made; an absent source gives the same result.
    // Callers see one kind of "nothing to load".
    EXPECT_EQ(Rules::posterRequest(AdminPosterSource::tmdbMovie(0), withFallback), std::nullopt);
    EXPECT_EQ(Rules::posterRequest(std::nullopt, withFallback), std::nullopt);

    // The same number, 603, as a show instead of a movie. It must be a different request, and it
    // stands in the table below for an answer that arrived for what the row held earlier.
    const auto other = Rules::posterRequest(AdminPosterSource::tmdbShow(603), withFallback);
    struct Case {
        const char* name;
        std::optional<std::string> supplied;
        std::optional<AdminPosterRequest> request, loadedRequest;
        std::optional<std::string> loadedPath;
        std::optional<std::string> expected;
    };
    // A supplied path wins once trimmed, and a blank one counts as absent. After that a loaded
    // path is shown just when it was loaded for the current request: a reused row must not show
    // the picture of the item it held before. A loaded path is trimmed too, and blank means no
    // picture.
    const Case cases[] = {
        {"a supplied path wins", " /given.jpg ", request, request, "/loaded.jpg", "/given.jpg"},
        {"a blank path is none", "  ", request, request, "/loaded.jpg", "/loaded.jpg"},
        {"no request", std::nullopt, std::nullopt, request, "/loaded.jpg", std::nullopt},
        {"the held answer", std::nullopt, request, request, " /loaded.jpg\n", "/loaded.jpg"},
        {"a held blank answer", std::nullopt, request, request, " ", std::nullopt},
        {"an answer for another request", std::nullopt, request, other, "/other.jpg", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::displayedPath(c.supplied, c.request, c.loadedRequest, c.loadedPath), c.expected) << c.name;
    }
    // Fixture paths are keyed by kind and id, "tmdbMovie:603". A supplied path is returned as it
    // stands here, even when blank; trimming is left to displayedPath().
    const std::map<std::string, std::string> fixtures{{"tmdbMovie:603", "/fixture.jpg"}};
    EXPECT_EQ(Rules::snapshotPath("  ", source, fixtures), "  ");
    EXPECT_EQ(Rules::snapshotPath(std::nullopt, source, fixtures), "/fixture.jpg");
    EXPECT_EQ(Rules::snapshotPath(std::nullopt, AdminPosterSource::tmdbShow(603), fixtures), std::nullopt);
    // Zero, negative and NaN widths become 1, so that later sizes are never empty.
    EXPECT_EQ(Rules::posterWidth(0), 1);
    EXPECT_EQ(Rules::posterWidth(-5), 1);
    EXPECT_EQ(Rules::posterWidth(nan), 1);
    EXPECT_EQ(Rules::posterWidth(44), 44);
    // Decoded at the drawn size in pixels, never above the standard portrait decode.
    const std::tuple<double, double, Rules::PosterPixels> pixels[] = {
        {44, 1, {44, 66}},   {44, 2, {88, 132}},  {44, 1.25, {55, 83}}, {44, 0, {44, 66}},
        {44, nan, {44, 66}}, {0, 2, {2, 3}},      {300, 2, {360, 540}}, {44, infinity, {44, 66}},
    };
    // Height is one and a half times the width, and halves round up: 44 at 1.25 is 55 wide, and
    // 82.5 becomes 83 high. A ratio of 0, NaN or infinity counts as 1. Width 0 is first raised to
    // 1, giving 2 by 3 at ratio 2. 300 at 2 would be 600 wide and is held at 360 by 540.
    for (const auto& [width, ratio, expected] : pixels) {
        EXPECT_EQ(Rules::posterPixels(width, ratio), expected) << width << " at " << ratio;
    }
}

TEST(AdminConsoleRulesTest, ProgressAndChartScale)
{
    using Kind = Rules::Progress::Kind;
    // A finite fraction gives a bar even when the indeterminate flag is set, and is clamped to
    // 0..1, so 1.5 fills the bar and -0.2 empties it. A missing, NaN or infinite fraction counts
    // as unknown, and then the flag chooses between the indeterminate form and nothing.
    const std::tuple<std::optional<double>, bool, Rules::Progress> progress[] = {
        {0.42, true, {Kind::bar, 0.42}},        {std::nullopt, false, {Kind::none, 0}},
        {std::nullopt, true, {Kind::indeterminate, 0}}, {nan, true, {Kind::indeterminate, 0}},
        {infinity, false, {Kind::none, 0}},     {1.5, false, {Kind::bar, 1}},
        {-0.2, false, {Kind::bar, 0}},
    };
    for (const auto& [fraction, indeterminate, expected] : progress) {
        EXPECT_EQ(Rules::progress(fraction, indeterminate), expected) << fraction.value_or(-1);
    }

    // The scale skips values that are not finite. Were infinity taken as the maximum, each finite
    // bar would shrink to nothing.
    const double values[] = {4, -3, nan, 10, infinity};
    EXPECT_EQ(AdminChartScale::maximum(values), 10);
    // Lengths on a track of 200: 5 of 10 gives 100. 0.01 of 10 would be 0.2 and is raised to 2, so
    // that a small count stays visible, while 0 and negatives get no length. 20 of 10 stops at the
    // track's end, and a maximum of 0 gives 0 instead of a division by zero. NaN has no length at
    // all, which differs from 0.
    const std::tuple<double, double, std::optional<double>> bars[] = {
        {10, 10, 200.0}, {5, 10, 100.0}, {0.01, 10, 2.0}, {0, 10, 0.0}, {-3, 10, 0.0},
        {nan, 10, std::nullopt}, {5, 0, 0.0}, {20, 10, 200.0},
    };
    for (const auto& [value, maximum, expected] : bars) {
        EXPECT_EQ(AdminChartScale::barLength(value, maximum, 200), expected) << value << " of " << maximum;
    }
}

/// A record as the console's detail pages hold one: members out of order, a nested value, an
/// address and a date.
struct SampleRecord {
    // Kept as the first member, because the diagnostics test builds SampleRecord{nan} and relies
    // on aggregate initialisation to replace this field alone.
    double score = 1.5;
    std::string link = "https://a/b";
    // A date without a time of day is midnight UTC, which is why the expected text ends in
    // "T00:00:00Z".
    VantrelNetwork::Date when = std::chrono::sys_days(std::chrono::year(2024) / 3 / 15);
};

} // namespace
} // namespace Vantrel::Desktop

// A specialisation has to stand in a namespace that encloses the template, so the test's
// namespaces are closed above and opened again below. It must also come before the first use of
// the encoder for this type, or the primary template would be chosen.
template <>
struct VantrelNetwork::JsonCoding<Vantrel::Desktop::SampleRecord> {
    static void encode(JsonWriter& writer, const Vantrel::Desktop::SampleRecord& record)
    {
        // Keys are written out of order, "zeta" first and "b" before "a", so the sorted text the
        // test expects cannot come from the order of these calls.
        writer.encode("zeta", record.score);
        writer.encode("link", record.link);
        writer.encode("when", record.when);
        JsonWriter nested = writer.nested("nested");
        nested.encode("b", std::int64_t{2});
        nested.encode("a", std::int64_t{1});
    }
};

namespace Vantrel::Desktop {
namespace {

/// A label row's one-line measure is the application font's at each size asked, and follows a
/// change of that font (the measures are kept per size between calls).
TEST(AdminConsoleRulesTest, LineWidthsFollowTheApplicationFontAtEachSize)
{
    // The application font is shared by the whole process, so it is kept here and set back at the
    // end for the tests that follow.
    const QFont original = QGuiApplication::font();
    const QString text = QStringLiteral("Active users \u00B7 24 hours");
    // Reads the application font on each call, so it follows the loop below. The width is rounded
    // up and one pixel is added: 150.2 becomes 152.
    const auto expected = [&](int pixelSize) {
        QFont font = QGuiApplication::font();
        font.setPixelSize(pixelSize);
        return std::ceil(QFontMetricsF(font).horizontalAdvance(text)) + 1;
    };
    QFont spaced = original;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    std::map<int, double> plain;
    // The original font comes back in the third pass, so a measure left over from the spaced font
    // would be noticed. Within a pass size 13 is asked again after 11, which a measure stored
    // under the wrong size would fail. The first pass also fills "plain", which the spaced pass
    // reads with at().
    for (const QFont& font : {original, spaced, original}) {
        QGuiApplication::setFont(font);
        for (const int size : {13, 11, 13}) {
            EXPECT_EQ(AdminConsole::lineWidth(text, size), expected(size)) << size;
            if (font == original) {
                plain.emplace(size, expected(size));
            } else {
                EXPECT_GT(expected(size), plain.at(size)) << "the spaced font measures wider";
            }
        }
    }
    QGuiApplication::setFont(original);
}

TEST(AdminConsoleRulesTest, DiagnosticsTextIsSortedIndentedAndCut)
{
    const auto text = AdminDiagnosticsFormat::formatted(SampleRecord{});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "{\n"
                     "    \"link\": \"https://a/b\",\n"
                     "    \"nested\": {\n"
                     "        \"a\": 1,\n"
                     "        \"b\": 2\n"
                     "    },\n"
                     "    \"when\": \"2024-03-15T00:00:00Z\",\n"
                     "    \"zeta\": 1.5\n"
                     "}");
    // JSON has no form for NaN or infinity, so the whole record gives no text, not a record with
    // one field left out.
    EXPECT_EQ(AdminDiagnosticsFormat::formatted(SampleRecord{nan}), std::nullopt);
    EXPECT_EQ(AdminDiagnosticsFormat::formatted(SampleRecord{infinity}), std::nullopt);

    // The text is 28 bytes long. The first 20 end inside "line three", so the cut moves back to
    // the last line break: 17 bytes are shown and 28 - 17 = 11 are left out, the line break among
    // them.
    const auto shown = AdminDiagnosticsFormat::shownPart("line one\nline two\nline three", 20);
    EXPECT_EQ(shown.text, "line one\nline two");
    EXPECT_EQ(shown.omittedBytes, 11u);
    // One long line is cut at a character boundary ("é" is two bytes).
    const auto cut = AdminDiagnosticsFormat::shownPart("aaé", 3);
    // "aaé" is four bytes, and a cut at three would split the last character. The part shown ends
    // before it, at two bytes, under the limit but valid text.
    EXPECT_EQ(cut.text, "aa");
    EXPECT_EQ(AdminDiagnosticsFormat::shownPart("short", 20).omittedBytes, 0u);
}

// The id becomes part of the built item's name, so id "0" is found as "row.0". An empty kind and
// poster make a row that asks for no picture.
struct Row {
    std::string id;
    std::string name;
    std::string kind;
    std::string poster;
    friend bool operator==(const Row&, const Row&) = default;
};

QVariant rowText(const std::string& text) { return QVariant(QString::fromStdString(text)); }

std::vector<Row> plainRows(int count)
{
    std::vector<Row> rows;
    for (int index = 0; index < count; ++index) {
        rows.push_back({std::to_string(index), "Person " + std::to_string(index), "", ""});
    }
    return rows;
}

// Shared by the component tests: a row model, a view and the environment the host page provides.
// The model is declared before the harness and so is destroyed after it, which keeps it alive for
// as long as the view can read from it.
struct AdminComponents : ::testing::Test {
    // The strings are the role names that the host's rows read, so they have to agree with the
    // names used in the QML.
    IdListModel<Row> model{{{"name", [](const Row& row) { return rowText(row.name); }},
                            {"kind", [](const Row& row) { return rowText(row.kind); }},
                            {"poster", [](const Row& row) { return rowText(row.poster); }}}};
    QuickTest::QuickHarness harness;
    // Null until load() has run. It points at the loaded root object, which belongs to the view,
    // so a new load replaces it.
    ViewEnvironment* environment = nullptr;

    // Loads the host with one component on show and sets the environment. Tests call it before
    // they touch root(), item() or the environment; the extra properties are handed over at
    // creation, so the component sees them from its first binding.
    QQuickItem* load(const QString& show, QVariantMap properties = {})
    {
        properties.insert(QStringLiteral("show"), show);
        if (show != QStringLiteral("page") && show != QStringLiteral("posters")) {
            // Single components get a window 40 wider than their content: the default 600 gives
            // 640 by 720. For "page" and "posters" the window is left alone, because those tests
            // choose its size themselves.
            harness.view().resize(static_cast<int>(properties.value(QStringLiteral("contentWidth"), 600).toDouble()) + 40, 720);
        }
        // The cast to QObject* matters: QVariant then holds an object pointer that QML can use as
        // a model, not a C++ type unknown to it.
        properties.insert(QStringLiteral("rowsModel"), QVariant::fromValue(static_cast<QObject*>(&model)));
        QQuickItem* root = harness.load(adminHost, properties);
        environment = qobject_cast<ViewEnvironment*>(root);
        return root;
    }
    QQuickItem* root() { return harness.view().rootObject(); }
    QQuickItem* item(const char* name) const { return harness.findItem(QString::fromLatin1(name)); }
    QQuickItem* list() const { return harness.findItem(QStringLiteral("mac.admin.analytics.sessions.list")); }
    /// The list's offset at the top of the page (above its margins).
    double top() const { return list()->property("originY").toDouble() - list()->property("topMargin").toDouble(); }
    // Hiding the page is what makes it save its offset, and showing it makes it restore one, so
    // the scroll tests are built from pairs of these calls. The events are pumped so that both
    // have happened on return.
    void showPage(bool shown)
    {
        root()->setProperty("pageShown", shown);
        QuickTest::pumpEvents();
    }
    // Measures how lazy the list is: the number of rows it keeps built and in use, whatever the
    // model holds.
    int builtRows() const
    {
        // Each row sits in a holder of the list; holders kept for reuse are hidden.
        int built = 0;
        for (QQuickItem* holder : qvariant_cast<QQuickItem*>(list()->property("contentItem"))->childItems()) {
            for (QQuickItem* row : holder->childItems()) {
                built += row->objectName().startsWith(QStringLiteral("row.")) && holder->isVisible() ? 1 : 0;
            }
        }
        return built;
    }
};

// Ten thousand rows make the difference plain: a page that built them all would exceed the limit
// of 60 by far.
TEST_F(AdminComponents, PageFrameCentresItsColumnAndBuildsOnlyTheRowsInSight)
{
    model.setRows(plainRows(10'000));
    harness.view().resize(1200, 700);
    ASSERT_NE(load(QStringLiteral("page")), nullptr);
    QQuickItem* page = item("mac.admin.analytics.sessions");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("title").toString(), QStringLiteral("Sessions"));
    // 1200 less two insets of 24 is 1152, capped at 1000. The 200 left over are split evenly, so
    // the column begins at 100, and the summary and the rows must both start there.
    EXPECT_EQ(page->property("columnWidth").toDouble(), 1000);
    EXPECT_EQ(page->property("columnX").toDouble(), 100);
    QQuickItem* summary = item("host.summary");
    ASSERT_NE(summary, nullptr);
    // The list builds its rows after layout. Without this wait the lookups of "row.0" below could
    // return null and be dereferenced.
    ASSERT_TRUE(QuickTest::waitFor([&] { return builtRows() > 0; }));
    EXPECT_EQ(summary->mapToItem(page, QPointF(0, 0)).x(), 100);
    EXPECT_EQ(summary->width(), 1000);
    EXPECT_EQ(item("row.0")->mapToItem(page, QPointF(0, 0)).x(), 100);
    EXPECT_GT(item("row.0")->mapToItem(page, QPointF(0, 0)).y(), summary->mapToItem(page, QPointF(0, summary->height())).y());
    EXPECT_LT(builtRows(), 60) << builtRows();
    harness.grab(QStringLiteral("admin-page-top"));

    // Scrolled to the end: the last row and the trailing status are built, the first rows gone.
    root()->setProperty("loading", true);
    // The offset is set again at each poll, because the list's height is an estimate until the
    // rows near the end exist; one jump could stop short of the last row.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        list()->setProperty("contentY", list()->property("contentHeight").toDouble());
        return item("row.9999") != nullptr && item("row.9999")->isVisible();
    }));
    EXPECT_LT(builtRows(), 60);
    EXPECT_TRUE(harness.isShown(QStringLiteral("mac.admin.status.loading")));
    harness.grab(QStringLiteral("admin-page-end"));
}

// Run from both starting points: a page that fits at first and one that does not. Each round loads
// the host again, so the second does not begin with the first round's bar.
TEST_F(AdminComponents, APageGetsItsScrollBarOnceItsContentDoesNotFitAndKeepsIt)
{
    // The bar is recognised by its Qt class, since it has no object name. Null means that it was
    // never made, which differs from a bar that is made but hidden.
    const auto scrollBar = [&]() -> QQuickItem* {
        for (QQuickItem* child : list()->childItems()) {
            if (child->inherits("QQuickScrollBar")) {
                return child;
            }
        }
        return nullptr;
    };
    // The bar's size is the share of the content in view, so below 1 there is something to scroll.
    // The position checks make sure that it spans the list's height and ends at its trailing edge.
    const auto scrolls = [&] {
        QQuickItem* bar = scrollBar();
        return bar != nullptr && bar->property("size").toDouble() < 1 && bar->height() == list()->height() &&
               bar->x() + bar->width() == list()->width();
    };
    struct Case {
        int rowsAtFirst;
        bool scrollsAtFirst;
    };
    for (const Case c : {Case{2, false}, Case{400, true}}) {
        SCOPED_TRACE(c.rowsAtFirst);
        model.setRows(plainRows(c.rowsAtFirst));
        harness.view().resize(1200, 700);
        ASSERT_NE(load(QStringLiteral("page")), nullptr);
        ASSERT_TRUE(QuickTest::waitFor([&] { return builtRows() > 0; }));
        if (c.scrollsAtFirst) {
            EXPECT_TRUE(QuickTest::waitFor(scrolls));
        } else {
            EXPECT_EQ(scrollBar(), nullptr) << "a page that fits makes no scroll bar";
        }
        // Rows that no longer fit bring the bar; when they fit again it stays, with nothing to show.
        model.setRows(plainRows(400));
        EXPECT_TRUE(QuickTest::waitFor(scrolls));
        // Kept to compare at the end: with two rows again the size goes to 1, and the list must
        // still hold this same bar.
        QQuickItem* bar = scrollBar();
        model.setRows(plainRows(2));
        EXPECT_TRUE(QuickTest::waitFor([&] { return bar->property("size").toDouble() == 1; }));
        EXPECT_EQ(scrollBar(), bar);
    }
}

// Offsets are filed under the page's identifier with no route. Each step swaps the store in the
// environment while the page is hidden, because showing the page is the moment it reads the store.
TEST_F(AdminComponents, PageOffsetsAreKeptPerStoreUnderTheIdentifierAlone)
{
    model.setRows(plainRows(400));
    auto first = std::make_shared<MacScrollPositionStore>();
    auto second = std::make_shared<MacScrollPositionStore>();
    ASSERT_NE(load(QStringLiteral("page")), nullptr);
    environment->setScrollPositions(first);
    // A route in force changes nothing: console pages file their offsets without one.
    environment->setScrollPositionRoute(MacContentRoute::requests());
    // The page was first shown before any store was set. Hiding and showing it lets it start over
    // with the first one.
    showPage(false);
    showPage(true);
    // An offset of 900 can be reached only once enough of the 400 rows are accounted for, so the
    // height has to grow first.
    ASSERT_TRUE(QuickTest::waitFor([&] { return list()->property("contentHeight").toDouble() > 2000; }));
    // Scroll positions are set relative to top(), since contentY at the top of the page is not 0
    // but the origin less the top margin. What is saved is the distance from there, 900.
    list()->setProperty("contentY", top() + 900);
    showPage(false);
    EXPECT_EQ(first->offset("mac.admin.analytics.sessions", std::nullopt), 900);

    // Another route's store: a page never scrolled saves 0, and the first store keeps its offset.
    environment->setScrollPositions(second);
    showPage(true);
    // The second store knows nothing of this page, so it must open at its top and not keep the 900
    // of the first store.
    EXPECT_EQ(list()->property("contentY").toDouble(), top());
    showPage(false);
    EXPECT_EQ(second->count(), 1u);
    EXPECT_EQ(second->offset("mac.admin.analytics.sessions", std::nullopt), 0);

    // Back under the first: restored where it was left.
    environment->setScrollPositions(first);
    showPage(true);
    // Restoring waits for the list to be tall enough again, hence the poll instead of a direct
    // comparison.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return list()->property("contentY").toDouble() - top() == 900;
    }));
    // Rubber-banding above the top is tracked as 0.
    QQuickItem* page = item("mac.admin.analytics.sessions");
    // Called directly, because a drag past the top is hard to produce offscreen. The -30 must be
    // kept as 0, or the next visit would start above the page. The hide that follows then replaces
    // the stored 900 by 0.
    QMetaObject::invokeMethod(page, "trackOffset", Q_ARG(double, -30));
    showPage(false);
    EXPECT_EQ(first->offset("mac.admin.analytics.sessions", std::nullopt), 0);

    // Without a store nothing is saved, and the page starts at the top.
    environment->setScrollPositions(nullptr);
    showPage(true);
    list()->setProperty("contentY", 300);
    showPage(false);
    // The first store still has its one entry with 0 in it, so the 300 scrolled without a store
    // went nowhere.
    EXPECT_EQ(first->count(), 1u);
    EXPECT_EQ(first->offset("mac.admin.analytics.sessions", std::nullopt), 0);
}

// Covers the moment when the head becomes taller than the window while the user has not scrolled.
// The page must follow its new top and must not record the shift as a scroll.
TEST_F(AdminComponents, APageAtItsTopStaysThereWhenItsHeadGrowsPastTheView)
{
    // No rows: the list can scroll only as far as its margins, and a head that grows past the
    // view moves its content to the new end before the new margin is reported.
    harness.view().resize(800, 600);
    ASSERT_NE(load(QStringLiteral("page")), nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return list()->property("contentY").toDouble() == top(); }));
    // The window is 600 high, so 900 and 1400 both push the head past it, and 700 lets it shrink
    // again while still not fitting.
    for (const double later : {900.0, 1400.0, 700.0}) {
        root()->setProperty("laterContentHeight", later);
        ASSERT_TRUE(QuickTest::waitFor([&] { return list()->property("topMargin").toDouble() > later; })) << later;
        EXPECT_EQ(list()->property("contentY").toDouble(), top()) << later;
        // The tracked offset must stay 0 as well. Otherwise hiding the page would store a scroll
        // the user never made.
        EXPECT_EQ(item("mac.admin.analytics.sessions")->property("latestOffset").toDouble(), 0) << later;
    }
    // Scrolled by the user, the page is not pulled back to its top when the head changes.
    list()->setProperty("contentY", top() + 200);
    root()->setProperty("laterContentHeight", 1000.0);
    ASSERT_TRUE(QuickTest::waitFor([&] { return list()->property("topMargin").toDouble() > 1000; }));
    // The top itself moves with the head, so the check asks just that the list is still below it,
    // not for the exact 200.
    EXPECT_GT(list()->property("contentY").toDouble() - top(), 0);
}

/// Restores an environment variable when the test ends.
struct ScopedVariable {
    // The old value is read while the members are initialised, before the body sets the new one.
    // The separate flag is needed because qgetenv returns an empty array both for a variable set
    // to nothing and for one not set.
    ScopedVariable(const char* name, const char* value) : name(name), old(qgetenv(name)), had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (had) {
            qputenv(name, old);
        } else {
            qunsetenv(name);
        }
    }
    // The pointer is stored, not the text, and is used again in the destructor, so the name has to
    // outlive this object. The string literals passed in the tests do.
    const char* name;
    QByteArray old;
    bool had;
};

// Snapshot mode gives up three habits of the page at once: it builds rows out of sight, adds a
// marker at the end, and neither restores nor saves its offset.
TEST_F(AdminComponents, SnapshotPagesBuildEveryRowEndWithAMarkerAndRememberNothing)
{
    {
        // The value "true" must not switch the mode on; "1", used further down, does. The inner
        // block puts the variable back and takes the page down, so that the next page is built
        // under the new value.
        ScopedVariable other("ARCHITECTURE_SNAPSHOT_TESTING", "true");
        model.setRows(plainRows(300));
        ASSERT_NE(load(QStringLiteral("page")), nullptr);
        EXPECT_EQ(harness.find(QStringLiteral("mac.admin.analytics.sessions.bottom")), nullptr);
        root()->setProperty("pageBuilt", false);
        QuickTest::pumpEvents();
    }
    ScopedVariable snapshot("ARCHITECTURE_SNAPSHOT_TESTING", "1");
    auto store = std::make_shared<MacScrollPositionStore>();
    // An offset of 500 is stored beforehand to show both halves: the page opens at 0 in spite of
    // it, and after the scroll to 300 and the hide below it is still 500.
    store->save(500, "mac.admin.analytics.sessions", std::nullopt);
    environment->setScrollPositions(store);
    root()->setProperty("pageBuilt", true);
    QuickTest::pumpEvents();
    QQuickItem* marker = item("mac.admin.analytics.sessions.bottom");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->height(), 1);
    EXPECT_NE(item("row.0"), nullptr);
    // The last of the 300 rows exists without any scrolling, which a page that builds what is in
    // sight would not give.
    EXPECT_NE(item("row.299"), nullptr);
    EXPECT_EQ(list()->property("contentY").toDouble(), 0);
    list()->setProperty("contentY", 300);
    showPage(false);
    EXPECT_EQ(store->offset("mac.admin.analytics.sessions", std::nullopt), 500);
}

TEST_F(AdminComponents, StatusViewShowsItsFiveCasesAndErrorsAsTyped)
{
    ASSERT_NE(load(QStringLiteral("status")), nullptr);
    struct Case {
        bool loading;
        // An invalid QVariant stands for "no error" and a string for an error's text, so the two
        // share one property.
        QVariant error;
        bool empty;
        bool shownLoading, shownError, shownEmpty;
    };
    const Case cases[] = {
        {true, QVariant(), true, true, false, false},
        {true, QStringLiteral("Offline"), true, true, true, false},
        {false, QStringLiteral("Offline"), true, false, true, false},
        {false, QVariant(), true, false, false, true},
        {false, QVariant(), false, false, false, false},
    };
    // The cases run one after another on the same view, so they also cover the parts going away
    // again, not just appearing.
    for (const Case& c : cases) {
        root()->setProperty("loading", c.loading);
        root()->setProperty("error", c.error);
        root()->setProperty("empty", c.empty);
        QuickTest::pumpEvents();
        EXPECT_EQ(harness.isShown(QStringLiteral("mac.admin.status.loading")), c.shownLoading);
        EXPECT_EQ(harness.isShown(QStringLiteral("mac.admin.status.error")), c.shownError);
        EXPECT_EQ(harness.isShown(QStringLiteral("mac.admin.status.empty")), c.shownEmpty);
    }
    // Text that looks like markup or a format shows as typed; no Retry without an action.
    root()->setProperty("error", QStringLiteral("<b>%1</b> Retry"));
    QuickTest::pumpEvents();
    QQuickItem* text = item("mac.admin.status.errorText");
    // As rich text the tags would vanish and the word turn bold, and as a format the %1 could be
    // replaced. Server messages have to come through character by character.
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("<b>%1</b> Retry"));
    EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_FALSE(harness.isShown(QStringLiteral("mac.admin.status.retry")));
    root()->setProperty("withRetry", true);
    QuickTest::pumpEvents();
    // Retry appears while the same error stays on show, just because an action is now there. The
    // click must reach that action exactly once.
    ASSERT_TRUE(harness.isShown(QStringLiteral("mac.admin.status.retry")));
    harness.click(item("mac.admin.status.retry"));
    EXPECT_EQ(root()->property("retries").toInt(), 1);
    harness.grab(QStringLiteral("admin-status-error"));
}

TEST_F(AdminComponents, LabelledRowsSitSideBySideWhenTheyFitAndSectionCardsAreButtons)
{
    ASSERT_NE(load(QStringLiteral("cards"), {{QStringLiteral("contentWidth"), 520}}), nullptr);
    QQuickItem* shortRow = item("host.shortRow");
    QQuickItem* longRow = item("host.longRow");
    // At a content width of 520 the short row's label and value fit on one line, while the long
    // row's do not and are stacked.
    EXPECT_TRUE(shortRow->property("sideBySide").toBool());
    EXPECT_FALSE(longRow->property("sideBySide").toBool());
    QQuickItem* value = harness.findItem(QStringLiteral("mac.admin.labeledRow.value"));
    ASSERT_NE(value, nullptr);
    // Looks at direct children alone, so the value found belongs to this row; the name is shared
    // by the values of the other rows.
    const QList<QQuickItem*> values = [&] {
        QList<QQuickItem*> found;
        for (QQuickItem* child : longRow->childItems()) {
            if (child->objectName() == QStringLiteral("mac.admin.labeledRow.value")) {
                found << child;
            }
        }
        return found;
    }();
    ASSERT_EQ(values.size(), 1);
    // Stacked, the value wraps to more than one line instead of being cut.
    EXPECT_GT(values[0]->height(), 2 * shortRow->height() - 1);
    EXPECT_EQ(values[0]->width(), longRow->width());

    const std::pair<const char*, const char*> sections[] = {
        {"library", "Library"}, {"activity", "Activity"}, {"people", "People"}, {"system", "System"}};
    for (const auto& [section, title] : sections) {
        // The temporary string lives until the end of the statement, and item() makes its QString
        // from it within that time.
        QQuickItem* card = item((std::string("host.section.") + section).c_str());
        ASSERT_NE(card, nullptr) << section;
        EXPECT_EQ(card->property("sectionTitle").toString(), QString::fromLatin1(title));
        // A full card is at least 240 by 100. The compact form, checked further down, lies between
        // 54 and 100 high, so the two cannot be confused.
        EXPECT_GE(card->width(), 240);
        EXPECT_GE(card->height(), 100);
        EXPECT_TRUE(SymbolIcon::names().contains(card->property("systemImage").toString())) << section;
    }
    EXPECT_EQ(item("host.section.library")->property("summary").toString(),
              QStringLiteral("Downloads, requests, shows and sources"));
    QQuickItem* compact = item("host.compactSection");
    EXPECT_GE(compact->height(), 54);
    EXPECT_LT(compact->height(), 100);

    // A click on the tint, away from the texts, runs the action; Tab focuses, Space and Return press.
    QQuickItem* people = item("host.section.people");
    // Aims 6 pixels inside the bottom trailing corner, where there is no text, to show that the
    // whole card takes the click. The point is mapped to the scene because the event goes to the
    // window.
    QTest::mouseClick(&harness.view(), Qt::LeftButton, {},
                      people->mapToScene(QPointF(people->width() - 6, people->height() - 6)).toPoint());
    EXPECT_EQ(root()->property("lastClicked").toString(), QStringLiteral("people"));
    // Focus starts on the library card, so one Tab reaches activity and the next one people. The
    // order of the cards in the host is therefore part of what is tested.
    item("host.section.library")->forceActiveFocus(Qt::TabFocusReason);
    harness.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(item("host.section.activity")->hasActiveFocus());
    harness.pressKey(Qt::Key_Space);
    EXPECT_EQ(root()->property("lastClicked").toString(), QStringLiteral("activity"));
    harness.pressKey(Qt::Key_Tab);
    harness.pressKey(Qt::Key_Return);
    EXPECT_EQ(root()->property("lastClicked").toString(), QStringLiteral("people"));
    // One mouse click and two key presses, Space and Return, make 3. A key that fired twice, or on
    // press and release, would raise the count.
    EXPECT_EQ(root()->property("clicks").toInt(), 3);
    harness.grab(QStringLiteral("admin-cards"));

    // Rows follow their width both ways: side by side, the value ends at the row's trailing edge
    // on one line; stacked, it takes the row's width below the label.
    const auto valueOf = [](QQuickItem* row) -> QQuickItem* {
        for (QQuickItem* child : row->childItems()) {
            if (child->objectName() == QStringLiteral("mac.admin.labeledRow.value")) {
                return child;
            }
        }
        return nullptr;
    };
    // Says whether a row has finished moving to the wanted form. The sideBySide flag alone is not
    // enough, since the geometry can follow later: one line with the value at the trailing edge,
    // or the value at x 0, full width, below the label.
    const auto settled = [&](QQuickItem* row, bool sideBySide) {
        QQuickItem* rowValue = valueOf(row);
        if (!rowValue || row->property("sideBySide").toBool() != sideBySide) {
            return false;
        }
        return sideBySide ? rowValue->x() + rowValue->width() == row->width() && row->height() < 2 * rowValue->implicitHeight()
                          : rowValue->x() == 0 && rowValue->width() == row->width() && rowValue->y() > 0;
    };
    // The widths go back and forth twice, so a row has to unstack again after being stacked; a
    // layout that depends on its own earlier result would stick in one form. The short row stays
    // side by side throughout.
    const struct {
        double width;
        bool longSideBySide;
    } widths[] = {{2000, true}, {520, false}, {2000, true}, {520, false}};
    for (const auto& c : widths) {
        root()->setProperty("contentWidth", c.width);
        EXPECT_TRUE(QuickTest::waitFor([&] { return settled(shortRow, true) && settled(longRow, c.longSideBySide); }))
            << "at " << c.width << ": the long row " << (longRow->property("sideBySide").toBool() ? "side by side" : "stacked")
            << ", " << longRow->height() << " high";
    }
}

// Four host rows cover the ways a leading element is chosen: a poster source, a poster path, a
// symbol, and neither.
TEST_F(AdminComponents, NavigationRowsChooseTheirLeadingElementAndAreOneButton)
{
    ASSERT_NE(load(QStringLiteral("rows"), {{QStringLiteral("contentWidth"), 420}}), nullptr);
    const std::pair<const char*, const char*> leading[] = {
        {"host.row.source", "poster"}, {"host.row.path", "poster"}, {"host.row.symbol", "symbol"}, {"host.row.plain", "none"}};
    for (const auto& [name, expected] : leading) {
        QQuickItem* row = item(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->property("leading").toString(), QString::fromLatin1(expected)) << name;
    }
    // Texts are plain and wrap.
    QQuickItem* symbolRow = item("host.row.symbol");
    QQuickItem* title = nullptr;
    // Searches the row's whole object tree, since the title sits deeper than its direct children.
    // The title is set to text with tags and a %1, which must appear as typed.
    for (QQuickItem* candidate : symbolRow->findChildren<QQuickItem*>()) {
        if (candidate->objectName() == QStringLiteral("mac.admin.row.title")) {
            title = candidate;
        }
    }
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("<b>Ada</b> Lovelace %1"));
    EXPECT_GT(item("host.row.plain")->height(), item("host.row.symbol")->height() - 20);
    EXPECT_EQ(symbolRow->property("accent").value<QColor>(), QColor(25, 61, 143));

    // The whole row is the button: its empty middle clicks, Tab reaches it, Space presses it.
    QQuickItem* plain = item("host.row.path");
    // The point is 40 pixels from the trailing edge at half height, away from the texts, so the
    // click lands on the row itself.
    QTest::mouseClick(&harness.view(), Qt::LeftButton, {},
                      plain->mapToScene(QPointF(plain->width() - 40, plain->height() / 2)).toPoint());
    EXPECT_EQ(root()->property("lastClicked").toString(), QStringLiteral("path"));
    item("host.row.source")->forceActiveFocus(Qt::TabFocusReason);
    // Two Tabs lead from the source row over the path row to the symbol row. That works only if a
    // row is a single focus stop; a second one inside a row would leave the focus short of the
    // target.
    harness.pressKey(Qt::Key_Tab);
    harness.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(symbolRow->hasActiveFocus());
    harness.pressKey(Qt::Key_Space);
    EXPECT_EQ(root()->property("lastClicked").toString(), QStringLiteral("symbol"));
    harness.grab(QStringLiteral("admin-rows-light"));

    // A dark palette takes the system blue.
    const QPalette light = QGuiApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    // The palette belongs to the whole application, so the light one is set back below. The accent
    // has to follow the change in a row that is already built.
    QGuiApplication::setPalette(dark);
    QuickTest::pumpEvents();
    EXPECT_NE(symbolRow->property("accent").value<QColor>(), QColor(25, 61, 143));
    harness.grab(QStringLiteral("admin-rows-dark"));
    QGuiApplication::setPalette(light);
}

TEST_F(AdminComponents, ARowThatChangesItsLeadingElementKeepsWhatItBuiltAndShowsOnlyOne)
{
    // What a list's reuse does to a row: another item with a poster, then one without.
    ASSERT_NE(load(QStringLiteral("rows"), {{QStringLiteral("contentWidth"), 420}}), nullptr);
    QQuickItem* row = item("host.row.symbol");
    ASSERT_NE(row, nullptr);
    // Searches afresh on each call, so it gives the part the row holds now, or null if none was
    // built.
    const auto part = [row](const char* name) -> QQuickItem* {
        for (QQuickItem* candidate : row->findChildren<QQuickItem*>()) {
            if (candidate->objectName() == QString::fromLatin1(name)) {
                return candidate;
            }
        }
        return nullptr;
    };
    // A QPointer turns null when its object is destroyed. That is how the test can tell a symbol
    // that was hidden and shown again from one that was thrown away and rebuilt.
    const QPointer<QQuickItem> symbol = part("mac.admin.row.symbol");
    ASSERT_NE(symbol, nullptr);
    // A row that starts with a symbol has no poster yet; it is built when the first path arrives.
    EXPECT_EQ(part("mac.admin.row.poster"), nullptr);

    row->setProperty("posterPath", QStringLiteral("/first.jpg"));
    QuickTest::pumpEvents();
    const QPointer<QQuickItem> poster = part("mac.admin.row.poster");
    ASSERT_NE(poster, nullptr);
    EXPECT_TRUE(poster->isVisible());
    EXPECT_FALSE(symbol->isVisible());
    EXPECT_EQ(poster->property("displayedPath").toString(), QStringLiteral("/first.jpg"));

    // The hidden poster lets its picture go; the symbol shows again, the same one.
    row->setProperty("posterPath", QString());
    QuickTest::pumpEvents();
    // Both parts must have survived the change, which the guarded pointers show before they are
    // used.
    ASSERT_FALSE(poster.isNull());
    ASSERT_FALSE(symbol.isNull());
    EXPECT_FALSE(poster->isVisible());
    EXPECT_TRUE(symbol->isVisible());
    EXPECT_EQ(poster->property("displayedPath").toString(), QString());

    // The next poster is shown by the poster already built.
    row->setProperty("posterPath", QStringLiteral("/second.jpg"));
    QuickTest::pumpEvents();
    // Comparing addresses proves reuse: the second path goes into the poster that was built for
    // the first.
    EXPECT_EQ(part("mac.admin.row.poster"), poster.data());
    EXPECT_TRUE(poster->isVisible());
    EXPECT_FALSE(symbol->isVisible());
    EXPECT_EQ(poster->property("displayedPath").toString(), QStringLiteral("/second.jpg"));
    // Laid out as a row that only ever had a poster: the title beside it.
    EXPECT_TRUE(QuickTest::waitFor([&] {
        // The title starts 12 pixels after the poster's trailing edge. Polled, because the layout
        // settles after the change of the leading element.
        return part("mac.admin.row.title")->mapToItem(row, QPointF(0, 0)).x()
               == poster->mapToItem(row, QPointF(poster->width(), 0)).x() + 12;
    }));
}

// Formatting a large record is costly, so the viewer counts how often it does so, and the test
// follows that count through opening, resizing and copying.
TEST_F(AdminComponents, DiagnosticsFormatOnlyWhenOpenAndCopyEverything)
{
    QVariantMap record{{QStringLiteral("zeta"), 1}, {QStringLiteral("link"), QStringLiteral("https://a/b")},
                       {QStringLiteral("nested"), QVariantMap{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}}},
                       {QStringLiteral("when"), QDateTime(QDate(2024, 3, 15), QTime(0, 0), Qt::UTC)}};
    ASSERT_NE(load(QStringLiteral("diagnostics"), {{QStringLiteral("record"), record}}), nullptr);
    QQuickItem* viewer = item("host.diagnostics");
    auto* text = qvariant_cast<AdminDiagnosticsText*>(viewer->property("diagnostics"));
    ASSERT_NE(text, nullptr);
    // The record is there but the viewer is closed: nothing may have been formatted, and there is
    // no Copy button either.
    EXPECT_EQ(text->formatCount(), 0);
    EXPECT_EQ(item("mac.admin.diagnostics.copy"), nullptr);
    harness.click(item("mac.admin.diagnostics.disclosure"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return item("mac.admin.diagnostics.copy") != nullptr; }));
    EXPECT_EQ(text->formatCount(), 1);
    const QString shown = item("mac.admin.diagnostics.text")->property("text").toString();
    EXPECT_EQ(shown, QStringLiteral("{\n    \"link\": \"https://a/b\",\n    \"nested\": {\n        \"a\": 1,\n        \"b\": 2\n"
                                    "    },\n    \"when\": \"2024-03-15T00:00:00Z\",\n    \"zeta\": 1\n}"));
    harness.grab(QStringLiteral("admin-diagnostics"));
    // Redraws and copies format nothing again.
    viewer->setWidth(viewer->width() - 100);
    QuickTest::pumpEvents();
    // Known text is put on the clipboard first, so that a Copy that did nothing could not pass on
    // an earlier content.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    harness.click(item("mac.admin.diagnostics.copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
    EXPECT_EQ(text->formatCount(), 1);

    // A value JSON cannot hold reads "Not recorded", and Copy copies that.
    root()->setProperty("record", QVariantMap{{QStringLiteral("rate"), nan}});
    // The record changes while the viewer is open, so the text must follow without closing and
    // opening it again.
    QuickTest::pumpEvents();
    EXPECT_EQ(item("mac.admin.diagnostics.text")->property("text").toString(), QStringLiteral("Not recorded"));
    harness.click(item("mac.admin.diagnostics.copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Not recorded"));

    // A huge record: at most 1 MiB is laid out, with a note; Copy has all of it.
    QVariantList lines;
    // The fixed words of a line alone are 63 characters, and 40,000 lines of them make 2,520,000
    // bytes, already more than the 2,097,152 the check below asks for.
    for (int index = 0; index < 40'000; ++index) {
        lines << QStringLiteral("error context line %1 with some more words to make it long enough").arg(index);
    }
    root()->setProperty("record", QVariantMap{{QStringLiteral("context"), lines}});
    QuickTest::pumpEvents();
    const QString full = text->fullText();
    EXPECT_GT(full.toUtf8().size(), 2 * 1024 * 1024);
    const QString laidOut = item("mac.admin.diagnostics.text")->property("text").toString();
    // Sizes are compared in UTF-8 bytes, because the limit is one of bytes; QString::size() would
    // count UTF-16 units.
    EXPECT_LE(laidOut.toUtf8().size(), 1024 * 1024);
    // What is laid out has to be the beginning of the full text, unchanged, with the note about
    // the rest kept in a separate item.
    EXPECT_TRUE(full.startsWith(laidOut));
    EXPECT_TRUE(harness.isShown(QStringLiteral("mac.admin.diagnostics.omitted")));
    harness.click(item("mac.admin.diagnostics.copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), full);
}

// The presentation sets a value for some fields and leaves others out, and the panel has to follow
// it field by field.
TEST_F(AdminComponents, AcquisitionPanelDrawsOnlyWhatThePresentationHolds)
{
    MediaRequestAcquisitionPresentation presentation;
    presentation.stageText = "Downloading";
    presentation.progress = 0.42;
    // Set together with a progress of 0.42 to show that a known fraction wins: the overall
    // progress is expected as a bar.
    presentation.showsIndeterminateProgress = true;
    presentation.attemptText = "Attempt 2 of 5";
    presentation.retryText = "Retrying in 30 s";
    presentation.metrics = {{MediaRequestProgressMetric::Kind::items, "Episodes", 3, 10, 0.3}};
    // The first download has no fraction and its flag set, so it runs indeterminate. The second
    // has a NaN fraction and the flag off, so it draws nothing, while its texts remain.
    presentation.downloads = {{"d1", "Lost S01E01", "Queued", std::nullopt, std::nullopt, true},
                              {"d2", "Lost S01E02", "Stalled", "No peers", nan, false}};
    ASSERT_NE(load(QStringLiteral("acquisition"), {{QStringLiteral("presentation"), adminAcquisitionValue(presentation)}}), nullptr);
    QQuickItem* overall = item("mac.admin.acquisition.overall");
    ASSERT_NE(overall, nullptr);
    EXPECT_EQ(overall->property("kind").toString(), QStringLiteral("bar"));
    EXPECT_EQ(item("mac.admin.acquisition.detail.0")->property("text").toString(), QStringLiteral("Attempt 2 of 5"));
    EXPECT_EQ(item("mac.admin.acquisition.detail.1")->property("text").toString(), QStringLiteral("Retrying in 30 s"));
    // The detail lines are numbered without gaps in the order they are present. With just the
    // attempt and the retry text set, there is no third one.
    EXPECT_EQ(item("mac.admin.acquisition.detail.2"), nullptr);
    EXPECT_EQ(item("mac.admin.acquisition.count")->property("text").toString(), QStringLiteral("3 / 10"));
    QQuickItem* first = item("mac.admin.acquisition.download.d1");
    QQuickItem* second = item("mac.admin.acquisition.download.d2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The progress item has no name of its own, so it is recognised as the child that has both a
    // "kind" and an "indeterminate" property.
    const auto progressOf = [](QQuickItem* block) {
        for (QQuickItem* child : block->childItems()) {
            if (child->property("kind").isValid() && child->property("indeterminate").isValid()) {
                return child->property("kind").toString();
            }
        }
        return QString();
    };
    EXPECT_EQ(progressOf(first), QStringLiteral("indeterminate"));
    // A NaN fraction draws no bar.
    EXPECT_EQ(progressOf(second), QStringLiteral("none"));
    harness.grab(QStringLiteral("admin-acquisition"));

    presentation = {};
    presentation.stageText = "Searching";
    root()->setProperty("presentation", adminAcquisitionValue(presentation));
    QuickTest::pumpEvents();
    // The same item is asked again after the change, so the panel updates in place and hides the
    // progress when there is none.
    EXPECT_EQ(overall->property("kind").toString(), QStringLiteral("none"));
    EXPECT_FALSE(overall->isVisible());
}

TEST_F(AdminComponents, BarChartDrawsCountsToScaleInEitherPalette)
{
    // The largest value, 40, sets the scale. The others cover a plain share, a share too small to
    // see, a negative count and a NaN, and one label looks like markup.
    const QVariantList entries{QVariantMap{{QStringLiteral("label"), QStringLiteral("Mon")}, {QStringLiteral("value"), 40}},
                               QVariantMap{{QStringLiteral("label"), QStringLiteral("<i>Tue</i>")}, {QStringLiteral("value"), 10}},
                               QVariantMap{{QStringLiteral("label"), QStringLiteral("Wed")}, {QStringLiteral("value"), 0.001}},
                               QVariantMap{{QStringLiteral("label"), QStringLiteral("Thu")}, {QStringLiteral("value"), -5}},
                               QVariantMap{{QStringLiteral("label"), QStringLiteral("Fri")}, {QStringLiteral("value"), nan}}};
    ASSERT_NE(load(QStringLiteral("chart"), {{QStringLiteral("entries"), entries}}), nullptr);
    QQuickItem* full = item("mac.admin.chart.bar.0");
    ASSERT_NE(full, nullptr);
    const double fullWidth = full->parentItem()->width();
    EXPECT_EQ(full->width(), fullWidth);
    // 10 of 40 is a quarter of the track. The next entry, 0.001, would be far below a pixel and is
    // drawn 2 wide; -5 gets no width, and NaN has its bar hidden.
    EXPECT_DOUBLE_EQ(item("mac.admin.chart.bar.1")->width(), fullWidth / 4);
    EXPECT_EQ(item("mac.admin.chart.bar.2")->width(), 2);
    EXPECT_EQ(item("mac.admin.chart.bar.3")->width(), 0);
    EXPECT_FALSE(item("mac.admin.chart.bar.4")->isVisible());
    // The accessible name is built from the label as typed and the number, so the tags are kept.
    EXPECT_EQ(item("mac.admin.chart.row.1")->property("accessibleName").toString(), QStringLiteral("<i>Tue</i>: 10"));
    EXPECT_EQ(item("mac.admin.chart.row.2")->property("accessibleName").toString(), QStringLiteral("Wed: 0.001"));
    harness.grab(QStringLiteral("admin-chart-light"));
    const QPalette light = QGuiApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(45, 45, 45));
    QGuiApplication::setPalette(dark);
    QuickTest::pumpEvents();
    harness.grab(QStringLiteral("admin-chart-dark"));
    // Put back for the tests that follow, since the palette is set for the whole application.
    QGuiApplication::setPalette(light);
}

TEST(AdminConsoleSymbols, EverySymbolTheConsoleNamesHasADrawing)
{
    // The console refers to symbols by name, so a name without a drawing would go unnoticed when
    // building; this list has to grow with the names in use.
    for (const char* name : {"film", "tray", "exclamationmark.triangle", "chevron.right", "chevron.down", "doc.on.doc",
                             "books.vertical", "waveform.path.ecg", "person.2", "server.rack"}) {
        EXPECT_TRUE(SymbolIcon::names().contains(QString::fromLatin1(name))) << name;
    }
}

TEST(AdminConsoleSources, PicturesGoOnlyThroughTheArtworkView)
{
    // The QML is read from the resources built into the program, so the check needs no source
    // folder at run time.
    QDirIterator files(QStringLiteral(":/qt/qml/Vantrel/Desktop/qml"), {QStringLiteral("MacAdmin*.qml")});
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // Matches an Image block in which "source" occurs before the first closing brace, across
        // line breaks too. Type names that end in "Image" match as well.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("Image\\s*\\{[^}]*source")))) << file.fileName().toStdString();
        ++read;
    }
    // Guards against a check that passes because it read nothing, for instance after the folder or
    // the name pattern has changed.
    EXPECT_GE(read, 10);
}

/// A catalogue server whose library movies each have one poster, "/p-<id>.jpg"; it counts the
/// lookups per movie and the most it answered at once.
struct PosterServer {
    // Guards the lookups, which handler threads write while the test reads them. The two counters
    // are atomic and need no lock.
    std::mutex mutex;
    std::map<std::string, int> lookups;
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};
    // Last, so that it goes first: its handler threads use the members above until it stops.
    Testing::FakeServer api;

    PosterServer()
    {
        // A handler for all requests without a scripted reply, so the server can answer for any
        // movie id. Whatever is not a GET below the movies path gets a 404.
        api.onUnmatched([this](const Testing::RecordedRequest& request) {
            const std::string prefix = "/api/movies/";
            if (request.method != "GET" || !request.path.starts_with(prefix)) {
                return Testing::ScriptedReply::withStatus(404);
            }
            const std::string id = request.path.substr(prefix.size());
            {
                // Held for the count alone. If the lock were kept during the pause below, requests
                // would queue up behind it, and the most running at once would never rise above
                // one.
                std::lock_guard lock(mutex);
                ++lookups[id];
            }
            const int now = ++running;
            int most = mostRunning.load();
            // Raises the maximum without a lock. When another thread changed it first, the
            // exchange fails and loads the new value into "most", and the loop tries again or
            // stops: with now at 3 and most at 1 it writes 3, unless 3 or more is there already.
            while (now > most && !mostRunning.compare_exchange_weak(most, now)) {
            }
            // Keeps the request open for a while, so that others sent at the same time overlap
            // with it and are counted.
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            --running;
            // The poster's path contains the id asked for, so a picture shown on the wrong row can
            // be told from the right one.
            return Testing::ScriptedReply::json(
                R"({"id":")" + id +
                R"(","title":"T","hlsRoot":"r","videoVariants":[],"audioTracks":[],"subtitles":[],"tmdb":{"core":{"tmdbID":1},)"
                R"("locales":[],"images":[{"kind":"poster","filePath":"/p-)" +
                id + R"(.jpg"}],"videos":[],"credits":[],"altTitles":[],"releases":[],"keywords":[],"related":[]}})");
        });
    }
    // Returns a copy made under the lock, so callers can loop over it while the server goes on
    // counting.
    std::map<std::string, int> asked()
    {
        std::lock_guard lock(mutex);
        return lookups;
    }
};

std::string movieUUID(int index)
{
    // A UUID is 36 characters, and the 37th is the closing null. The index fills the last group,
    // so 7 ends in "000000000007"; it must not be negative, since a sign would spoil the form.
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", index);
    return text;
}

// Adds the poster server and a real catalogue repository to the component fixture. The order of
// the members matters: makeRepository() reads the server's address and fills the factory, so both
// must exist before the repository is initialised.
struct AdminPosters : AdminComponents {
    PosterServer server;
    std::optional<NetworkFactory> factory;
    std::shared_ptr<RemoteCatalogRepository> repository = makeRepository();

    // The client has no account behind it and talks to the fake server over the loopback
    // transport, so the lookups pass through the real networking code.
    std::shared_ptr<RemoteCatalogRepository> makeRepository()
    {
        NetworkFactory::Dependencies network;
        network.applicationTransport = Testing::loopbackApplicationTransport();
        network.logger = std::make_shared<AccountTesting::RecordingLogger>();
        factory.emplace(APIConfiguration(URL(server.api.baseURL())), std::move(network));
        return std::make_shared<RemoteCatalogRepository>(factory->makeUnauthenticatedClient(), nullptr, std::nullopt,
                                                         AccountTesting::plainDecoder(), AccountTesting::plainDecoder());
    }
    // Call after load(), which sets the environment. Until then there is nowhere to put the
    // configuration and the repository that the posters need.
    void installConsole()
    {
        // Emitted by hand, because the loader follows the application's state and an earlier test
        // may have left it inactive.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        environment->setApiConfiguration(APIConfiguration(URL(server.api.baseURL()), std::nullopt, "en_US"));
        // Replaces the catalogue repository alone and leaves the other dependencies at their
        // defaults.
        auto context = Architecture::DependencyContext().overriding(
            [&](Architecture::DependencyValues& values) { values.set<CatalogRepositoryKey>(repository); });
        environment->setAdminContext(std::make_shared<const Architecture::DependencyContext>(std::move(context)));
    }
};

TEST_F(AdminPosters, PostersBuiltAtOnceAllLoadEachFetchedOnce)
{
    QStringList ids;
    for (int index = 0; index < 100; ++index) {
        ids << QString::fromStdString(movieUUID(index));
    }
    harness.view().resize(1400, 900);
    ASSERT_NE(load(QStringLiteral("posters")), nullptr);
    // Done before the poster ids are set, so that the posters find their repository as soon as
    // they are built.
    installConsole();
    // More posters than the loader keeps pending: the refused ones ask again once there is room.
    root()->setProperty("posterIds", ids);
    ASSERT_TRUE(QuickTest::waitFor(
        [&] {
            // Succeeds when none of the hundred posters still has an empty path. A poster that was
            // refused and never asked again would hold the wait until its 30 seconds are over.
            for (const QString& id : ids) {
                if (item(("poster." + id).toUtf8().constData())->property("displayedPath").toString().isEmpty()) {
                    return false;
                }
            }
            return true;
        },
        std::chrono::seconds(30)));
    // One sample from the middle, index 7, must show the path of its own id, so the answers were
    // not mixed up between posters.
    EXPECT_EQ(item(("poster." + ids[7]).toUtf8().constData())->property("displayedPath").toString(),
              QStringLiteral("/p-") + ids[7] + QStringLiteral(".jpg"));
    const auto asked = server.asked();
    EXPECT_EQ(asked.size(), 100u);
    // Asking again after a refusal must not turn into a second request: each of the hundred ids
    // was looked up once.
    for (const auto& [id, count] : asked) {
        EXPECT_EQ(count, 1) << id;
    }
    // The bound is the number of fetches the loader runs at once, measured at the server.
    EXPECT_LE(server.mostRunning.load(), 3);
}

// Two hundred rows over a hundred titles, two rows to a title. Starting at 0 gives row ids 0 to
// 199 and titles 0 to 99; starting at 100 gives row ids 200 to 399 and titles 100 to 199, so the
// two sets share neither.
std::vector<Row> titleRows(int firstTitle)
{
    std::vector<Row> rows;
    for (int index = 0; index < 200; ++index) {
        // The integer division pairs the rows: indexes 0 and 1 both give title 0, 2 and 3 give
        // title 1.
        const int title = firstTitle + index / 2;
        rows.push_back({std::to_string(firstTitle * 2 + index), "Title " + std::to_string(title), "libraryMovie", movieUUID(title)});
    }
    return rows;
}

// Follows one page through a full scroll, a return to the top, and a change of titles interrupted
// by the application going inactive. The lookup counts add up across these steps, so their order
// is fixed.
TEST_F(AdminPosters, AConsolePageLooksEachTitleUpOnceAndStopsWhileTheApplicationIsInactive)
{
    model.setRows(titleRows(0));
    harness.view().resize(900, 700);
    ASSERT_NE(load(QStringLiteral("page")), nullptr);
    installConsole();
    QQuickItem* view = list();
    // The posters of the rows in sight: their paths, or why there is none.
    const auto posterOf = [&](QQuickItem* row) -> QString {
        // A poster is recognised by its "displayedPath" property. An empty result means that it
        // has no picture yet, while the text in angle brackets means that the row has no poster
        // item.
        for (QQuickItem* child : row->findChildren<QQuickItem*>()) {
            if (child->property("displayedPath").isValid()) {
                return child->property("displayedPath").toString();
            }
        }
        return QStringLiteral("<no poster>");
    };
    const auto rowsInSight = [&] {
        std::vector<QQuickItem*> rows;
        for (QQuickItem* holder : qvariant_cast<QQuickItem*>(view->property("contentItem"))->childItems()) {
            for (QQuickItem* row : holder->childItems()) {
                // The row's top edge in the list's own coordinates. A row counts when any part of
                // it lies between the edges of the list, so rows built in advance outside the view
                // are not waited for.
                const double y = row->mapToItem(view, QPointF(0, 0)).y();
                if (holder->isVisible() && row->objectName().startsWith(QStringLiteral("row.")) && y + row->height() > 0 &&
                    y < view->height()) {
                    rows.push_back(row);
                }
            }
        }
        return rows;
    };
    const auto allInSightLoaded = [&] {
        const auto rows = rowsInSight();
        // all_of is true for an empty range, so without the first check the wait would succeed
        // before a single row was built.
        return !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](QQuickItem* row) {
            const QString path = posterOf(row);
            return !path.isEmpty() && !path.startsWith('<');
        });
    };

    // Down the page a screen at a time, each screen's posters in before the next: two rows per
    // title, one lookup per title, at most three at once.
    ASSERT_TRUE(QuickTest::waitFor(allInSightLoaded));
    // Row 1 is the second row of title 0, so its poster must show that title's path although one
    // lookup served both rows.
    EXPECT_EQ(posterOf(item("row.1")), QStringLiteral("/p-") + QString::fromStdString(movieUUID(0)) + QStringLiteral(".jpg"));
    harness.grab(QStringLiteral("admin-page-posters"));
    // Moves on by the height of the view until the last row is built. The limit of 100 steps keeps
    // a list that does not move from looping for ever.
    for (int step = 0; step < 100 && item("row.199") == nullptr; ++step) {
        view->setProperty("contentY", view->property("contentY").toDouble() + view->height());
        ASSERT_TRUE(QuickTest::waitFor(allInSightLoaded)) << step;
    }
    // All hundred titles came into sight on the way down, so a hundred different ids must have
    // been asked for before the counts are checked.
    ASSERT_TRUE(QuickTest::waitFor([&] { return server.asked().size() == 100; })) << server.asked().size();
    for (const auto& [id, count] : server.asked()) {
        EXPECT_EQ(count, 1) << id;
    }
    EXPECT_LE(server.mostRunning.load(), 3);
    // Back to the top within the cache's lifetime: nothing is asked again.
    view->setProperty("contentY", top());
    ASSERT_TRUE(QuickTest::waitFor(allInSightLoaded));
    // A condition that is never true makes this a pause of 200 milliseconds in which events still
    // run, so that an unwanted second lookup has time to arrive.
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
    for (const auto& [id, count] : server.asked()) {
        EXPECT_EQ(count, 1) << id;
    }

    // Other titles, and the application made inactive while they load: nothing stays asked for;
    // active again, the posters in sight load.
    model.setRows(titleRows(100));
    // More than the hundred ids of the first part means that at least one new title is being
    // fetched, so the change to inactive falls into the loading.
    ASSERT_TRUE(QuickTest::waitFor([&] { return server.asked().size() > 100; }));
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(QuickTest::waitFor([&] {
        // Asks the shared loader itself, because the server cannot show what is still waiting.
        // Both the wanted fetches and the running ones must drop to 0.
        const auto counts = Architecture::blockingWait(AdminPosterLoader::shared()->counts());
        return counts.flights == 0 && counts.running == 0;
    }));
    // A look-up that had left before the loader stopped can still reach the server, at most
    // one per fetch it runs at once (3); a loader that kept loading would ask for many more.
    const std::size_t askedWhileInactive = server.asked().size();
    // Gives a loader that had not stopped time to send more requests before the count is compared.
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_LE(server.asked().size(), askedWhileInactive + 3);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Neither the model nor the scroll position was touched since, so the change back to active
    // alone has to make the posters in sight ask again.
    ASSERT_TRUE(QuickTest::waitFor(allInSightLoaded));
}

} // namespace
} // namespace Vantrel::Desktop
