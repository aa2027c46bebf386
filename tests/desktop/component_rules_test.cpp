// The pure rules of the shared library components: layout metrics, rail scrolling, the swipe
// gesture, the cards' sizes and texts.

#include "desktop/components/MacCardRules.h"
#include "desktop/components/MacComponents.h"
#include "desktop/components/MacLayoutMetrics.h"
#include "desktop/components/MacRailScrolling.h"
#include "desktop/components/MacTrackpadSwipe.h"
#include "desktop/views/RecentPictures.h"
#include "desktop/views/SymbolIcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Vantrel {
namespace {

// NaN and infinity go into the tables below as broken input only. NaN is never an expected value,
// because it compares unequal even to itself and an equality check against it would always fail.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The pairs 759.9/760 and 1099.9/1100 pin each step from both sides: the width named by a step
// already gets the larger gutter. NaN and negative widths fall back to the smallest gutter.
TEST(MacLayoutMetrics, GutterGrowsAtTheWidthSteps)
{
    for (const auto& [width, gutter, viewport] : std::vector<std::tuple<double, double, double>>{
             {759.9, 20, 719.9}, {760, 28, 704}, {1099.9, 28, 1043.9}, {1100, 36, 1028}, {nan, 20, 0}, {30, 20, 0}, {-5, 20, 0}}) {
        EXPECT_EQ(MacLayoutMetrics::gutter(width), gutter) << width;
        // The viewport is the width less a gutter on both sides, floored at zero: 760 - 2 × 28 =
        // 704, while 30 - 2 × 20 would be negative and gives 0.
        EXPECT_DOUBLE_EQ(MacLayoutMetrics::pageViewportWidth(width), viewport) << width;
    }
}

TEST(MacLayoutMetrics, ColumnCountsNeverDropBelowOne)
{
    struct Case {
        double width, item, spacing;
        int columns;
    };
    // A row of n items has only n - 1 gaps, so the count is (width + spacing) / (item + spacing)
    // rounded down: (1000 + 16) / 172 = 5.9 gives 5. At 328 the result is exactly 2, and 327.9
    // falls back to 1. Zero, negative and non-finite arguments all give 1, and so does 1e300 /
    // 1e-300, whose finite operands overflow to infinity in the division.
    for (const Case& c : {Case{1000, 156, 16, 5}, Case{0, 156, 16, 1}, Case{-0.0, 156, 16, 1}, Case{1000, 0, 16, 1},
                          Case{1000, 156, -1, 1}, Case{infinity, 156, 16, 1}, Case{1000, nan, 16, 1}, Case{1e300, 1e-300, 0, 1},
                          Case{328, 156, 16, 2}, Case{327.9, 156, 16, 1}}) {
        EXPECT_EQ(MacLayoutMetrics::columnCount(c.width, c.item, c.spacing), c.columns) << c.width << " " << c.item << " " << c.spacing;
    }
    // Room for 4 columns of 100 at spacing 10 is 430 wide.
    for (const auto& [items, columns] : std::vector<std::pair<std::optional<int>, int>>{
             {9, 3}, {5, 3}, {7, 4}, {1, 1}, {4, 4}, {std::nullopt, 4}, {0, 4}, {-3, 4}}) {
        // The item count narrows the grid so that the last row is not left nearly empty, without
        // adding a row. Nine items at 4 columns need 3 rows, and 3 columns fill the same 3 rows
        // evenly; five become 3 + 2 instead of 4 + 1. Seven stay at 4, since 3 columns would need
        // a third row. An absent, zero or negative count keeps all the columns that fit. The -99
        // only labels the absent count in a failure message.
        EXPECT_EQ(MacLayoutMetrics::balancedColumns(430, 100, 10, items), columns) << items.value_or(-99);
    }
    // Three gaps of 10 leave 400 for 4 items, so each is 100 wide, below the cap of 200.
    EXPECT_DOUBLE_EQ(MacLayoutMetrics::itemWidth(430, 4, 10, 200), 100);
    EXPECT_DOUBLE_EQ(MacLayoutMetrics::itemWidth(430, 4, 10, 80), 80);
    // With no width the gaps alone exceed the room, and the result is held at 1 instead of going
    // negative.
    EXPECT_DOUBLE_EQ(MacLayoutMetrics::itemWidth(0, 3, 16, 200), 1);
}

TEST(MacLayoutMetrics, HeroHeightAndLogoBox)
{
    // The expected heights fit the smaller of 36% of the width and 55% of the height, held between
    // 180 and 420. For 1000 × 800 that is min(360, 440) = 360; for 800 × 400 the height decides
    // with 220; 1200 × 800 gives 432 and is capped at 420. Zero height and NaN end at the lower
    // bound.
    for (const auto& [width, height, hero] : std::vector<std::tuple<double, double, double>>{
             {1000, 800, 360}, {400, 300, 180}, {2000, 1200, 420}, {1000, 0, 180}, {1200, 800, 420}, {800, 400, 220}, {nan, 800, 180}}) {
        EXPECT_DOUBLE_EQ(MacLayoutMetrics::heroHeight(width, height), hero) << width << "×" << height;
    }
    using Size = MacLayoutMetrics::Size;
    // Logos are scaled by one factor to fit a box of 256 × 80, so their proportions stay. Here the
    // height decides: 80 / 100 = 0.8, and 200 becomes 160.
    EXPECT_EQ(MacLayoutMetrics::heroLogoSize(Size{200, 100}), (Size{160, 80}));
    // Here the width decides: 256 / 600 brings the height of 150 down to 64.
    EXPECT_EQ(MacLayoutMetrics::heroLogoSize(Size{600, 150}), (Size{256, 64}));
    EXPECT_EQ(MacLayoutMetrics::heroLogoSize(Size{100, 100}), (Size{80, 80}));
    // An absent size, a zero side or a NaN side has no usable proportions, so there is no size to
    // return.
    EXPECT_EQ(MacLayoutMetrics::heroLogoSize(std::nullopt), std::nullopt);
    EXPECT_EQ(MacLayoutMetrics::heroLogoSize(Size{200, 0}), std::nullopt);
    EXPECT_EQ(MacLayoutMetrics::heroLogoSize(Size{nan, 10}), std::nullopt);
}

TEST(MacRailScrolling, KeysAvailabilityAndPageSteps)
{
    // The number is the length of the first part. It keeps the key unambiguous even if that part
    // contains the separator itself.
    EXPECT_EQ(MacRailScrolling::positionIdentifier("movies", "top"), "horizontal|6:movies|top");
    EXPECT_EQ(MacRailScrolling::positionIdentifier("", "top"), "horizontal|0:|top");
    // The length counts characters, not UTF-8 bytes: this name has 7 characters but takes 9 bytes.
    EXPECT_EQ(MacRailScrolling::positionIdentifier("mac.\xc3\xa9t\xc3\xa9", "r"), "horizontal|7:mac.\xc3\xa9t\xc3\xa9|r");

    // Content of 400 in a view of 500 cannot scroll, so the negative difference becomes 0.
    EXPECT_EQ(MacRailScrolling::maximumOffset(400, 500), 0);
    EXPECT_EQ(MacRailScrolling::availability(0, 0), (MacRailScrolling::Availability{false, false}));
    // The flags tell whether the rail can move back and forward. Offsets within a fraction of a
    // point of an end count as being there, so 0.4 offers no way back and 999.6 of 1000 no way
    // forward.
    EXPECT_EQ(MacRailScrolling::availability(0.4, 1000), (MacRailScrolling::Availability{false, true}));
    EXPECT_EQ(MacRailScrolling::availability(999.6, 1000), (MacRailScrolling::Availability{true, false}));
    EXPECT_EQ(MacRailScrolling::availability(300, 1000), (MacRailScrolling::Availability{true, true}));
    // An offset before the start, as elastic scrolling can produce, behaves like the start itself.
    EXPECT_EQ(MacRailScrolling::availability(-20, 1000), (MacRailScrolling::Availability{false, true}));

    // A page moves 78% of the view, which leaves part of the old content visible; 500 gives 390.
    // For 150 that would be 117, so the minimum step of 160 applies.
    EXPECT_DOUBLE_EQ(MacRailScrolling::pageStep(500), 390);
    EXPECT_DOUBLE_EQ(MacRailScrolling::pageStep(150), 160);
    struct Case {
        double offset, direction, viewport, maximum;
        std::optional<double> target;
    };
    // The target is the offset plus or minus one page step, clamped to the range: 100 - 390 gives
    // 0 and 900 + 390 gives 1000. No value means there is nothing to do: already at that end,
    // within the same tolerance as above, no scrollable range, or a direction that is NaN.
    for (const Case& c : {Case{0, 1, 500, 1000, 390}, Case{100, -1, 500, 1000, 0}, Case{900, 1, 500, 1000, 1000},
                          Case{999.6, 1, 500, 1000, std::nullopt}, Case{0, -1, 500, 1000, std::nullopt},
                          Case{0, 1, 500, 0, std::nullopt}, Case{0, nan, 500, 1000, std::nullopt}}) {
        EXPECT_EQ(MacRailScrolling::pageTarget(c.offset, c.direction, c.viewport, c.maximum), c.target) << c.offset;
    }
    // A remembered offset waits for content wider than the view, then lands clamped.
    EXPECT_EQ(MacRailScrolling::restoreTarget(300, 0), std::nullopt);
    // A remembered offset of zero needs no content to reach, so it is answered at once instead of
    // waiting.
    EXPECT_EQ(MacRailScrolling::restoreTarget(0, 0), 0);
    EXPECT_EQ(MacRailScrolling::restoreTarget(300, 200), 200);
    EXPECT_EQ(MacRailScrolling::restoreTarget(300, 900), 300);
}

TEST(MacTrackpadSwipe, OneStepPerGesture)
{
    using Phase = MacTrackpadSwipe::Phase;
    using namespace std::chrono_literals;
    // Events carry explicit times counted from this point, so the pauses are exact and the test
    // never sleeps.
    const auto start = MacTrackpadSwipe::Clock::time_point{} + 10s;

    // Ten events of -5: the eighth reaches -40 and steps towards the end, once.
    MacTrackpadSwipe swipe;
    std::vector<int> stepsAt;
    // Negative horizontal deltas step by +1. The last two events bring the sum to -50 without a
    // second step, since a gesture that has stepped stays spent until something resets it.
    for (int event = 1; event <= 10; ++event) {
        if (auto step = swipe.process(-5, 0, Phase::changed, false, start + event * 10ms)) {
            EXPECT_EQ(*step, 1);
            stepsAt.push_back(event);
        }
    }
    EXPECT_EQ(stepsAt, std::vector<int>{8});

    struct Event {
        double h, v;
        Phase phase;
        bool momentum;
        std::chrono::milliseconds at;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<int> steps;
    };
    // The paused case sums 20 + 20 to step at 100 ms, ignores the event at 200 ms, and starts
    // afresh after the gap of 500 ms. In the tiny-delta case, 35.6 alone is too little. Both
    // slanted cases sum to 40 horizontally, so only the proportion to the vertical movement
    // decides. The momentum and began cases would total 60 if the first 30 survived; as it is
    // dropped, neither steps. An ended event is counted before the reset, which lets each -40 step
    // by itself.
    const std::vector<Case> cases = {
        {"a pause of 0.45 s starts a new gesture", {{20, 0, Phase::none, false, 0ms}, {20, 0, Phase::none, false, 100ms},
                                                   {20, 0, Phase::none, false, 200ms}, {20, 0, Phase::none, false, 700ms},
                                                   {20, 0, Phase::none, false, 800ms}}, {-1, -1}},
        {"no pause, one step", {{20, 0, Phase::none, false, 0ms}, {20, 0, Phase::none, false, 100ms},
                                {20, 0, Phase::none, false, 200ms}, {20, 0, Phase::none, false, 300ms}}, {-1}},
        {"tiny deltas are not counted", {{0.5, 0, Phase::changed, false, 0ms}, {35.6, 0, Phase::changed, false, 10ms}}, {}},
        {"mostly vertical is ignored", {{10, 20, Phase::changed, false, 0ms}, {10, 20, Phase::changed, false, 10ms},
                                        {10, 20, Phase::changed, false, 20ms}, {10, 20, Phase::changed, false, 30ms}}, {}},
        {"10 against 12 still counts", {{10, 12, Phase::changed, false, 0ms}, {10, 12, Phase::changed, false, 10ms},
                                        {10, 12, Phase::changed, false, 20ms}, {10, 12, Phase::changed, false, 30ms}}, {-1}},
        {"momentum never steps and resets", {{30, 0, Phase::changed, false, 0ms}, {30, 0, Phase::none, true, 10ms},
                                             {30, 0, Phase::changed, false, 20ms}}, {}},
        {"an ended 40 steps and leaves it ready", {{-40, 0, Phase::ended, false, 0ms}, {-40, 0, Phase::ended, false, 10ms}}, {1, 1}},
        {"began starts over", {{30, 0, Phase::changed, false, 0ms}, {30, 0, Phase::began, false, 10ms}}, {}},
    };
    for (const Case& c : cases) {
        // Each case needs its own recogniser, because the running sum and the spent state outlive
        // a call.
        MacTrackpadSwipe gesture;
        std::vector<int> steps;
        for (const Event& e : c.events) {
            if (auto step = gesture.process(e.h, e.v, e.phase, e.momentum, start + e.at)) {
                steps.push_back(*step);
            }
        }
        EXPECT_EQ(steps, c.steps) << c.name;
    }
}

TEST(MacCardRules, ArtworkSizesAndCapsuleTexts)
{
    // The only boundary is a ratio of 1: anything below is treated as a poster, 1 and above as a
    // wide picture. The pixel size is fixed per kind and not computed from the ratio, so 0.999
    // still gets 360 × 540.
    for (const auto& [ratio, size, width, height] : std::vector<std::tuple<double, std::string_view, int, int>>{
             {2.0 / 3.0, "w342", 360, 540}, {0.999, "w342", 360, 540}, {1, "w780", 1200, 675}, {16.0 / 9.0, "w780", 1200, 675}}) {
        EXPECT_EQ(MacCardRules::remoteImageSize(ratio), size) << ratio;
        EXPECT_EQ(MacCardRules::targetPixelSize(ratio), (MacCardRules::PixelSize{width, height})) << ratio;
    }
    // Whole hours drop the minutes part, and negative durations count as zero.
    for (const auto& [minutes, text] : std::vector<std::pair<int, std::string>>{
             {0, "0m"}, {45, "45m"}, {60, "1h"}, {61, "1h 1m"}, {135, "2h 15m"}, {-5, "0m"}}) {
        EXPECT_EQ(MacCardRules::runtime(minutes), text) << minutes;
    }
    // Numbers are padded to at least two digits but never cut, so 104 stays whole; a negative
    // season shows as 00.
    EXPECT_EQ(MacCardRules::episode(1, 5), "S01 \u00b7 E05");
    EXPECT_EQ(MacCardRules::episode(12, 104), "S12 \u00b7 E104");
    EXPECT_EQ(MacCardRules::episode(-1, 3), "S00 \u00b7 E03");
    EXPECT_EQ(MacCardRules::videoSiteWatchAddress("dQw4w9WgXcQ"), "https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    // The identifier is percent-encoded byte by byte, so an & or = inside it stays part of the
    // value and cannot begin another query parameter. The two UTF-8 bytes of é become %C3%A9.
    EXPECT_EQ(MacCardRules::videoSiteWatchAddress("a b&c=d/\xc3\xa9"), "https://www.youtube.com/watch?v=a%20b%26c%3Dd%2F%C3%A9");
    EXPECT_EQ(MacCardRules::videoSiteWatchAddress(""), "https://www.youtube.com/watch?v=");
}

TEST(MacComponents, CountsDatesAndLinksForQml)
{
    // Passing a fixed locale keeps the grouping and month names independent of the machine's
    // settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(Desktop::MacComponents::countText(12345, english), QStringLiteral("12,345"));
    EXPECT_EQ(Desktop::MacComponents::countText(0, english), QStringLiteral("0"));
    // Without a date the text falls back to the bare word.
    EXPECT_EQ(Desktop::MacComponents::watchedDateText(QVariant(), english), QStringLiteral("Watched"));
    EXPECT_EQ(Desktop::MacComponents::watchedDateText(QDateTime(QDate(2025, 3, 5), QTime(22, 0), Qt::UTC), english),
              QStringLiteral("Mar 5, 2025"));
    for (const auto& [link, openable] : std::vector<std::pair<const char*, bool>>{
             {"https://example.test/a", true}, {"HTTP://example.test", true}, {"file:///etc/passwd", false},
             {"javascript:alert(1)", false}, {"mailto:a@b.test", false}, {"https://", false}, {"", false}, {"ftp://x.test/", false}}) {
        EXPECT_EQ(Desktop::MacComponents::isOpenableLink(QString::fromLatin1(link)), openable) << link;
    }
}

} // namespace
} // namespace Vantrel

namespace Vantrel::Desktop {
namespace {

TEST(SymbolIcon, DrawsEverySymbolTheSharedComponentsName)
{
    // This checks one direction only: names listed here must be drawable, while additional symbols
    // do not fail the test. A symbol newly used by a component has to be added by hand.
    const QStringList names = SymbolIcon::names();
    for (const char* name : {"exclamationmark.triangle", "film", "chevron.left", "chevron.right", "chevron.up", "chevron.down",
                             "play.fill", "play.circle.fill", "clock", "star.fill", "link", "arrow.up.right",
                             "checkmark.circle.fill", "ellipsis.circle"}) {
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    }
}

TEST(RecentPictures, KeepsTheMostRecentlyUsedWithinItsCountAndBytes)
{
    // Pictures of 4 × 4 pixels (64 bytes); a set of three pictures and 200 bytes.
    const auto square = [](int side) {
        // The format takes 4 bytes per pixel, so side 6 is 144 bytes and side 8 is 256, more than
        // the whole budget.
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return image;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<QString, int>> asked; // key and side, in order
        QStringList kept;                           // keys found without drawing afterwards
        QStringList dropped;                        // keys drawn again afterwards
        int draws;
    };
    // In the byte case, 64 + 64 + 144 = 272 exceeds 200; dropping "a" leaves 208, still too much,
    // so "b" goes as well. The oversized picture is handed out but not stored, so it is drawn on
    // both requests and "a" is not pushed out for it.
    const std::vector<Case> cases = {
        {"a key asked again is drawn once", {{"a", 4}, {"a", 4}, {"a", 4}}, {"a"}, {}, 1},
        {"the count bound drops the oldest", {{"a", 4}, {"b", 4}, {"c", 4}, {"d", 4}}, {"b", "c", "d"}, {"a"}, 4},
        {"a use makes a picture recent", {{"a", 4}, {"b", 4}, {"c", 4}, {"a", 4}, {"d", 4}}, {"a", "c", "d"}, {"b"}, 4},
        {"the byte bound drops as many as it needs", {{"a", 4}, {"b", 4}, {"c", 6}}, {"c"}, {"a", "b"}, 3},
        {"a picture above the whole budget is not kept", {{"a", 4}, {"big", 8}, {"big", 8}}, {"a"}, {"big"}, 3},
    };
    for (const Case& c : cases) {
        RecentPictures pictures(3, 200);
        int draws = 0;
        for (const auto& [key, side] : c.asked) {
            // The callback runs only when the key is not held, which is what the counter measures.
            // The init capture is needed because a structured binding cannot be captured directly
            // before C++20.
            const QImage picture = pictures.picture(key, [&, side = side] {
                ++draws;
                return square(side);
            });
            EXPECT_EQ(picture.width(), side) << c.what;
        }
        EXPECT_EQ(draws, c.draws) << c.what;
        EXPECT_LE(pictures.size(), 3U) << c.what;
        EXPECT_LE(pictures.bytes(), 200U) << c.what;
        // Kept keys are found as they are; dropped ones are drawn again.
        for (const auto& [keys, drawnAgain] : {std::pair{c.kept, false}, std::pair{c.dropped, true}}) {
            // Kept keys must be checked before dropped ones: asking for a dropped key stores a new
            // picture, which can push out one that was kept.
            for (const QString& key : keys) {
                bool drawn = false;
                pictures.picture(key, [&] {
                    drawn = true;
                    return square(1);
                });
                EXPECT_EQ(drawn, drawnAgain) << c.what << ": " << key.toStdString();
            }
        }
    }
}

} // namespace
} // namespace Vantrel::Desktop
