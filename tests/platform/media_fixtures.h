#pragma once

// Small media files made with ffmpeg's generators for the player tests, each made once and kept
// in the build tree (VANTREL_FIXTURE_CACHE).

#include "support/RunProgram.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace Vantrel::Testing {

/// The whole file's bytes.
inline std::string fileContents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

/// A fixture folder made once by `make` into an empty scratch folder (false: it could not) and
/// renamed into place, so test processes running at once never see half a fixture; `marker` is
/// a file whose presence says the folder is whole.
template <class Make>
std::filesystem::path fixtureFolder(const std::string& name, const std::string& marker, Make make)
{
    const std::filesystem::path directory = std::filesystem::path(VANTREL_FIXTURE_CACHE) / name;
    if (std::filesystem::exists(directory / marker)) {
        return directory;
    }
    std::filesystem::create_directories(directory.parent_path());
    const std::filesystem::path scratch = directory.parent_path() / (name + "." + std::to_string(::getpid()));
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    if (!make(scratch)) {
        std::filesystem::remove_all(scratch);
        return {};
    }
    std::error_code error;
    std::filesystem::rename(scratch, directory, error);
    if (error) {
        std::filesystem::remove_all(scratch); // another process got there first
    }
    return directory;
}

/// A folder of HLS files made once by an ffmpeg run (`fixtureFolder`). `arguments` gets the
/// scratch folder and gives the command line.
template <class Arguments>
std::filesystem::path hlsFolder(const std::string& name, const std::string& playlist, Arguments arguments)
{
    return fixtureFolder(name, playlist, [&](const std::filesystem::path& scratch) { return runProgram(arguments(scratch)); });
}

/// `seconds` of HLS (ffmpeg's test picture and a tone) in segments of `segmentSeconds`, each
/// starting with a key frame: index.m3u8 and seg0.ts, seg1.ts, …, kept in the build tree as `name`.
inline std::filesystem::path plainHLSFixture(const std::string& name, int seconds, int segmentSeconds)
{
    return hlsFolder(name, "index.m3u8", [=](const std::filesystem::path& scratch) {
        const std::string length = std::to_string(seconds);
        return std::vector<std::string>{
            "ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
            "testsrc=duration=" + length + ":size=160x90:rate=10", "-f", "lavfi", "-i",
            "sine=frequency=440:duration=" + length, "-c:v", "libx264", "-preset", "ultrafast", "-g",
            std::to_string(segmentSeconds * 10), "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "hls", "-hls_time",
            std::to_string(segmentSeconds), "-hls_playlist_type", "vod", "-hls_segment_filename",
            (scratch / "seg%d.ts").string(), (scratch / "index.m3u8").string()};
    });
}

/// A two-second HLS stream (video and audio from ffmpeg's generators, half-second segments),
/// made once and kept in the build tree.
inline std::filesystem::path hlsFixture()
{
    return hlsFolder("hls-2s", "index.m3u8", [](const std::filesystem::path& scratch) {
        return std::vector<std::string>{
            "ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=duration=2:size=160x90:rate=10",
            "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "5",
            "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "hls", "-hls_time", "0.5", "-hls_playlist_type", "vod",
            "-hls_segment_filename", (scratch / "seg%d.ts").string(), (scratch / "index.m3u8").string()};
    });
}

/// Eight seconds of HLS in two video variants (1280x720 and 640x360) with two audio renditions
/// ("en", "de") of their own, three-second segments: master.m3u8.
inline std::filesystem::path variantHLSFixture()
{
    return hlsFolder("hls-variants", "master.m3u8", [](const std::filesystem::path& scratch) {
        return std::vector<std::string>{
            "ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=duration=8:size=1280x720:rate=10",
            "-f", "lavfi", "-i", "sine=frequency=440:duration=8", "-f", "lavfi", "-i", "sine=frequency=660:duration=8",
            "-map", "0:v", "-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v", "libx264", "-preset", "ultrafast",
            "-g", "10", "-pix_fmt", "yuv420p", "-s:v:0", "1280x720", "-s:v:1", "640x360", "-b:v:0", "800k", "-b:v:1",
            "300k", "-c:a", "aac", "-b:a", "64k", "-f", "hls", "-hls_time", "3", "-hls_playlist_type", "vod",
            "-master_pl_name", "master.m3u8", "-hls_segment_filename", (scratch / "v%v_seg%d.ts").string(),
            "-var_stream_map",
            "v:0,agroup:aud v:1,agroup:aud a:0,agroup:aud,language:en,name:en,default:yes a:1,agroup:aud,language:de,name:de",
            (scratch / "v%v.m3u8").string()};
    });
}

/// One rendition of its own, made by ffmpeg from a generator `source` into `scratch`: the picture
/// (H.264, no sound) or the sound (AAC, no picture) as <name>.m3u8 and <name>_seg<n>.ts, four-second
/// segments.
inline bool hlsRendition(const std::filesystem::path& scratch, const std::string& source, const std::string& name, bool video)
{
    std::vector<std::string> arguments{"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", source};
    const std::vector<std::string> codec =
        video ? std::vector<std::string>{"-c:v", "libx264", "-preset", "ultrafast", "-g", "40", "-pix_fmt", "yuv420p", "-an"}
              : std::vector<std::string>{"-c:a", "aac", "-b:a", "64k", "-vn"};
    arguments.insert(arguments.end(), codec.begin(), codec.end());
    for (const std::string argument : {"-f", "hls", "-hls_time", "4", "-hls_playlist_type", "vod", "-hls_segment_filename"}) {
        arguments.push_back(argument);
    }
    arguments.push_back((scratch / (name + "_seg%d.ts")).string());
    arguments.push_back((scratch / (name + ".m3u8")).string());
    return runProgram(arguments);
}

/// Twenty seconds of HLS as a server packages a title: one video-only variant (ffmpeg's test
/// picture), two audio renditions of their own ("English" at 440 Hz, "French" at 880 Hz) and two
/// WebVTT subtitle renditions ("English", "Spanish") of four-second segments, in one folder:
/// master.m3u8. Every segment's cues come one every 2 s and last 1.9 s, named by the time
/// they are at ("EN 6"). ffmpeg's TS starts at 1.4 s (126000): the English
/// segments map their 0 there, so a cue shows at its own time; the Spanish ones map it 2 s
/// later (306000), so "ES 4" shows at 6 s.
inline std::filesystem::path renditionHLSFixture()
{
    return fixtureFolder("hls-renditions", "master.m3u8", [](const std::filesystem::path& scratch) {
        if (!hlsRendition(scratch, "testsrc=duration=20:size=160x90:rate=10", "video", true) ||
            !hlsRendition(scratch, "sine=frequency=440:duration=20", "aud_en", false) ||
            !hlsRendition(scratch, "sine=frequency=880:duration=20", "aud_fr", false)) {
            return false;
        }
        const auto write = [&scratch](const std::string& name, const std::string& text) {
            std::ofstream out(scratch / name, std::ios::binary);
            out << text;
            return static_cast<bool>(out);
        };
        const auto stamp = [](int seconds, int millis) {
            char text[32];
            std::snprintf(text, sizeof text, "00:00:%02d.%03d", seconds, millis);
            return std::string(text);
        };
        for (const auto& [name, word, mpegts] : {std::tuple{"sub_en", "EN", 126000}, std::tuple{"sub_es", "ES", 306000}}) {
            std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-PLAYLIST-TYPE:VOD\n";
            for (int segment = 0; segment < 5; ++segment) {
                std::string cues = "WEBVTT\nX-TIMESTAMP-MAP=MPEGTS:" + std::to_string(mpegts) + ",LOCAL:00:00:00.000\n";
                for (int at = segment * 4; at < segment * 4 + 4; at += 2) {
                    cues += "\n" + stamp(at, 0) + " --> " + stamp(at + 1, 900) + "\n" + word + " " + std::to_string(at) + "\n";
                }
                const std::string file = std::string(name) + "_seg" + std::to_string(segment) + ".vtt";
                if (!write(file, cues)) {
                    return false;
                }
                playlist += "#EXTINF:4.000,\n" + file + "\n";
            }
            if (!write(std::string(name) + ".m3u8", playlist + "#EXT-X-ENDLIST\n")) {
                return false;
            }
        }
        return write("master.m3u8",
                     "#EXTM3U\n"
                     "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=YES,AUTOSELECT=YES,URI=\"aud_en.m3u8\"\n"
                     "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"French\",LANGUAGE=\"fr\",DEFAULT=NO,AUTOSELECT=YES,URI=\"aud_fr.m3u8\"\n"
                     "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=NO,AUTOSELECT=NO,URI=\"sub_en.m3u8\"\n"
                     "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"Spanish\",LANGUAGE=\"es\",DEFAULT=NO,AUTOSELECT=NO,URI=\"sub_es.m3u8\"\n"
                     "#EXT-X-STREAM-INF:BANDWIDTH=300000,RESOLUTION=160x90,CODECS=\"avc1.42c00c,mp4a.40.2\",AUDIO=\"aud\",SUBTITLES=\"subs\"\n"
                     "video.m3u8\n");
    });
}

/// Twelve seconds of HLS with one video-only variant (ffmpeg's test picture) and three audio
/// renditions of their own that only the master's names tell apart: "English" (en, 440 Hz),
/// "English – Commentary" (en, 550 Hz) and "Français (Canada) – Audiodescription" (fr-CA,
/// 880 Hz), four-second segments: master.m3u8, aud_en_seg<n>.ts, aud_com_seg<n>.ts and
/// aud_fr_seg<n>.ts.
inline std::filesystem::path namedSoundHLSFixture()
{
    return fixtureFolder("hls-named-sound", "master.m3u8", [](const std::filesystem::path& scratch) {
        if (!hlsRendition(scratch, "testsrc=duration=12:size=160x90:rate=10", "video", true) ||
            !hlsRendition(scratch, "sine=frequency=440:duration=12", "aud_en", false) ||
            !hlsRendition(scratch, "sine=frequency=550:duration=12", "aud_com", false) ||
            !hlsRendition(scratch, "sine=frequency=880:duration=12", "aud_fr", false)) {
            return false;
        }
        std::ofstream out(scratch / "master.m3u8", std::ios::binary);
        out << "#EXTM3U\n"
               "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=YES,AUTOSELECT=YES,URI=\"aud_en.m3u8\"\n"
               "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English \u2013 Commentary\",LANGUAGE=\"en\",DEFAULT=NO,AUTOSELECT=YES,URI=\"aud_com.m3u8\"\n"
               "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Fran\u00e7ais (Canada) \u2013 Audiodescription\",LANGUAGE=\"fr-CA\",DEFAULT=NO,AUTOSELECT=YES,URI=\"aud_fr.m3u8\"\n"
               "#EXT-X-STREAM-INF:BANDWIDTH=300000,RESOLUTION=160x90,CODECS=\"avc1.42c00c,mp4a.40.2\",AUDIO=\"aud\"\n"
               "video.m3u8\n";
        return static_cast<bool>(out);
    });
}

/// Where the picture of `wrappingClockHLSFixture` starts on the TS clock: two seconds before the
/// 33-bit clock wraps.
inline constexpr std::int64_t wrappingClockStart = (std::int64_t{1} << 33) - 2 * 90000;

/// Twenty seconds of ffmpeg's test picture as HLS (video.m3u8, four-second segments) whose TS clock
/// starts at `wrappingClockStart` and wraps 2 s in, behind a master.m3u8 that names it and an
/// English WebVTT rendition sub_en.m3u8, which the folder leaves to the test to serve.
inline std::filesystem::path wrappingClockHLSFixture()
{
    return fixtureFolder("hls-wrapping-clock", "master.m3u8", [](const std::filesystem::path& scratch) {
        // ffmpeg's muxer puts the first picture 1.4 s after the offset.
        char offset[32];
        std::snprintf(offset, sizeof offset, "%.6f", static_cast<double>(wrappingClockStart - 126000) / 90000);
        if (!runProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                         "testsrc=duration=20:size=160x90:rate=10", "-c:v", "libx264", "-preset", "ultrafast", "-g", "40",
                         "-pix_fmt", "yuv420p", "-an", "-output_ts_offset", offset, "-f", "hls", "-hls_time", "4",
                         "-hls_playlist_type", "vod", "-hls_segment_filename", (scratch / "video_seg%d.ts").string(),
                         (scratch / "video.m3u8").string()})) {
            return false;
        }
        std::ofstream out(scratch / "master.m3u8", std::ios::binary);
        out << "#EXTM3U\n"
               "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=NO,AUTOSELECT=NO,URI=\"sub_en.m3u8\"\n"
               "#EXT-X-STREAM-INF:BANDWIDTH=300000,RESOLUTION=160x90,CODECS=\"avc1.42c00c\",SUBTITLES=\"subs\"\n"
               "video.m3u8\n";
        return static_cast<bool>(out);
    });
}

/// A media file made once by an ffmpeg run into a scratch name and renamed into place.
/// `arguments` gets the scratch file and gives the command line.
template <class Arguments>
std::filesystem::path mediaFile(const std::string& name, Arguments arguments)
{
    const std::filesystem::path file = std::filesystem::path(VANTREL_FIXTURE_CACHE) / name;
    if (std::filesystem::exists(file)) {
        return file;
    }
    std::filesystem::create_directories(file.parent_path());
    const std::filesystem::path scratch =
        file.parent_path() / (std::to_string(::getpid()) + "." + name);
    std::error_code error;
    if (!runProgram(arguments(scratch))) {
        std::filesystem::remove(scratch, error);
        return {};
    }
    std::filesystem::rename(scratch, file, error);
    if (error) {
        std::filesystem::remove(scratch, error); // another process got there first
    }
    return file;
}

/// A two-second MP4 (H.264 and AAC from ffmpeg's generators), made once in the build tree.
inline std::filesystem::path mp4Fixture()
{
    const std::filesystem::path file = std::filesystem::path(VANTREL_FIXTURE_CACHE) / "clip-2s.mp4";
    if (std::filesystem::exists(file)) {
        return file;
    }
    std::filesystem::create_directories(file.parent_path());
    const std::filesystem::path scratch = file.parent_path() / ("clip-2s." + std::to_string(::getpid()) + ".mp4");
    if (!runProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
              "testsrc=duration=2:size=160x90:rate=10", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v",
              "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", scratch.string()})) {
        return {};
    }
    std::error_code error;
    std::filesystem::rename(scratch, file, error);
    if (error) {
        std::filesystem::remove(scratch, error);
    }
    return file;
}

/// A two-second MP4 with two subtitle tracks ("en" and "fr"), made once in the build tree.
inline std::filesystem::path subtitledMP4Fixture()
{
    const std::filesystem::path file = std::filesystem::path(VANTREL_FIXTURE_CACHE) / "clip-subtitled.mp4";
    if (std::filesystem::exists(file)) {
        return file;
    }
    std::filesystem::create_directories(file.parent_path());
    const std::filesystem::path cues = file.parent_path() / ("cues." + std::to_string(::getpid()) + ".srt");
    {
        std::FILE* out = std::fopen(cues.c_str(), "w");
        if (!out) {
            return {};
        }
        std::fputs("1\n00:00:00,200 --> 00:00:01,500\nHello\n", out);
        std::fclose(out);
    }
    const std::filesystem::path scratch = file.parent_path() / ("clip-subtitled." + std::to_string(::getpid()) + ".mp4");
    const bool made = runProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc=duration=2:size=160x90:rate=10", "-i", cues.string(), "-i", cues.string(), "-map",
                           "0:v", "-map", "1:s", "-map", "2:s", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                           "yuv420p", "-c:s", "mov_text", "-metadata:s:s:0", "language=eng", "-metadata:s:s:1",
                           "language=fra", scratch.string()});
    std::error_code error;
    std::filesystem::remove(cues, error);
    if (!made) {
        return {};
    }
    std::filesystem::rename(scratch, file, error);
    if (error) {
        std::filesystem::remove(scratch, error);
    }
    return file;
}

/// The colour of `backdropSubtitledFile`'s picture, which no cue and none of the window's
/// controls draws.
inline constexpr const char* backdropColour = "0x284682";
/// The text of `backdropSubtitledFile`'s cues.
inline constexpr const char* backdropCueText = "Subtitle cue";

/// Two minutes of one colour (`backdropColour`, 640x360) as a Matroska file with two subtitle
/// tracks of its own, each one cue from start to end: a plain text one (SubRip, "Text") and one
/// of a style of its own (ASS, yellow, "Styled"). Made once in the build tree.
inline std::filesystem::path backdropSubtitledFile()
{
    // The cue files, made only when the film is, in a folder of this process's own.
    const std::filesystem::path cues = std::filesystem::path(VANTREL_FIXTURE_CACHE) / ("backdrop-cues." + std::to_string(::getpid()));
    const std::filesystem::path file = mediaFile("backdrop-subtitled.mkv", [&cues](const std::filesystem::path& scratch) {
        std::filesystem::create_directories(cues);
        {
            std::ofstream srt(cues / "cue.srt", std::ios::binary);
            srt << "1\n00:00:00,000 --> 00:02:00,000\n" << backdropCueText << "\n";
            std::ofstream ass(cues / "cue.ass", std::ios::binary);
            ass << "[Script Info]\nScriptType: v4.00+\nPlayResX: 640\nPlayResY: 360\n\n[V4+ Styles]\n"
                   "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
                   "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
                   "Alignment, MarginL, MarginR, MarginV, Encoding\n"
                   "Style: Default,DejaVu Sans,24,&H0000FFFF,&H0000FFFF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,"
                   "2,10,10,14,1\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                   "Effect, Text\nDialogue: 0,0:00:00.00,0:02:00.00,Default,,0,0,0,,"
                << backdropCueText << "\n";
        }
        return std::vector<std::string>{
            "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            std::string("color=c=") + backdropColour + ":size=640x360:rate=25:duration=120", "-i",
            (cues / "cue.srt").string(), "-i", (cues / "cue.ass").string(), "-map", "0:v", "-map", "1:s", "-map", "2:s",
            "-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-pix_fmt", "yuv420p", "-c:s:0", "srt", "-c:s:1",
            "ass", "-metadata:s:s:0", "title=Text", "-metadata:s:s:1", "title=Styled", "-f", "matroska",
            scratch.string()};
    });
    std::error_code error;
    std::filesystem::remove_all(cues, error);
    return file;
}

} // namespace Vantrel::Testing
