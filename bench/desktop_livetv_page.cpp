// The live-TV page in the real library window over the loopback live-TV server, with the real
// model, adapter and artwork pipeline; channel logos come from a loopback server in a child
// process of its own (96 × 96 PNGs). Each figure against a reference in the same run:
// - a bucket's row clicked to the frame showing its first 50 rows (the request, decoding, the
//   model, the adapter's list, the page's layout and the frame) against the same page fetched
//   through the same repository and client into a bare ListView of channel rows and drawn;
//   beside it, noted only, the click to the frame when the server answers all 870 channels in
//   one reply;
// - page 18's answer to the frame showing its rows (the reply is held at the server until the
//   page, scrolled to its end, has asked for it and settled; timed from its release) against
//   the bare ListView, scrolled to its end, given the same 50 rows after 850; the bare list has
//   as much space below its last row as the page has below its list while the page is asked
//   for (the loading indicator, the spacing and the page's margin), so both build the rows
//   that appear there;
// - the mean time of one scroll step of 240 points with its frame over the 870 rows, against
//   the bare ListView of the same rows (both after one pass that lets the logos load), placed
//   where the page's scroll view stands, its rows as wide as the page's and reused as the
//   page's are;
// - typing 20 characters into the search field over 870 loaded channels: the main thread's CPU
//   time per key, from the key's press to its frame, against a bare TextField.
// The bare rows draw what the page's rows show in this state (card, logo, name, programme and
// time lines when there are some, availability, why Play is disabled, and under them the
// disabled Play's panel, symbol and title and the other two buttons' squares and symbols) with
// plain items, each row as tall as its lines and 10 from the next, as the page's are.

// The live-TV model's `slots` member meets Qt's keyword macro: the adapter's header undefines
// it, and must come before the model's header.
#include "desktop/screens/LiveTVScreen.h"

#include "PlayedLiveTV.h"
#include "played_window_paging.h"
#include "poster_children.h"

#include "client/app/LiveTVDependencyKeys.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "desktop/screens/LiveTVPageRules.h"
#include "desktop/views/SymbolIcon.h"

#include <QtCore/QBuffer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtQuick/QQuickImageProvider>
#include <QtQuick/QQuickView>

#include <benchmark/benchmark.h>

#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

PlayedApplication* application = nullptr;
LiveTVServer* live = nullptr;
std::unique_ptr<QQuickView> bare;

/// The "--logos" child: serves "/logos/<n>.png" (a 96 × 96 picture, one of eight colours) on a
/// loopback port, which it prints first.
int serveLogos(char* argv0)
{
    std::vector<std::string> logos;
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int one = 1;
        char* arguments[] = {argv0, nullptr};
        QGuiApplication painting(one, arguments);
        for (int n = 0; n < 8; ++n) {
            QImage image(96, 96, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(n * 45, 160, 220));
            QPainter(&image).fillRect(24, 24, 48, 48, Qt::white);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            logos.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
    }
    httplib::Server server;
    server.Get(R"(/logos/(\d+)\.png)", [&logos](const httplib::Request& request, httplib::Response& response) {
        response.set_content(logos[static_cast<std::size_t>(std::atoi(request.matches[1].str().c_str()) % 8)], "image/png");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::printf("%d\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Runs events, the deletions they leave included, until none is left.
void settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// Runs events until `done`, polling; false after 30 s. Only for untimed waits on a state that
/// no signal of the main thread announces (a handler held at the server).
bool pollUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

/// An event loop that sleeps while no event is due, as the application's own loop does, until
/// what it waits for holds: `done` is read at the start and again each time the wait is woken.
/// A wait that polls instead (`processEvents` in a loop, which never sleeps) takes processor
/// time from the network thread and the loopback servers whose work is being timed.
class Wait {
public:
    /// Has `done` read again; from the main thread.
    void wake() { loop_.quit(); }

    /// Runs events until `done`; false after 30 s.
    bool until(const std::function<bool()>& done)
    {
        bool late = false;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop_, [this, &late] {
            late = true;
            loop_.quit();
        });
        limit.start(std::chrono::seconds(30));
        while (!done()) {
            if (late) {
                return false;
            }
            loop_.exec();
        }
        return true;
    }

private:
    QEventLoop loop_;
};

/// Runs events, asleep between them, until `done`, which is read at the start and after each
/// `changed` of `source`; false after 30 s.
template <typename Source, typename Signal>
bool runUntil(const Source* source, Signal changed, const std::function<bool()>& done)
{
    Wait wait;
    const QMetaObject::Connection woken = QObject::connect(source, changed, [&wait] { wait.wake(); });
    const bool held = wait.until(done);
    QObject::disconnect(woken);
    return held;
}

QQuickItem* page() { return application->item(QStringLiteral("mac.liveTV.root")); }
Desktop::LiveTVScreen* screen()
{
    QQuickItem* shown = page();
    return shown ? qobject_cast<Desktop::LiveTVScreen*>(shown->property("screen").value<QObject*>()) : nullptr;
}
int channelRows() { return screen()->channels()->rowCount(); }
/// The channel rows' count of `shown`: what the timed waits poll, so that they do not search
/// the window's item tree for the page on every pass.
int channelRows(Desktop::LiveTVScreen* shown) { return shown->channels()->rowCount(); }
QQuickItem* pageScroller() { return page()->property("flickable").value<QQuickItem*>(); }

/// Runs events, asleep between them, until the channel list of `shown` has `rows` rows.
bool runUntilChannelRows(Desktop::LiveTVScreen* shown, int rows)
{
    return runUntil(shown->channels(), &Desktop::IdListModelBase::countChanged, [shown, rows] { return channelRows(shown) == rows; });
}

/// The live-TV page in the window, on the countries section's first country, its bucket shown.
bool showBucket()
{
    if (!page()) {
        application->state().window()->submitAction(
            {MacWindowAction::SelectDestination{AppRootDestination::liveTV, std::nullopt}});
        if (!QuickTest::waitFor([] { return screen() && channelRows() > 0; }, std::chrono::seconds(20))) {
            return false;
        }
    }
    Desktop::LiveTVScreen* shown = screen();
    if (shown->browserLevel() == QStringLiteral("channels")) {
        shown->clearSelectedCountryCategory();
    } else if (shown->browserLevel() != QStringLiteral("categories")) {
        shown->selectSection(QStringLiteral("countries"));
        const QString country = QStringLiteral("mac.liveTV.country.") + QString::fromStdString(upperText(liveCountryID(1)));
        if (!QuickTest::waitFor([&] { return application->item(country) != nullptr; }, std::chrono::seconds(20))) {
            return false;
        }
        application->clickOnPage(QStringLiteral("mac.liveTV.root"), application->item(country));
    }
    // The rows are built where the page shows them: back at its top once the bucket is listed.
    if (!QuickTest::waitFor([] { return screen()->browserLevel() == QStringLiteral("categories") && screen()->buckets()->rowCount() == 1; },
                            std::chrono::seconds(20))) {
        return false;
    }
    pageScroller()->setProperty("contentY", 0.0);
    application->window()->grabWindow();
    settle();
    const bool shownBucket = QuickTest::waitFor(
        [] {
            QQuickItem* bucket = application->item(QStringLiteral("mac.liveTV.bucket.news"));
            return bucket && bucket->isVisible();
        },
        std::chrono::seconds(20));
    return shownBucket;
}

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/// Where the first rows' time goes, summed over the timed runs of one side: from the start to
/// the bucket's request reaching the server, to the rows in the list's model, to the frame
/// drawn; and the main thread's processor time. The arrivals are read from the server's
/// record when reported, outside the timed (and counted) spans.
struct FirstRowsTimeline {
    std::vector<Clock::time_point> starts;
    double rows = 0;
    double frame = 0;
    double mainThread = 0;
    int runs = 0;

    void add(Clock::time_point start, Clock::time_point rowsIn, Clock::time_point drawn, double mainThreadSeconds)
    {
        starts.push_back(start);
        rows += millisecondsBetween(start, rowsIn);
        frame += millisecondsBetween(start, drawn);
        mainThread += mainThreadSeconds * 1000;
        ++runs;
    }

    void report(benchmark::State& state) const
    {
        const double n = std::max(1, runs);
        double request = 0;
        for (const Clock::time_point start : starts) {
            request += firstBucketRequest(start);
        }
        state.counters["requestMs"] = request / n;
        state.counters["rowsMs"] = rows / n;
        state.counters["frameMs"] = frame / n;
        state.counters["mainThreadMs"] = mainThread / n;
    }

    /// Milliseconds from `start` to the first request for the bucket's channels that reached
    /// the server after it.
    static double firstBucketRequest(Clock::time_point start)
    {
        std::optional<Clock::time_point> first;
        for (const Testing::RecordedRequest& request : application->server.requests()) {
            if (request.method == "GET" && request.path.ends_with("/categories/news/channels") && request.receivedAt >= start &&
                (!first || request.receivedAt < *first)) {
                first = request.receivedAt;
            }
        }
        return first ? millisecondsBetween(start, *first) : -1;
    }
};

/// Clicks the bucket's row; the seconds until the frame shows `rows` channels, or -1. Not
/// inlined, so that an instruction count can be limited to it (`--toggle-collect='*clickBucket*'`
/// with `--benchmark_filter=BM_BucketRowToFirstRows`).
__attribute__((noinline)) double clickBucket(int rows, FirstRowsTimeline* timeline = nullptr)
{
    QQuickItem* bucket = application->item(QStringLiteral("mac.liveTV.bucket.news"));
    Desktop::LiveTVScreen* shown = screen();
    const double cpuStart = threadSeconds();
    const auto start = Clock::now();
    application->click(bucket);
    if (!runUntilChannelRows(shown, rows)) {
        return -1;
    }
    const auto rowsIn = Clock::now();
    benchmark::DoNotOptimize(application->window()->grabWindow());
    const auto drawn = Clock::now();
    if (timeline) {
        timeline->add(start, rowsIn, drawn, threadSeconds() - cpuStart);
    }
    return std::chrono::duration<double>(drawn - start).count();
}

void timeBucketClick(benchmark::State& state, bool unpaged)
{
    live->unpagedBucket = unpaged;
    FirstRowsTimeline timeline;
    for (auto _ : state) {
        if (!showBucket()) {
            state.SkipWithError("the bucket did not show");
            break;
        }
        const double seconds = clickBucket(unpaged ? LiveTVServer::bucketChannels : 50, &timeline);
        if (seconds < 0) {
            state.SkipWithError("the bucket's channels did not show");
            break;
        }
        state.SetIterationTime(seconds);
    }
    timeline.report(state);
    live->unpagedBucket = false;
}

void BM_BucketRowToFirstRows(benchmark::State& state) { timeBucketClick(state, false); }
void BM_BucketRowToAllRowsUnpaged(benchmark::State& state) { timeBucketClick(state, true); }

/// A fetch of the bare side: its rows once it has ended, and the wait it wakes then. Shared
/// with the fetch's task, which may outlive a wait that gave up.
struct BareFetch {
    QVariantList rows;
    bool done = false;
    Wait* waiting = nullptr;
};

/// The bucket's page `number` of 50 through the composition's live-TV repository, as rows of
/// the bare list.
Architecture::Task<void> fetchBucketPage(int number, std::shared_ptr<BareFetch> fetch)
{
    const auto repository = application->model->featureEnvironment()->container.resolve<LiveTVRepositoryKey>();
    const LiveTVChannelPage fetched = co_await repository->fetchCountryCategoryChannels(
        *AccountCoding::parseUUID(liveCountryID(1)), "news", number, 50, std::nullopt);
    for (const LiveTVChannel& channel : fetched.items) {
        const std::string program = Desktop::LiveTVPage::programTitle(channel).value_or("");
        std::string range;
        if (channel.currentProgram) {
            range = Desktop::LiveTVPage::formattedProgramRange(*channel.currentProgram, "en_US");
        }
        fetch->rows.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(channel.displayName)},
                                       {QStringLiteral("logo"), QString::fromStdString(channel.streamIconURL.value_or(""))},
                                       {QStringLiteral("program"), QString::fromStdString(program)},
                                       {QStringLiteral("range"), QString::fromStdString(range)}});
    }
    fetch->done = true;
    if (fetch->waiting) {
        fetch->waiting->wake();
    }
}

QVariantList bucketRows(int firstPage, int lastPage)
{
    QVariantList rows;
    for (int number = firstPage; number <= lastPage; ++number) {
        auto fetch = std::make_shared<BareFetch>();
        Wait wait;
        fetch->waiting = &wait;
        Architecture::spawn(fetchBucketPage(number, fetch), &Architecture::mainExecutor());
        wait.until([&] { return fetch->done; });
        fetch->waiting = nullptr;
        rows.append(fetch->rows);
    }
    return rows;
}

/// The symbols of the bare rows' buttons, "<name>/<side>/<colour>" (the colour in hex,
/// [AA]RRGGBB), drawn as the page's buttons draw them.
class SymbolPictures : public QQuickImageProvider {
public:
    SymbolPictures() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize&) override
    {
        const QStringList parts = id.split(QLatin1Char('/'));
        if (parts.size() != 3) {
            return {};
        }
        QImage picture = Desktop::SymbolIcon::image(parts[0], parts[1].toInt(), QColor(QLatin1Char('#') + parts[2]));
        *size = picture.size();
        return picture;
    }
};

QQuickView& bareList()
{
    if (!bare) {
        bare = std::make_unique<QQuickView>();
        bare->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolPictures);
        bare->setResizeMode(QQuickView::SizeRootObjectToView);
        bare->setSource(QUrl::fromLocalFile(QStringLiteral(VANTREL_BENCH_QML_DIR "/BareChannels.qml")));
        bare->resize(application->window()->size());
        bare->show();
        bare->grabWindow();
    }
    return *bare;
}

void setBareRows(const QVariantList& rows)
{
    QMetaObject::invokeMethod(bareList().rootObject(), "replaceRows", Q_ARG(QVariant, QVariant(rows)));
}

/// The bare side's first rows: the page fetched, given to the list and drawn; its seconds. Not
/// inlined, so that an instruction count can be limited to it (`--toggle-collect='*bareFirstRows*'`
/// with `--benchmark_filter=BM_BareListFirstRows`).
__attribute__((noinline)) double bareFirstRows(QQuickView& view, FirstRowsTimeline& timeline)
{
    const double cpuStart = threadSeconds();
    const auto start = Clock::now();
    const QVariantList rows = bucketRows(1, 1);
    setBareRows(rows);
    const auto rowsIn = Clock::now();
    benchmark::DoNotOptimize(view.grabWindow());
    const auto drawn = Clock::now();
    timeline.add(start, rowsIn, drawn, threadSeconds() - cpuStart);
    return std::chrono::duration<double>(drawn - start).count();
}

void BM_BareListFirstRows(benchmark::State& state)
{
    QQuickView& view = bareList();
    FirstRowsTimeline timeline;
    for (auto _ : state) {
        setBareRows({});
        view.grabWindow();
        settle();
        state.SetIterationTime(bareFirstRows(view, timeline));
        if (view.rootObject()->property("count").toInt() != 50) {
            state.SkipWithError("the bare list did not take the page");
            break;
        }
    }
    timeline.report(state);
}

/// The page's space below its channel list, scrolled to its end while page 18 is asked for:
/// what the bare list gets below its last row. -1 until measured.
double spaceBelowRows = -1;

double spaceBelowChannels()
{
    QQuickItem* scroller = pageScroller();
    QQuickItem* list = application->item(QStringLiteral("mac.liveTV.channels"));
    const auto* content = scroller->property("contentItem").value<QQuickItem*>();
    const double bottom = list->mapToItem(content, QPointF(0, list->height())).y();
    return std::max(0.0, scroller->property("contentHeight").toDouble() - bottom);
}

/// Where `scroller` can stand: from its top (its origin less its top margin) to its end (its
/// last row and bottom margin at the view's bottom). Its origin need not be 0: a ListView whose
/// rows are replaced while it is scrolled keeps its first row where the old one stood.
struct ScrollRange {
    double top;
    double end;
};

ScrollRange scrollRange(const QQuickItem& scroller)
{
    const double origin = scroller.property("originY").toDouble();
    const double top = origin - scroller.property("topMargin").toDouble();
    const double end = origin + scroller.property("contentHeight").toDouble() +
                       scroller.property("bottomMargin").toDouble() - scroller.height();
    return {top, std::max(top, end)};
}

/// Scrolls `scroller` to its end and draws `window`. The end is read again after each frame
/// until it holds: rows just given to a list have no content height until it is laid out.
void scrollToEnd(QQuickItem& scroller, QQuickWindow& window)
{
    window.grabWindow();
    settle();
    for (int round = 0; round < 8; ++round) {
        const double end = scrollRange(scroller).end;
        if (round > 0 && scroller.property("contentY").toDouble() == end) {
            return;
        }
        scroller.setProperty("contentY", end);
        window.grabWindow();
        settle();
    }
}

/// Where the page shows its channel rows, as the page's side measured it: its scroll view's
/// place and size in the window, and the left edge and width of a row in that view.
struct PagePlace {
    QRectF view;
    double left = 0;
    double width = 0;
};
std::optional<PagePlace> pagePlace;

void measurePagePlace()
{
    const std::function<QQuickItem*(QQuickItem*)> channelRow = [&](QQuickItem* item) -> QQuickItem* {
        if (item->isVisible() && item->objectName().startsWith(QStringLiteral("mac.liveTV.channel."))) {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = channelRow(child)) {
                return found;
            }
        }
        return nullptr;
    };
    QQuickItem* scroller = pageScroller();
    if (QQuickItem* row = channelRow(application->item(QStringLiteral("mac.liveTV.channels")))) {
        pagePlace = PagePlace{QRectF(scroller->mapToScene(QPointF(0, 0)), scroller->size()),
                              row->mapToItem(scroller, QPointF(0, 0)).x(), row->width()};
    }
}

/// Gives the bare list the place of the page's scroll view in its window and its rows the
/// width and left edge of the page's channel rows, so that both lists show as many rows of the
/// same size: the bare list in a whole window would draw more rows, and wider ones, than the
/// page shows. False until the page's side measured them.
bool fitBareListToPage(QQuickItem& list)
{
    if (!pagePlace) {
        return false;
    }
    list.setPosition(pagePlace->view.topLeft());
    list.setSize(pagePlace->view.size());
    list.setProperty("leftMargin", pagePlace->left);
    list.setProperty("rightMargin", pagePlace->view.width() - pagePlace->left - pagePlace->width);
    // A new margin does not move the rows by itself.
    list.setProperty("contentX", -pagePlace->left);
    return true;
}

/// Page 18 let go, until its rows are drawn; false when they did not come. Not inlined, so that
/// an instruction count can be limited to it (`--toggle-collect='*timedPage18*'`).
__attribute__((noinline)) bool timedPage18(Desktop::LiveTVScreen* shown)
{
    live->lastBucketPage->open();
    if (!runUntilChannelRows(shown, LiveTVServer::bucketChannels)) {
        return false;
    }
    benchmark::DoNotOptimize(application->window()->grabWindow());
    return true;
}

void BM_Page18AnswerToFrame(benchmark::State& state)
{
    double mainThread = 0;
    int timed = 0;
    for (auto _ : state) {
        if (!showBucket() || clickBucket(50) < 0) {
            state.SkipWithError("the bucket's first page did not show");
            break;
        }
        live->lastBucketPage->close();
        // Pages 2 to 17 come as the end comes into view; page 18 is asked for and held.
        const bool asked = pollUntil([] {
            scrollToEnd(*pageScroller(), *application->window());
            return live->lastBucketPage->waiting() == 1;
        });
        if (!asked || channelRows() != 850) {
            live->lastBucketPage->open();
            state.SkipWithError("page 18 was not asked for after 850 rows");
            break;
        }
        scrollToEnd(*pageScroller(), *application->window());
        spaceBelowRows = spaceBelowChannels();
        measurePagePlace();
        const double cpuStart = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (!timedPage18(screen())) {
            state.SkipWithError("page 18 did not show");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        mainThread += threadSeconds() - cpuStart;
        ++timed;
    }
    // The main thread's CPU time of the timed part (the rest of the wall time is the answer's
    // transport and decoding on other threads, and waiting).
    state.counters["mainThreadMs"] = timed > 0 ? mainThread * 1000 / timed : 0;
}

void BM_BareListPage18(benchmark::State& state)
{
    if (spaceBelowRows < 0) {
        state.SkipWithError("the page's space below its rows was not measured (run BM_Page18AnswerToFrame first)");
        return;
    }
    QQuickView& view = bareList();
    if (!fitBareListToPage(*view.rootObject())) {
        state.SkipWithError("the page's rows were not measured (run BM_Page18AnswerToFrame first)");
        return;
    }
    view.rootObject()->setProperty("footerHeight", spaceBelowRows);
    const QVariantList first = bucketRows(1, 17);
    const QVariantList last = bucketRows(18, 18);
    double mainThread = 0;
    int timed = 0;
    for (auto _ : state) {
        setBareRows(first);
        scrollToEnd(*view.rootObject(), view);
        const double cpuStart = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        QMetaObject::invokeMethod(view.rootObject(), "appendRows", Q_ARG(QVariant, QVariant(last)));
        benchmark::DoNotOptimize(view.grabWindow());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        mainThread += threadSeconds() - cpuStart;
        ++timed;
        if (view.rootObject()->property("count").toInt() != LiveTVServer::bucketChannels) {
            state.SkipWithError("the bare list did not take page 18");
            break;
        }
    }
    view.rootObject()->setProperty("footerHeight", 0.0);
    state.counters["spaceBelow"] = spaceBelowRows;
    state.counters["mainThreadMs"] = timed > 0 ? mainThread * 1000 / timed : 0;
}

/// The next offset of a step of 240 points, back to the top past the end.
double nextStep(QQuickItem& scroller)
{
    const ScrollRange range = scrollRange(scroller);
    const double y = scroller.property("contentY").toDouble() + 240;
    return y > range.end ? range.top : y;
}

/// One timed step: the scroll, its events and its frame. Not inlined, so that an instruction
/// count can be limited to it (`valgrind --tool=callgrind --toggle-collect='*timedStep*'`).
__attribute__((noinline)) void timedStep(QQuickItem& scroller, QQuickWindow& window)
{
    scroller.setProperty("contentY", nextStep(scroller));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    benchmark::DoNotOptimize(window.grabWindow());
}

/// The visible items of `item`'s tree that draw something (what the renderer visits and
/// draws on each step).
int drawnItems(const QQuickItem& item)
{
    if (!item.isVisible() || item.opacity() <= 0) {
        return 0;
    }
    int drawn = (item.flags() & QQuickItem::ItemHasContents) ? 1 : 0;
    for (const QQuickItem* child : item.childItems()) {
        drawn += drawnItems(*child);
    }
    return drawn;
}

/// One step of 240 points and its frame per iteration, after one pass that lets the logos load.
/// The pass visits every place the timed steps do; the fewest items drawn at one of them tells
/// a screen of rows from a step into empty space.
void scrollSteps(benchmark::State& state, QQuickItem& scroller, QQuickWindow& window)
{
    window.grabWindow();
    settle();
    scroller.setProperty("contentY", scrollRange(scroller).top);
    window.grabWindow();
    int fewestDrawn = drawnItems(*window.contentItem());
    for (;;) {
        const double top = scrollRange(scroller).top;
        const double next = nextStep(scroller);
        if (next == top) {
            break;
        }
        scroller.setProperty("contentY", next);
        window.grabWindow();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(30));
        fewestDrawn = std::min(fewestDrawn, drawnItems(*window.contentItem()));
    }
    scroller.setProperty("contentY", scrollRange(scroller).top);
    window.grabWindow();
    std::int64_t renders = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &window, &QQuickWindow::afterRendering, &window, [&renders] { ++renders; }, Qt::DirectConnection);
    std::int64_t frames = 0;
    const double cpuStart = threadSeconds();
    for (auto _ : state) {
        timedStep(scroller, window);
        ++frames;
    }
    const double cpu = threadSeconds() - cpuStart;
    QObject::disconnect(counting);
    // The main thread's processor time per step: what the step costs without the time other
    // processes on the machine take its core away.
    state.counters["mainThreadMs"] = frames > 0 ? cpu * 1000 / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["renders"] = static_cast<double>(renders);
    state.counters["drawnItems"] = drawnItems(*window.contentItem());
    state.counters["fewestDrawn"] = fewestDrawn;
}

void BM_ChannelsScroll(benchmark::State& state)
{
    live->unpagedBucket = true;
    const bool shown = showBucket() && clickBucket(LiveTVServer::bucketChannels) >= 0;
    live->unpagedBucket = false;
    if (!shown) {
        state.SkipWithError("the 870 channels did not show");
        return;
    }
    measurePagePlace();
    scrollSteps(state, *pageScroller(), *application->window());
}

void BM_BareListScroll(benchmark::State& state)
{
    QQuickView& view = bareList();
    if (!fitBareListToPage(*view.rootObject())) {
        state.SkipWithError("the page's rows were not measured (run BM_ChannelsScroll first)");
        return;
    }
    // A row that leaves is reused for one that comes, as the page's list reuses its rows while
    // it scrolls.
    view.rootObject()->setProperty("reuseItems", true);
    setBareRows(bucketRows(1, 18));
    view.grabWindow();
    scrollSteps(state, *view.rootObject(), view);
}

/// Twenty characters, each a key.
const std::string typed = "channel one two four";
static_assert(sizeof("channel one two four") - 1 == 20);

void typeKey(QQuickWindow& window, char character)
{
    const QString text(QChar::fromLatin1(character));
    const int key = character == ' ' ? Qt::Key_Space : Qt::Key_A + (character - 'a');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&window, &press);
    QCoreApplication::sendEvent(&window, &release);
}

/// Types the twenty characters into the focused field of `window`; the main thread's CPU time
/// per key, each key until its frame is drawn.
double typeBurst(QQuickWindow& window)
{
    double spent = 0;
    for (const char character : typed) {
        const double start = threadSeconds();
        typeKey(window, character);
        settle();
        benchmark::DoNotOptimize(window.grabWindow());
        spent += threadSeconds() - start;
    }
    return spent / static_cast<double>(typed.size());
}

void BM_TypingOver870Channels(benchmark::State& state)
{
    if (!page() && !showBucket()) {
        state.SkipWithError("the page did not open");
        return;
    }
    screen()->selectSection(QStringLiteral("channels"));
    if (!QuickTest::waitFor([] { return channelRows() == live->listedChannels; }, std::chrono::seconds(20))) {
        state.SkipWithError("the 870 channels did not show");
        return;
    }
    pageScroller()->setProperty("contentY", 0.0);
    QQuickItem* field = application->item(QStringLiteral("mac.liveTV.search"));
    for (auto _ : state) {
        field->forceActiveFocus();
        application->window()->grabWindow();
        settle();
        state.SetIterationTime(typeBurst(*application->window()));
        // Untimed: the search is dismissed and its refresh after the pause has come and gone.
        screen()->dismissSearch();
        QuickTest::waitFor([&] { return field->property("text").toString().isEmpty() && channelRows() == live->listedChannels; },
                           std::chrono::seconds(10));
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(400));
    }
}

void BM_BareFieldTyping(benchmark::State& state)
{
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(QStringLiteral(VANTREL_BARE_FIELD_QML)));
    view.resize(application->window()->size());
    view.show();
    view.requestActivate();
    view.grabWindow();
    auto* field = view.rootObject()->property("field").value<QQuickItem*>();
    for (auto _ : state) {
        field->setProperty("text", QString());
        field->forceActiveFocus();
        view.grabWindow();
        settle();
        state.SetIterationTime(typeBurst(view));
    }
}

BENCHMARK(BM_BucketRowToFirstRows)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareListFirstRows)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BucketRowToAllRowsUnpaged)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page18AnswerToFrame)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareListPage18)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChannelsScroll)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_BareListScroll)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_TypingOver870Channels)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFieldTyping)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--logos") == 0) {
        return serveLogos(argv[0]);
    }
    QuickTest::prepareEnvironment();
    // One frame per step, in its grab (see the scrolling benchmarks); lists build only the rows
    // on screen and remote logos load, as users see the page.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "3600000");
    ::unsetenv("ARCHITECTURE_SNAPSHOT_TESTING");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        environment.emplace_back(*entry);
    }
    pid_t logoServer = 0;
    const std::string port = BenchSupport::runChild({"--logos"}, environment, &logoServer);
    if (port.empty()) {
        std::fprintf(stderr, "the logo server did not start\n");
        return 1;
    }
    LiveTVServer server;
    server.logoBase = "http://127.0.0.1:" + port;
    server.listedChannels = LiveTVServer::bucketChannels;
    live = &server;
    const int result = BenchSupport::inPlayedWindow(
        argc, argv,
        [&](PlayedApplication& app) {
            application = &app;
            BenchSupport::addArtworkProvider(app.engine);
            const int status = BenchSupport::runWithRatios(argc, argv,
                                                           {{"BM_BucketRowToFirstRows", "BM_BareListFirstRows", 1.3},
                                                            {"BM_BucketRowToAllRowsUnpaged", "BM_BareListFirstRows", std::nullopt},
                                                            {"BM_Page18AnswerToFrame", "BM_BareListPage18", 3.0},
                                                            {"BM_ChannelsScroll", "BM_BareListScroll", 1.3},
                                                            {"BM_TypingOver870Channels", "BM_BareFieldTyping", 3.0}});
            bare.reset();
            application = nullptr;
            return status;
        },
        {}, [&](PlayedApplication& app) { server.serve(app.server, {}); });
    ::kill(logoServer, SIGTERM);
    int status = 0;
    ::waitpid(logoServer, &status, 0);
    return result;
}
