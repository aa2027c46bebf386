#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The cues of an HLS WebVTT rendition's segments, in order, as one WebVTT file timed on a player
/// clock that reads 0 at `clockZero` seconds of the stream's media timeline (MPEG-TS time / 90000).
/// Each segment's X-TIMESTAMP-MAP=MPEGTS:<m>,LOCAL:<l> is applied: a cue at t is at
/// t - l + m/90000 - clockZero (a segment without a map: MPEGTS 0 and LOCAL 0). A segment's header
/// (the WEBVTT line and the header lines up to its first blank line), NOTE, STYLE and REGION blocks
/// are never part of the output; a cue repeated in the next segment (same times and text, as
/// packagers repeat cues that cross a boundary) appears once; cues that end at or before 0 on the
/// player clock are dropped, ones that start before 0 start at 0. A segment that is missing
/// (nullopt) or not WebVTT is skipped, and so is a cue whose timing line does not read.
/// Identifiers, cue settings and cue text are kept as they are; the output begins "WEBVTT\n\n",
/// has "\n" line endings and writes every time as hh:mm:ss.ttt.
std::string joinWebVTTSegments(const std::vector<std::optional<std::string>>& segments, double clockZero);

} // namespace Vantrel
