#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The cues of an HLS WebVTT rendition's segments as one WebVTT file timed on a player clock that
/// reads 0 at `clockZero` seconds of the stream's media timeline (MPEG-TS time / 90000, as the
/// player unwraps it). Each segment's X-TIMESTAMP-MAP=MPEGTS:<m>,LOCAL:<l> is applied: a cue at t
/// is at t - l + M/90000 - clockZero, where M is the one of the values m modulo 2^33 + k * 2^33
/// nearest clockZero * 90000, as the TS's own 33-bit timestamps are read, so that cues keep
/// their times across the TS clock's wrap (a segment without a map: MPEGTS 0 and LOCAL 0).
/// A segment's header (the WEBVTT line and the header lines up to its first blank line), NOTE,
/// STYLE and REGION blocks are never part of the output; a cue repeated in another segment
/// (same times and text, as packagers repeat cues that cross a boundary) appears once; cues that
/// end at or before 0 on the player clock, or at or before their start, are dropped, ones that
/// start before 0 start at 0. A segment that is missing (nullopt) or not WebVTT is skipped, and
/// so is a cue whose timing line does not read or lies past a billion hours.
/// The output is well-formed WebVTT, its cues in start order across all segments (those that
/// start together in the order read): each segment is decoded as UTF-8, every invalid sequence
/// (a stray byte, an overlong form, a surrogate, a sequence cut short) and every NUL replaced by
/// one U+FFFD, before it is read, as a WebVTT parser does; a cue's text ends at a line holding
/// "-->", which is read as the next cue's timing (a block whose timing does not read is
/// dropped), so no text line written reads as a timing. Identifiers, cue settings and cue text
/// are otherwise kept as they are, except an identifier that begins with WEBVTT, NOTE, STYLE or
/// REGION, which is left out so that a reader does not pass over its cue. The output begins
/// "WEBVTT\n\n", has "\n" line endings and writes every time as hh:mm:ss.ttt.
std::string joinWebVTTSegments(const std::vector<std::optional<std::string>>& segments, double clockZero);

} // namespace Vantrel
