/*
 * Checks how the context part of a stats snapshot travels two ways: into a diagnostics map of
 * typed values and into display rows. Fixed cases change an empty snapshot and compare the
 * resulting keys and row texts, which can differ, since a value may be kept in the map and still
 * not be shown. The reverse path applies a map to a snapshot and must replace its context fields
 * while leaving the others alone. A randomized test closes the loop by requiring that a snapshot
 * rebuilt from a map writes that same map again.
 */
#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"

#include "stats_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <random>

namespace Vantrel {
namespace StatsContextTests {

using Snapshot = StreamPlayerStatsSnapshot;
using Observation = StreamPlayerSegmentObservation;
using Field = SessionTelemetryDiagnostics::Field;
using Value = SessionTelemetryDiagnostics::Value;
constexpr const char* en = "en-US";
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The network flags, request duration, ratio and protocol stay unset, so each case adds just the
// measurements it is about.
Observation segment(double duration, bool fromCache)
{
    Observation observation;
    observation.mediaKind = Observation::MediaKind::video;
    observation.segmentDuration = duration;
    observation.isFromCache = fromCache;
    return observation;
}

std::vector<std::string> keys(const SessionTelemetryDiagnostics& map)
{
    std::vector<std::string> names;
    for (const auto& [field, value] : map.values()) {
        names.emplace_back(rawValue(field));
    }
    // Sorting makes the comparison independent of the order in which the map yields its fields.
    // The expected key lists in this test program must therefore be written alphabetically.
    std::sort(names.begin(), names.end());
    return names;
}

// Indexing by id loses the order of the rows, and a repeated id would keep its last value; the
// order has its own test below.
std::map<std::string, std::string> rowValues(const Snapshot& snapshot)
{
    std::map<std::string, std::string> values;
    for (const auto& row : snapshot.contextRows(en)) {
        values[row.id] = row.value;
    }
    return values;
}

/// A snapshot whose every context field holds a value that the map keeps.
Snapshot fullContext()
{
    Snapshot s;
    s.deviceNetworkInterface = StreamPlayerNetworkContext::wifi;
    Observation observation = segment(6, false);
    observation.requestDuration = 1.5;
    // Consistent with the other two numbers: 1.5 s of loading for 6 s of media is 0.25.
    observation.downloadDurationRatio = 0.25;
    observation.isCellular = false;
    observation.isExpensive = true;
    observation.isConstrained = false;
    observation.networkProtocol = Observation::NetworkProtocol::http2;
    s.segmentObservation = observation;
    s.mediaRequestAgeSeconds = 2.1;
    s.preferredMaximumWidth = 1920;
    s.preferredMaximumHeight = 1080;
    // Zero is a real value for a limit, shown as automatic, and differs from an absent limit.
    // These zeros therefore count among the keys the full map must hold.
    s.preferredPeakBitrate = 0;
    s.preferredMaximumWidthExpensive = 0;
    s.preferredMaximumHeightExpensive = 0;
    s.preferredPeakBitrateExpensive = 0;
    s.lastVariantSwitchFrom = StatsTest::variant(640, 360, 25, 800000);
    s.lastVariantSwitchTo = StatsTest::variant(1280, 720, 25, 4500000);
    s.lastVariantSwitchAgeSeconds = 4.2;
    s.bufferTrend = Snapshot::BufferTrend::filling;
    s.waitingReason = StreamPlayerPlaybackWaitingReason::minimize;
    s.waitingDurationSeconds = 0.85;
    s.playbackSource = Snapshot::PlaybackSource::streaming;
    // Both startup times are exact in binary, so 1062.5 ms and 62.5 ms are true halves and test
    // the rounding direction without floating-point noise.
    s.startupReadySeconds = 1.0625;
    s.startupFirstFrameSeconds = 0.0625;
    s.startupFirstFrameTiming = Snapshot::FirstFrameTiming::observedReady;
    s.totalStallDurationSeconds = 12.34;
    s.lastPlaybackErrorDomain = "url";
    s.lastPlaybackErrorCode = -1009;
    s.lastPlaybackErrorAgeSeconds = 12.3;
    s.lastRecoveryResult = Snapshot::RecoveryResult::succeeded;
    s.lastRecoveryAgeSeconds = 0.5;
    return s;
}

TEST(StreamPlayerStatsContext, AFullContextWritesEveryKeyInWholeMilliseconds)
{
    const SessionTelemetryDiagnostics map = fullContext().contextDiagnostics();
    // The count catches a key that was lost or added: 1 for the device network, 10 for the
    // segment, 6 limits, 7 for the variant switch, 1 buffer trend, 2 for waiting, 1 source, 3 for
    // startup, 1 for stalls, 3 for the error and 2 for recovery make 37. The frame rates of the
    // variants have no key.
    EXPECT_EQ(map.values().size(), 37U);
    // Only part of the 37 keys is compared by value; the rest is covered by the count and by the
    // rebuilding tests below.
    const std::pair<Field, Value> expected[] = {
        {Field::deviceNetworkInterface, Value::category("wifi")},
        {Field::segmentMediaKind, Value::category("video")},
        {Field::mediaRequestFromCache, Value::bool_(false)},
        {Field::mediaNetworkCellular, Value::bool_(false)},
        {Field::mediaNetworkExpensive, Value::bool_(true)},
        {Field::mediaNetworkConstrained, Value::bool_(false)},
        {Field::mediaNetworkProtocol, Value::category("http_2")},
        {Field::mediaRequestAgeMilliseconds, Value::number(2100)},
        {Field::segmentDurationMilliseconds, Value::number(6000)},
        {Field::segmentDownloadMilliseconds, Value::number(1500)},
        {Field::segmentDownloadRatio, Value::number(0.25)},
        {Field::preferredPeakBitrate, Value::number(0)},
        {Field::lastVariantSwitchToBitrate, Value::number(4500000)},
        {Field::lastVariantSwitchAgeMilliseconds, Value::number(4200)},
        {Field::waitingReason, Value::category("minimize")},
        {Field::startupReadyMilliseconds, Value::number(1063)}, // 1062.5, half away from zero
        {Field::startupFirstFrameMilliseconds, Value::number(63)},
        {Field::startupFirstFrameTiming, Value::category("observed_ready")},
        {Field::totalStallDurationMilliseconds, Value::number(12340)},
        {Field::lastPlaybackErrorDomain, Value::category("url")},
        {Field::lastPlaybackErrorCode, Value::number(-1009)},
        {Field::lastRecoveryResult, Value::category("succeeded")},
    };
    for (const auto& [field, value] : expected) {
        EXPECT_EQ(map[field], value) << rawValue(field);
    }
}

TEST(StreamPlayerStatsContext, KeysAndRowsUnderTheirConditions)
{
    // Each case starts from a default snapshot. The keys are the complete expected list, so an
    // extra key fails too, while the rows name just the ones of interest.
    struct Case {
        const char* label;
        std::function<void(Snapshot&)> change;
        std::vector<std::string> keys;
        std::map<std::string, std::string> rows; // "-" means no such row
    } const cases[] = {
        {"request too old for the segment group",
         [](Snapshot& s) {
             // The segment itself is valid; its age of 130 s alone removes the whole group from
             // the map and both of its rows.
             s.segmentObservation = segment(4, false);
             s.mediaRequestAgeSeconds = 130;
         },
         {},
         {{"mediaNetwork", "-"}, {"segmentTiming", "-"}}},
        {"segment of more than an hour",
         [](Snapshot& s) {
             // Here the age is fine and the 3601 s duration is what rejects the group.
             s.segmentObservation = segment(3601, false);
             s.mediaRequestAgeSeconds = 1;
         },
         {},
         {{"segmentTiming", "-"}}},
        {"cached segment",
         [](Snapshot& s) {
             // The cached segment keeps its kind, duration, age and cache flag, but the cellular
             // flag and the request duration set here reach neither the map nor the rows.
             Observation o = segment(4, true);
             o.isCellular = true; // ignored for a cached request
             o.requestDuration = 1;
             s.segmentObservation = o;
             s.mediaRequestAgeSeconds = 2.1;
         },
         {"mediaRequestAgeMilliseconds", "mediaRequestFromCache", "segmentDurationMilliseconds", "segmentMediaKind"},
         {{"mediaNetwork", "Cached; no current network measurement"},
          {"segmentTiming", "Not reported · 4 s media · 2.1 s ago"}}},
        {"only the cellular flag known",
         [](Snapshot& s) {
             // With one of the three network flags known and no protocol, that flag is still
             // written, but the download time and ratio are withheld even though both are set. The
             // row marks the unknown flags with a dash.
             Observation o = segment(4, false);
             o.isCellular = false;
             o.requestDuration = 1;
             o.downloadDurationRatio = 0.25;
             s.segmentObservation = o;
             s.mediaRequestAgeSeconds = 0;
         },
         {"mediaNetworkCellular", "mediaRequestAgeMilliseconds", "mediaRequestFromCache", "segmentDurationMilliseconds",
          "segmentMediaKind"},
         {{"mediaNetwork", "Cellular No · Metered — · Low Data Mode —"},
          {"segmentTiming", "Not reported · 4 s media · 0 ms ago"}}},
        {"a full network measurement",
         [](Snapshot& s) {
             Observation o = segment(6, false);
             o.isCellular = true;
             o.isExpensive = true;
             o.isConstrained = true;
             // 2.52 s for 6 s of media is the ratio 0.42. The row rounds the time to 2.5 s, and an
             // age below one second is shown in milliseconds.
             o.requestDuration = 2.52;
             o.downloadDurationRatio = 0.42;
             o.networkProtocol = Observation::NetworkProtocol::other;
             s.segmentObservation = o;
             s.mediaRequestAgeSeconds = 0.4;
         },
         {"mediaNetworkCellular", "mediaNetworkConstrained", "mediaNetworkExpensive", "mediaNetworkProtocol",
          "mediaRequestAgeMilliseconds", "mediaRequestFromCache", "segmentDownloadMilliseconds", "segmentDownloadRatio",
          "segmentDurationMilliseconds", "segmentMediaKind"},
         {{"mediaNetwork", "Cellular Yes · Metered Yes · Low Data Mode On"},
          {"segmentTiming", "2.5 s · 6 s media · 0.42× · Other protocol · 400 ms ago"}}},
        {"a ratio the map refuses",
         [](Snapshot& s) {
             Observation o = segment(1, false);
             o.isCellular = o.isExpensive = o.isConstrained = false;
             // 1500 s for 1 s of media gives a ratio of 1500, which is past what the map accepts.
             // Only the ratio is dropped, from the row as well; the download time and the rest of
             // the group remain.
             o.requestDuration = 1500;
             o.downloadDurationRatio = 1500;
             o.networkProtocol = Observation::NetworkProtocol::http1_1;
             s.segmentObservation = o;
             s.mediaRequestAgeSeconds = 1;
         },
         {"mediaNetworkCellular", "mediaNetworkConstrained", "mediaNetworkExpensive", "mediaNetworkProtocol",
          "mediaRequestAgeMilliseconds", "mediaRequestFromCache", "segmentDownloadMilliseconds",
          "segmentDurationMilliseconds", "segmentMediaKind"},
         {{"segmentTiming", "1500 s · 1 s media · HTTP/1.1 · 1 s ago"},
          {"mediaNetwork", "Cellular No · Metered No · Low Data Mode Off"}}},
        {"first frame without its timing", [](Snapshot& s) { s.startupFirstFrameSeconds = 0.8; },
         {"startupFirstFrameMilliseconds", "startupFirstFrameTiming"},
         {{"startupFirstFrame", "Not reported"}}},
        {"first frame already ready",
         [](Snapshot& s) {
             // In the case before, no timing is set, yet its key is written and the row reads as
             // not reported. Here the frame was already ready when first looked at, so the time is
             // an upper bound and the row puts ≤ in front.
             s.startupFirstFrameSeconds = 0.8;
             s.startupFirstFrameTiming = Snapshot::FirstFrameTiming::alreadyReady;
         },
         {"startupFirstFrameMilliseconds", "startupFirstFrameTiming"},
         {{"startupFirstFrame", "≤ 800 ms"}}},
        {"timing without a first frame", [](Snapshot& s) { s.startupFirstFrameTiming = Snapshot::FirstFrameTiming::alreadyReady; },
         {},
         {{"startupFirstFrame", "-"}}},
        {"switch from a variant without numbers",
         [](Snapshot& s) {
             // A width or bit rate of zero counts as unknown for a variant, unlike for a limit,
             // and the 24 fps has no key. Nothing of this variant is written, and its side of the
             // arrow reads as not reported.
             s.lastVariantSwitchFrom = StatsTest::variant(0, {}, 24, 0);
             s.lastVariantSwitchTo = StatsTest::variant(1280, 720, {}, 4500000);
             s.lastVariantSwitchAgeSeconds = 3;
         },
         {"lastVariantSwitchAgeMilliseconds", "lastVariantSwitchToBitrate", "lastVariantSwitchToHeight",
          "lastVariantSwitchToWidth"},
         {{"lastVariantSwitch", "Not reported → 1280 × 720 · 4.5 Mbps · 3 s ago"}}},
        {"all limits zero",
         [](Snapshot& s) {
             // Zero in all three parts collapses to the single word for automatic, and the keys
             // are still written.
             s.preferredMaximumWidth = s.preferredMaximumHeight = s.preferredPeakBitrate = 0;
             s.preferredMaximumWidthExpensive = s.preferredMaximumHeightExpensive = s.preferredPeakBitrateExpensive = 0;
         },
         {"preferredMaximumHeight", "preferredMaximumHeightExpensive", "preferredMaximumWidth",
          "preferredMaximumWidthExpensive", "preferredPeakBitrate", "preferredPeakBitrateExpensive"},
         {{"qualityLimits", "Automatic"}, {"qualityLimitsExpensive", "Automatic"}}},
        {"only a peak bit rate", [](Snapshot& s) { s.preferredPeakBitrate = 8000000; }, {"preferredPeakBitrate"},
         {{"qualityLimits", "8 Mbps"}, {"qualityLimitsExpensive", "-"}}},
        {"limits in parts",
         [](Snapshot& s) {
             // The bit rate stays absent here, so only the resolution is called automatic. The
             // expensive limits show the reverse, a fixed size with a bit rate of zero.
             s.preferredMaximumWidth = 0;
             s.preferredMaximumHeight = 0;
             s.preferredMaximumWidthExpensive = 1920;
             s.preferredMaximumHeightExpensive = 1080;
             s.preferredPeakBitrateExpensive = 0;
         },
         {"preferredMaximumHeight", "preferredMaximumHeightExpensive", "preferredMaximumWidth",
          "preferredMaximumWidthExpensive", "preferredPeakBitrateExpensive"},
         {{"qualityLimits", "Automatic resolution"}, {"qualityLimitsExpensive", "1920 × 1080 · Automatic bitrate"}}},
        {"one side of a limit",
         [](Snapshot& s) {
             // One known side is shown by itself. The height of 0.5 passes into the map, but the
             // row has no usable number to show for it.
             s.preferredMaximumWidth = 1280;
             s.preferredMaximumHeightExpensive = 0.5;
         },
         {"preferredMaximumHeightExpensive", "preferredMaximumWidth"},
         {{"qualityLimits", "1280 px wide"}, {"qualityLimitsExpensive", "Not reported"}}},
        {"an error with its age",
         [](Snapshot& s) {
             // The code may be negative and is printed with its sign after the name of the domain.
             s.lastPlaybackErrorDomain = "url";
             s.lastPlaybackErrorCode = -1009;
             s.lastPlaybackErrorAgeSeconds = 12.3;
         },
         {"lastPlaybackErrorAgeMilliseconds", "lastPlaybackErrorCode", "lastPlaybackErrorDomain"},
         {{"lastPlaybackError", "URL -1009 · 12.3 s ago"}}},
        {"a domain outside the names", [](Snapshot& s) { s.lastPlaybackErrorDomain = "cancellation"; },
         {"lastPlaybackErrorDomain"},
         {{"lastPlaybackError", "Other error domain"}}},
        {"a domain the map refuses", [](Snapshot& s) { s.lastPlaybackErrorDomain = "NSURLErrorDomain"; }, {},
         {{"lastPlaybackError", "-"}}},
        {"a code alone",
         [](Snapshot& s) {
             // A code needs no domain: the row then starts with the bare number. A code the map
             // refuses, as in the next case, leaves no row.
             s.lastPlaybackErrorCode = 404;
             s.lastPlaybackErrorAgeSeconds = 1;
         },
         {"lastPlaybackErrorAgeMilliseconds", "lastPlaybackErrorCode"},
         {{"lastPlaybackError", "404 · 1 s ago"}}},
        {"a code past 32 bits", [](Snapshot& s) { s.lastPlaybackErrorCode = 1LL << 40; }, {},
         {{"lastPlaybackError", "-"}}},
        {"not waiting hides the duration",
         [](Snapshot& s) {
             // The map keeps the 3 s, but the row leaves them out because there is no wait they
             // could describe.
             s.waitingReason = StreamPlayerPlaybackWaitingReason::none;
             s.waitingDurationSeconds = 3;
         },
         {"waitingDurationMilliseconds", "waitingReason"},
         {{"waitingReason", "Not waiting"}}},
        {"a wait with its duration",
         [](Snapshot& s) {
             s.waitingReason = StreamPlayerPlaybackWaitingReason::noItem;
             s.waitingDurationSeconds = 0.25;
         },
         {"waitingDurationMilliseconds", "waitingReason"},
         {{"waitingReason", "No player item · 250 ms"}}},
        {"durations out of range are left out",
         [](Snapshot& s) {
             // Negative, NaN and too large durations are dropped one by one. The upper bound of
             // 2592000 s is inclusive: half a second more loses the recovery age, while the
             // variant switch age, exactly at the bound, is kept. The recovery result survives
             // without its age.
             s.startupReadySeconds = -1;
             s.totalStallDurationSeconds = nan;
             s.lastRecoveryAgeSeconds = 2592000.5;
             s.lastRecoveryResult = Snapshot::RecoveryResult::pending;
             s.lastVariantSwitchAgeSeconds = 2592000;
         },
         {"lastRecoveryResult", "lastVariantSwitchAgeMilliseconds"},
         {{"startupReady", "-"}, {"observedStallTime", "-"}, {"lastRecovery", "Recovering"}}},
        {"source, network and recovery",
         [](Snapshot& s) {
             s.playbackSource = Snapshot::PlaybackSource::download;
             s.deviceNetworkInterface = StreamPlayerNetworkContext::multiple;
             s.lastRecoveryResult = Snapshot::RecoveryResult::unknown;
             // Ages are not turned into minutes, so 61 s stays in seconds. The stall time of zero
             // below is a measured value and gets a row.
             s.lastRecoveryAgeSeconds = 61;
             s.startupReadySeconds = 0.25;
             s.totalStallDurationSeconds = 0;
         },
         {"deviceNetworkInterface", "lastRecoveryAgeMilliseconds", "lastRecoveryResult", "playbackSource",
          "startupReadyMilliseconds", "totalStallDurationMilliseconds"},
         {{"playbackSource", "Local file"},
          {"deviceNetworkInterface", "Multiple interfaces"},
          {"lastRecovery", "Not reported · 61 s ago"},
          {"startupReady", "250 ms"},
          {"observedStallTime", "0 ms"}}},
    };
    for (const Case& c : cases) {
        Snapshot snapshot;
        c.change(snapshot);
        // These checks do not stop the test, so one run reports each case that differs.
        EXPECT_EQ(keys(snapshot.contextDiagnostics()), c.keys) << c.label;
        const auto rows = rowValues(snapshot);
        for (const auto& [id, value] : c.rows) {
            // The dash is a marker of this table, not a row text: it demands that the id is
            // missing altogether.
            if (value == "-") {
                EXPECT_FALSE(rows.contains(id)) << c.label << ": " << id;
            } else {
                // A missing row is compared as "(none)", since calling at() for an absent id would
                // throw instead of naming the case.
                EXPECT_EQ(rows.contains(id) ? rows.at(id) : "(none)", value) << c.label << ": " << id;
            }
        }
    }
}

// The order is read from the rows directly, because the helper that indexes them by id cannot show
// it.
TEST(StreamPlayerStatsContext, ContextRowsComeInTheirOrder)
{
    std::vector<std::string> ids;
    for (const auto& row : fullContext().contextRows(en)) {
        ids.push_back(row.id);
    }
    const std::vector<std::string> expected = {"playbackSource",   "deviceNetworkInterface", "mediaNetwork",
                                               "segmentTiming",    "qualityLimits",          "qualityLimitsExpensive",
                                               "lastVariantSwitch", "waitingReason",         "startupReady",
                                               "startupFirstFrame", "observedStallTime",     "lastPlaybackError",
                                               "lastRecovery"};
    EXPECT_EQ(ids, expected);
    // With a full context the complete list holds these 13 rows and 13 more.
    EXPECT_EQ(fullContext().rows(en).size(), 13U + 13U);
}

TEST(StreamPlayerStatsContext, AnEmptyMapClearsTheContextAndKeepsTheRest)
{
    Snapshot snapshot = fullContext();
    // These fields lie outside the context, so applying a map must not touch them. A field added
    // to the snapshot belongs either here or in fullContext() for this test to notice it.
    snapshot.variant = StatsTest::variant(1920, 1080);
    snapshot.presentationSize = {1920, 1080};
    snapshot.audioTrackName = "English";
    snapshot.stalls = 3;
    snapshot.thermalState = Snapshot::ThermalState::fair;
    snapshot.lowPowerMode = true;
    snapshot.audioRouteType = Snapshot::AudioRouteType::usb;

    // The expectation starts from a default snapshot and copies only the fields set above. A
    // context field that survived the empty map would make the two differ.
    Snapshot expected;
    expected.variant = snapshot.variant;
    expected.presentationSize = snapshot.presentationSize;
    expected.audioTrackName = snapshot.audioTrackName;
    expected.stalls = snapshot.stalls;
    expected.thermalState = snapshot.thermalState;
    expected.lowPowerMode = snapshot.lowPowerMode;
    expected.audioRouteType = snapshot.audioRouteType;

    snapshot.applyContextDiagnostics(SessionTelemetryDiagnostics{});
    EXPECT_EQ(snapshot, expected);
}

TEST(StreamPlayerStatsContext, ApplyingTheMapRestoresWhatItKept)
{
    Snapshot rebuilt;
    rebuilt.applyContextDiagnostics(fullContext().contextDiagnostics());

    Snapshot expected = fullContext();
    // The map has no key for the completion time, so rebuilding fills in this fixed instant
    // instead.
    expected.segmentObservation->completedAt = Observation::Date(std::chrono::seconds(978307200));
    // The frame rate of 25 is lost on the way through the map; size and bit rate return unchanged.
    expected.lastVariantSwitchFrom = StatsTest::variant(640, 360, {}, 800000);
    expected.lastVariantSwitchTo = StatsTest::variant(1280, 720, {}, 4500000);
    // Whole milliseconds are what the map stores: 1.0625 s became 1063 ms and returns as 1.063 s,
    // and 0.0625 s returns as 0.063 s.
    expected.startupReadySeconds = 1.063;
    expected.startupFirstFrameSeconds = 0.063;
    EXPECT_EQ(rebuilt, expected);

    // A map with texts of the wrong case or kind gives absent fields.
    SessionTelemetryDiagnostics::Values values;
    values.insert_or_assign(Field::segmentMediaKind, Value::category("video"));
    values.insert_or_assign(Field::segmentDurationMilliseconds, Value::number(4000));
    values.insert_or_assign(Field::mediaRequestFromCache, Value::bool_(true));
    // The capital letter makes this text match no waiting reason, as names are compared with their
    // case.
    values.insert_or_assign(Field::waitingReason, Value::category("No_item"));
    values.insert_or_assign(Field::lastPlaybackErrorCode, Value::number(-1009));
    // Starting from a full snapshot shows that absent or unreadable keys clear the old values
    // instead of leaving them in place.
    Snapshot partial = fullContext();
    partial.applyContextDiagnostics(SessionTelemetryDiagnostics(values));
    EXPECT_EQ(partial.segmentObservation, std::nullopt); // no request age
    EXPECT_EQ(partial.waitingReason, std::nullopt);
    // The code is restored without a domain, so the parts of an error do not depend on each other.
    EXPECT_EQ(partial.lastPlaybackErrorCode, -1009);
    EXPECT_EQ(partial.lastPlaybackErrorDomain, std::nullopt);
}

/// A snapshot with each context field absent or drawn from a range that reaches past the map's
/// bounds, so that some values are kept and others dropped.
Snapshot randomContext(std::mt19937_64& random)
{
    const auto chance = [&] { return std::bernoulli_distribution(0.6)(random); };
    // About 40 percent of the draws are absent, and 5 percent of the remaining ones are NaN, which
    // a uniform distribution would not produce by itself.
    const auto number = [&](double low, double high) -> std::optional<double> {
        if (!chance()) {
            return std::nullopt;
        }
        if (std::bernoulli_distribution(0.05)(random)) {
            return nan;
        }
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto flag = [&]() -> std::optional<bool> {
        return chance() ? std::optional(std::bernoulli_distribution(0.5)(random)) : std::nullopt;
    };
    // The argument serves only to deduce the enum type; its value is ignored, so callers pass an
    // empty-brace instance.
    const auto pick = [&]<class E>(E) -> std::optional<E> {
        if (!chance()) {
            return std::nullopt;
        }
        const auto cases = allCases<E>();
        return cases[std::uniform_int_distribution<std::size_t>(0, cases.size() - 1)(random)];
    };
    const auto variant = [&]() -> std::optional<StreamPlayerStatsVariant> {
        if (!chance()) {
            return std::nullopt;
        }
        // C++ leaves the evaluation order of these four calls open, so the same seed can yield
        // other variants under a different compiler.
        return StatsTest::variant(number(-10, 140000), number(-10, 140000), number(0, 60), number(-10, 2e12));
    };
    Snapshot s;
    s.deviceNetworkInterface = pick(StreamPlayerNetworkContext{});
    if (chance()) {
        Observation o;
        // Kind and segment duration are not optional in an observation, so an absent draw falls
        // back to a valid value. A NaN draw is present and passes through.
        o.mediaKind = pick(Observation::MediaKind{}).value_or(Observation::MediaKind::muxed);
        o.segmentDuration = number(-1, 4000).value_or(6);
        o.isFromCache = std::bernoulli_distribution(0.3)(random);
        o.requestDuration = number(-1, 4000);
        o.downloadDurationRatio = number(-1, 1200);
        o.isCellular = flag();
        o.isExpensive = flag();
        o.isConstrained = flag();
        o.networkProtocol = pick(Observation::NetworkProtocol{});
        s.segmentObservation = o;
    }
    // The range ends at 130 s, an age the fixed cases expect to be refused, so the segment group
    // is sometimes dropped for its age alone.
    s.mediaRequestAgeSeconds = number(-1, 130);
    s.preferredMaximumWidth = number(-1, 140000);
    s.preferredMaximumHeight = number(-1, 140000);
    s.preferredPeakBitrate = number(-1, 2e12);
    s.preferredMaximumWidthExpensive = number(-1, 140000);
    s.preferredMaximumHeightExpensive = number(-1, 140000);
    s.preferredPeakBitrateExpensive = number(-1, 2e12);
    s.lastVariantSwitchFrom = variant();
    s.lastVariantSwitchTo = variant();
    // The upper end lies slightly past the inclusive bound of 2592000 s, so most present draws are
    // kept and a few exceed it.
    s.lastVariantSwitchAgeSeconds = number(-1, 2600000);
    s.bufferTrend = pick(Snapshot::BufferTrend{});
    s.waitingReason = pick(StreamPlayerPlaybackWaitingReason{});
    s.waitingDurationSeconds = number(-1, 2600000);
    s.playbackSource = pick(Snapshot::PlaybackSource{});
    s.startupReadySeconds = number(-1, 100);
    s.startupFirstFrameSeconds = number(-1, 100);
    s.startupFirstFrameTiming = pick(Snapshot::FirstFrameTiming{});
    s.totalStallDurationSeconds = number(-1, 90000);
    if (chance()) {
        // The fifth name is one the map refuses, and the last differs from the first only in case.
        const char* domains[] = {"url", "http", "posix", "other", "NSURLErrorDomain", "URL"};
        s.lastPlaybackErrorDomain = domains[std::uniform_int_distribution<int>(0, 5)(random)];
    }
    if (chance()) {
        // The range spans twice 2^33 values, of which 2^32 fit a signed 32-bit integer, so roughly
        // a quarter of the drawn codes fit.
        s.lastPlaybackErrorCode = std::uniform_int_distribution<std::int64_t>(-(1LL << 33), 1LL << 33)(random);
    }
    s.lastPlaybackErrorAgeSeconds = number(-1, 2600000);
    s.lastRecoveryResult = pick(Snapshot::RecoveryResult{});
    s.lastRecoveryAgeSeconds = number(-1, 2600000);
    return s;
}

// Maps are compared rather than snapshots, because rounding, dropped values and frame rates make a
// rebuilt snapshot differ from its source. Once written, a map must survive the round trip
// unchanged.
TEST(StreamPlayerStatsContext, RebuildingFromTheMapWritesTheSameMap)
{
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may produce other numbers in another one.
    std::mt19937_64 random(20261217);
    int segmentMaps = 0;
    for (int i = 0; i < 2000; ++i) {
        const Snapshot snapshot = randomContext(random);
        const SessionTelemetryDiagnostics map = snapshot.contextDiagnostics();
        segmentMaps += map[Field::segmentMediaKind].has_value() ? 1 : 0;
        // The target is filled with unrelated random values, so a context field that applying the
        // map fails to reset shows up as a difference in the second map.
        Snapshot rebuilt = randomContext(random); // whatever was there before is replaced
        rebuilt.applyContextDiagnostics(map);
        ASSERT_EQ(rebuilt.contextDiagnostics(), map) << "snapshot " << i;
    }
    // If the generator's ranges drifted so that the segment group was nearly always refused, the
    // loop would still pass. This lower bound, 100 of 2000 maps, guards against that.
    EXPECT_GT(segmentMaps, 100); // the segment group was exercised
}

} // namespace StatsContextTests
} // namespace Vantrel
