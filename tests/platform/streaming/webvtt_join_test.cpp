/*
 * Checks the function that joins a list of optional WebVTT segments into one file, given a clock
 * zero in seconds. Cue times are moved onto the player's clock through each segment's own
 * timestamp map, a cue repeated in a later segment is written once, and the cues go out in start
 * order with line feeds and full hour stamps. Each test sets an input text against the exact
 * output, so a changed blank line fails it as surely as a wrong time.
 */
#include "platform/streaming/WebVTTJoin.h"

#include <gtest/gtest.h>

using Vantrel::joinWebVTTSegments;

namespace {

TEST(WebVTTJoinTest, CueTimesGoOnThePlayerClockThroughEachSegmentsTimestampMap)
{
    // A written time is MPEGTS/90000 - LOCAL + cue time - clock zero, or just cue time - clock
    // zero without a map. In the second case 900000/90000 = 10, less LOCAL 0, plus 1, less 1.4,
    // gives 9.6 seconds. A start below 0 is cut to 0.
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
        // MPEGTS counts 33 bits: the value nearest the clock zero, on either side of the wrap.
        {"MPEGTS 2^33 + 1.4 s on a stream from 1.4 s", "X-TIMESTAMP-MAP=MPEGTS:8590060592,LOCAL:00:00:00.000",
         "00:00:01.000 --> 00:00:02.000", 1.4, "00:00:01.000 --> 00:00:02.000"},
        {"past the wrap, the clock zero before it", "X-TIMESTAMP-MAP=MPEGTS:835408,LOCAL:00:00:00.000",
         "00:00:01.000 --> 00:00:02.000", 95443, "00:00:11.000 --> 00:00:12.000"},
        {"before the wrap, the clock zero past it", "X-TIMESTAMP-MAP=MPEGTS:8589844592,LOCAL:00:00:00.000",
         "00:00:05.000 --> 00:00:06.000", 2, "00:00:02.000 --> 00:00:03.000"},
        {"ends before it starts", "", "00:05.000 --> 00:04.000", 0, ""},
        {"ends as it starts", "", "00:05.000 --> 00:05.000", 0, ""},
        {"hours past a billion", "", "6000000000000:00:00.000 --> 6000000000000:00:01.000", 0, ""},
    };
    // In the wrap cases 2^33 ticks are added or taken away to come nearest the clock zero. 835408
    // + 8589934592 = 8590770000 ticks, or 95453 s; less 95443 that is 10, so the cue at 1 s is
    // written at 11.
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
    // The clock zero is 10 and MPEGTS 900000 is 10 s, so the times stay as written. The byte order
    // mark, header lines, STYLE, NOTE, the untimed block and the one with -> for an arrow all go,
    // while identifier, settings and markup remain.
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
    // A missing segment and an HTML page in place of one add nothing and do not stop the others.
    // In the second segment 1260000/90000 - 4 = 10, so its first cue lands on the same 3 to 5 s as
    // the one before and is written once.
    const auto joined = joinWebVTTSegments({first, std::nullopt, "<html>Not Found</html>", second, third}, 10);
    EXPECT_EQ(joined, "WEBVTT\n\n"
                      "c1\n00:00:00.500 --> 00:00:02.000 line:90%\n<i>Hello</i>,\nworld\n\n"
                      "00:00:03.000 --> 00:00:05.000\nAcross the boundary\n\n"
                      "00:00:06.000 --> 00:00:07.000\nNext\n\n"
                      "00:00:08.000 --> 00:00:09.000\nRight after the header\n\n");

    // WEBVTT must stand as a word of its own, so WEBVTTX is no header and its cue is not read.
    // With no cues at all the result is still a file with its header.
    EXPECT_EQ(joinWebVTTSegments({std::nullopt, "WEBVTTX\n\n00:01.000 --> 00:02.000\nx\n"}, 0), "WEBVTT\n\n");
}

TEST(WebVTTJoinTest, IdentifiersSettingsAndTextReadAsUTF8WithEachInvalidSequenceAndNULReplaced)
{
    // One mark replaces the whole valid start of a character that is cut short, as in E2 82. A
    // byte that cannot belong to one gets its own mark: 80 may not follow E0, so E0 80 AF gives
    // three.
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    const std::string valid = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a, U+00E9, U+20AC, U+1F600
    // Strings with a NUL need their length given, as a plain literal would end at it. In the last
    // case the NUL must be replaced and not dropped, or the pieces would close up into an arrow
    // and the line would read as a timing.
    struct Case {
        const char* name;
        std::string bytes;
        std::string written;
    } const cases[] = {
        {"characters of each length", valid, valid},
        {"a lone continuation byte", "\x80", r},
        {"bytes that start no character", "\xC1\xF5\xFF", r + r + r},
        {"an overlong two-byte form", "\xC0\xAF", r + r},
        {"an overlong three-byte form", "\xE0\x80\xAF", r + r + r},
        {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", r + r + r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"a sequence cut short by a character", "\xE2\x82" "x", r + "x"},
        {"a sequence cut short by the line's end", "\xF0\x9F\x98", r},
        {"a NUL", std::string("a\0b", 3), "a" + r + "b"},
        {"a NUL inside an arrow", std::string("--\0>", 4), "--" + r + ">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text comes last, so that its bytes end the segment.
        const auto segment =
            "WEBVTT\n\nid" + c.bytes + "\n00:01.000 --> 00:02.000 region:" + c.bytes + "\nText" + c.bytes;
        EXPECT_EQ(joinWebVTTSegments({segment}, 0),
                  "WEBVTT\n\nid" + c.written + "\n00:00:01.000 --> 00:00:02.000 region:" + c.written + "\nText" +
                      c.written + "\n\n");
    }
}

TEST(WebVTTJoinTest, CuesGoInStartOrderAcrossSegmentsAndNoWrittenLineMisleadsAReader)
{
    // A reader would take an arrow in a cue's text for a timing line. One that is no valid timing
    // ends the text, and the rest of its block is left out; a valid one, as at 14 s, starts a new
    // cue. NOTES begins like a NOTE comment, so the identifier is dropped and its cue kept.
    const std::string first = "WEBVTT\n\n"
                              "00:05.000 --> 00:06.000\nfive, read first\n\n"
                              "00:02.000 --> 00:03.000\ntwo\n\n"
                              "00:09.000 --> 00:08.000\nends before it starts\n\n"
                              "00:10.000 --> 00:11.000\nten\nnot a --> timing\nleft out with its block\n\n"
                              "00:12.000 --> 00:13.000\ntwelve\n00:14.000 --> 00:15.000\nfourteen\n\n"
                              "NOTES\n00:16.000 --> 00:17.000\nits identifier reads as a comment's start\n";
    const std::string second = "WEBVTT\n\n"
                               "00:01.000 --> 00:01.500\none, read next\n\n"
                               "00:05.000 --> 00:05.500\nfive, read next\n\n"
                               "00:02.000 --> 00:03.000\ntwo\n";
    // Equal starts keep their reading order, so the first segment's cue at 5 s precedes the
    // second's. The cue at 2 s is in both with the same times and text, and appears once.
    EXPECT_EQ(joinWebVTTSegments({first, second}, 0),
              "WEBVTT\n\n"
              "00:00:01.000 --> 00:00:01.500\none, read next\n\n"
              "00:00:02.000 --> 00:00:03.000\ntwo\n\n"
              "00:00:05.000 --> 00:00:06.000\nfive, read first\n\n"
              "00:00:05.000 --> 00:00:05.500\nfive, read next\n\n"
              "00:00:10.000 --> 00:00:11.000\nten\n\n"
              "00:00:12.000 --> 00:00:13.000\ntwelve\n\n"
              "00:00:14.000 --> 00:00:15.000\nfourteen\n\n"
              "00:00:16.000 --> 00:00:17.000\nits identifier reads as a comment's start\n\n");
}

} // namespace
