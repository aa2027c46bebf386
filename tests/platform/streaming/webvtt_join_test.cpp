#include "platform/streaming/WebVTTJoin.h"

#include <gtest/gtest.h>

using Vantrel::joinWebVTTSegments;

namespace {

TEST(WebVTTJoinTest, CueTimesGoOnThePlayerClockThroughEachSegmentsTimestampMap)
{
    struct Case {
        const char* name;
        std::string header; // the segment's header line after WEBVTT, if any
        std::string timing;
        double clockZero;
        std::string expected; // the timing line written; empty when the cue is left out
    } const cases[] = {
        {"no map", "", "00:01.000 --> 00:02.500", 0, "00:00:01.000 --> 00:00:02.500"},
        {"MPEGTS and a clock zero", "X-TIMESTAMP-MAP=MPEGTS:900000,LOCAL:00:00:00.000", "00:00:01.000 --> 00:00:02.000",
         1.4, "00:00:09.600 --> 00:00:10.600"},
        {"LOCAL as hh:mm:ss.ttt", "X-TIMESTAMP-MAP=MPEGTS:0,LOCAL:00:00:05.000", "00:00:06.000 --> 00:00:07.250", 0,
         "00:00:01.000 --> 00:00:02.250"},
        {"LOCAL first, both nonzero", "X-TIMESTAMP-MAP=LOCAL:00:10.000,MPEGTS:1800000", "00:12.000 --> 00:13.000", 1.4,
         "00:00:20.600 --> 00:00:21.600"},
        {"hours beyond 99, settings kept", "", "100:00:00.000 --> 100:00:01.000 align:start line:0", 0,
         "100:00:00.000 --> 100:00:01.000 align:start line:0"},
        {"minutes then hours", "", "59:59.500\t-->\t01:00:00.500", 0, "00:59:59.500 --> 01:00:00.500"},
        {"starts before the clock's zero", "", "00:00.000 --> 00:02.000", 1.4, "00:00:00.000 --> 00:00:00.600"},
        {"ends at the clock's zero", "", "00:00.000 --> 00:01.400", 1.4, ""},
        {"seconds without a fraction", "", "00:01 --> 00:02.000", 0, ""},
        {"sixty seconds", "", "00:01.000 --> 00:60.000", 0, ""},
        {"four fraction digits", "", "00:01.0000 --> 00:02.000", 0, ""},
        {"no space before the settings", "", "00:01.000 --> 00:02.000align:start", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string segment =
            "WEBVTT\n" + (c.header.empty() ? "" : c.header + "\n") + "\n" + c.timing + "\nText\n";
        EXPECT_EQ(joinWebVTTSegments({segment}, c.clockZero),
                  "WEBVTT\n\n" + (c.expected.empty() ? "" : c.expected + "\nText\n\n"));
    }
}

TEST(WebVTTJoinTest, SegmentsJoinIntoOneFileOfTheirCuesAlone)
{
    const std::string first = "\xEF\xBB\xBFWEBVTT - packaged\r\n"
                              "X-TIMESTAMP-MAP=MPEGTS:900000,LOCAL:00:00:00.000\r\n"
                              "Kind: captions\r\n"
                              "\r\n"
                              "STYLE\r\n::cue { color: yellow }\r\n\r\n"
                              "NOTE written by the packager\r\n\r\n"
                              "c1\r\n00:00:00.500 --> 00:00:02.000 line:90%\r\n<i>Hello</i>,\r\nworld\r\n\r\n"
                              "a line\r\nwith no timing\r\n\r\n"
                              "c2\r\n00:00:02.500 -> 00:00:02.900\r\nBad timing\r\n\r\n"
                              "00:00:03.000 --> 00:00:05.000\r\nAcross the boundary\r\n";
    // The same cue again, through another map to the same times; CR line endings.
    const std::string second = "WEBVTT\rX-TIMESTAMP-MAP=LOCAL:00:00:04.000,MPEGTS:1260000\r\r"
                               "00:00:03.000 --> 00:00:05.000\rAcross the boundary\r\r"
                               "00:00:06.000 --> 00:00:07.000\rNext\r";
    // A cue straight after the header, with no blank line between.
    const std::string third = "WEBVTT\nX-TIMESTAMP-MAP=MPEGTS:900000,LOCAL:00:00:00.000\n"
                              "00:00:08.000 --> 00:00:09.000\nRight after the header\n";
    const auto joined = joinWebVTTSegments({first, std::nullopt, "<html>Not Found</html>", second, third}, 10);
    EXPECT_EQ(joined, "WEBVTT\n\n"
                      "c1\n00:00:00.500 --> 00:00:02.000 line:90%\n<i>Hello</i>,\nworld\n\n"
                      "00:00:03.000 --> 00:00:05.000\nAcross the boundary\n\n"
                      "00:00:06.000 --> 00:00:07.000\nNext\n\n"
                      "00:00:08.000 --> 00:00:09.000\nRight after the header\n\n");

    EXPECT_EQ(joinWebVTTSegments({std::nullopt, "WEBVTTX\n\n00:01.000 --> 00:02.000\nx\n"}, 0), "WEBVTT\n\n");
}

} // namespace
