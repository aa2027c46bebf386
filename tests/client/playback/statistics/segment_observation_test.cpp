/*
 * Builds segment observations from hand-made request records and checks which records are refused,
 * which yield an observation without network figures, and which yield a full one. The helpers
 * describe one good network load relative to a fixed instant, and the cases alter it in small
 * ways, so a failing label points at the rule that changed. A second test checks how protocol
 * names map to categories. Nothing here reads the clock, so ages and durations come out the same
 * on each run.
 */
#include "client/playback/statistics/StreamPlayerSegmentObservation.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace Vantrel {
namespace {

using Observation = StreamPlayerSegmentObservation;
using Resource = Observation::ResourceInput;
using Transaction = Observation::TransactionInput;
using Date = Observation::Date;
using MediaType = Observation::MediaType;

const Date now = Date(std::chrono::seconds(1800000000));

// A negative argument gives an instant after `now`: before(-1) is one second later. The cast drops
// whatever is finer than a Date tick, which is why derived durations are compared with a
// tolerance.
Date before(double seconds)
{
    return now - std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

/// A 200 network load from 1.7 s to 0.2 s before `now`, ending 0.2 s before the resource did
/// not: the resource ends at `now`.
Transaction networkLoad(std::int64_t status = 200)
{
    Transaction t;
    t.fetchType = Transaction::FetchType::network;
    t.requestStart = before(1.7);
    t.responseEnd = before(0.2);
    t.statusCode = status;
    // The expensive flag differs from its two neighbours, so an implementation that mixed it up
    // with either of them would fail the measured cases.
    t.isCellular = true;
    t.isExpensive = false;
    t.isConstrained = true;
    t.protocolName = "h2";
    return t;
}

// The request starts 2 s before `now`, earlier than the 1.7 s of networkLoad(), so the resource
// encloses its transaction. The failed and isFromCache members keep their defaults; cases that
// need them set them afterwards.
Resource resource(std::vector<Transaction> transactions, Date end = now)
{
    Resource r;
    r.requestStart = before(2);
    r.responseEnd = end;
    r.transactions = std::move(transactions);
    return r;
}

TEST(StreamPlayerSegmentObservation, Filtering)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The three outcomes: no observation at all, an observation with only the segment's own data,
    // or one that also carries the figures of the network transaction.
    enum class Expect { none, bare, measured };
    struct Case {
        const char* label;
        MediaType type = MediaType::video;
        bool map = false;
        double duration = 6;
        std::function<std::optional<Resource>()> input;
        Expect expect;
    };
    // The load runs from 1.7 s to 0.2 s before `now`, so it takes 1.5 s; for a 6 s segment the
    // ratio is 1.5 / 6 = 0.25.
    const auto measured = [] { return std::optional(resource({networkLoad()})); };
    const Case cases[] = {
        {"a video segment", MediaType::video, false, 6, measured, Expect::measured},
        {"a muxed segment", MediaType::muxed, false, 6, measured, Expect::measured},
        {"an initialization segment", MediaType::video, true, 6, measured, Expect::none},
        {"an audio segment", MediaType::audio, false, 6, measured, Expect::none},
        {"a subtitle segment", MediaType::subtitle, false, 6, measured, Expect::none},
        {"duration 0", MediaType::video, false, 0, measured, Expect::none},
        {"duration NaN", MediaType::video, false, nan, measured, Expect::none},
        {"duration 3601", MediaType::video, false, 3601, measured, Expect::none},
        {"no resource", MediaType::video, false, 6, [] { return std::optional<Resource>(); }, Expect::none},
        {"a failed resource", MediaType::video, false, 6,
         [] {
             Resource r = resource({networkLoad()});
             r.failed = true;
             return std::optional(r);
         },
         Expect::none},
        {"no response end", MediaType::video, false, 6,
         [] {
             Resource r = resource({networkLoad()});
             r.responseEnd.reset();
             return std::optional(r);
         },
         Expect::none},
        {"ended 121 s ago", MediaType::video, false, 6, [] { return std::optional(resource({}, before(121))); }, Expect::none},
        {"ended exactly 120 s ago", MediaType::video, false, 6, [] { return std::optional(resource({}, before(120))); },
         Expect::bare},
        {"ended after now", MediaType::video, false, 6, [] { return std::optional(resource({}, before(-1))); }, Expect::none},
        {"a final 404", MediaType::video, false, 6, [] { return std::optional(resource({networkLoad(404)})); }, Expect::none},
        {"a 304 from cache", MediaType::video, false, 6,
         [] {
             // A 304 is accepted only together with the cache flag; the next case sends the same
             // status without the flag and expects no observation.
             Resource r = resource({networkLoad(304)});
             r.isFromCache = true;
             return std::optional(r);
         },
         Expect::bare},
        {"a 304 not from cache", MediaType::video, false, 6, [] { return std::optional(resource({networkLoad(304)})); },
         Expect::none},
        {"a 200 from cache", MediaType::video, false, 6,
         [] {
             // The transaction itself would qualify as a measurement, yet the cache flag on the
             // resource is enough to leave the network figures out.
             Resource r = resource({networkLoad()});
             r.isFromCache = true;
             return std::optional(r);
         },
         Expect::bare},
        {"no transactions", MediaType::video, false, 6, [] { return std::optional(resource({})); }, Expect::bare},
        {"no transaction list", MediaType::video, false, 6,
         [] {
             // An absent list must behave like the empty list of the case before.
             Resource r = resource({});
             r.transactions.reset();
             return std::optional(r);
         },
         Expect::bare},
        {"the final transaction from a local cache", MediaType::video, false, 6,
         [] {
             Transaction t = networkLoad();
             t.fetchType = Transaction::FetchType::cache;
             return std::optional(resource({t}));
         },
         Expect::bare},
        {"no status", MediaType::video, false, 6,
         [] {
             // A missing status only costs the measurement, whereas the final 404 above costs the
             // whole observation.
             Transaction t = networkLoad();
             t.statusCode.reset();
             return std::optional(resource({t}));
         },
         Expect::bare},
        {"ended 1.2 s before the resource", MediaType::video, false, 6,
         [] {
             // This leaves a gap of 1.2 s between the end of the transaction and the end of the
             // resource, too long for a measurement. The gap of 0.2 s in networkLoad() is
             // accepted.
             Transaction t = networkLoad();
             t.responseEnd = before(1.2);
             return std::optional(resource({t}));
         },
         Expect::bare},
        {"ended after the resource", MediaType::video, false, 6,
         [] {
             // The transaction lasts a plausible 1.1 s, so its duration is no reason to drop it.
             // What disqualifies it is that it ends 0.1 s after the resource.
             Transaction t = networkLoad();
             t.requestStart = before(1);
             t.responseEnd = before(-0.1);
             return std::optional(resource({t}, now));
         },
         Expect::bare},
        {"a request of more than an hour", MediaType::video, false, 6,
         [] {
             // The end stays at 0.2 s before `now`, so the request takes 3600.8 s, just over the
             // hour.
             Transaction t = networkLoad();
             t.requestStart = before(3601);
             return std::optional(resource({t}));
         },
         Expect::bare},
        {"only the last transaction counts", MediaType::video, false, 6,
         [] {
             // A good load comes first and an unknown fetch type last. Searching the list for any
             // usable transaction would find the first one and break this expectation.
             Transaction local = networkLoad();
             local.fetchType = Transaction::FetchType::unknown;
             return std::optional(resource({networkLoad(), local}));
         },
         Expect::bare},
    };
    for (const Case& c : cases) {
        const auto observation = Observation::make(c.type, c.map, c.duration, c.input(), now);
        // The assertion must stop the test on a mismatch, because the checks below dereference the
        // observation and pick their branch by the expected outcome.
        ASSERT_EQ(observation.has_value(), c.expect != Expect::none) << c.label;
        if (!observation) {
            continue;
        }
        EXPECT_EQ(observation->segmentDuration, c.duration) << c.label;
        EXPECT_EQ(observation->mediaKind,
                  c.type == MediaType::muxed ? Observation::MediaKind::muxed : Observation::MediaKind::video)
            << c.label;
        // Bare means that all six network fields are absent together; a partly filled measurement
        // fails here.
        if (c.expect == Expect::bare) {
            EXPECT_EQ(observation->requestDuration, std::nullopt) << c.label;
            EXPECT_EQ(observation->downloadDurationRatio, std::nullopt) << c.label;
            EXPECT_EQ(observation->isCellular, std::nullopt) << c.label;
            EXPECT_EQ(observation->isExpensive, std::nullopt) << c.label;
            EXPECT_EQ(observation->isConstrained, std::nullopt) << c.label;
            EXPECT_EQ(observation->networkProtocol, std::nullopt) << c.label;
        } else {
            EXPECT_NEAR(*observation->requestDuration, 1.5, 1e-9) << c.label;
            EXPECT_NEAR(*observation->downloadDurationRatio, 0.25, 1e-9) << c.label;
            EXPECT_EQ(observation->isCellular, true) << c.label;
            EXPECT_EQ(observation->isExpensive, false) << c.label;
            EXPECT_EQ(observation->isConstrained, true) << c.label;
            EXPECT_EQ(observation->networkProtocol, Observation::NetworkProtocol::http2) << c.label;
            EXPECT_FALSE(observation->isFromCache) << c.label;
            // The resource ended at `now` but its transaction 0.2 s earlier, so the completion
            // time cannot come from the transaction.
            EXPECT_EQ(observation->completedAt, now) << c.label;
        }
    }
}

// Names match exactly: "H2" and " h2" fall into the other category because neither case nor
// leading space is normalized. A name made of whitespace alone counts as absent, like a missing
// one.
TEST(StreamPlayerSegmentObservation, ProtocolNames)
{
    using Protocol = Observation::NetworkProtocol;
    const std::pair<std::optional<std::string>, std::optional<Protocol>> cases[] = {
        {"h2", Protocol::http2},       {"http/1.1", Protocol::http1_1}, {"h3", Protocol::http3},
        {"H2", Protocol::other},       {" h2", Protocol::other},        {"spdy/3", Protocol::other},
        {" \n", std::nullopt},         {"", std::nullopt},              {std::nullopt, std::nullopt},
    };
    for (const auto& [name, protocol] : cases) {
        EXPECT_EQ(Observation::protocolCategory(name), protocol) << name.value_or("(none)");
    }
}

} // namespace
} // namespace Vantrel
